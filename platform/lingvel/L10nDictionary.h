#pragma once

#include <string>

/// The translations behind I18N::tr. A language pack is a JSON file of the form {context: {source: translation}}.
namespace L10nDictionary {

/// Adds a pack to those loaded; false, with nothing added, if it can't be read. In debug mode its translations are
/// shown in brackets, so that texts without one stand out.
bool LoadLanguagePackFromFileName(const std::string& path, bool debugMode);

/// True drops all loaded packs, so that the source texts show.
void SetNoFile(bool noFile);

/// A command's name, such as "View: Theme: Dark", for the user. Each piece between the colons is translated by itself.
std::string TranslationLookup(const std::string& commandName);

} // namespace L10nDictionary
