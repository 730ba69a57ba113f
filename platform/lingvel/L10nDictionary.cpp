/*
 * Keeps the loaded translations in one process-wide dictionary, by context and then by source
 * text. Loading merges packs into it, and I18N::tr reads from it. Both hold the same mutex, so
 * texts can be looked up on one thread while another loads a pack.
 */
#include "lingvel/L10nDictionary.h"

#include "lingvel/I18N.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <mutex>

namespace {

using Texts = std::map<std::string, std::string, std::less<>>;
using Contexts = std::map<std::string, Texts, std::less<>>;

struct Dictionary {
    std::mutex mutex;
    Contexts contexts;
};

/// Never destroyed, as worker threads may translate while the process ends.
Dictionary& TheDictionary() {
    static auto& dictionary = *new Dictionary;
    return dictionary;
}

} // namespace

bool L10nDictionary::LoadLanguagePackFromFileName(const std::string& path, bool debugMode) {
    // Parsed into a local first, so a syntax error or a value that is not a string leaves the
    // dictionary as it was. Reading the file also stays outside the lock.
    Contexts pack;
    try {
        pack = nlohmann::json::parse(std::ifstream(path)).get<Contexts>();
    } catch (const std::exception&) {
        return false;
    }
    Dictionary& dictionary = TheDictionary();
    const std::lock_guard lock(dictionary.mutex);
    // Where packs overlap, the later one wins. Empty translations are skipped, so they neither
    // hide the source text nor replace an earlier translation.
    for (const auto& [context, texts] : pack)
        for (const auto& [source, translation] : texts)
            if (!translation.empty())
                dictionary.contexts[context][source] = debugMode ? "[" + translation + "]" : translation;
    return true;
}

void L10nDictionary::SetNoFile(bool noFile) {
    Dictionary& dictionary = TheDictionary();
    const std::lock_guard lock(dictionary.mutex);
    if (noFile)
        dictionary.contexts.clear();
}

// Splits at the first separator and recurses on the rest. The space counts: "A:B" is looked up as
// one piece.
std::string L10nDictionary::TranslationLookup(const std::string& commandName) {
    constexpr std::string_view kSeparator = ": ";
    const size_t end = commandName.find(kSeparator);
    if (end == std::string::npos)
        return Tr(commandName);
    return Tr(commandName.substr(0, end)) + std::string(kSeparator) +
           TranslationLookup(commandName.substr(end + kSeparator.size()));
}

I18nString I18N::tr(std::string_view context, std::string_view text) {
    Dictionary& dictionary = TheDictionary();
    const std::lock_guard lock(dictionary.mutex);
    // Uses find rather than operator[], so a miss adds no entry.
    if (const auto texts = dictionary.contexts.find(context); texts != dictionary.contexts.end())
        if (const auto found = texts->second.find(text); found != texts->second.end())
            return found->second;
    return std::string(text);
}
