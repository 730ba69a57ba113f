#pragma once

#include <string>
#include <vector>

/// One language of the user interface.
struct LanguageInfo {
    std::string code;        ///< BCP 47, such as "de-DE"
    std::string displayName; ///< translated
    std::string shortCode;   ///< the three letters of the -a option
    std::string commandName; ///< its command in the Language menu
};

enum class LanguageField { Code, DisplayName, ShortCode, CommandName };

/// The command that chooses the operating system's language.
inline constexpr char kSystemLanguageCommand[] = "Locale: System";

/// The setting that holds the chosen language's BCP 47 code.
inline constexpr char kLanguageSetting[] = "bcp47NameCode";

/// The setting that puts translated texts in brackets, so that the others stand out.
inline constexpr char kLocaleDebugModeSetting[] = "LocaleDebugMode";

/// The display name of the chosen language; "Locale" until one is chosen.
extern std::string CurrentLanguageCode;

/// Every supported language, US English first.
std::vector<LanguageInfo> GetLanguages();

/// The languages other than US English whose translations are on this machine.
std::vector<LanguageInfo> GetInstalledLanguages();

/// The language whose field equals `key`. A code also matches by its first two letters. US English when none does.
LanguageInfo FindLanguage(LanguageField field, const std::string& key);

std::string GetLanguageInfoField(LanguageField field, const LanguageInfo& info);

/// Gives the core the system's number punctuation, and the system's language as a first guess.
void SetupLocale();

/// Brings the localisation cache up to date and loads the language's texts. Without them the texts stay English.
void LoadTranslators(const std::string& code);

/// Settles this run's language, from the settings or else the system, and loads it.
/// The start-up does this before it builds the main window.
void InitializeLanguage();

/// Stores the language that the -a option names.
void ChooseLanguageByShortCode(const std::string& shortCode);

/// Runs a language command: stores the choice for the next start and tells the user so.
void SetApplicationLanguage(const std::string& commandName);
