#include "FuzzCore.h"

#include "core/app/Application.h"
#include "core/files/Files.h"
#include "core/notifications/UI.h"
#include "core/system/FileSystem.h"
#include "testing/TestApplication.h"

#include <QTemporaryDir>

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
    // Errors are what most inputs end in; a dialog would wait for a click.
    Velmo::UI::SetNativeShowNotification([](const std::string&, auto...) { return Velmo::NotificationHandle(); });
}

std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = scratch->path().toStdString() + "/" + name;
    Velmo::FileSystem::OfstreamUTF8(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

void ResetDocument() {
    Velmo::NewFile(true);
}

} // namespace Fuzz
