#pragma once

#include "gryph/Ids.h"
#include "gryph/Json.h"
#include "gryph/Result.h"
#include "gryph/journal/JournalTypes.h"

#include <string>
#include <vector>

/// The journal: while it is on, the outermost calls of the chosen types are written to a file as script lines.
///
/// The file is a script test. Its `runtest()` makes the calls again and then checks that the history has the objects,
/// ids and sizes that it had when the journal stopped, so a journal started on a new sketch rebuilds the same model.
/// Only calls made on the thread that started the journal are written.
namespace Gryph {

/// Starts a journal of `history` in the file, which is replaced. Fails when a journal is on or the file cannot be
/// written.
Result APIEnableJournaling(HistoryID history, const std::string& path);
/// Ends the journal with its check of the model and closes the file, whose path goes to `path` when it is given.
Result APIDisableJournaling(std::string* path);
Result APIIsJournalingReadOnly(bool& on);
/// Switches the named types on: in addition to those that are on with `add`, in their place without. An unknown name
/// changes nothing. Without a journal the choice waits for the next; at first only "Gryph" is on.
Result APIEnableJournalingTypes(const std::vector<std::string>& types, bool add);
Result APIGetJournalingTypesReadOnly(std::vector<std::string>& types);
/// Writes the text into the journal as it stands.
Result WriteToJournal(const std::string& text);

/// Keeps the calls of one type out of the journal, on this thread, for as long as it lives: a call that replays
/// the work of others suspends their types.
class GryphJournalingSuspend {
public:
    explicit GryphJournalingSuspend(JournalType type);
    ~GryphJournalingSuspend();
    GryphJournalingSuspend(const GryphJournalingSuspend&) = delete;
    GryphJournalingSuspend& operator=(const GryphJournalingSuspend&) = delete;

private:
    JournalType type;
};

namespace Journal {

/// Called by `JournalCall`: whether a call of this type opens a journaled scope, which `Leave` closes.
bool Enter(JournalType type);
void Leave();
/// Whether the scope just entered is the outermost one, whose call is written.
bool IsOutermost();
/// Whether a call of this type, made here and now, would be written.
bool WouldWrite(JournalType type);
/// Writes `name(inputs...);` as one line of the test.
void WriteCall(const std::string& name, const json& inputs);
/// Writes a line of script, indented into the test.
void WriteLine(const std::string& statement);

} // namespace Journal
} // namespace Gryph
