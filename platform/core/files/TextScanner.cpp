/*
 * Walks through a text with one position that only moves forward. A caller first calls NextLine(),
 * then takes words, numbers or the rest from that line; whatever it leaves is skipped by the next
 * NextLine(). The words are views into the caller's text, which must outlive them.
 */
#include "core/files/TextScanner.h"

#include "gryph/Result.h"
#include "lingvel/I18N.h"

#include <charconv>
#include <cmath>

namespace Velmo::Files {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

TextScanner::TextScanner(std::string_view text)
    : text(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text) {}

bool TextScanner::AtLineEnd() const {
    return position >= text.size() || text[position] == '\n' || text[position] == '\r';
}

bool TextScanner::NextLine() {
    if (line++ > 0) {
        RestOfLine();
        // "\r\n" counts as one line end. The limit keeps the position within the text when the
        // last line has no line end.
        position = std::min(text.size(), position + (text.substr(position).starts_with("\r\n") ? 2 : 1));
    }
    return position < text.size();
}

void TextScanner::SkipBlanks() {
    for (; position < text.size(); ++position) {
        // A continuation adds to the line number, so that Fail() still names the right line. The
        // loop's own step moves past the last of the skipped characters.
        if (text[position] == '\\' && text.substr(position + 1).starts_with("\r\n"))
            position += 2, ++line;
        else if (text[position] == '\\' && text.substr(position + 1).starts_with('\n'))
            ++position, ++line;
        else if (!IsBlank(text[position]))
            return;
    }
}

bool TextScanner::HasWord() {
    SkipBlanks();
    // Only a "#" at the start of a word begins a comment; "a#b" is one word.
    return !AtLineEnd() && text[position] != '#';
}

std::string_view TextScanner::NextWord() {
    if (!HasWord())
        return {};
    const std::size_t start = position;
    while (!AtLineEnd() && !IsBlank(text[position]))
        ++position;
    return text.substr(start, position - start);
}

std::string_view TextScanner::RestOfLine() {
    SkipBlanks();
    const std::size_t start = position;
    while (!AtLineEnd())
        ++position;
    const std::string_view rest = text.substr(start, position - start);
    // When nothing but blanks is left, the search gives npos, and adding 1 makes it 0: an empty
    // result.
    return rest.substr(0, rest.find_last_not_of(" \t") + 1);
}

double TextScanner::NextNumber() {
    std::string_view word = NextWord();
    // std::from_chars accepts no leading plus sign.
    if (word.starts_with('+'))
        word.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be used up, so "1.5x" fails, as does an empty word.
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        Fail(Tr("A number is missing or damaged."));
    return value;
}

void TextScanner::Fail(const std::string& reason) const {
    throw Gryph::Error(QTr("Line %1: ").arg(line).toStdString() + reason);
}

} // namespace Velmo::Files
