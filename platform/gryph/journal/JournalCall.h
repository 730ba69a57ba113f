#pragma once

#include "gryph/ObjectDataJson.h"
#include "gryph/journal/Journal.h"
#include "gryph/scripting/Binding.h"

namespace Gryph {

/// The first line of a journaled function: the call is written when its type is on and no journaled call encloses
/// it. The inputs are those of its script binding, in their order, so that the line replays.
///
///     const JournalCall journal(JournalType::Gryph, "Gryph.APIPullFace", history, face, distance);
class JournalCall {
public:
    template <class... Inputs>
    JournalCall(JournalType type, const char* name, const Inputs&... inputs) : entered(Journal::Enter(type)) {
        if (entered && Journal::IsOutermost())
            Journal::WriteCall(name, json::array({Scripting::ToJson(inputs)...}));
    }
    JournalCall(const JournalCall&) = delete;
    JournalCall& operator=(const JournalCall&) = delete;
    ~JournalCall() {
        if (entered)
            Journal::Leave();
    }

private:
    bool entered;
};

/// Encloses the calls that it covers as a journaled call does, without writing a line of its own: for a call whose
/// line is written later, or not at all.
class UnwrittenJournalCall {
public:
    explicit UnwrittenJournalCall(JournalType type) : entered(Journal::Enter(type)) {}
    UnwrittenJournalCall(const UnwrittenJournalCall&) = delete;
    UnwrittenJournalCall& operator=(const UnwrittenJournalCall&) = delete;
    ~UnwrittenJournalCall() {
        if (entered)
            Journal::Leave();
    }

private:
    bool entered;
};

} // namespace Gryph
