#pragma once

#include "signin/RsaCryptor.h"

#include <memory>
#include <string>
#include <utility>

namespace Velmo::SignIn {

/// Where the program's keys come from: the PEM text of a private key, or else a key file made on first need, and
/// the AES key and IV as Base64 texts encrypted with that key pair (both empty: no AES key). No key is built in.
struct KeyMaterial {
    std::string privateKeyPem;
    std::string keyFile;
    std::string aesKeyText;
    std::string aesIvText;
};

/// Receives what the key store reports about its own set-up.
class ICryptorLogger {
public:
    virtual ~ICryptorLogger() = default;
    virtual void Log(const std::string& text) = 0;
};

/// Names the keys that the default cryptor takes. Until called there are none, and signing fails. A change drops the
/// default cryptor, so the next signature uses the new keys.
void ConfigureDefaultCryptor(const KeyMaterial& material);

/// A new cryptor over the configured keys, serialised by a SafeCryptor.
std::shared_ptr<IRsaCryptor> CreateDefaultCryptor();
/// Creates the default cryptor when it is missing. Always true.
bool InitDefaultCryptor();

/// A cryptor that takes the place of the default one for signing; null gives the default back.
void SetRsaCryptor(std::shared_ptr<IRsaCryptor> cryptor);
std::shared_ptr<IRsaCryptor> GetRsaCryptor();
/// The cryptor set with SetRsaCryptor, else the default cryptor, made when missing.
std::shared_ptr<IRsaCryptor> GetCryptor();

void SetCryptorLogger(std::shared_ptr<ICryptorLogger> logger);
std::shared_ptr<ICryptorLogger> GetCryptorLogger();

/// The purpose that the last signature was asked for, as its caller gave it.
void SetSigningContext(const std::wstring& context);
std::wstring GetSigningContext();

/// The configured keys as texts: the private and public key in PEM, both together, and the AES key and IV texts.
std::string GetPrivateKeyPem();
std::string GetPublicKeyPem();
std::string GetKeyPairPem();
std::pair<std::string, std::string> GetAesKeyTexts();

/// Signs `length` bytes of `data` into `signature` with the process's cryptor. Returns the signature's length, or -1.
/// `context`, when not null, is a NUL-terminated wide text that describes the purpose; it is kept for diagnosis.
int SignWithDefaultCryptor(const char* data, int length, char* signature, int capacity, void* context);

} // namespace Velmo::SignIn
