#include "signin/Pkce.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace Velmo::SignIn {

std::string Base64Url(const std::string& bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int size =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(size);
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    for (char& c : text)
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    return text;
}

std::string RandomText(size_t size) {
    std::string bytes(size, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(size)) != 1)
        throw std::runtime_error("The system has no random numbers");
    return Base64Url(bytes);
}

Pkce Pkce::Generate() {
    constexpr size_t kVerifierBytes = 32;
    return FromVerifier(RandomText(kVerifierBytes));
}

Pkce Pkce::FromVerifier(std::string verifier) {
    Pkce pkce{std::move(verifier), {}};
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(pkce.verifier.data()), pkce.verifier.size(), digest);
    pkce.challenge = Base64Url(std::string(reinterpret_cast<char*>(digest), sizeof digest));
    return pkce;
}

} // namespace Velmo::SignIn
