// The multi-process run: a dispatcher hands the enabled tests to two tester copies of the program, each of which
// runs them with its own panel and answers with the result.

#include "ui/scripting/TestsTree.h"

#include "core/ipc/Pipe.h"
#include "core/notifications/UI.h"
#include "core/system/BoundedJson.h"
#include "lingvel/I18N.h"
#include "ui/scripting/TestsTreePrivate.h"

#include <QCoreApplication>

#include <sys/socket.h>
#include <unistd.h>

using namespace Velmo;
using namespace TestsPanel;

namespace {

// The pause between two looks at the testers, and so also roughly the time that the dispatcher
// needs to notice `dispatchStop`.
constexpr auto kPoll = std::chrono::milliseconds(100);

/// Sends what is written, a line at a time, to a socket.
class LineSender final : public std::stringbuf {
public:
    // Borrows the socket and never closes it; the owner must keep it open for as long as something
    // is written here.
    explicit LineSender(int socket) : socket(socket) {}

protected:
    // Runs when the stream is flushed, as std::endl does. Trailing line breaks are cut and exactly
    // one is added, so "{}\n\n" is sent as "{}\n" and an empty buffer sends nothing.
    int sync() override {
        std::string text = str();
        str({});
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (!text.empty()) {
            text += '\n';
            for (std::size_t sent = 0; sent < text.size();) {
                // One call may take only part of the text, hence the loop. MSG_NOSIGNAL turns a
                // closed peer into an error value, where a signal would end the process; the -1
                // then puts the stream into its failed state.
                const ssize_t count = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
                if (count <= 0)
                    return -1;
                sent += static_cast<std::size_t>(count);
            }
        }
        return 0;
    }

private:
    int socket;
};

class SocketStream final : public std::ostream {
public:
    // The base is constructed before `sender` exists, so it starts without a buffer; rdbuf() sets
    // the real one and clears the error state that the null buffer caused.
    explicit SocketStream(int socket) : std::ostream(nullptr), sender(socket) { rdbuf(&sender); }

private:
    LineSender sender;
};

/// A tester's side of its link to the dispatcher.
class DispatcherLink final : public IIPC {
public:
    explicit DispatcherLink(IPC::Descriptor socket) : socket(std::move(socket)) {}
    void Write(const std::string& line) override {
        // Keeps the lines of two threads from mixing within one message.
        const std::scoped_lock lock(mutex);
        IPC::SendLine(socket, line);
    }
    bool SetClientStream(const std::string&) override { return false; }
    bool HasGone() const override { return IPC::HasClosed(socket); }
    int GetSocket() const { return socket.Get(); }

private:
    IPC::Descriptor socket;
    std::mutex mutex;
};
} // namespace

// Ends both roles, dispatcher and tester, and waits for their threads. The stop flag has to be set
// before the first join, or the dispatcher would go on handing out tests.
void TestsTree::CloseTesterLinks() {
    dispatchStop = true;
    if (dispatcher.joinable())
        dispatcher.join();
    if (testerServer)
        testerServer->Stop();
    // Shutting the socket down wakes the reader from its blocking read, which the join below
    // depends on. The descriptor itself stays open until then, so its number cannot come to mean
    // another file while the reader still uses it.
    if (auto* link = dynamic_cast<DispatcherLink*>(dispatcherLink.get()))
        ::shutdown(link->GetSocket(), SHUT_RDWR);
    if (dispatcherReader.joinable())
        dispatcherReader.join();
}

void TestsTree::RunAllMultiProcess() {
    if (running || !MayStartRun())
        return;
    ClearConsoleLogs();
    running = true;
    runState.stopRequested = false;
    runState.passedCount = runState.failedCount = 0;
    runState.elapsedSeconds = 0;
    runState.failedTests.clear();
    CollectEnabledTests(true);
    if (testQueue.empty()) {
        running = false;
        return;
    }
    // Emptied before the server starts, because from then on announcements may fill both.
    testers.clear();
    freeTesters.clear();
    testerServer = std::make_unique<CmdProcessorPool>(
        kTestServerPipe, [this](json command, IIPC* peer) { HandleTesterCommand(command, peer); }, "TestsTree");
    if (!testerServer->Start()) {
        testerServer.reset();
        running = false;
        UI::ShowNotification(Tr("The testers cannot be reached, since another run serves their pipe."),
                             NotificationType::Error);
        return;
    }
    for (int copy = 0; copy < 2; ++copy)
        startTester();
    dispatchStop = false;
    // Assigning to a thread that has not been joined would end the program. `running` keeps the
    // next run out until FinishMultiProcessRun() has joined this one.
    dispatcher = std::thread([this] { DispatchTests(); });
}

// Takes what testers send. A tester announces itself when it connects and again after each result,
// so "AddTester" means "free for a test", the first time and later alike.
void TestsTree::HandleTesterCommand(const json& command, IIPC* peer) {
    if (!peer || !command.is_object())
        return;
    const std::string name = command.value("cmd", "");
    if (name == "AddTester") {
        {
            // The record is written before the tester becomes free, since DispatchTests() looks up
            // the record of whatever it finds in `freeTesters`. The lock ends with this block
            // because AddFreeTester() takes the same mutex.
            const std::scoped_lock lock(testerMutex);
            Tester& tester = testers[peer];
            // Held weakly, so the record does not keep a closed connection alive and its expiry
            // shows that the tester has gone.
            tester.link = peer->weak_from_this();
            // An empty name means that no test is under way, so losing the tester now fails
            // nothing.
            tester.test.clear();
        }
        AddFreeTester(peer);
    } else if (name == "RunTestResult" && command.contains("params")) {
        emit SignalRunTestResult(command["params"], peer);
    }
}

void TestsTree::AddFreeTester(IIPC* connection) {
    const std::scoped_lock lock(testerMutex);
    freeTesters.insert(connection);
}

// The dispatcher tells testers apart by the connection a line arrives on; HandleTesterCommand()
// does not read the number sent here.
void TestsTree::AnnounceTester(IIPC* connection) {
    if (testerOutput)
        *testerOutput
            << json{{"cmd", "AddTester"}, {"params", {{"Tester", reinterpret_cast<std::uintptr_t>(connection)}}}}.dump()
            << std::endl;
}

// The dispatcher thread's work: takes tests off the queue, waits for a free tester for each, and
// sends it the path. When the queue is empty it waits until the testers are idle, sends them home
// and has the panel's own thread finish the run.
void TestsTree::DispatchTests() {
    const double start = NowInSeconds();
    auto lastSeen = std::chrono::steady_clock::now();
    /// Fails the tests of testers that have gone; true while one is left or may still come.
    const auto anyTesterLeft = [&] {
        std::vector<std::string> lost;
        bool left = false;
        {
            const std::scoped_lock lock(testerMutex);
            for (auto it = testers.begin(); it != testers.end();) {
                if (it->second.link.expired()) {
                    if (!it->second.test.empty())
                        lost.push_back(it->second.test);
                    freeTesters.erase(it->first);
                    it = testers.erase(it);
                } else {
                    left = true;
                    ++it;
                }
            }
        }
        // Reported after the lock is released, so nothing that reacts to the line or the signal
        // has to wait for it.
        for (const std::string& test : lost) {
            LogToConsoles("The tester of " + test + " has gone.");
            emit SignalRunTestResult({{"passed", false}, {"testFileName", test}, {"time", 0.0}}, nullptr);
        }
        if (left)
            lastSeen = std::chrono::steady_clock::now();
        // With no tester connected, the answer stays true until `testerWait` has passed since one
        // was last seen, or since the start. That gives new copies time to connect.
        return left || std::chrono::steady_clock::now() - lastSeen < testerWait;
    };

    while (!testQueue.empty() && !dispatchStop) {
        const std::string path = *testQueue.begin();
        testQueue.erase(testQueue.begin());
        IIPC* tester = nullptr;
        while (!dispatchStop) {
            {
                const std::scoped_lock lock(testerMutex);
                if (!freeTesters.empty()) {
                    // Taking the tester and noting its test happen under one lock, so a tester
                    // that vanishes right afterwards still has its test reported as failed.
                    tester = *freeTesters.begin();
                    freeTesters.erase(freeTesters.begin());
                    testers[tester].test = path;
                    break;
                }
            }
            if (!anyTesterLeft())
                break;
            std::this_thread::sleep_for(kPoll);
        }
        // The test in hand was already taken off the queue and goes back first: with two others
        // waiting, three failures are reported.
        if (!tester) {
            // No tester is left: what remains fails.
            testQueue.insert(path);
            for (const std::string& test : std::exchange(testQueue, {}))
                emit SignalRunTestResult({{"passed", false}, {"testFileName", test}, {"time", 0.0}}, nullptr);
            break;
        }
        LogToConsoles("Running test " + path + "." + "Num tests left: " + std::to_string(testQueue.size()));
        // If the tester has gone in the meantime nothing is sent, but its record still names the
        // test, so a later anyTesterLeft() can fail it.
        if (const auto link = testers[tester].link.lock())
            link->Write(json{{"cmd", "RunTest"}, {"params", {{"testFileName", path}}}}.dump());
    }

    // Every tester that got a test announces itself again, or goes.
    while (!dispatchStop) {
        // Called for its effect: it removes the testers that have gone. Without that the two sizes
        // below might never match; with none left they are both 0 and the wait ends.
        anyTesterLeft();
        {
            const std::scoped_lock lock(testerMutex);
            if (freeTesters.size() == testers.size())
                break;
        }
        // Not under the lock, or the testers' announcements could never get it.
        std::this_thread::sleep_for(kPoll);
    }
    {
        const std::scoped_lock lock(testerMutex);
        for (IIPC* tester : freeTesters)
            if (const auto link = testers[tester].link.lock())
                link->Write(json{{"cmd", "exit"}}.dump());
        freeTesters.clear();
        testers.clear();
    }
    LogToConsoles("Running all tests multi-process took " + FormatSeconds(NowInSeconds() - start) + " seconds");
    // A thread cannot join itself, so the rest is queued to the thread that owns the panel.
    QMetaObject::invokeMethod(this, &TestsTree::FinishMultiProcessRun, Qt::QueuedConnection);
}

// The join is short, as queuing this call is the last thing the dispatcher does. `running` falls
// only after the server is gone, so a new run finds the pipe free.
void TestsTree::FinishMultiProcessRun() {
    if (dispatcher.joinable())
        dispatcher.join();
    if (testerServer)
        testerServer->Stop();
    testerServer.reset();
    running = false;
}

void TestsTree::RunTestResult(json params, IIPC*) {
    if (!params.is_object())
        return;
    const auto name = params.find("testFileName");
    const auto passed = params.find("passed");
    const auto time = params.find("time");
    // A result that names no row of this tree, or has a member of the wrong type, is no result.
    if (name == params.end() || !name->is_string() || passed == params.end() || !passed->is_boolean() ||
        time == params.end() || !time->is_number())
        return;
    TestsTreeItem* row = FindRow(name->get<std::string>());
    if (!row)
        return;
    (passed->get<bool>() ? runState.passedCount : runState.failedCount) += 1;
    const double seconds = time->get<double>();
    runState.elapsedSeconds += seconds;
    row->setText(kTimeColumn, QString::number(seconds, 'g', 6));
    UpdateSummary();
    UpdateResultItem(row, passed->get<bool>());
}

// The tester's end of a "RunTest" order. Passing the connection on makes RunTestItem() send the
// result back and announce the tester again.
void TestsTree::RunTestPath(json params, IIPC* iIPC) {
    if (!params.is_object() || !params.contains("testFileName") || !params["testFileName"].is_string())
        return;
    if (TestsTreeItem* row = FindRow(params["testFileName"].get<std::string>()))
        RunTestItem(row, iIPC);
}

void TestsTree::DoServerCommand(json, IIPC*) {}

void TestsTree::DoClientCommand(json, IIPC*) {}

void TestsTree::ConnectToDispatcher(const std::string& pipeName) {
    IPC::Descriptor socket = IPC::Connect(pipeName);
    if (!socket) {
        LogToConsoles("No test dispatcher listens on " + pipeName);
        return;
    }
    // Read before the descriptor is moved into the link. The link owns it from then on; the stream
    // and the reader use only the number, so the link has to outlive them.
    const int number = socket.Get();
    dispatcherLink = std::make_shared<DispatcherLink>(std::move(socket));
    testerOutput = std::make_unique<SocketStream>(number);
    dispatcherReader = std::thread([this, number, link = dispatcherLink.get()] {
        std::string line;
        char buffer[4096];
        // A read may end in the middle of a line or bring several, so `line` keeps the unfinished
        // rest for the next round. The loop ends when the connection closes or fails.
        for (ssize_t count; (count = ::read(number, buffer, sizeof buffer)) > 0;) {
            for (const char c : std::string_view(buffer, count)) {
                if (c != '\n') {
                    line += c;
                    continue;
                }
                const json command = ParseBoundedJson(std::exchange(line, {}));
                // Anything that does not parse to an object gets an empty name and is ignored.
                const std::string name = command.is_object() ? command.value("cmd", "") : "";
                if (name == "RunTest" && command.contains("params"))
                    emit SignalRunTestPath(command["params"], link);
                else if (name == "exit")
                    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            }
        }
    });
    // Comes last, because a test may arrive as soon as the dispatcher knows this tester, and by
    // then output and reader must be in place.
    AnnounceTester(dispatcherLink.get());
}
