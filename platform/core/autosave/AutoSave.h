#pragma once

#include "core/messages/Message.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Velmo {

/// Asks the window for an auto-save now.
extern const Message<> kAutoSaveRequested;

/// Backups (.vmdb) of the open sketch. GUI thread only, except the signal thread's callback.
namespace AutoSave {

/// The backup is `directory`/`fileName`.`extension`.
struct Config {
    std::string directory;
    std::string extension;
    std::uint64_t intervalMilliseconds = 0;
    std::string fileName;
    /// The sketch has no file of its own, so the backup goes to the user's backup folder.
    bool untitled = true;
};

Config GetConfig();
/// The configuration of an untitled sketch.
Config GetDefaultConfig();
/// The interval is held between a second and a day.
void SetConfig(Config config);
/// Puts the backup beside the document at `path`. The old backup goes once it is no longer needed.
void SetConfigFromPath(const std::string& path);

/// Auto-save is off until it is enabled.
void Enable();
void Disable();
bool IsEnabled();

/// Calls `onDue` from the one timer thread after each interval while auto-save is enabled.
/// A later call only replaces the callback.
void StartSignalThread(std::function<void()> onDue);

/// Whether Save(false) would write: auto-save is on and there are changes that no backup holds.
bool WillAutoSave();
/// Writes the backup if it is due or `force` is set; the sketch stays modified. True when a file was written. A backup
/// of the sketch that another run left, newer than the sketch's file, is not written over until the sketch is saved.
bool Save(bool force);

/// The backup of the document at `path` if it is newer than the document; otherwise empty.
std::string GetExistingBackupFile(const std::string& path);

/// Removes the backup that this run wrote for the sketch: always with `discardChanges`, else only when nothing is
/// unsaved. Protected files and the open file stay.
void Cleanup(bool discardChanges);
/// While one lives, the sketch that a file replaces takes its backup with it: the user has agreed to lose its changes.
/// Until then the backup stays, so that an open that is cancelled or fails keeps the one copy of the unsaved work.
class DiscardingOnReplace {
public:
    DiscardingOnReplace();
    ~DiscardingOnReplace();
    DiscardingOnReplace(const DiscardingOnReplace&) = delete;
    DiscardingOnReplace& operator=(const DiscardingOnReplace&) = delete;
};

/// The sketch that was read from `opened` is now saved whole in the file at `saved`, or in the cloud when that is
/// empty. When `opened` is a backup, which another run left and no run would remove, the work it holds is safe, so it
/// goes.
void Saved(const std::string& opened, const std::string& saved);

/// Keeps a file, and the backup of it, from Cleanup().
void AddProtectedFile(const std::string& path);
void ClearProtectedFiles();

} // namespace AutoSave
} // namespace Velmo
