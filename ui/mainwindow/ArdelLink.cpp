#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/Statistics.h"
#include "core/app/Testing.h"
#include "core/ardel/Ardel.h"
#include "core/files/FileOptions.h"
#include "core/files/Files.h"
#include "core/ipc/WebSocketPipe.h"
#include "core/layers/Layers.h"
#include "core/selection/Selection.h"
#include "core/system/FileSystem.h"
#include "ui/common/QMessageBoxEx.h"
#include "ui/mainwindow/ArdelProject.h"
#include "ui/mainwindow/ArdelState.h"
#include "ui/mainwindow/SendToArdelDialog.h"
#include "ui/mainwindow/StartupArguments.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/preferences/ArdelSettings.h"

#include <QAction>
#include <QCoreApplication>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

using namespace Velmo;
using Velmo::Ardel::GetImportFromArdelType;
using Velmo::Ardel::ImportFromArdelType;
using Velmo::Ardel::SetImportFromArdelType;
using Velmo::IPC::WebSocketPipe;

namespace {

constexpr const char* kContextLayer = TrNoop("Ardel Context");
constexpr char kGeometryFile[] = "Velmo Geometry.vmd";
constexpr int kNotificationTime = 8000;

// Usage events.
constexpr int kSentToArdel = 108;
constexpr int kLinkedEvent = 109;
constexpr int kHandshakeEvent = 110;
constexpr int kUnlinkedEvent = 111;
constexpr int kNoFreePortEvent = 112;
constexpr int kPortTakenEvent = 113;

/// Asks before a command drops the link; true to go on.
bool ConfirmDisconnect(const std::string& title, const std::string& text) {
    bool confirmed = false;
    UI::ShowConfirmationDialog(
        title, text, Tr("Continue"), Tr("Cancel"), [&confirmed] { confirmed = true; }, {}, "", true);
    return confirmed;
}

} // namespace

void QtMainWindow::ReadStartupArguments() {
    const StartupArguments arguments = ReadCommandLine(QCoreApplication::arguments().mid(1));
    ardel->startupFile = arguments.file;
    SetImportFromArdelType(arguments.linkMode);
    if (arguments.linkMode != ImportFromArdelType::None)
        StartArdelLink();
}

void QtMainWindow::SubscribeToArdelMessages() {
    Ardel::SetProjectOpener([window = QPointer<QtMainWindow>(this)](const std::string& path) {
        return window && Utils::OpenArdelProject(window, path);
    });
    connect(this, &QtMainWindow::ArdelConnectionChangeSignal, this, &QtMainWindow::ArdelConnectionChangeSlot,
            Qt::QueuedConnection);
    ardel->listener.On(kArdelConnectionChange, [this](std::size_t state) { emit ArdelConnectionChangeSignal(state); });
    ardel->listener.On(kSaveCompleted, [](const SaveInformation& save) {
        if (!Ardel::IsEditingLink())
            return;
        WebSocketPipe* pipe = WebSocketPipe::Instance();
        if (pipe->ArdelUpdateVMDFile(save.path))
            UI::ShowNotification(Tr("Velmo objects were sent to the\n") + pipe->GetArdelDocumentName() +
                                     Tr(" model in Ardel."),
                                 NotificationType::Information, kNotificationTime);
        else
            UI::ShowNotification(Tr("The sketch is saved, but Ardel is not connected: its model has not been updated."),
                                 NotificationType::Warning, kNotificationTime);
        // From the first save on, the sketch is what Ardel links to.
        SetImportFromArdelType(ImportFromArdelType::EditingLink);
    });
    // Another document ends the link; the start-up file of -x is opened outside the linked modes.
    ardel->listener.On(kOpenFileComplete, [](const std::string&) {
        if (!Testing::IsRunning() && Ardel::IsEditingLink())
            WebSocketPipe::Instance()->Stop();
    });
}

void QtMainWindow::OpenOrImportStartupFile(const std::string& path) {
    const ImportFromArdelType mode = GetImportFromArdelType();
    if (mode == ImportFromArdelType::Context || mode == ImportFromArdelType::NewLink) {
        Ardel::ImportFromArdel(path, Tr(kContextLayer));
        return;
    }
    SetImportFromArdelType(ImportFromArdelType::None);
    Open(path);
    SetImportFromArdelType(mode);
}

void QtMainWindow::StartArdelLink() {
    const int setting = QSettings().value(kArdelPortKey, 0).toInt();
    const std::uint16_t port = WebSocketPipe::Instance()->Start(std::uint16_t(setting));
    const std::string path = WebSocketPipe::GetPortFilePath();
    // Ardel waits for the file, so it is complete before anything else happens, also when the port is 0. Without it
    // Ardel can never connect.
    if (std::ofstream file(path); !(file << port) || !file.flush()) {
        const std::string reason = std::strerror(errno);
        std::cerr << "Cannot open " << path << " for write: " << reason << "\n";
        UI::ShowError(QTr("Ardel cannot connect: the file %1 cannot be written (%2).")
                          .arg(QString::fromStdString(path), QString::fromStdString(reason))
                          .toStdString());
    }
    if (port != 0)
        return;
    Statistics::Log(setting == 0 ? kNoFreePortEvent : kPortTakenEvent);
    // Ardel starts Velmo unattended: the start goes on, and the box waits beside the window until it is read.
    auto* box = new QMessageBoxEx(this);
    box->setIcon(QMessageBox::Critical);
    box->setWindowTitle(QTr("Connection Error"));
    box->setText(QTr("Cannot connect with Ardel.\n\nVelmo requires an open port to communicate with Ardel. Use Velmo "
                     "Preferences to manually specify an open port number."));
    box->setStandardButtons(QMessageBox::Ok);
    QMessageBoxEx::ApplyButtonTexts(box);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QMetaObject::invokeMethod(box, &QWidget::show, Qt::QueuedConnection);
}

bool QtMainWindow::StopArdelLink() {
    return WebSocketPipe::Instance()->Stop();
}

void QtMainWindow::ArdelConnectionChangeSlot(std::size_t state) {
    controls->sendToArdel->setEnabled(state == WebSocketPipe::kLinked);
    if (state != WebSocketPipe::kLinked)
        SetImportFromArdelType(ImportFromArdelType::None);
    controls->sendToArdel->setVisible(true);
    if (state <= WebSocketPipe::kLinked)
        Statistics::Log(state == 0 ? kUnlinkedEvent : state == 1 ? kHandshakeEvent : kLinkedEvent);
}

bool QtMainWindow::ConfirmJoinDisconnectsArdel() {
    return ConfirmDisconnect(Tr("Join session and disconnect from Ardel?"),
                             Tr("If you join a collaboration session, the current sketch will be disconnected from "
                                "Ardel.\n\nContinue and join session?"));
}

bool QtMainWindow::ConfirmOpenDisconnectsArdel() {
    return ConfirmDisconnect(Tr("Open and disconnect from Ardel?"),
                             Tr("If you open another sketch, the current sketch will be disconnected from "
                                "Ardel.\n\nContinue with Open?"));
}

bool QtMainWindow::ConfirmSaveAsDisconnectsArdel() {
    return ConfirmDisconnect(Tr("Save As and disconnect from Ardel?"),
                             Tr("If you Save As, this sketch will be disconnected from Ardel.\nTo keep Velmo "
                                "connected to Ardel, use File -> Save locally instead.\n\nContinue with Save As?"));
}

bool QtMainWindow::ConfirmSaveToDocsDisconnectsArdel() {
    return ConfirmDisconnect(Tr("Save and disconnect from Ardel?"),
                             Tr("If you save to Quorva Docs, this sketch will be disconnected from Ardel.\n\nTo keep "
                                "Velmo connected to Ardel, save a copy with File -> Export to Quorva Docs or use File "
                                "-> Save locally.\n\nContinue with Save to Quorva Docs?"));
}

void QtMainWindow::SendToArdel() {
    if (Ardel::IsEditingLink())
        return Save();
    if (GetImportFromArdelType() != ImportFromArdelType::Context)
        return;
    WebSocketPipe* pipe = WebSocketPipe::Instance();
    SendToArdelDialog dialog(this, Selection::HasSelections(), pipe->GetArdelDocumentName());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool selectedOnly = dialog.IsSelectedOnly();
    bool contextWasVisible = false;
    if (!selectedOnly) {
        Layers::LayerData context;
        if (Layers::GetLayerData(Layers::GetLayerID(Tr(kContextLayer)), context)) {
            contextWasVisible = context.visible;
            Layers::SetLayerVisibility(Tr(kContextLayer), false);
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
        Layers::SetLayerVisibility(Tr(kContextLayer), contextWasVisible);
    Statistics::Log(kSentToArdel);
}
