#pragma once

#include "gryph/Ids.h"
#include "gryph/Json.h"

#include <string>
#include <vector>

/// Writes one call of the runner into the journal as the script call that replays it, when the journal takes the
/// calls of the Kinetra link. While it lives, the calls this one makes are not written, since the replay makes them.
class KinetraJournalRun {
public:
    KinetraJournalRun(const std::string& call, const std::vector<std::string>& arguments);
    ~KinetraJournalRun();
    KinetraJournalRun(const KinetraJournalRun&) = delete;
    KinetraJournalRun& operator=(const KinetraJournalRun&) = delete;

    /// An argument's script text.
    static std::string Text(const json& value);
    static std::string Text(bool value) { return value ? "true" : "false"; }
    /// "Gryph.INVALID_ID" for no history, in either of its forms.
    static std::string HistoryIdToJournalText(Gryph::HistoryID history);

private:
    bool entered;
};
