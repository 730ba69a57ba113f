#include "signin/Cryptor.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace Velmo::SignIn {
namespace {

constexpr int kKeyBits = 1024;

std::string OpenSslError() {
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
        error = OpenSslError();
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

std::mutex defaultMutex;
std::shared_ptr<Cryptor> defaultCryptor;
std::string defaultPem;
std::string defaultKeyFile;
std::wstring signingContext;

} // namespace

struct Cryptor::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

Cryptor::Cryptor(const std::string& privateKeyPem, const std::string& keyFile) : key(std::make_unique<Key>()) {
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
}

Cryptor::~Cryptor() = default;

bool Cryptor::IsValid() const {
    return key->pkey != nullptr;
}

int Cryptor::GetKeySize() const {
    return key->pkey ? EVP_PKEY_get_size(key->pkey) : kKeyBits / 8;
}

bool Cryptor::Sign(const unsigned char* data, size_t size, unsigned char* signature, size_t capacity, size_t& length) {
    const std::lock_guard lock(mutex);
    if (!key->pkey) {
        lastError = "Failed to sign: no key";
        return false;
    }
    if (capacity < static_cast<size_t>(GetKeySize())) {
        lastError = "Failed to sign: the buffer is too small";
        return false;
    }
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    length = capacity;
    const bool signedData = context && EVP_DigestSignInit(context, nullptr, EVP_sha1(), nullptr, key->pkey) == 1 &&
                            EVP_DigestSign(context, signature, &length, data, size) == 1;
    EVP_MD_CTX_free(context);
    if (!signedData)
        lastError = "Failed to sign: " + OpenSslError();
    return signedData;
}

bool Cryptor::Verify(const unsigned char* data, size_t size, const unsigned char* signature, size_t length) {
    const std::lock_guard lock(mutex);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool valid = key->pkey && context &&
                       EVP_DigestVerifyInit(context, nullptr, EVP_sha1(), nullptr, key->pkey) == 1 &&
                       EVP_DigestVerify(context, signature, length, data, size) == 1;
    EVP_MD_CTX_free(context);
    if (!valid)
        lastError = "Failed to verify: " + OpenSslError();
    return valid;
}

std::string Cryptor::GetPublicKeyPem() const {
    std::string pem;
    BIO* bio = BIO_new(BIO_s_mem());
    if (key->pkey && bio && PEM_write_bio_PUBKEY(bio, key->pkey) == 1) {
        char* text = nullptr;
        const long size = BIO_get_mem_data(bio, &text);
        pem.assign(text, size);
    }
    BIO_free(bio);
    return pem;
}

std::string Cryptor::GetLastErrorText() const {
    const std::lock_guard lock(mutex);
    return lastError;
}

void ConfigureDefaultCryptor(const std::string& privateKeyPem, const std::string& keyFile) {
    const std::lock_guard lock(defaultMutex);
    if (privateKeyPem == defaultPem && keyFile == defaultKeyFile)
        return;
    defaultPem = privateKeyPem;
    defaultKeyFile = keyFile;
    defaultCryptor.reset();
}

int SignWithDefaultCryptor(const char* data, int length, char* signature, int capacity, void* context) {
    if (!data || length < 0 || !signature || capacity < 0)
        return -1;
    std::shared_ptr<Cryptor> cryptor;
    {
        const std::lock_guard lock(defaultMutex);
        if (context)
            signingContext = static_cast<const wchar_t*>(context);
        if (!defaultCryptor && (!defaultPem.empty() || !defaultKeyFile.empty()))
            defaultCryptor = std::make_shared<Cryptor>(defaultPem, defaultKeyFile);
        cryptor = defaultCryptor;
    }
    size_t size = 0;
    if (!cryptor || !cryptor->Sign(reinterpret_cast<const unsigned char*>(data), length,
                                   reinterpret_cast<unsigned char*>(signature), capacity, size))
        return -1;
    return static_cast<int>(size);
}

} // namespace Velmo::SignIn
