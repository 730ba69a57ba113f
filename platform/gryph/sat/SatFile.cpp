/*
 * Splits SAT text into a flat list of records that name each other by their position in it. The
 * Take functions cut pieces off the front of one view and refuse to run past its end, so a text
 * that breaks off ends in an error. Names and texts stay views of the caller's text. At and Chain
 * check position and kind when a reader follows a pointer.
 */
#include "gryph/sat/SatFile.h"

#include "gryph/Result.h"

#include <charconv>
#include <optional>

namespace Gryph::Sat {
namespace {

constexpr char kDamaged[] = "The SAT file is damaged.";
constexpr char kBlanks[] = " \t\r\n";
/// From here on, records have a history number and a pattern.
constexpr int kFirstVersionWithPatterns = 700;

template <class Value>
std::optional<Value> Parse(std::string_view word) {
    Value value{};
    const auto [end, error] = std::from_chars(word.begin(), word.end(), value);
    // The whole word must be the number, so 12a gives none, and neither do the words for infinity
    // and NaN that from_chars accepts.
    return error == std::errc() && end == word.end() && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

template <class Value>
Value Expect(std::string_view word) {
    const std::optional<Value> value = Parse<Value>(word);
    Require(value.has_value(), kDamaged);
    return *value;
}

std::string_view Take(std::string_view& text, std::size_t count) {
    Require(count <= text.size(), kDamaged);
    const std::string_view taken = text.substr(0, count);
    text.remove_prefix(count);
    return taken;
}

std::string_view TakeWord(std::string_view& text) {
    Take(text, text.find_first_not_of(kBlanks));
    return Take(text, std::min(text.find_first_of(kBlanks), text.size()));
}

Entity TakeEntity(std::string_view name, std::string_view& text, int version) {
    // A record may begin with its own number.
    Entity entity{name.starts_with('-') ? TakeWord(text) : name};
    for (std::string_view word = TakeWord(text); word != "#"; word = TakeWord(text)) {
        if (word.starts_with('$')) {
            entity.pointers.push_back(Expect<int>(word.substr(1)));
            entity.numbers.clear();
        } else if (word.starts_with('@')) {
            // After a word such as @5 come one blank and exactly 5 characters, taken by length
            // because they may hold blanks or a # of their own.
            Take(text, 1);
            entity.texts.push_back(Take(text, Expect<std::size_t>(word.substr(1))));
        } else if (const auto number = Parse<double>(word)) {
            entity.numbers.push_back(*number);
        } else if (word == "reversed") {
            entity.reversed = true;
        }
    }
    // In version 700 a body with $-1 -1 $-1 $1 $-1 $-1 has the pointers -1, -1, 1, -1, -1. The
    // first is the attribute, the second the pattern, and 1, -1, -1 remain.
    const bool hasPattern = version >= kFirstVersionWithPatterns && !entity.name.ends_with("attrib");
    entity.attribute = entity.Pointer(0);
    entity.pointers.erase(entity.pointers.begin(),
                          entity.pointers.begin() + (hasPattern && entity.pointers.size() > 1 ? 2 : 1));
    return entity;
}

} // namespace

int Entity::Pointer(std::size_t index) const {
    Require(index < pointers.size(), kDamaged);
    return pointers[index];
}

double Entity::Number(std::size_t index) const {
    Require(index < numbers.size(), kDamaged);
    return numbers[index];
}

Vector3d Entity::Triple(std::size_t first) const {
    return {Number(first), Number(first + 1), Number(first + 2)};
}

File::File(std::string_view text) {
    const auto version = Parse<int>(text.substr(0, text.find(' ')));
    // An unreadable version is an empty optional, which compares below any number.
    Require(version >= 400, "This is no SAT text file of version 4 or later.");
    const auto skipLine = [&] { Take(text, std::min(text.find('\n'), text.size()) + 1); };
    skipLine();
    skipLine();
    millimetresPerUnit = Expect<double>(TakeWord(text));
    skipLine();
    for (auto word = TakeWord(text); !word.starts_with("End-of-") && !word.starts_with("Begin-of-");
         word = TakeWord(text))
        entities.push_back(TakeEntity(word, text, *version));
    stepsLeft = 8 * entities.size();
}

const Entity& File::At(int index, std::string_view kind) const {
    Require(index >= 0 && index < std::ssize(entities) && entities[index].name.ends_with(kind), kDamaged);
    return entities[index];
}

std::vector<const Entity*> File::Chain(int first, std::string_view kind) const {
    std::vector<const Entity*> chain;
    // The test for an empty chain lets the first record in. A ring 4, 5, 6, 4 gives 4, 5, 6. One
    // that circles without coming back to its start runs out of steps, which all calls on a File
    // share.
    for (int index = first; index != -1 && (index != first || chain.empty()); index = chain.back()->Pointer(0)) {
        Require(stepsLeft-- > 0, kDamaged);
        chain.push_back(&At(index, kind));
    }
    return chain;
}

} // namespace Gryph::Sat
