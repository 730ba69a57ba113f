#pragma once

#include <QStringList>

inline constexpr char kJournalFileNameKey[] = "JournalFileName";
inline constexpr char kJournalingTypesKey[] = "JournalingTypes";

/// The stored journal file, or else journal.js in the tests folder or, without one, in the user's data folder.
QString GetJournalFileName();

/// The kinds of operation that are chosen for the journal; never none.
QStringList GetJournalingTypes();
