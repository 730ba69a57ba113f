// Sends each input down the command socket that other processes drive Velmo through, and runs the calls that arrive
// as the socket's server does. Only the script functions that act on the open document are run: the others reach
// files, settings and other processes, which a fuzzer running as any user must not be let loose on.
#include "FuzzCore.h"

#include "core/ipc/CmdProcessor.h"
#include "core/scripting/MethodSets.h"
#include "gryph/scripting/ScriptArguments.h"

#include <QTemporaryDir>

#include <array>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string_view>
#include <vector>

namespace {

constexpr char kPipeName[] = "fuzzed-commands";
constexpr char kEndOfInput[] = "end of input";

constexpr std::array kDocumentFunctions = {
    "Gryph.",
    "Velmo.Cameras.",
    "Velmo.GroupEdit.",
    "Velmo.Layers.",
    "Velmo.Levels.",
    "Velmo.Model.",
    "Velmo.Navigation.",
    "Velmo.Selection.",
    "Velmo.StringConversion.",
    "Velmo.UndoManagement.",
    "Velmo.VisualStyles.",
    "Velmo.Scenes.",
    "Velmo.SectionPlanes.",
};

bool ActsOnTheDocument(const json& command) {
    const auto name = command.find(Gryph::Scripting::kFunctionKey);
    if (name == command.end() || !name->is_string())
        return false;
    const std::string_view text = name->get_ref<const std::string&>();
    return std::ranges::any_of(kDocumentFunctions, [&](std::string_view prefix) { return text.starts_with(prefix); });
}

/// What has arrived on the socket's thread, handed to the main one.
struct Arrivals {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<json> commands;
    /// The end of an input is a line with its number, which the input itself cannot know.
    std::uint64_t input = 0;
    bool ended = false;
};

Arrivals arrivals;
std::unique_ptr<QTemporaryDir> folder;
std::unique_ptr<CmdProcessorPool> server;
std::unique_ptr<Gryph::ScriptInstance> functions;

void Receive(json command, IIPC* peer) {
    if (!peer)
        return; // the server's own start
    const std::scoped_lock lock(arrivals.mutex);
    if (command == json{{"cmd", kEndOfInput}, {"input", arrivals.input}})
        arrivals.ended = true;
    else
        arrivals.commands.push_back(std::move(command));
    arrivals.changed.notify_all();
}

std::string Folder() {
    return folder->path().toStdString() + "/";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::StartCore(argc, argv);
    folder = std::make_unique<QTemporaryDir>();
    server = std::make_unique<CmdProcessorPool>(kPipeName, Receive, "fuzzed command socket", Folder());
    if (!server->Start())
        std::abort();
    functions = std::make_unique<Gryph::ScriptInstance>(
        [](const std::string&) {}, [](const std::string&) { return std::string(); }, [](const std::string&) {});
    Velmo::Scripting::RegisterAllMethods(*functions);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint64_t number = 0;
    {
        const std::scoped_lock lock(arrivals.mutex);
        number = arrivals.input = std::random_device()();
        arrivals.ended = false;
    }
    {
        const Velmo::IPC::Descriptor socket = Velmo::IPC::Connect(kPipeName, Folder());
        if (!socket)
            std::abort();
        // The input's last line may be unfinished; the line end ends it.
        Velmo::IPC::SendLine(socket, std::string(reinterpret_cast<const char*>(data), size));
        Velmo::IPC::SendLine(socket, json{{"cmd", kEndOfInput}, {"input", number}}.dump());
    }
    std::vector<json> commands;
    {
        std::unique_lock lock(arrivals.mutex);
        arrivals.changed.wait(lock, [] { return arrivals.ended; });
        commands = std::exchange(arrivals.commands, {});
    }
    bool changed = false;
    for (json& command : commands) {
        if (!command.is_object() || !ActsOnTheDocument(command))
            continue;
        try {
            functions->CallAPI(command);
        } catch (const std::exception&) {
            // Unknown functions and bad arguments are refused with a reason, which the server logs.
        }
        changed = true;
    }
    if (changed)
        Fuzz::ResetDocument();
    return 0;
}
