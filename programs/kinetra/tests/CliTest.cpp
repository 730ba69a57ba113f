#include "core/ipc/CmdProcessor.h"
#include "core/ipc/Pipe.h"
#include "core/kinetra/KinetraFile.h"
#include "evaluator/HostLink.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

/// Velmo's end of the link, as a test sees it: the commands that arrive, and a way to answer.
class FakeVelmo {
public:
    FakeVelmo()
        : folder(pipes.path().toStdString() + "/"), server(
                                                        Kinetra::kVelmoServerPipe,
                                                        [this](json command, IIPC*) {
                                                            const std::scoped_lock lock(mutex);
                                                            received.push_back(std::move(command));
                                                            arrived.notify_all();
                                                        },
                                                        "test", folder) {}

    bool Start() { return server.Start(); }

    /// The first command named `cmd` after the `skip` earlier ones of that name; null when none comes in time.
    json WaitFor(const std::string& cmd, int skip = 0) {
        // Nothing is taken off the list, so asking again with the same skip gives the same
        // command; skip 1 gives the second of that name.
        std::unique_lock lock(mutex);
        json found;
        // The condition is tested before the first wait, so a command that has already arrived is
        // found at once.
        arrived.wait_for(lock, std::chrono::seconds(30), [&] {
            // Counted afresh at each wake-up, because the whole list is searched again.
            int seen = 0;
            for (const json& command : received)
                if (command.value("cmd", "") == cmd && seen++ == skip) {
                    found = command;
                    return true;
                }
            return false;
        });
        return found;
    }

    // The first call opens the connection and later ones reuse it, so only the first pipe name
    // matters.
    bool Send(const std::string& pipeName, const json& command) {
        if (!kinetra)
            kinetra = Velmo::IPC::Connect(pipeName, folder);
        return Velmo::IPC::SendLine(kinetra, command.dump());
    }

    // Members are initialised in the order of their declaration: the folder's name needs the
    // temporary directory, and the server needs the name.
    QTemporaryDir pipes;
    std::string folder;

private:
    CmdProcessorPool server;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<json> received;
    Velmo::IPC::Descriptor kinetra;
};

} // namespace

TEST(CliTest, EvaluatesWhatVelmoOpensAndAgainOnNewValuesUntilAskedToEnd) {
    QTemporaryDir work;
    Velmo::KinetraFile graph;
    ASSERT_TRUE(graph.LoadKTGFile(std::string(KINETRA_SAMPLES) + "/Box with Volume.ktg"));
    const std::string path = work.filePath("VelmoKinetra.ktg").toStdString();
    ASSERT_TRUE(graph.WriteKTGFile(path));
    // With no files left from before, those found newer further down must come from the process
    // under test.
    graph.RemoveBakeNodesSATFiles();

    FakeVelmo velmo;
    ASSERT_TRUE(velmo.Start());
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(Kinetra::kPipeFolderVariable, QString::fromStdString(velmo.folder));
    cli.setProcessEnvironment(environment);
    cli.start(KINETRA_CLI, {"/keepalive", "/gp", ".", "/hn", "KinetraVelmo", "/L", "en-US"});
    ASSERT_TRUE(cli.waitForStarted());

    const json connect = velmo.WaitFor("connect");
    // The test must stop here on a timeout, since a const json that is null cannot be indexed by
    // key.
    ASSERT_TRUE(connect.is_object());
    const std::string pipeName = connect["params"]["pipeName"];
    ASSERT_TRUE(velmo.Send(pipeName, {{"cmd", "openKTG"}, {"params", {{"ktgFileName", path}}}}));
    ASSERT_TRUE(velmo.WaitFor("fileOpenedAndEvaluationComplete").is_object());
    EXPECT_EQ(velmo.WaitFor("evaluationCompleted")["params"]["dirty"], false);
    // The sample's box is 3 by 2 by 2.5, which makes 15; with width 4 it is 20.
    EXPECT_EQ(velmo.WaitFor("watchNodeUpdates")["params"]["watch"], "15");
    EXPECT_TRUE(graph.BakeNodesSATFilesNewer());

    // The same process evaluates the new values.
    ASSERT_TRUE(velmo.Send(pipeName, {{"cmd", "setNodeValues"}, {"params", {{"values", {{"width", 4}}}}}}));
    // The first update is still in the list, so it has to be skipped.
    EXPECT_EQ(velmo.WaitFor("watchNodeUpdates", 1)["params"]["watch"], "20");
    // The test's own graph still has the old width, so files made for width 4 do not count as up
    // to date until it gets the same value.
    EXPECT_FALSE(graph.BakeNodesSATFilesNewer());
    ASSERT_TRUE(graph.SetNodeValue("width", 4));
    EXPECT_TRUE(graph.BakeNodesSATFilesNewer());

    ASSERT_TRUE(velmo.Send(pipeName, {{"cmd", "exitKinetra"}}));
    EXPECT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0);
}

TEST(CliTest, EndsWithAMessageWhenVelmoIsNotThere) {
    QTemporaryDir pipes;
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No server listens in this fresh folder, so the program has nothing to connect to.
    environment.insert(Kinetra::kPipeFolderVariable, pipes.path() + "/");
    cli.setProcessEnvironment(environment);
    cli.start(KINETRA_CLI, {"/keepalive"});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 1);
    EXPECT_TRUE(cli.readAllStandardError().contains("Velmo does not answer"));
}
