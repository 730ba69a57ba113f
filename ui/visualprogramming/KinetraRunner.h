#pragma once

#include "core/ipc/Pipe.h"
#include "core/kinetra/KinetraFile.h"
#include "core/messages/MessageListener.h"
#include "gryph/GroupInstancePath.h"
#include "gryph/Json.h"

#include <QBasicTimer>
#include <QObject>
#include <QProcessEnvironment>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

class CmdProcessor;
class IIPC;
class QtMainWindow;

/// Drives Kinetra for one Kinetra group: it holds the group's graph, runs it in the Kinetra CLI (kept alive between
/// runs) or opens it in the Kinetra sandbox for editing, exchanges commands with Kinetra over a private pipe link, and
/// bakes the SAT files that Kinetra writes into the group's geometry.
///
/// Runners live in a process-wide registry by the history of their Kinetra group; an unbound runner (history -1) is
/// bound by its first bake. Everything runs on the GUI thread; the link and watch threads reach it only through
/// queued signals and the atomic fields.
class KinetraRunner : public QObject,
                      public Velmo::MessageListener,
                      public std::enable_shared_from_this<KinetraRunner> {
    Q_OBJECT

public:
    using HistoryID = Gryph::HistoryID;
    using Snapshot = std::map<HistoryID, Gryph::DeltaID>;

    explicit KinetraRunner(HistoryID history);
    ~KinetraRunner() override;

    // The registry.
    static std::shared_ptr<KinetraRunner> GetRunnerForHistory(HistoryID history);
    static std::shared_ptr<KinetraRunner> CreateUnboundRunner();
    static void ClearKinetraRunners();
    static bool IsCurrentRunnerBusy();
    static bool SetNodeValuesForHistory(HistoryID history, const json& values, bool wait);
    static bool SetSelectionForHistory(HistoryID history, const std::string& nodeId, const json& selection, bool wait);
    static bool KinetraCLIExists();
    static bool SandboxExists();
    static bool VelmoPackageInstalled();
    static bool IsRunningOrBakingForHistory(HistoryID history);
    static bool IsSandboxRunningForHistory(HistoryID history);
    static void CopyVelmoPackage();
    /// The folder into which the package is copied; empty when the user has no data folder.
    static QString GetPackageFolder();
    static QString GetVelmoPackageSource();
    static QString GetCLIPath();
    static std::string GetSandboxPath();

    // The flows.
    bool AddKTGInstance(const std::string& fileName, bool forceBake, bool insertDirectly, bool wait);
    bool AddKTGInstanceAndEditInKinetra(const std::string& fileName, bool editOriginalFile, bool wait);
    bool LaunchSandboxForEdit(bool wait);
    bool RunGraph(bool force, bool wait);
    bool BakeToVelmo();
    bool SetNodeValues(json values, bool wait);
    bool SetNewKinetraFile(const std::string& fileName, bool scheduleBake);
    bool ExitKinetra(bool waitForExit);
    bool SendCommand(const json& command);
    bool RelaunchSandbox();

    // Selection nodes.
    bool StartSelectMode(const Velmo::KinetraNodeRecords& nodes);
    bool StartSelectionNodeWizard(const std::string& nodeId);
    void FinishSelection(const json& selectedItems, bool wait);
    bool SetSelection(const std::string& nodeId, const json& selection, bool wait);
    Velmo::KinetraNodeRecords GetDeadSelectionNodes() const;
    std::string GetSelectionSATPath(const std::string& nodeId);
    bool WaitForKinetraForTesting(bool loaded, bool evaluated, bool sandboxStarted);

    // Queries.
    Gryph::GroupInstancePath GetCorrectPickingPath();
    std::string GetKTGFileName() const { return graph.GetKTGFileName(); }
    bool AnyBakeNodeSATFilesExist() const { return graph.AnyBakeNodeSATFilesExist(); }
    bool BakeNodesSATFilesNewer() const { return graph.BakeNodesSATFilesNewer(); }
    void RemoveBakeNodesSATFiles() const { graph.RemoveBakeNodesSATFiles(); }
    bool IsSandboxRunning() const { return bakePending || !idle; }
    bool IsRunningOrBaking() const { return bakePending || headlessRun; }
    bool IsBusy() const { return bakePending || !idle || headlessRun; }
    bool IsCLIRunning() const;
    bool WaitTimedOut() const { return waitTimedOut; }
    HistoryID GetPickedGroupHistory();
    HistoryID GetParentHistory() const;
    void EnterPickingContext();
    std::string GetGUID() const { return graph.GetGUID(); }
    const Velmo::KinetraFile& GetGraph() const { return graph; }
    /// The folder of this runner's pipes, ending in "/".
    const std::string& GetPipeFolder() const { return pipeFolder; }

    void ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) override;

signals:
    void KinetraFinishedSignal();

public slots:
    void KinetraFinishedSlot();
    void DoServerCommand(json command, IIPC* peer);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    friend class KinetraRunnerTest;

    // Registry and notices.
    void EnsureKinetraHistory();
    void UpdatePickingPath();
    void ShowRunMessage(int which, int type);

    // The link.
    void StartPipeServerThread();
    void PipeServerThread();
    void ActivateKinetra();
    void ForceRunGraph();
    void Disconnect();
    bool HasClientPipe() const { return static_cast<bool>(clientPipe); }
    bool HasPipeServer() const { return commandProcessor.load() != nullptr; }

    // Launching.
    static void GetCLIArguments(QStringList& arguments);
    void StartCLIKeepAlive();
    static void RunKinetraProcess(std::weak_ptr<KinetraRunner> runner, std::string program, bool detached);
    void BringMainWindowToFront();
    std::string GetWorkFolder();
    bool WriteKTGFile();
    /// The name of the copy of the graph that a run opens: the group's name and " (Velmo).ktg".
    static std::string WorkGraphName(HistoryID history);
    bool ProbeWorkFolder();
    /// Starts the program on the graph for editing, with a link and a watch of its own.
    bool LaunchForEdit(const std::string& program, bool wait);
    QProcessEnvironment LinkEnvironment() const;

    // Baking.
    void ScheduleBake(int milliseconds);
    bool BakeWhenIdle();
    bool BakeGeometry();
    bool BakeNode(const Velmo::KinetraNodeRecord& node, const std::map<std::string, HistoryID>& existing,
                  std::map<std::string, HistoryID>& baked);
    void ApplyBakeOptions(HistoryID bakeHistory, const json& options);
    void AssignBakeLayer(HistoryID bakeHistory, Gryph::ObjectID layer);
    void ApplyGeometryLayers(HistoryID bakeHistory);
    void ClearBakeHistory(HistoryID history);
    void DeleteStaleBakeGroups(const std::map<std::string, HistoryID>& baked);
    bool PlaceKinetraGroup();
    void CreateKinetraGroup();
    void SelectNewKinetraInstance();
    Gryph::GroupInstancePaths InstancePathsOf(HistoryID bakeHistory) const;

    // Selection.
    bool WriteSelectionSATFiles();
    Gryph::Result WriteSelectionSAT(const Velmo::KinetraNodeRecord& node, const json& selection);
    void RemoveSelectionSATFiles();
    void ClearTestWaits();

    // Flows.
    void RunGraphHeadless();
    void EmbedGraphIfLinked();
    /// False when the file holds no graph.
    bool LoadKTG(const std::string& fileName);
    void ReloadGraphFromHistory();
    void RecordActiveDeltas(Snapshot& snapshot);
    void RecordAllActiveDeltas();
    void RollBackToDeltas(const Snapshot& snapshot);

    std::atomic<bool> idle{true};
    std::atomic<std::int64_t> processId{0};
    std::atomic<bool> headlessRun{false};
    std::atomic<bool> bakePending{false};
    Velmo::KinetraFile graph;
    std::string workFolder;
    Snapshot bakeSnapshot;
    Snapshot sessionSnapshot;
    bool dirty = false;
    bool discardSAT = false;
    Gryph::GroupInstancePaths savedSelection;
    Gryph::GroupInstancePath savedEditingPath;
    bool showProperties = false;
    Gryph::GroupInstancePath pickingPath;
    QBasicTimer bakeTimer;
    QtMainWindow* mainWindow;
    std::thread pipeServerThread;
    std::atomic<bool> watchStop{false};
    std::thread watchThread;
    std::atomic<CmdProcessor*> commandProcessor{nullptr};
    std::mutex serverMutex;
    bool serverStopping = false;
    Velmo::IPC::Descriptor clientPipe;
    bool selectingFirst = false;
    std::atomic<bool> finishHandled{false};
    bool insertDirectly = false;
    bool editAfterBake = false;
    bool editOriginal = false;
    bool loadedWait = false;
    bool evaluatedWait = false;
    bool waitTimedOut = false;
    std::set<std::string> messageSubscriptions;
    std::string pipeFolder;
    /// Counts the links ended, so that news of an ended one is known as such.
    std::atomic<std::uint64_t> links{0};
};
