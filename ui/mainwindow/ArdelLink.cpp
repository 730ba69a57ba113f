#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/Statistics.h"
#include "core/files/FileOptions.h"
#include "core/files/Files.h"
#include "core/ipc/WebSocketPipe.h"
#include "core/layers/Layers.h"
#include "core/selection/Selection.h"
#include "core/system/FileSystem.h"
#include "ui/common/QMessageBoxEx.h"
#include "ui/mainwindow/ArdelState.h"
#include "ui/mainwindow/SendToArdelDialog.h"
#include "ui/mainwindow/WindowControls.h"

#include <QAction>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

using namespace Velmo;
using Velmo::Ardel::ImportFromArdelType;
using Velmo::IPC::WebSocketPipe;

namespace {

constexpr char kContextLayer[] = "Ardel Context";
constexpr char kGeometryFile[] = "Velmo Geometry.vmd";
constexpr int kNotificationTime = 8000;

// Usage events.
constexpr int kSentToArdel = 108;
constexpr int kLinkedEvent = 109;
constexpr int kHandshakeEvent = 110;
constexpr int kUnlinkedEvent = 111;
constexpr int kNoFreePortEvent = 112;
constexpr int kPortTakenEvent = 113;

} // namespace

void QtMainWindow::StartArdelLink(ImportFromArdelType mode) {
    ardel->mode = mode;
    ardel->listener.On(kArdelConnectionChange, [this](std::size_t state) { ArdelConnectionChange(state); });
    const int setting = QSettings().value("ArdelPort", 0).toInt();
    const std::uint16_t port = WebSocketPipe::Instance()->Start(std::uint16_t(setting));
    const std::string path = WebSocketPipe::GetPortFilePath();
    std::ofstream file(path);
    if (file)
        file << port;
    else
        std::cerr << "Cannot open " << path << " for write: " << std::strerror(errno) << "\n";
    if (port != 0)
        return;
    Statistics::Log(setting == 0 ? kNoFreePortEvent : kPortTakenEvent);
    QMessageBoxEx::Critical(this, QTr("Connection Error"),
                            QTr("Cannot connect with Ardel.\n\nVelmo requires an open port to communicate with Ardel. "
                                "Use Velmo Preferences to manually specify an open port number."),
                            QMessageBox::Ok, QMessageBox::NoButton);
}

bool QtMainWindow::StopArdelLink() {
    return WebSocketPipe::Instance()->Stop();
}

void QtMainWindow::ArdelConnectionChange(std::size_t state) {
    controls->sendToArdel->setEnabled(state == WebSocketPipe::kLinked);
    if (state != WebSocketPipe::kLinked)
        ardel->mode = ImportFromArdelType::None;
    controls->sendToArdel->setVisible(true);
    ardel->connectionSeen = true;
    if (state <= WebSocketPipe::kLinked)
        Statistics::Log(state == 0 ? kUnlinkedEvent : state == 1 ? kHandshakeEvent : kLinkedEvent);
}

bool QtMainWindow::IsEditingArdelLink() const {
    return ardel->mode == ImportFromArdelType::NewLink || ardel->mode == ImportFromArdelType::EditingLink;
}

bool QtMainWindow::ConfirmJoinDisconnectsArdel() {
    bool confirmed = false;
    UI::ShowConfirmationDialog(
        Tr("Join session and disconnect from Ardel?"),
        Tr("If you join a collaboration session, the current sketch will be disconnected from "
           "Ardel.\n\nContinue and join session?"),
        Tr("Continue"), Tr("Cancel"), [&confirmed] { confirmed = true; }, {}, "", true);
    return confirmed;
}

void QtMainWindow::SendToArdel() {
    if (ardel->mode == ImportFromArdelType::NewLink || ardel->mode == ImportFromArdelType::EditingLink)
        return Save();
    if (ardel->mode != ImportFromArdelType::Context)
        return;
    WebSocketPipe* pipe = WebSocketPipe::Instance();
    SendToArdelDialog dialog(this, Selection::HasSelections(), pipe->GetArdelDocumentName());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool selectedOnly = dialog.IsSelectedOnly();
    bool contextWasVisible = false;
    if (!selectedOnly) {
        Layers::LayerData context;
        if (Layers::GetLayerData(Layers::GetLayerID(kContextLayer), context)) {
            contextWasVisible = context.visible;
            Layers::SetLayerVisibility(kContextLayer, false);
        }
    }
    const std::string path = FileSystem::PathJoin({FileSystem::GetTemporaryFolder(), kGeometryFile});
    Files::FileOptions options;
    options.type = Files::Types::Vmd;
    options.extension = "vmd";
    options.description = "VMD";
    const SaveOptions scope = selectedOnly ? SaveOptions::SelectedInWorld : SaveOptions::VisibleOnly;
    if (SaveFile(path, scope, {}, false, &options) && pipe->ArdelImportFromFile(path))
        UI::ShowNotification(Tr("Velmo objects were sent to the\n") + pipe->GetArdelDocumentName() +
                                 Tr(" model in Ardel."),
                             NotificationType::Information, kNotificationTime);
    if (!selectedOnly)
        Layers::SetLayerVisibility(kContextLayer, contextWasVisible);
    Statistics::Log(kSentToArdel);
}
