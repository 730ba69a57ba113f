#pragma once

#include <string>

namespace Gryph {

/// Holds back the lines of the journal while it lives, so that the calls of one undo state reach the file together,
/// or not at all when the state is rolled back. Groups nest: an inner one that is dropped takes back only its own
/// lines, and only the outermost writes. It holds nothing when no journal is on, on another thread, or inside a
/// journaled call, whose calls are not written anyway.
class JournalGroup {
public:
    JournalGroup();
    ~JournalGroup();
    JournalGroup(const JournalGroup&) = delete;
    JournalGroup& operator=(const JournalGroup&) = delete;

    /// Keeps the lines. The outermost group writes them, between `opening` and `closing` when there are several, so
    /// that a replay makes them one state again.
    void Keep(const std::string& opening, const std::string& closing);

private:
    bool active = false;
    bool outermost = false;
    bool kept = false;
    /// Where the lines of this group begin among those held.
    std::size_t start = 0;
};

} // namespace Gryph
