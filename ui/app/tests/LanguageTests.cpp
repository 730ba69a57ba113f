/*
 * Checks the language lookup, the loading of an installed pack, and the refresh of the folder of
 * downloaded packs. The refresh tests share a fixture whose loopback server hands out a manifest
 * and a zip archive, and whose address goes into the settings before the first refresh. Each of
 * them starts from a cache that holds the one file "first" and then refreshes again, after
 * changing the offer or damaging what is on disk. Clearing the settings at the end keeps the
 * address from reaching later tests.
 */
#include "core/scripting/ConsoleLog.h"
#include "core/system/FileSystem.h"
#include "lingvel/I18N.h"
#include "lingvel/L10nDictionary.h"
#include "testing/LoopbackServer.h"
#include "ui/app/Language.h"
#include "ui/app/LocalizationCache.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

using namespace Velmo::FileSystem;

TEST(Language, IsFoundWithFallbacks) {
    // An exact code is found as it is, "zh-HK" falls back to "zh-CN", and "de" is completed to
    // "de-DE". "f" and "fra" find nothing and give "en-US".
    const std::tuple<LanguageField, const char*, const char*> cases[] = {
        {LanguageField::Code, "zh-TW", "zh-TW"},    {LanguageField::Code, "zh-HK", "zh-CN"},
        {LanguageField::Code, "de", "de-DE"},       {LanguageField::Code, "f", "en-US"},
        {LanguageField::ShortCode, "SWE", "sv-SE"}, {LanguageField::ShortCode, "fra", "en-US"},
    };
    for (const auto& [field, key, code] : cases)
        EXPECT_EQ(FindLanguage(field, key).code, code) << key;
}

TEST(Language, TheInstalledGermanPackLoadsWithoutAServer) {
    ChooseLanguageByShortCode("DEU");
    InitializeLanguage();
    // Three separate lookups must answer in German: Tr, the dictionary, and Qt's own translation
    // with its context.
    EXPECT_EQ(Tr("Preferences"), "Einstellungen");
    EXPECT_EQ(L10nDictionary::TranslationLookup("Edit: Undo"), "Bearbeiten: Rückgängig");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    EXPECT_EQ(CurrentLanguageCode, "Deutsch");
    EXPECT_EQ(GetInstalledLanguages().at(0).displayName, CurrentLanguageCode);

    // After this switch the English text comes back, so nothing of the German translation may stay
    // in force.
    LoadTranslators("ja-JP");
    EXPECT_EQ(Tr("Preferences"), "Preferences");
    QSettings().clear();
}

class LocalizationCache : public testing::Test {
protected:
    // The address must be set and an offer made before the refresh. The tests rely on its success,
    // as they compare the folder with "first" or refresh over it.
    LocalizationCache() {
        QSettings().setValue("Services/Localization", QString::fromStdString(server.GetUrl()));
        Offer("2030-01-01T10:00:00Z", "active", Zip({"LocalizationCache/first"}));
        EXPECT_TRUE(RefreshLocalizationCache(cache));
    }
    ~LocalizationCache() override { QSettings().clear(); }

    // Gives every entry the one byte "x" and writes its name as it is, even one that leads out of
    // the folder. The file is reused and truncated on each call, and it is complete only once
    // zip_close has written it.
    std::string Zip(const std::vector<const char*>& names) const {
        const std::string path = folder.filePath("offer.zip").toStdString();
        zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        for (const char* name : names)
            zip_file_add(zip, name, zip_source_buffer(zip, "x", 1, 0), 0);
        zip_close(zip);
        return ReadFile(path).value();
    }

    // The texts are joined without escaping, so a quote in the timestamp makes the manifest
    // invalid JSON; one of the refused rows uses this.
    void Offer(const std::string& timestamp, const std::string& mode, const std::string& content) {
        const std::lock_guard lock(mutex);
        manifest = R"({"timestamp": ")" + timestamp + R"(", "mode": ")" + mode + "\"}";
        archive = content;
    }

    QTemporaryDir folder;
    std::string cache = folder.filePath("LocalizationCache").toStdString();
    std::mutex mutex;
    std::string manifest;
    std::string archive;
    int archiveRequests = 0;
    // Declared last, so that the handler's mutex, texts and counter exist before the server starts
    // and outlive it.
    LoopbackServer server{[this](const std::string& request) {
        const std::lock_guard lock(mutex);
        // Any request but the manifest's counts as one for the archive. An empty body is answered
        // with 404, which is how a test offers a manifest without its archive.
        const bool forManifest = request.starts_with("GET /localeManifest.json ");
        archiveRequests += forManifest ? 0 : 1;
        const std::string& body = forManifest ? manifest : archive;
        return LoopbackServer::Reply{body.empty() ? 404 : 200, body};
    }};
};

TEST_F(LocalizationCache, StaysUnlessANewerSoundArchiveArrives) {
    const std::string newer = "2030-01-01T10:00:01Z";
    const std::string sound = Zip({"LocalizationCache/second"});
    // In order: the timestamp already held, a time without seconds, broken JSON, a disabled mode,
    // a missing archive, half an archive, a wrong top folder, and an entry that leads outside. The
    // last archive also has a good entry, yet nothing of it may be unpacked.
    const std::array<std::string, 3> refused[] = {
        {"2030-01-01T10:00:00Z", "active", sound},
        {"2031-01-01T10:00Z", "active", sound},
        {"\"not JSON", "active", sound},
        {newer, "disabled", sound},
        {newer, "active", ""},
        {newer, "active", sound.substr(0, sound.size() / 2)},
        {newer, "active", Zip({"Other/second"})},
        {newer, "active", Zip({"LocalizationCache/second", "../../escaped"})},
    };
    for (const auto& [timestamp, mode, content] : refused) {
        Offer(timestamp, mode, content);
        EXPECT_FALSE(RefreshLocalizationCache(cache)) << timestamp << mode << content.size();
        EXPECT_EQ(GetContentsOfDirectory(cache), std::vector<std::string>{"first"});
    }
    EXPECT_FALSE(QFile::exists(folder.filePath("escaped")));

    Offer(newer, "preview 2022.1.0", sound);
    EXPECT_TRUE(RefreshLocalizationCache(cache)) << "the failures have not used up this timestamp";
    EXPECT_EQ(GetContentsOfDirectory(cache), std::vector<std::string>{"second"});
}

TEST_F(LocalizationCache, ARefusedArchiveIsToldOnceAndFetchedAgainOnlyForANewManifest) {
    // Listens to the consoles for as long as it lives and counts the warnings that tell of a
    // refused pack.
    struct Warnings : IConsoleLog {
        Warnings() { AddConsoleLog(this); }
        ~Warnings() override { RemoveConsoleLog(this); }
        void Log(const std::string& category, const std::string& message, const std::string&) override {
            count += category == "Warning" && message.find("language pack was refused") != std::string::npos;
        }
        void Clear() override {}
        int count = 0;
    } warnings;
    const auto requests = [this] {
        const std::lock_guard lock(mutex);
        return archiveRequests;
    };
    const int before = requests();
    // The second entry begins with the expected folder and still leads out of it, so comparing the
    // beginning of the name is not enough.
    Offer("2030-02-01T10:00:00Z", "active", Zip({"LocalizationCache/second", "LocalizationCache/../../escaped"}));
    for (int start = 0; start < 3; ++start)
        EXPECT_FALSE(RefreshLocalizationCache(cache));
    // Three refreshes against the same manifest cost one download, not three.
    EXPECT_EQ(requests(), before + 1);
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(GetContentsOfDirectory(cache), std::vector<std::string>{"first"});

    Offer("2030-02-01T10:00:01Z", "active", Zip({"LocalizationCache/second"}));
    EXPECT_TRUE(RefreshLocalizationCache(cache));
    EXPECT_EQ(GetContentsOfDirectory(cache), std::vector<std::string>{"second"});
}

TEST_F(LocalizationCache, IsFetchedAgainWhenItsManifestOrFolderIsLost) {
    // The offer is unchanged, and its timestamp alone would be refused as not newer. Success
    // therefore shows that an unreadable manifest counts as none. The temporary stream closes at
    // the end of the statement, before the refresh reads the file.
    OfstreamUTF8(folder.filePath("localeManifest.json").toStdString()) << "[damaged";
    EXPECT_TRUE(RefreshLocalizationCache(cache));
    DeleteDirectory(cache);
    EXPECT_TRUE(RefreshLocalizationCache(cache));
}
