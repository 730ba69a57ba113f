#pragma once

#include "signin/RsaCryptor.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace Velmo::SignIn {

/// The program's keys: an RSA key pair of 1024 bits, with which it signs requests, and an optional AES-256 key with
/// its IV. Not safe for use from several threads at once: wrap it in a SafeCryptor.
class Cryptor final : public IRsaCryptor {
public:
    /// Takes the PEM text of a private key; when it is empty, the key in `keyFile`, which is made (readable by the
    /// user alone) on first need. The AES key and IV are Base64 texts of their bytes encrypted with the RSA public
    /// key; without them there is no AES key. A failed import leaves its key out and its reason in the last error.
    Cryptor(const std::string& privateKeyPem, const std::string& keyFile, const std::string& aesKeyText = {},
            const std::string& aesIvText = {});
    ~Cryptor() override;

    bool IsValid() const;
    /// The public key, as PEM text.
    std::string GetPublicKeyPem() const;
    /// The private key, as PEM text.
    std::string GetPrivateKeyPem() const;
    /// The last error as it stands.
    std::string GetLastErrorText() const;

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
    struct Key;
    struct AesKey {
        std::array<unsigned char, 32> key;
        std::array<unsigned char, 16> iv;
    };

    bool ImportAesKey(const std::string& keyText, const std::string& ivText);
    bool Aes(bool encrypt, const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
             size_t& outputLength);

    std::unique_ptr<Key> key;
    std::optional<AesKey> aes;
    std::string lastError;
};

} // namespace Velmo::SignIn
