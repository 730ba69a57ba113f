/*
 * Keeps a backup of the open sketch beside its file, or in the user's folder while it is untitled,
 * and removes it once it is not needed. The functions share one State: its config says where the
 * next backup goes, and its Backup record says which file this run wrote and at which revision.
 * The timer thread only calls onDue, while Save does the writing. Closing a sketch cleans up and
 * drops the record, and the area's reset goes back to the untitled configuration.
 */
#include "core/autosave/AutoSave.h"

#include "core/app/CoreAreas.h"
#include "core/autosave/IntervalTimer.h"
#include "core/document/Model.h"
#include "core/files/Vmd.h"
#include "core/system/FileSystem.h"
#include "core/system/Text.h"
#include "gryph/model/Transaction.h"
#include "lingvel/I18N.h"

#include <QCoreApplication>
#include <QDateTime>

#include <filesystem>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kAutoSaveRequested);

namespace AutoSave {
namespace {

using namespace std::chrono_literals;

constexpr char kBackupExtension[] = "vmdb";
// One duration divided by another gives a plain number, here 5min / 1ms = 300000 milliseconds.
constexpr std::uint64_t kDefaultInterval = 5min / 1ms;
constexpr std::uint64_t kShortestInterval = 1s / 1ms;
constexpr std::uint64_t kLongestInterval = 24h / 1ms;

/// What this run has written for the open sketch.
struct Backup {
    std::string path;
    std::uint64_t revision = 0;
};

struct State {
    Config config{.extension = kBackupExtension, .intervalMilliseconds = kDefaultInterval};
    bool enabled = false;
    std::optional<Backup> backup;
    std::set<std::string> protectedFiles;
    // A count and not a flag, so that guards can nest: when the inner one ends, the outer one
    // still holds.
    int discardingOnReplace = 0;
    // Kept apart from the timer, so that a new timer can be built when the interval changes or
    // auto-save is enabled again.
    std::function<void()> onDue;
    std::unique_ptr<IntervalTimer> timer;
};

State state;

std::string BackupPath(const Config& config) {
    return FileSystem::PathJoin({config.directory, config.fileName + "." + config.extension});
}

void RestartTimer() {
    // Destroying the old timer joins its thread, so two timers never run at once and the old
    // callback has ended when this returns. For the same reason this must not be called from
    // within onDue, which would wait for itself.
    state.timer.reset();
    if (state.enabled && state.onDue)
        state.timer = std::make_unique<IntervalTimer>(state.config.intervalMilliseconds * 1ms, state.onDue);
}

void ForgetSketch() {
    // Cleanup finds the file through the record, so the record is dropped only afterwards. With
    // unsaved changes and no guard the file stays on disk, and forgetting it keeps this run from
    // removing it later.
    Cleanup(state.discardingOnReplace > 0);
    state.backup.reset();
}

} // namespace

Config GetConfig() {
    return state.config;
}

Config GetDefaultConfig() {
    // The name sets this run's backup apart from those of other runs, living or crashed.
    static const QString name = QString("Untitled %1 %2")
                                    .arg(QDateTime::currentDateTime().toString("yyyy-MM-dd hh.mm"))
                                    .arg(QCoreApplication::applicationPid());
    return {FileSystem::GetUserDataFolder() + "AutoSave", kBackupExtension, kDefaultInterval, name.toStdString(), true};
}

void SetConfig(Config config) {
    // An interval of 0 becomes 1000 milliseconds, which keeps the timer from calling without a
    // pause.
    config.intervalMilliseconds = std::clamp(config.intervalMilliseconds, kShortestInterval, kLongestInterval);
    // The exchange stores the new config and yields the old one, so the running wait is cut short
    // only when the interval really differs.
    if (std::exchange(state.config, config).intervalMilliseconds != config.intervalMilliseconds)
        RestartTimer();
}

void SetConfigFromPath(const std::string& path) {
    Config config = GetDefaultConfig();
    // The interval carries over from sketch to sketch; the other fields start from the untitled
    // defaults.
    config.intervalMilliseconds = state.config.intervalMilliseconds;
    // A backup that was opened is not written over.
    if (!path.empty() && Utils::ToLower(FileSystem::GetFileExtension(path)) != kBackupExtension) {
        config.directory = FileSystem::GetParentFolder(path);
        config.fileName = FileSystem::GetFileStem(path);
        config.untitled = false;
    }
    SetConfig(config);
    // The record still names the old backup, which goes now unless the sketch has unsaved changes.
    // In that case Save removes it after writing the new one.
    Cleanup(false);
}

void Enable() {
    if (!std::exchange(state.enabled, true))
        RestartTimer();
}

void Disable() {
    state.enabled = false;
    RestartTimer();
}

bool IsEnabled() {
    return state.enabled;
}

// No timer runs until auto-save is enabled as well; the two calls may come in either order.
void StartSignalThread(std::function<void()> onDue) {
    state.onDue = std::move(onDue);
    RestartTimer();
}

bool WillAutoSave() {
    // A backup counts only if it holds the current revision and lies where the config now points,
    // so a change of folder makes a new one due.
    const bool upToDate = state.backup && state.backup->revision == Document::GetRevision() &&
                          state.backup->path == BackupPath(state.config);
    return state.enabled && Model::IsModified() && !upToDate;
}

bool Save(bool force) {
    if (!force && !WillAutoSave())
        return false;
    const std::string path = BackupPath(state.config);
    // A backup that another run left, newer than the sketch, holds work that the user may still recover from it.
    const bool ours = state.backup && state.backup->path == path;
    // This holds for `force` too. Once this run has written the path the test is skipped, or its
    // own newer backup would block the next one.
    if (!ours && !state.config.untitled && GetExistingBackupFile(GetCurrentFileName()) == path)
        return false;
    if (state.config.untitled)
        FileSystem::CreateDirectories(state.config.directory);
    // A tool's preview is left open: the kernel writes the model without it.
    const Gryph::Result written = Gryph::Attempt([&] { Files::WriteVmd({path, Gryph::CurrentModel()}); });
    if (!written) {
        UI::ShowError(Tr("AutoSave could not write a backup.") + "\n" + written.GetErrorString());
        return false;
    }
    // The old backup goes only after the new one is written, so a failed write still leaves a copy
    // of the work.
    if (state.backup && state.backup->path != path)
        Cleanup(true);
    state.backup = Backup{path, Document::GetRevision()};
    return true;
}

std::string GetExistingBackupFile(const std::string& path) {
    const std::string backup = FileSystem::ReplaceExtension(path, kBackupExtension);
    std::error_code missing;
    // On an error last_write_time gives the earliest possible time, so a missing backup is never
    // newer, while a backup whose document is missing is.
    const bool newer =
        std::filesystem::last_write_time(backup, missing) > std::filesystem::last_write_time(path, missing);
    return newer && FileSystem::FileExists(backup) ? backup : std::string();
}

void Cleanup(bool discardChanges) {
    if (!state.backup || (Model::IsModified() && !discardChanges))
        return;
    // The record is cleared even when the file is kept, so WillAutoSave counts any changes as not
    // backed up again.
    const std::string path = std::exchange(state.backup, std::nullopt)->path;
    if (!state.protectedFiles.contains(path) && path != GetCurrentFileName())
        FileSystem::Remove(path);
}

void Saved(const std::string& opened, const std::string& saved) {
    const bool isBackup = Utils::ToLower(FileSystem::GetFileExtension(opened)) == kBackupExtension;
    std::error_code unknown;
    // Files are compared and not spellings, so a backup that was saved onto itself stays. If a
    // path cannot be resolved the answer is false, and the backup goes.
    if (isBackup && !std::filesystem::equivalent(opened, saved, unknown) && !state.protectedFiles.contains(opened))
        FileSystem::Remove(opened);
}

DiscardingOnReplace::DiscardingOnReplace() {
    ++state.discardingOnReplace;
}

DiscardingOnReplace::~DiscardingOnReplace() {
    --state.discardingOnReplace;
}

void AddProtectedFile(const std::string& path) {
    // Cleanup looks for backup paths, so both "house.vmd" and "house.vmdb" are kept here as
    // "house.vmdb".
    state.protectedFiles.insert(FileSystem::ReplaceExtension(path, kBackupExtension));
}

void ClearProtectedFiles() {
    state.protectedFiles.clear();
}

} // namespace AutoSave

Area AutoSaveArea() {
    using namespace AutoSave;
    // Assigning a fresh State on termination also ends the timer thread and drops the callback, so
    // StartSignalThread is needed again after it.
    return {.name = "autosave",
            .terminate = [] { state = {}; },
            .closing = ForgetSketch,
            .reset = [] { SetConfigFromPath({}); }};
}

} // namespace Velmo
