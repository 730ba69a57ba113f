#include "signin/Cryptor.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace Velmo::SignIn {
namespace {

constexpr int kKeyBits = 1024;
constexpr size_t kLongestHmacKey = 128;
constexpr char kInvalidArgument[] = "Invalid input argument";
constexpr char kInsufficientBuffer[] = "Insufficient buffer size";

/// A failure's text: the prefix, which ends in "0x", the library's error code in hexadecimal, and its reason.
std::string ErrorText(const std::string& prefix) {
    const unsigned long code = ERR_get_error();
    char text[256] = "unknown error";
    if (code)
        ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    char hex[24];
    std::snprintf(hex, sizeof hex, "%lx", code);
    return prefix + hex + ": " + text;
}

/// The reason of the last library failure alone, for failures outside the operations.
std::string LibraryReason() {
    char text[256] = "unknown error";
    if (const unsigned long code = ERR_get_error())
        ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return text;
}

EVP_PKEY* ReadPem(const std::string& pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    return key;
}

std::string ReadFile(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t size; (size = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, size);
        std::fclose(file);
    }
    return text;
}

/// A new key, written to `path` (readable by the user alone) before it is used; nothing when it cannot be kept.
EVP_PKEY* Generate(const std::string& path, std::string& error) {
    EVP_PKEY* key = EVP_RSA_gen(kKeyBits);
    if (!key) {
        error = LibraryReason();
        return nullptr;
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    bool written = false;
    if (file >= 0) {
        FILE* stream = fdopen(file, "wb");
        written = stream && PEM_write_PrivateKey(stream, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        written = (stream ? std::fclose(stream) == 0 : close(file) == 0) && written;
    }
    if (!written) {
        error = "cannot write the key file";
        if (file >= 0)
            std::remove(path.c_str());
        EVP_PKEY_free(key);
        return nullptr;
    }
    return key;
}

std::optional<std::vector<unsigned char>> DecodeBase64(const std::string& text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::vector<unsigned char> bytes(text.size() / 4 * 3);
    const int size = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
    if (size < 0)
        return std::nullopt;
    // The block decoder counts the padding as bytes.
    const size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    bytes.resize(size - padding);
    return bytes;
}

std::string WritePem(EVP_PKEY* key, bool privateKey) {
    std::string pem;
    BIO* bio = BIO_new(BIO_s_mem());
    const bool written = key && bio &&
                         (privateKey ? PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr)
                                     : PEM_write_bio_PUBKEY(bio, key)) == 1;
    if (written) {
        char* text = nullptr;
        const long size = BIO_get_mem_data(bio, &text);
        pem.assign(text, size);
    }
    BIO_free(bio);
    return pem;
}

} // namespace

struct Cryptor::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

Cryptor::Cryptor(const std::string& privateKeyPem, const std::string& keyFile, const std::string& aesKeyText,
                 const std::string& aesIvText)
    : key(std::make_unique<Key>()) {
    std::string reason;
    if (!privateKeyPem.empty()) {
        key->pkey = ReadPem(privateKeyPem);
    } else if (!keyFile.empty()) {
        const std::string stored = ReadFile(keyFile);
        key->pkey = stored.empty() ? Generate(keyFile, reason) : ReadPem(stored);
    } else {
        reason = "no key is configured";
    }
    if (!key->pkey)
        lastError = "Failed to import private key: " + (reason.empty() ? std::string("Failed to parse key") : reason);
    ERR_clear_error();
    if (!aesKeyText.empty() && !ImportAesKey(aesKeyText, aesIvText))
        lastError = "Failed to import AES key: " + lastError;
}

Cryptor::~Cryptor() {
    if (aes)
        OPENSSL_cleanse(&*aes, sizeof *aes);
}

bool Cryptor::ImportAesKey(const std::string& keyText, const std::string& ivText) {
    aes.reset();
    const auto keyBytes = DecodeBase64(keyText);
    const auto ivBytes = DecodeBase64(ivText);
    if (!keyBytes || !ivBytes) {
        lastError = "Failed to import AES key: Failed to convert base64 key";
        return false;
    }
    AesKey imported{};
    size_t keyLength = 0;
    size_t ivLength = 0;
    if (!RsaDecrypt(keyBytes->data(), keyBytes->size(), imported.key.data(), imported.key.size(), keyLength) ||
        !RsaDecrypt(ivBytes->data(), ivBytes->size(), imported.iv.data(), imported.iv.size(), ivLength)) {
        lastError = "Failed to import AES key: %1%" + lastError;
        return false;
    }
    if (keyLength != imported.key.size() || ivLength != imported.iv.size()) {
        OPENSSL_cleanse(&imported, sizeof imported);
        lastError = "Failed to import AES key: the key must be 32 bytes and its IV 16";
        return false;
    }
    aes = imported;
    OPENSSL_cleanse(&imported, sizeof imported);
    return true;
}

bool Cryptor::IsValid() const {
    return key->pkey != nullptr;
}

std::string Cryptor::GetPublicKeyPem() const {
    return WritePem(key->pkey, false);
}

std::string Cryptor::GetPrivateKeyPem() const {
    return WritePem(key->pkey, true);
}

std::string Cryptor::GetLastErrorText() const {
    return lastError;
}

int Cryptor::GetKeySize() {
    return key->pkey ? EVP_PKEY_get_size(key->pkey) : kKeyBits / 8;
}

bool Cryptor::Sign(const unsigned char* data, size_t dataLength, unsigned char* signature, size_t capacity,
                   size_t& signatureLength) {
    signatureLength = 0;
    if (!data || !signature || capacity == 0) {
        lastError = kInvalidArgument;
        return false;
    }
    if (!key->pkey) {
        lastError = "Private key is null";
        return false;
    }
    if (capacity < static_cast<size_t>(GetKeySize())) {
        lastError = kInsufficientBuffer;
        return false;
    }
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    size_t length = capacity;
    bool signedData = false;
    if (!context || EVP_DigestSignInit(context, nullptr, EVP_sha1(), nullptr, key->pkey) != 1)
        lastError = ErrorText("CryptCreateHash failed: 0x");
    else if (EVP_DigestSignUpdate(context, data, dataLength) != 1)
        lastError = ErrorText("CryptHashData failed: 0x");
    else if (EVP_DigestSignFinal(context, signature, &length) != 1)
        lastError = ErrorText("CryptSignHash failed: 0x");
    else
        signedData = true;
    EVP_MD_CTX_free(context);
    if (signedData)
        signatureLength = length;
    return signedData;
}

bool Cryptor::Verify(const unsigned char* data, size_t dataLength, const unsigned char* signature,
                     size_t signatureLength) {
    if (!data || dataLength == 0 || !signature || signatureLength == 0) {
        lastError = kInvalidArgument;
        return false;
    }
    if (!key->pkey) {
        lastError = "Public key is null";
        return false;
    }
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool valid = context && EVP_DigestVerifyInit(context, nullptr, EVP_sha1(), nullptr, key->pkey) == 1 &&
                       EVP_DigestVerify(context, signature, signatureLength, data, dataLength) == 1;
    EVP_MD_CTX_free(context);
    if (!valid)
        lastError = ErrorText("CryptVerifySignature failed: 0x");
    return valid;
}

bool Cryptor::RsaEncrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                         size_t& outputLength) {
    outputLength = 0;
    if (!input || inputLength == 0 || !output || capacity == 0) {
        lastError = kInvalidArgument;
        return false;
    }
    if (!key->pkey) {
        lastError = "Public key is null";
        return false;
    }
    if (capacity < static_cast<size_t>(GetKeySize())) {
        lastError = kInsufficientBuffer;
        return false;
    }
    std::memset(output, 0, capacity);
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key->pkey, nullptr);
    size_t length = capacity;
    const bool encrypted = context && EVP_PKEY_encrypt_init(context) == 1 &&
                           EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1 &&
                           EVP_PKEY_encrypt(context, output, &length, input, inputLength) == 1;
    EVP_PKEY_CTX_free(context);
    if (!encrypted) {
        lastError = ErrorText("CryptEncrypt failed: 0x");
        return false;
    }
    outputLength = length;
    return true;
}

bool Cryptor::RsaDecrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                         size_t& outputLength) {
    outputLength = 0;
    // The input is copied first, as it may be the output too.
    const std::vector<unsigned char> cipher =
        input ? std::vector<unsigned char>(input, input + inputLength) : std::vector<unsigned char>();
    if (output)
        std::memset(output, 0, capacity);
    if (!input || inputLength == 0 || !output || capacity == 0) {
        lastError = kInvalidArgument;
        return false;
    }
    if (!key->pkey) {
        lastError = "Private key is null";
        return false;
    }
    std::vector<unsigned char> plain(GetKeySize());
    size_t length = plain.size();
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key->pkey, nullptr);
    const bool decrypted = context && EVP_PKEY_decrypt_init(context) == 1 &&
                           EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1 &&
                           EVP_PKEY_decrypt(context, plain.data(), &length, cipher.data(), cipher.size()) == 1;
    EVP_PKEY_CTX_free(context);
    bool fits = false;
    if (!decrypted)
        lastError = ErrorText("CryptDecrypt failed: 0x");
    else if (length > capacity)
        lastError = kInsufficientBuffer;
    else
        fits = true;
    if (fits) {
        std::memcpy(output, plain.data(), length);
        outputLength = length;
    }
    OPENSSL_cleanse(plain.data(), plain.size());
    return fits;
}

bool Cryptor::AesEncrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                         size_t& outputLength) {
    return Aes(true, input, inputLength, output, capacity, outputLength);
}

bool Cryptor::AesDecrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                         size_t& outputLength) {
    return Aes(false, input, inputLength, output, capacity, outputLength);
}

bool Cryptor::Aes(bool encrypt, const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                  size_t& outputLength) {
    outputLength = 0;
    if (!input || inputLength == 0 || !output || capacity == 0) {
        lastError = kInvalidArgument;
        return false;
    }
    if (!aes) {
        lastError = "Failed to encrypt using AES. Key handle is null. " + lastError;
        return false;
    }
    std::memset(output, 0, capacity);
    // Padding adds at most one block; the whole input is one stream.
    std::vector<unsigned char> result(inputLength + EVP_MAX_BLOCK_LENGTH);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    int last = 0;
    const bool done =
        context &&
        EVP_CipherInit_ex(context, EVP_aes_256_cbc(), nullptr, aes->key.data(), aes->iv.data(), encrypt ? 1 : 0) == 1 &&
        EVP_CipherUpdate(context, result.data(), &written, input, static_cast<int>(inputLength)) == 1 &&
        EVP_CipherFinal_ex(context, result.data() + written, &last) == 1;
    EVP_CIPHER_CTX_free(context);
    const size_t total = static_cast<size_t>(written) + static_cast<size_t>(last);
    bool fits = false;
    if (!done)
        lastError = ErrorText("CryptCreateHash failed: 0x");
    else if (total > capacity)
        lastError = "Insufficient buffer";
    else
        fits = true;
    if (fits) {
        std::memcpy(output, result.data(), total);
        outputLength = total;
    }
    OPENSSL_cleanse(result.data(), result.size());
    return fits;
}

bool Cryptor::HmacSha1(const unsigned char* hmacKey, size_t keyLength, const unsigned char* data, size_t dataLength,
                       unsigned char* digest, size_t& digestLength) {
    if (!digest || keyLength > kLongestHmacKey || (!hmacKey && keyLength > 0) || (!data && dataLength > 0))
        return false;
    static const unsigned char kNoBytes = 0;
    unsigned int length = 0;
    if (!HMAC(EVP_sha1(), hmacKey ? hmacKey : &kNoBytes, static_cast<int>(keyLength), data ? data : &kNoBytes,
              dataLength, digest, &length)) {
        ERR_clear_error();
        return false;
    }
    digestLength = length;
    return true;
}

int Cryptor::GetLastErrorText(char* buffer, size_t size) {
    if (!buffer) {
        // Characters, not bytes: count every byte that does not continue a UTF-8 sequence.
        int characters = 0;
        for (const char byte : lastError)
            characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
        return characters;
    }
    if (size == 0)
        return 0;
    buffer[0] = '\0';
    if (lastError.size() >= size)
        return 0;
    std::memcpy(buffer, lastError.c_str(), lastError.size() + 1);
    return static_cast<int>(lastError.size());
}

} // namespace Velmo::SignIn
