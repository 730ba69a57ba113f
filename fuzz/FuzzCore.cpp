#include "FuzzCore.h"

#include "core/app/Application.h"
#include "core/files/Files.h"
#include "core/notifications/UI.h"
#include "core/system/FileSystem.h"
#include "gryph/storage/Codec.h"
#include "testing/TestApplication.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace Fuzz {
namespace {

std::unique_ptr<QApplication> application;
std::unique_ptr<QTemporaryDir> scratch;

} // namespace

void StartCore(int* argc, char*** argv) {
    application = MakeTestApplication(*argc, *argv, false);
    scratch = std::make_unique<QTemporaryDir>();
    Velmo::Initialize("");
    // libFuzzer ends the process with exit(): the core must be gone before the application object it was started in.
    std::atexit([] {
        Velmo::Terminate();
        scratch.reset();
        application.reset();
    });
    // Errors are what most inputs end in; a dialog would wait for a click.
    Velmo::UI::SetNativeShowNotification([](const std::string&, auto...) { return Velmo::NotificationHandle(); });
}

std::string WriteInput(const std::string& name, const std::string& bytes) {
    const std::string path = scratch->path().toStdString() + "/" + name;
    Velmo::FileSystem::OfstreamUTF8(path, std::ios::binary) << bytes;
    return path;
}

std::string Sealed(std::string bytes) {
    constexpr std::size_t kSumSize = sizeof(std::uint64_t);
    if (bytes.size() >= kSumSize) {
        const std::uint64_t sum = Gryph::Checksum(std::string_view(bytes).substr(0, bytes.size() - kSumSize));
        bytes.replace(bytes.size() - kSumSize, kSumSize, reinterpret_cast<const char*>(&sum), kSumSize);
    }
    return bytes;
}

void ResetDocument() {
    Velmo::NewFile(true);
}

} // namespace Fuzz
