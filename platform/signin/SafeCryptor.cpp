#include "signin/RsaCryptor.h"

namespace Velmo::SignIn {

SafeCryptor::SafeCryptor(std::shared_ptr<IRsaCryptor> cryptor) : cryptor(std::move(cryptor)) {}

int SafeCryptor::GetKeySize() {
    return Locked(&IRsaCryptor::GetKeySize);
}

bool SafeCryptor::Sign(const unsigned char* data, size_t dataLength, unsigned char* signature, size_t capacity,
                       size_t& signatureLength) {
    return Locked(&IRsaCryptor::Sign, data, dataLength, signature, capacity, signatureLength);
}

bool SafeCryptor::Verify(const unsigned char* data, size_t dataLength, const unsigned char* signature,
                         size_t signatureLength) {
    return Locked(&IRsaCryptor::Verify, data, dataLength, signature, signatureLength);
}

bool SafeCryptor::RsaEncrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                             size_t& outputLength) {
    return Locked(&IRsaCryptor::RsaEncrypt, input, inputLength, output, capacity, outputLength);
}

bool SafeCryptor::RsaDecrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                             size_t& outputLength) {
    return Locked(&IRsaCryptor::RsaDecrypt, input, inputLength, output, capacity, outputLength);
}

bool SafeCryptor::AesEncrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                             size_t& outputLength) {
    return Locked(&IRsaCryptor::AesEncrypt, input, inputLength, output, capacity, outputLength);
}

bool SafeCryptor::AesDecrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                             size_t& outputLength) {
    return Locked(&IRsaCryptor::AesDecrypt, input, inputLength, output, capacity, outputLength);
}

bool SafeCryptor::HmacSha1(const unsigned char* key, size_t keyLength, const unsigned char* data, size_t dataLength,
                           unsigned char* digest, size_t& digestLength) {
    return Locked(&IRsaCryptor::HmacSha1, key, keyLength, data, dataLength, digest, digestLength);
}

int SafeCryptor::GetLastErrorText(char* buffer, size_t size) {
    return Locked(&IRsaCryptor::GetLastErrorText, buffer, size);
}

} // namespace Velmo::SignIn
