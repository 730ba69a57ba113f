/*
 * Enters the journal on construction, writes one line such as Name(a, b); if this is the outermost
 * entry, and leaves it on destruction.
 */
#include "ui/visualprogramming/KinetraJournal.h"

#include "gryph/journal/Journal.h"

KinetraJournalRun::KinetraJournalRun(const std::string& call, const std::vector<std::string>& arguments)
    : entered(Gryph::Journal::Enter(Gryph::JournalType::VelmoKinetra)) {
    if (!entered || !Gryph::Journal::IsOutermost())
        return;
    std::string line = call + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i)
        line += (i > 0 ? ", " : "") + arguments[i];
    Gryph::Journal::WriteLine(line + ");");
}

KinetraJournalRun::~KinetraJournalRun() {
    // Leave must pair with an Enter that succeeded.
    if (entered)
        Gryph::Journal::Leave();
}

std::string KinetraJournalRun::Text(const json& value) {
    // Invalid UTF-8 is replaced here; the default handler would throw.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string KinetraJournalRun::HistoryIdToJournalText(Gryph::HistoryID history) {
    if (history == Gryph::INVALID_ID || history == Gryph::kScriptInvalidID)
        return "Gryph.INVALID_ID";
    return std::to_string(history);
}
