#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace Velmo::SignIn {

/// The program's RSA key, with which it signs requests: 1024 bits, signatures of SHA-1 digests.
class Cryptor {
public:
    /// Takes the PEM text of a private key; when it is empty, the key in `keyFile`, which is made (readable by the
    /// user alone) on first need. Check IsValid, or GetLastErrorText for why not.
    Cryptor(const std::string& privateKeyPem, const std::string& keyFile);
    ~Cryptor();

    bool IsValid() const;
    /// The signature length in bytes.
    int GetKeySize() const;
    bool Sign(const unsigned char* data, size_t size, unsigned char* signature, size_t capacity, size_t& length);
    bool Verify(const unsigned char* data, size_t size, const unsigned char* signature, size_t length);
    /// The public key, as PEM text.
    std::string GetPublicKeyPem() const;
    std::string GetLastErrorText() const;

private:
    struct Key;
    mutable std::recursive_mutex mutex;
    std::unique_ptr<Key> key;
    std::string lastError;
};

/// Where the process's key comes from. Until called, there is no key and signing fails.
void ConfigureDefaultCryptor(const std::string& privateKeyPem, const std::string& keyFile);

/// Signs `length` bytes of `data` into `signature` with the process's key. Returns the signature's length, or -1.
/// `context`, when not null, is a wide text that describes the purpose; it is kept for diagnosis.
int SignWithDefaultCryptor(const char* data, int length, char* signature, int capacity, void* context);

} // namespace Velmo::SignIn
