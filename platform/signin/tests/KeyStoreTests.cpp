#include "signin/Cryptor.h"
#include "signin/KeyStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <filesystem>
#include <functional>
#include <vector>

using namespace Velmo::SignIn;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string ToHex(const unsigned char* bytes, size_t size) {
    std::string hex;
    char digits[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        hex += digits;
    }
    return hex;
}

std::string ToBase64(const Bytes& bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
    return text;
}

/// Bytes encrypted for `cryptor`'s key pair and written as Base64, as the AES settings hold them.
std::string EncryptedText(Cryptor& cryptor, const Bytes& bytes) {
    Bytes encrypted(cryptor.GetKeySize());
    size_t length = 0;
    EXPECT_TRUE(cryptor.RsaEncrypt(bytes.data(), bytes.size(), encrypted.data(), encrypted.size(), length))
        << cryptor.GetLastErrorText();
    encrypted.resize(length);
    return ToBase64(encrypted);
}

const unsigned char* Text(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

class KeyStoreTest : public testing::Test {
protected:
    void TearDown() override {
        SetRsaCryptor(nullptr);
        SetCryptorLogger(nullptr);
        ConfigureDefaultCryptor({});
    }
    std::string KeyFile(const std::string& name = "key.pem") const { return folder.path().toStdString() + "/" + name; }

    QTemporaryDir folder;
};

struct Recorder : ICryptorLogger {
    std::vector<std::string> lines;
    void Log(const std::string& text) override { lines.push_back(text); }
};

} // namespace

TEST_F(KeyStoreTest, EachRefusalKeepsItsReason) {
    Cryptor keyed("", KeyFile());
    Cryptor keyless("", "");
    EXPECT_EQ(keyless.GetLastErrorText(), "Failed to import private key: no key is configured");
    unsigned char out[256];
    size_t length = 7;
    const std::string data = "abc";
    struct Case {
        Cryptor& cryptor;
        std::function<bool(Cryptor&)> call;
        std::string error;
        bool setsLength = true;
    } cases[] = {
        {keyed, [&](Cryptor& c) { return c.Sign(nullptr, 3, out, sizeof out, length); }, "Invalid input argument"},
        {keyed, [&](Cryptor& c) { return c.Sign(Text(data), 3, out, 127, length); }, "Insufficient buffer size"},
        {keyless, [&](Cryptor& c) { return c.Sign(Text(data), 3, out, sizeof out, length); }, "Private key is null"},
        {keyed, [&](Cryptor& c) { return c.Verify(Text(data), 0, out, 128); }, "Invalid input argument", false},
        {keyless, [&](Cryptor& c) { return c.Verify(Text(data), 3, out, 128); }, "Public key is null", false},
        {keyed, [&](Cryptor& c) { return c.RsaEncrypt(Text(data), 3, out, 64, length); }, "Insufficient buffer size"},
        {keyless, [&](Cryptor& c) { return c.RsaEncrypt(Text(data), 3, out, sizeof out, length); },
         "Public key is null"},
        {keyless, [&](Cryptor& c) { return c.RsaDecrypt(out, 128, out, sizeof out, length); }, "Private key is null"},
        {keyed, [&](Cryptor& c) { return c.AesEncrypt(nullptr, 3, out, sizeof out, length); },
         "Invalid input argument"},
        // Without an AES key the text goes on with the reason before it.
        {keyed, [&](Cryptor& c) { return c.AesDecrypt(Text(data), 3, out, sizeof out, length); },
         "Failed to encrypt using AES. Key handle is null. Invalid input argument"},
    };
    for (Case& c : cases) {
        EXPECT_FALSE(c.call(c.cryptor)) << c.error;
        EXPECT_EQ(c.cryptor.GetLastErrorText(), c.error);
        if (c.setsLength)
            EXPECT_EQ(length, 0u) << c.error;
        length = 7;
    }
    EXPECT_FALSE(keyed.Verify(Text(data), 3, out, 128));
    EXPECT_TRUE(keyed.GetLastErrorText().starts_with("CryptVerifySignature failed: 0x")) << keyed.GetLastErrorText();
    EXPECT_FALSE(keyed.RsaDecrypt(out, 128, out, sizeof out, length));
    EXPECT_TRUE(keyed.GetLastErrorText().starts_with("CryptDecrypt failed: 0x")) << keyed.GetLastErrorText();

    // Signing nothing is signing the empty text.
    ASSERT_TRUE(keyed.Sign(Text(data), 0, out, sizeof out, length));
    EXPECT_EQ(length, 128u);
}

TEST_F(KeyStoreTest, LastErrorTextIsGivenOnlyWhenItFits) {
    Cryptor keyless("", "");
    unsigned char out[128];
    size_t length = 0;
    ASSERT_FALSE(keyless.Sign(Text("a"), 1, out, sizeof out, length));
    EXPECT_EQ(keyless.GetLastErrorText(nullptr, 0), 19); // "Private key is null"
    char small[8] = "stale";
    EXPECT_EQ(keyless.GetLastErrorText(small, sizeof small), 0);
    EXPECT_STREQ(small, "");
    char room[64];
    EXPECT_EQ(keyless.GetLastErrorText(room, sizeof room), 19);
    EXPECT_STREQ(room, "Private key is null");
}

TEST_F(KeyStoreTest, EncryptsAndDecryptsWithTheKeyPairAndTheAesKey) {
    Cryptor owner("", KeyFile());
    const std::string secret = "a refresh token";
    unsigned char encrypted[128];
    unsigned char plain[64];
    size_t length = 0;
    ASSERT_TRUE(owner.RsaEncrypt(Text(secret), secret.size(), encrypted, sizeof encrypted, length));
    ASSERT_EQ(length, 128u);
    ASSERT_TRUE(owner.RsaDecrypt(encrypted, length, plain, sizeof plain, length));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), length), secret);
    EXPECT_FALSE(owner.RsaDecrypt(encrypted, 128, plain, 4, length));
    EXPECT_EQ(owner.GetLastErrorText(), "Insufficient buffer size");

    // The AES key of the published test vector for AES-256-CBC, handed over encrypted as the settings hold it.
    const Bytes key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
    Cryptor cryptor("", KeyFile(), EncryptedText(owner, key), EncryptedText(owner, iv));
    ASSERT_EQ(cryptor.GetLastErrorText(), "");
    const Bytes block = FromHex("6bc1bee22e409f96e93d7e117393172a");
    unsigned char out[2048];
    ASSERT_TRUE(cryptor.AesEncrypt(block.data(), block.size(), out, sizeof out, length));
    ASSERT_EQ(length, 32u); // one block of padding follows a whole block
    EXPECT_EQ(ToHex(out, 16), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");

    Bytes long_(1500);
    RAND_bytes(long_.data(), static_cast<int>(long_.size()));
    ASSERT_TRUE(cryptor.AesEncrypt(long_.data(), long_.size(), out, sizeof out, length));
    EXPECT_EQ(length, 1504u);
    unsigned char back[2048];
    size_t backLength = 0;
    ASSERT_TRUE(cryptor.AesDecrypt(out, length, back, sizeof back, backLength));
    EXPECT_EQ(Bytes(back, back + backLength), long_);
    EXPECT_FALSE(cryptor.AesEncrypt(long_.data(), long_.size(), out, 1500, length));
    EXPECT_EQ(cryptor.GetLastErrorText(), "Insufficient buffer");
}

TEST_F(KeyStoreTest, AesKeyThatCannotBeReadIsLeftOutWithItsReason) {
    Cryptor owner("", KeyFile());
    const std::string iv = EncryptedText(owner, Bytes(16, 1));
    const std::pair<std::string, std::string> cases[] = {
        {"not base64!", "Failed to import AES key: Failed to import AES key: Failed to convert base64 key"},
        {ToBase64(Bytes(128, 3)), "Failed to import AES key: Failed to import AES key: %1%CryptDecrypt failed: 0x"},
        {EncryptedText(owner, Bytes(20, 2)),
         "Failed to import AES key: Failed to import AES key: the key must be 32 bytes and its IV 16"},
    };
    for (const auto& [keyText, error] : cases) {
        Cryptor cryptor("", KeyFile(), keyText, iv);
        EXPECT_TRUE(cryptor.GetLastErrorText().starts_with(error)) << cryptor.GetLastErrorText();
        unsigned char out[64];
        size_t length = 0;
        EXPECT_FALSE(cryptor.AesEncrypt(Text("abc"), 3, out, sizeof out, length));
    }
}

TEST_F(KeyStoreTest, HmacSha1FollowsThePublishedCasesAndRefusesLongKeys) {
    Cryptor cryptor("", "");
    unsigned char digest[20];
    size_t length = 0;
    const std::string data = "what do ya want for nothing?";
    ASSERT_TRUE(cryptor.HmacSha1(Text("Jefe"), 4, Text(data), data.size(), digest, length));
    EXPECT_EQ(ToHex(digest, length), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    const Bytes longKey(129, 0xaa);
    EXPECT_FALSE(cryptor.HmacSha1(longKey.data(), longKey.size(), Text(data), data.size(), digest, length));
    EXPECT_FALSE(cryptor.HmacSha1(Text("Jefe"), 4, Text(data), data.size(), nullptr, length));
    EXPECT_TRUE(cryptor.HmacSha1(longKey.data(), 128, Text(data), data.size(), digest, length));
}

TEST_F(KeyStoreTest, SignsWithTheDefaultCryptorMadeOnFirstNeed) {
    const std::string keyFile = KeyFile("made/key.pem");
    ConfigureDefaultCryptor({"", keyFile, "", ""});
    char signature[256];
    EXPECT_EQ(SignWithDefaultCryptor(nullptr, 3, signature, sizeof signature, nullptr), -1);
    EXPECT_FALSE(std::filesystem::exists(keyFile)) << "a refused call made the key";

    const std::string data = "POST&https%3A%2F%2Fexample.com%2Ftoken";
    ASSERT_EQ(SignWithDefaultCryptor(data.data(), static_cast<int>(data.size()), signature, 127, nullptr), -1);
    ASSERT_TRUE(std::filesystem::exists(keyFile));
    const std::wstring purpose = L"token request";
    ASSERT_EQ(SignWithDefaultCryptor(data.data(), static_cast<int>(data.size()), signature, sizeof signature,
                                     const_cast<wchar_t*>(purpose.c_str())),
              128);
    EXPECT_EQ(GetSigningContext(), purpose);
    char again[256];
    ASSERT_EQ(SignWithDefaultCryptor(data.data(), static_cast<int>(data.size()), again, sizeof again, nullptr), 128);
    EXPECT_EQ(std::string(signature, 128), std::string(again, 128)) << "the context changed the signature";
    EXPECT_EQ(GetSigningContext(), purpose);

    Cryptor fromFile("", keyFile);
    EXPECT_TRUE(fromFile.Verify(Text(data), data.size(), reinterpret_cast<unsigned char*>(signature), 128));
    EXPECT_EQ(GetPublicKeyPem(), fromFile.GetPublicKeyPem());
    EXPECT_EQ(GetKeyPairPem(), fromFile.GetPrivateKeyPem() + fromFile.GetPublicKeyPem());
    EXPECT_TRUE(GetPrivateKeyPem().starts_with("-----BEGIN PRIVATE KEY-----"));
}

TEST_F(KeyStoreTest, ProcessCryptorTakesThePlaceOfTheDefaultAndIsReported) {
    ConfigureDefaultCryptor({"", KeyFile("default.pem"), "", ""});
    auto recorder = std::make_shared<Recorder>();
    SetCryptorLogger(recorder);
    auto own = std::make_shared<Cryptor>("", KeyFile("own.pem"));
    SetRsaCryptor(own);
    SetRsaCryptor(own);
    EXPECT_EQ(GetRsaCryptor(), own);
    EXPECT_EQ(GetCryptor(), own);

    const std::string data = "GET&x";
    char signature[128];
    ASSERT_EQ(SignWithDefaultCryptor(data.data(), static_cast<int>(data.size()), signature, sizeof signature, nullptr),
              128);
    EXPECT_TRUE(own->Verify(Text(data), data.size(), reinterpret_cast<unsigned char*>(signature), 128));

    SetRsaCryptor(nullptr);
    EXPECT_NE(GetCryptor(), nullptr);
    EXPECT_EQ(GetCryptor(), GetCryptor()) << "the default cryptor is made once";
    ASSERT_EQ(SignWithDefaultCryptor(data.data(), static_cast<int>(data.size()), signature, sizeof signature, nullptr),
              128);
    EXPECT_FALSE(own->Verify(Text(data), data.size(), reinterpret_cast<unsigned char*>(signature), 128));
    EXPECT_EQ(recorder->lines, (std::vector<std::string>{"Cryptor set to valid cryptor using SetRsaCryptor",
                                                         "Cryptor set to null cryptor using SetRsaCryptor"}));
    EXPECT_TRUE(InitDefaultCryptor());
}
