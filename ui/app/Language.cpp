/*
 * Chooses the language of the user interface and loads its texts. The choice is kept in the
 * settings as a BCP 47 code, so the -a option and the menu commands merely store one, and
 * InitializeLanguage acts on it at the start. LoadTranslators then refreshes the cache on disk,
 * maps the code to a supported language and loads that language's packs. Lookups go through the
 * table of GetLanguages, whose first entry is the fallback.
 */
#include "ui/app/Language.h"

#include "core/app/Settings.h"
#include "core/app/Statistics.h"
#include "core/notifications/UI.h"
#include "core/system/FileSystem.h"
#include "lingvel/I18N.h"
#include "lingvel/L10nDictionary.h"
#include "ui/app/LocalizationCache.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

using namespace Velmo;

std::string CurrentLanguageCode = "Locale";

namespace {

// The values run on from 103, so kLanguageChosen is 107; an entry inserted in the middle would
// renumber those after it.
enum UsageEvent { kCacheRefreshed = 103, kNoCache, kLanguageLoaded, kLanguageMissing, kLanguageChosen };

std::string GetSystemCode() {
    return QLocale::system().bcp47Name().toStdString();
}

std::string GetPackFolder(const std::string& cacheFolder, const std::string& code) {
    return FileSystem::PathJoin({cacheFolder, "stringfiles", code});
}

void LoadPacks(const std::string& folder) {
    const bool debugMode = QSettings().value(kLocaleDebugModeSetting, false).toBool();
    for (const std::string& name : FileSystem::GetContentsOfDirectory(folder, "json"))
        L10nDictionary::LoadLanguagePackFromFileName(FileSystem::PathJoin({folder, name}), debugMode);
}

// Loads the translation of Qt's own texts. Chinese keeps its region, so zh-CN reads
// qt/zh-CN/qt_zh_CN.qm; the others go by their first two letters, so de-DE reads
// qt/de-DE/qt_de.qm. The application owns the translator, which has to live as long as it is
// installed. If the file cannot be loaded, nothing is installed.
void InstallQtTranslator(const std::string& cacheFolder, const std::string& code) {
    const std::string language = code.starts_with("zh") ? "zh_" + code.substr(3) : code.substr(0, 2);
    const std::string path = FileSystem::PathJoin({cacheFolder, "qt", code, "qt_" + language + ".qm"});
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QString::fromStdString(path)))
        QCoreApplication::installTranslator(translator);
}

void StoreCode(const std::string& code) {
    Setbcp47NameCode(code);
    QSettings().setValue(kLanguageSetting, QString::fromStdString(code));
}

} // namespace

// Built anew on each call, since Tr gives the display names in the language loaded at that moment.
// GetInstalledLanguages and FindLanguage rely on US English being first.
std::vector<LanguageInfo> GetLanguages() {
    return {
        {"en-US", Tr("English - United States"), "ENU", "Locale: English US"},
        {"en-GB", Tr("English - United Kingdom"), "ENG", "Locale: English GB"},
        {"fr-FR", Tr("French"), "FRA", "Locale: French"},
        {"de-DE", Tr("German"), "DEU", "Locale: German"},
        {"it-IT", Tr("Italian"), "ITA", "Locale: Italian"},
        {"ja-JP", Tr("Japanese"), "JPN", "Locale: Japanese"},
        {"ko-KR", Tr("Korean"), "KOR", "Locale: Korean"},
        {"pl-PL", Tr("Polish"), "PLK", "Locale: Polish"},
        {"es-ES", Tr("Spanish"), "ESP", "Locale: Spanish"},
        {"zh-CN", Tr("Simplified Chinese"), "CHS", "Locale: Simplified Chinese"},
        {"zh-TW", Tr("Traditional Chinese"), "CHT", "Locale: Traditional Chinese"},
        {"pt-BR", Tr("Brazilian Portuguese"), "PTB", "Locale: Brazilian Portuguese"},
        {"ru-RU", Tr("Russian"), "RUS", "Locale: Russian"},
        {"cs-CZ", Tr("Czech"), "CSY", "Locale: Czech"},
        {"sv-SE", Tr("Swedish"), "SWE", "Locale: Swedish"},
    };
}

std::vector<LanguageInfo> GetInstalledLanguages() {
    std::string cacheFolder;
    FileSystem::GetLocalizationCacheDirectory(cacheFolder);
    std::vector<LanguageInfo> languages = GetLanguages();
    languages.erase(languages.begin());
    std::erase_if(languages, [&](const LanguageInfo& language) {
        return !FileSystem::DirectoryExists(GetPackFolder(cacheFolder, language.code));
    });
    return languages;
}

LanguageInfo FindLanguage(LanguageField field, const std::string& key) {
    const std::vector<LanguageInfo> languages = GetLanguages();
    for (const LanguageInfo& language : languages)
        if (GetLanguageInfoField(field, language) == key)
            return language;
    // A second pass, so that an exact match wins over an earlier entry that shares its prefix:
    // en-GB finds itself, while en-AU falls to en-US, the first that starts with en.
    if (field == LanguageField::Code)
        for (const LanguageInfo& language : languages)
            if (key.starts_with(language.code.substr(0, 2)))
                return language;
    return languages.front();
}

std::string GetLanguageInfoField(LanguageField field, const LanguageInfo& info) {
    switch (field) {
    case LanguageField::Code: return info.code;
    case LanguageField::DisplayName: return info.displayName;
    case LanguageField::ShortCode: return info.shortCode;
    case LanguageField::CommandName: return info.commandName;
    }
    return {};
}

void SetupLocale() {
    SetLocale(QLocale::system());
    Setbcp47NameCode(GetSystemCode());
}

void LoadTranslators(const std::string& code) {
    std::string cacheFolder;
    FileSystem::GetLocalizationCacheDirectory(cacheFolder);
    // Done before the folder is looked up, as the refresh may be what creates it.
    if (RefreshLocalizationCache(cacheFolder))
        Statistics::Log(kCacheRefreshed);

    // The code may name a region that is not in the table: fr-CA uses the folder of fr-FR.
    const std::string supportedCode = FindLanguage(LanguageField::Code, code).code;
    const std::string packFolder = GetPackFolder(cacheFolder, supportedCode);
    const bool available = FileSystem::DirectoryExists(packFolder);
    L10nDictionary::SetNoFile(!available);
    if (!available)
        return Statistics::Log(FileSystem::DirectoryExists(cacheFolder) ? kLanguageMissing : kNoCache, code);
    LoadPacks(packFolder);
    InstallQtTranslator(cacheFolder, supportedCode);
    Statistics::Log(kLanguageLoaded, code);
}

void InitializeLanguage() {
    SetupLocale();
    const std::string stored = QSettings().value(kLanguageSetting).toString().toStdString();
    // SetupLocale has just set the system's code, so it has to run first. StoreCode then writes
    // whichever code was used to the settings, where the next start finds it.
    const std::string code = stored.empty() ? Getbcp47NameCode() : stored;
    StoreCode(code);
    LoadTranslators(code);
    // After loading, as the Language menu compares it with translated names.
    CurrentLanguageCode = FindLanguage(LanguageField::Code, code).displayName;
}

// Has to run before InitializeLanguage to count for this run. The match is exact: DEU stores
// de-DE, and an unknown code stores en-US.
void ChooseLanguageByShortCode(const std::string& shortCode) {
    StoreCode(FindLanguage(LanguageField::ShortCode, shortCode).code);
}

void SetApplicationLanguage(const std::string& commandName) {
    const LanguageInfo language = commandName == kSystemLanguageCommand
                                      ? FindLanguage(LanguageField::Code, GetSystemCode())
                                      : FindLanguage(LanguageField::CommandName, commandName);
    // Changes at once, although the texts stay as they are until the restart. The name is in the
    // language still loaded.
    CurrentLanguageCode = language.displayName;
    StoreCode(language.code);
    UI::ShowNotification(Tr("Language changed. The change will take effect once you restart Velmo."),
                         NotificationType::Information);
    Statistics::Log(kLanguageChosen, commandName);
}
