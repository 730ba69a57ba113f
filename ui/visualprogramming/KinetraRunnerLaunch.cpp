// Starting Kinetra, watching the sandbox, the work folder, and the package that Kinetra loads.

#include "ui/visualprogramming/KinetraRunner.h"

#include "core/app/Testing.h"
#include "core/ipc/CmdProcessor.h"
#include "core/kinetra/Kinetra.h"
#include "core/notifications/UI.h"
#include "core/system/FileSystem.h"
#include "lingvel/I18N.h"
#include "ui/mainwindow/QtMainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <signal.h>

namespace {

// Tells the started Kinetra, through its environment, in which folder the pipes of this runner
// lie.
constexpr const char* kPipeFolderVariable = "VELMO_KINETRA_PIPES";

/// Whether the process lives and runs the program of that name.
bool RunsProgram(std::int64_t pid, const std::string& name) {
    // processId is 0 when no CLI was started, so this is the common answer for an idle runner.
    if (pid <= 0)
        return false;
    // The line begins like "4100 (KinetraCLI) S", so three reads give number, name and state.
    // Reading by blanks works only for program names without spaces.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string number, command, state;
    if (!(stat >> number >> command >> state))
        return false;
    // The name is compared because the system may give a dead process's number to another program.
    // Linux cuts this name to 15 characters; "KinetraSandbox" has 14, so a longer program name
    // would never match. Zombies (Z) and dead processes (X) count as ended.
    return command == "(" + name + ")" && state != "Z" && state != "X";
}

} // namespace

QString KinetraRunner::GetCLIPath() {
    // The parts are joined without a separator, so the folder must end with a slash.
    return QString::fromStdString(Velmo::FileSystem::GetInstalledProgramsFolder()) + "KinetraSandbox/KinetraCLI";
}

std::string KinetraRunner::GetSandboxPath() {
    const QString path =
        QString::fromStdString(Velmo::FileSystem::GetInstalledProgramsFolder()) + "KinetraSandbox/KinetraSandbox";
    // A missing sandbox is reported but its path is still returned; callers that need certainty
    // must test it themselves.
    if (!QFileInfo::exists(path))
        Velmo::UI::ShowNotification(I18N::tr("VelmoUI", "Kinetra Sandbox not found: ") + path.toStdString(),
                                    Velmo::NotificationType::Error, 8000);
    return path.toStdString();
}

bool KinetraRunner::KinetraCLIExists() {
    return Velmo::FileSystem::FileExists(GetCLIPath().toStdString());
}

bool KinetraRunner::SandboxExists() {
    // Asks through GetSandboxPath, so a missing sandbox also raises the notification there.
    return Velmo::FileSystem::FileExists(GetSandboxPath());
}

void KinetraRunner::GetCLIArguments(QStringList& arguments) {
    // Appends to the list and does not clear it: StartCLIKeepAlive relies on this to keep
    // "/keepalive" in front.
    arguments << "/gp" << QCoreApplication::applicationDirPath() << "/hn"
              << "KinetraVelmo"
              << "/L"
              << "en-US";
}

QProcessEnvironment KinetraRunner::LinkEnvironment() const {
    // Starts from Velmo's own environment, so that Kinetra inherits everything else unchanged.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kPipeFolderVariable, QString::fromStdString(pipeFolder));
    return environment;
}

void KinetraRunner::StartCLIKeepAlive() {
    // Both flags may still be set from the last session and are lowered before the new process
    // exists.
    finishHandled.exchange(false);
    watchStop.exchange(false);
    QStringList arguments{"/keepalive"};
    GetCLIArguments(arguments);
    QProcess process;
    process.setProgram(GetCLIPath());
    process.setArguments(arguments);
    process.setWorkingDirectory(QString::fromStdString(GetWorkFolder()));
    process.setProcessEnvironment(LinkEnvironment());
    qint64 pid = 0;
    processId = process.startDetached(&pid) ? pid : 0;
    if (!processId) {
        // Without a CLI no evaluation will come: the run ends here, and says why.
        Velmo::UI::ShowNotification(I18N::tr("VelmoUI", "Velmo could not launch Kinetra."),
                                    Velmo::NotificationType::Error, 8000);
        // Disconnect lowers headlessRun but broadcasts only if a client pipe was open, and here
        // none may have been; hence the broadcast below.
        Disconnect();
        Velmo::kKinetraRunStateChanged.Broadcast();
        return;
    }
    // A CLI that dies before it reports would leave the run open for good; a watch ends it. The CLI is no child of
    // ours, so a timer of this runner looks for it, on the GUI thread, and goes with the runner or the run.
    const std::int64_t started = processId;
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, [this, watch, started] {
        // A changed processId means that this CLI was let go or replaced. If 4100 gave way to
        // 4200, the timer for 4100 sees the difference and retires without reporting a failure.
        if (processId != started)
            return watch->deleteLater();
        if (RunsProgram(started, "KinetraCLI"))
            return;
        watch->deleteLater();
        // The CLI died by itself. The pending bake is cancelled too, because bakePending left true
        // would make RunGraph, BakeToVelmo and LaunchSandboxForEdit refuse from then on.
        processId = 0;
        bakeTimer.stop();
        bakePending = false;
        ShowRunMessage(1, static_cast<int>(Velmo::NotificationType::Error));
        Disconnect();
        Velmo::kKinetraRunStateChanged.Broadcast();
    });
    watch->start(250);
}

// Body of watchThread: starts the sandbox, polls it about twice a second, and reports its end to
// the runner's own thread. It holds the runner weakly, so that the watch does not keep it alive.
void KinetraRunner::RunKinetraProcess(std::weak_ptr<KinetraRunner> weak, std::string program, bool detached) {
    std::shared_ptr<KinetraRunner> runner = weak.lock();
    if (!runner)
        return;
    runner->finishHandled.exchange(false);
    // The number of the current link, compared when the end is reported.
    const std::uint64_t session = runner->links;
    QStringList arguments;
    GetCLIArguments(arguments);
    QProcess process;
    process.setProgram(QString::fromStdString(program));
    process.setArguments(arguments);
    process.setWorkingDirectory(QString::fromStdString(runner->GetWorkFolder()));
    process.setProcessEnvironment(runner->LinkEnvironment());
    qint64 pid = 0;
    // A detached sandbox outlives Velmo; an attached one is a child of this QProcess and is tied
    // to it.
    const bool started = detached ? process.startDetached(&pid) : (process.start(), process.waitForStarted());
    if (!started) {
        Velmo::UI::ShowNotification(I18N::tr("VelmoUI", "Velmo could not launch Kinetra."),
                                    Velmo::NotificationType::Error, 8000);
        // The session never began: it ends at once, and the panels become usable again.
        QMetaObject::invokeMethod(
            runner.get(),
            [weak] {
                // Disconnect joins watchThread, which is the very thread running here, so it must
                // be queued to the runner's thread. The connection must not block either, for that
                // thread may be waiting in the join.
                if (const std::shared_ptr<KinetraRunner> alive = weak.lock()) {
                    alive->Disconnect();
                    Velmo::kKinetraRunStateChanged.Broadcast();
                }
            },
            Qt::QueuedConnection);
        return;
    }
    if (!detached)
        pid = process.processId();
    // No strong reference is held during the waits, so the runner can be destroyed meanwhile; the
    // next lock then fails and the loop ends.
    runner.reset();
    bool stopped = false;
    while (true) {
        if (!detached)
            process.waitForFinished(500);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        runner = weak.lock();
        if (!runner || runner->watchStop) {
            stopped = true;
            break;
        }
        // The started program must appear in /proc under this name, or the watch takes it as ended
        // at the first poll.
        if (!RunsProgram(pid, "KinetraSandbox"))
            break;
        runner.reset();
    }
    // Every end that Velmo did not ask for is reported, so that the session ends also after a crash; a report that
    // arrives after its link has ended already must not end the next one.
    if (!stopped && runner)
        QMetaObject::invokeMethod(
            runner.get(),
            [weak, session] {
                if (const std::shared_ptr<KinetraRunner> alive = weak.lock(); alive && alive->links == session)
                    alive->KinetraFinishedSlot();
            },
            Qt::QueuedConnection);
    // An attached sandbox that was asked to exit gets up to five seconds, because the destructor
    // of QProcess kills a child that still runs.
    if (!detached && process.state() != QProcess::NotRunning && runner && runner->watchStop)
        process.waitForFinished(5000);
}

bool KinetraRunner::IsCLIRunning() const {
    return RunsProgram(processId, "KinetraCLI");
}

void KinetraRunner::BringMainWindowToFront() {
    if (Velmo::Testing::IsRunning() || !mainWindow)
        return;
    mainWindow->raise();
    mainWindow->activateWindow();
}

std::string KinetraRunner::GetWorkFolder() {
    // The remembered folder is used only while it still exists; one that was deleted is replaced
    // by a folder under the system's temporary path.
    if (!workFolder.empty() && QFileInfo(QString::fromStdString(workFolder)).isDir())
        return workFolder;
    // An unbound runner's folder is its own, so that two inserts of one graph never share files.
    std::string name = graph.GetGUID() + std::to_string(static_cast<std::uint64_t>(graph.GetHistory()));
    // Without a history the number cannot tell two runners apart, so the name of the folder above
    // the pipe folder is added: "/tmp/run7/pipes" gives "-run7".
    if (!graph.HasHistory())
        name += "-" + std::filesystem::path(pipeFolder).parent_path().filename().string();
    name = Velmo::SafePathComponent(name);
    QDir(QDir::tempPath()).mkdir(QString::fromStdString(name));
    workFolder = QDir::cleanPath(QDir::tempPath() + "/" + QString::fromStdString(name)).toStdString();
    return workFolder;
}

bool KinetraRunner::WriteKTGFile() {
    // True here means that there is nothing to write: the original is used in place, and other
    // histories hold no graph. Callers may go on in both cases.
    if (editOriginal || !Velmo::Kinetra::IsKinetraHistory(graph.GetHistory()))
        return true;
    return graph.WriteKTGFile(GetWorkFolder() + "/" + WorkGraphName(graph.GetHistory()));
}

std::string KinetraRunner::WorkGraphName(HistoryID history) {
    const std::string groupName = Velmo::Kinetra::GetKinetraGroupName(history);
    std::string name = groupName.empty() ? "VelmoKinetra" : Velmo::SafePathComponent(groupName);
    // The mark is added only once: a group "Bracket" gives "Bracket (Velmo).ktg", and "Bracket
    // (Velmo)" gives the same name. An empty group name gives "VelmoKinetra (Velmo).ktg".
    if (name.find("(Velmo)") == std::string::npos)
        name += " (Velmo)";
    return name + ".ktg";
}

bool KinetraRunner::ProbeWorkFolder() {
    const std::string folder = GetWorkFolder();
    const int error = static_cast<int>(Velmo::NotificationType::Error);
    if (folder.empty()) {
        ShowRunMessage(6, error);
        return false;
    }
    std::string candidate = folder + "/velmo-write-probe";
    // Looks for an unused name, so that no file of the user is overwritten. The plain name is
    // tried first, then the endings 0 to 19; if all 21 exist, the probe gives up.
    for (int i = 0; Velmo::FileSystem::FileExists(candidate); ++i) {
        if (i == 20)
            return false;
        candidate = folder + "/velmo-write-probe" + std::to_string(i);
    }
    std::ofstream probe(candidate);
    if (!probe) {
        ShowRunMessage(6, error);
        return false;
    }
    probe.close();
    std::error_code removed;
    // The error code keeps a failed removal from throwing; the folder has been proved writable by
    // then.
    std::filesystem::remove(candidate, removed);
    return true;
}

QString KinetraRunner::GetVelmoPackageSource() {
    return QString::fromStdString(Velmo::FileSystem::GetInstalledDataFolder()) + "VelmoPackage";
}

QString KinetraRunner::GetPackageFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + "/Kinetra/Kinetra Core/2.12/packages/VelmoPackage";
}

void KinetraRunner::CopyVelmoPackage() {
    static bool destinationCleared = false;
    const QString source = GetVelmoPackageSource(), destination = GetPackageFolder();
    // A folder that would be found from an empty name is never touched.
    if (destination.isEmpty() || !QFileInfo(source).isDir())
        return;
    // The first call in a process empties the destination, so that files the source no longer has
    // disappear. Later calls only add or renew files.
    if (!std::exchange(destinationCleared, true))
        QDir(destination).removeRecursively();
    QDirIterator files(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        // The path relative to the source keeps the subfolders: "bin/a.txt" in the source becomes
        // "bin/a.txt" in the destination.
        const QString target = destination + "/" + QDir(source).relativeFilePath(file.filePath());
        const QFileInfo existing(target);
        if (existing.exists() && existing.lastModified() >= file.lastModified())
            continue;
        QDir().mkpath(existing.absolutePath());
        // QFile::copy does not overwrite, so an older target has to go first.
        QFile::remove(target);
        QFile::copy(file.filePath(), target);
    }
}

bool KinetraRunner::VelmoPackageInstalled() {
    // Not a mere query: it installs or renews the package before it looks for the folder.
    CopyVelmoPackage();
    return !GetPackageFolder().isEmpty() && Velmo::FileSystem::DirectoryExists(GetPackageFolder().toStdString());
}
