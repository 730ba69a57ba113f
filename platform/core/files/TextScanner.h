#pragma once

#include <string>
#include <string_view>

namespace Velmo::Files {

/// Reads a text format line by line and word by word. A backslash at the end of a line continues it.
class TextScanner {
public:
    explicit TextScanner(std::string_view text);

    /// Moves to the next line; false at the end of the text.
    bool NextLine();
    /// Empty at the end of the line, and at a "#" that begins a comment.
    std::string_view NextWord();
    bool HasWord();
    /// What is left of the line, trimmed.
    std::string_view RestOfLine();
    /// Throws unless the next word is a finite number.
    double NextNumber();

    /// Throws Gryph::Error, naming the line.
    [[noreturn]] void Fail(const std::string& reason) const;

private:
    void SkipBlanks();
    bool AtLineEnd() const;

    std::string_view text;
    std::size_t position = 0;
    std::size_t line = 0;
};

} // namespace Velmo::Files
