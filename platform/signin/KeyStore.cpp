#include "signin/KeyStore.h"

#include "signin/Cryptor.h"

#include <mutex>

namespace Velmo::SignIn {
namespace {

/// The process-wide state, behind one lock: the sign-in code signs from its own worker threads.
struct KeyStore {
    std::recursive_mutex mutex;
    KeyMaterial material;
    std::shared_ptr<IRsaCryptor> processCryptor;
    std::shared_ptr<IRsaCryptor> defaultCryptor;
    std::shared_ptr<ICryptorLogger> logger;
    std::wstring signingContext;
};

KeyStore& Store() {
    static KeyStore store;
    return store;
}

bool operator==(const KeyMaterial& a, const KeyMaterial& b) {
    return a.privateKeyPem == b.privateKeyPem && a.keyFile == b.keyFile && a.aesKeyText == b.aesKeyText &&
           a.aesIvText == b.aesIvText;
}

/// The configured key, read (or made) for a look at its texts.
Cryptor ReadConfiguredKey() {
    const KeyMaterial material = [] {
        const std::lock_guard lock(Store().mutex);
        return Store().material;
    }();
    return Cryptor(material.privateKeyPem, material.keyFile);
}

} // namespace

void ConfigureDefaultCryptor(const KeyMaterial& material) {
    KeyStore& store = Store();
    const std::lock_guard lock(store.mutex);
    if (material == store.material)
        return;
    store.material = material;
    store.defaultCryptor.reset();
}

std::shared_ptr<IRsaCryptor> CreateDefaultCryptor() {
    const KeyMaterial material = [] {
        const std::lock_guard lock(Store().mutex);
        return Store().material;
    }();
    return std::make_shared<SafeCryptor>(
        std::make_shared<Cryptor>(material.privateKeyPem, material.keyFile, material.aesKeyText, material.aesIvText));
}

bool InitDefaultCryptor() {
    KeyStore& store = Store();
    const std::lock_guard lock(store.mutex);
    if (!store.defaultCryptor)
        store.defaultCryptor = CreateDefaultCryptor();
    return true;
}

void SetRsaCryptor(std::shared_ptr<IRsaCryptor> cryptor) {
    KeyStore& store = Store();
    const std::lock_guard lock(store.mutex);
    if (cryptor == store.processCryptor)
        return;
    store.processCryptor = std::move(cryptor);
    if (store.logger)
        store.logger->Log(std::string("Cryptor set to ") + (store.processCryptor ? "valid" : "null") +
                          " cryptor using SetRsaCryptor");
}

std::shared_ptr<IRsaCryptor> GetRsaCryptor() {
    const std::lock_guard lock(Store().mutex);
    return Store().processCryptor;
}

std::shared_ptr<IRsaCryptor> GetCryptor() {
    KeyStore& store = Store();
    const std::lock_guard lock(store.mutex);
    if (store.processCryptor)
        return store.processCryptor;
    InitDefaultCryptor();
    return store.defaultCryptor;
}

void SetCryptorLogger(std::shared_ptr<ICryptorLogger> logger) {
    const std::lock_guard lock(Store().mutex);
    Store().logger = std::move(logger);
}

std::shared_ptr<ICryptorLogger> GetCryptorLogger() {
    const std::lock_guard lock(Store().mutex);
    return Store().logger;
}

void SetSigningContext(const std::wstring& context) {
    const std::lock_guard lock(Store().mutex);
    Store().signingContext = context;
}

std::wstring GetSigningContext() {
    const std::lock_guard lock(Store().mutex);
    return Store().signingContext;
}

std::string GetPrivateKeyPem() {
    return ReadConfiguredKey().GetPrivateKeyPem();
}

std::string GetPublicKeyPem() {
    return ReadConfiguredKey().GetPublicKeyPem();
}

std::string GetKeyPairPem() {
    const Cryptor key = ReadConfiguredKey();
    return key.GetPrivateKeyPem() + key.GetPublicKeyPem();
}

std::pair<std::string, std::string> GetAesKeyTexts() {
    const std::lock_guard lock(Store().mutex);
    return {Store().material.aesKeyText, Store().material.aesIvText};
}

int SignWithDefaultCryptor(const char* data, int length, char* signature, int capacity, void* context) {
    if (!data || length < 0 || !signature || capacity < 0)
        return -1;
    if (context)
        SetSigningContext(static_cast<const wchar_t*>(context));
    const std::shared_ptr<IRsaCryptor> cryptor = GetCryptor();
    size_t size = 0;
    if (!cryptor || !cryptor->Sign(reinterpret_cast<const unsigned char*>(data), length,
                                   reinterpret_cast<unsigned char*>(signature), capacity, size))
        return -1;
    return static_cast<int>(size);
}

} // namespace Velmo::SignIn
