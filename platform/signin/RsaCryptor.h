#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>

namespace Velmo::SignIn {

/// What the sign-in code needs of a key holder: RSA signatures and encryption with the program's key pair, AES with
/// its symmetric key, and HMAC-SHA1. Every operation answers false on failure and keeps the reason, which
/// GetLastErrorText gives. Signatures and RSA ciphertexts are big-endian (PKCS #1 v1.5 over SHA-1); AES is
/// AES-256-CBC with PKCS #7 padding.
class IRsaCryptor {
public:
    virtual ~IRsaCryptor() = default;

    /// The RSA key size in bytes, which is the length of a signature.
    virtual int GetKeySize() = 0;
    virtual bool Sign(const unsigned char* data, size_t dataLength, unsigned char* signature, size_t capacity,
                      size_t& signatureLength) = 0;
    virtual bool Verify(const unsigned char* data, size_t dataLength, const unsigned char* signature,
                        size_t signatureLength) = 0;
    virtual bool RsaEncrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                            size_t& outputLength) = 0;
    virtual bool RsaDecrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                            size_t& outputLength) = 0;
    virtual bool AesEncrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                            size_t& outputLength) = 0;
    virtual bool AesDecrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                            size_t& outputLength) = 0;
    /// Writes the 20-byte digest to `digest`, which must hold that many.
    virtual bool HmacSha1(const unsigned char* key, size_t keyLength, const unsigned char* data, size_t dataLength,
                          unsigned char* digest, size_t& digestLength) = 0;
    /// With a null buffer, the length of the last error in characters. Otherwise copies the UTF-8 text into the
    /// buffer and answers its length in bytes, or leaves the buffer empty and answers 0 when the text does not fit.
    virtual int GetLastErrorText(char* buffer, size_t size) = 0;
};

/// Serialises every call of a cryptor that is not safe to use from several threads at once.
class SafeCryptor final : public IRsaCryptor {
public:
    explicit SafeCryptor(std::shared_ptr<IRsaCryptor> cryptor);

    int GetKeySize() override;
    bool Sign(const unsigned char* data, size_t dataLength, unsigned char* signature, size_t capacity,
              size_t& signatureLength) override;
    bool Verify(const unsigned char* data, size_t dataLength, const unsigned char* signature,
                size_t signatureLength) override;
    bool RsaEncrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                    size_t& outputLength) override;
    bool RsaDecrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                    size_t& outputLength) override;
    bool AesEncrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                    size_t& outputLength) override;
    bool AesDecrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                    size_t& outputLength) override;
    bool HmacSha1(const unsigned char* key, size_t keyLength, const unsigned char* data, size_t dataLength,
                  unsigned char* digest, size_t& digestLength) override;
    int GetLastErrorText(char* buffer, size_t size) override;

private:
    /// Calls the wrapped cryptor's operation under the lock.
    template <typename Operation, typename... Arguments>
    auto Locked(Operation operation, Arguments&&... arguments) {
        const std::lock_guard lock(mutex);
        return ((*cryptor).*operation)(std::forward<Arguments>(arguments)...);
    }

    std::shared_ptr<IRsaCryptor> cryptor;
    std::recursive_mutex mutex;
};

} // namespace Velmo::SignIn
