#include "signin/RsaCryptor.h"

namespace Velmo::SignIn {

SafeCryptor::SafeCryptor(std::shared_ptr<IRsaCryptor> cryptor) : cryptor(std::move(cryptor)) {}

int SafeCryptor::GetKeySize() {
    const std::lock_guard lock(mutex);
    return cryptor->GetKeySize();
}

bool SafeCryptor::Sign(const unsigned char* data, size_t dataLength, unsigned char* signature, size_t capacity,
                       size_t& signatureLength) {
    const std::lock_guard lock(mutex);
    return cryptor->Sign(data, dataLength, signature, capacity, signatureLength);
}

bool SafeCryptor::Verify(const unsigned char* data, size_t dataLength, const unsigned char* signature,
                         size_t signatureLength) {
    const std::lock_guard lock(mutex);
    return cryptor->Verify(data, dataLength, signature, signatureLength);
}

bool SafeCryptor::RsaEncrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                             size_t& outputLength) {
    const std::lock_guard lock(mutex);
    return cryptor->RsaEncrypt(input, inputLength, output, capacity, outputLength);
}

bool SafeCryptor::RsaDecrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                             size_t& outputLength) {
    const std::lock_guard lock(mutex);
    return cryptor->RsaDecrypt(input, inputLength, output, capacity, outputLength);
}

bool SafeCryptor::AesEncrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                             size_t& outputLength) {
    const std::lock_guard lock(mutex);
    return cryptor->AesEncrypt(input, inputLength, output, capacity, outputLength);
}

bool SafeCryptor::AesDecrypt(const unsigned char* input, size_t inputLength, unsigned char* output, size_t capacity,
                             size_t& outputLength) {
    const std::lock_guard lock(mutex);
    return cryptor->AesDecrypt(input, inputLength, output, capacity, outputLength);
}

bool SafeCryptor::HmacSha1(const unsigned char* key, size_t keyLength, const unsigned char* data, size_t dataLength,
                           unsigned char* digest, size_t& digestLength) {
    const std::lock_guard lock(mutex);
    return cryptor->HmacSha1(key, keyLength, data, dataLength, digest, digestLength);
}

int SafeCryptor::GetLastErrorText(char* buffer, size_t size) {
    const std::lock_guard lock(mutex);
    return cryptor->GetLastErrorText(buffer, size);
}

} // namespace Velmo::SignIn
