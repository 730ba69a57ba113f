/*
 * Publishes the journal's calls to scripts, each under its full name with the names and defaults
 * of its parameters.
 */
#include "gryph/journal/JournalMethods.h"

#include "gryph/journal/Journal.h"
#include "gryph/scripting/ScriptInstance.h"

namespace Gryph {

void BindJournal(ScriptInstance& instance) {
    instance.Bind("Gryph.APIEnableJournaling", "history, path", APIEnableJournaling);
    // The call takes an optional pointer; the lambda gives it the reference form that the other
    // results here have.
    instance.Bind("Gryph.APIDisableJournaling", "", [](std::string& path) { return APIDisableJournaling(&path); });
    instance.Bind("Gryph.APIIsJournalingReadOnly", "", APIIsJournalingReadOnly);
    instance.Bind("Gryph.APIEnableJournalingTypes", "types, add = false", APIEnableJournalingTypes);
    instance.Bind("Gryph.APIGetJournalingTypesReadOnly", "", APIGetJournalingTypesReadOnly);
    instance.Bind("Gryph.WriteToJournal", "text", WriteToJournal);
}

} // namespace Gryph
