/*
 * Checks for OpenGL in two ways: by creating a context before the first window is shown, and by
 * listening to Qt's messages while it is shown. Either failure leads to the same dialog.
 */
#include "ui/app/OpenGLCheck.h"

#include "core/system/Services.h"
#include "lingvel/I18N.h"

#include <QMessageBox>
#include <QOpenGLContext>

#include <atomic>
#include <iostream>

namespace {

// Global, since a message handler is a plain function without state, and atomic, since Qt may call
// it from other threads.
std::atomic<bool> failureReported = false;

void GLFailureMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg && message.contains("opengl"))
        failureReported = true;
}

void ShowFailure() {
    std::cerr << "GL test failed" << std::endl;
    QString text = Tr("Velmo couldn't start properly. This could be due to an outdated graphics card driver or "
                      "incompatible graphics card. <br><br>Ensure your graphics card driver is updated, and that your "
                      "computer's high-performance graphics card is being used to run Velmo.<br><br>");
    using namespace Velmo::Services;
    if (const auto url = GetUrl(Service::OnlineHelp, "/help/system-requirements.html"))
        text += QString("<a href=%1>%2</a>")
                    .arg(QString::fromStdString(*url), QTr(" Learn more about Velmo's system requirements."));
    QMessageBox box(QMessageBox::NoIcon, Tr("Cannot Start Velmo"), text);
    box.setTextFormat(Qt::RichText);
    box.exec();
}

} // namespace

void ShowCheckingOpenGL(const std::function<void()>& show) {
    // Under X11 Qt only warns about missing OpenGL, so ask for a context outright.
    const bool hasContext = QOpenGLContext().create();
    if (!hasContext)
        ShowFailure();
    // While it is installed, Qt's messages go to this handler alone, so the previous one is put
    // back right after the window is shown.
    const QtMessageHandler previous = qInstallMessageHandler(GLFailureMessageHandler);
    show();
    qInstallMessageHandler(previous);
    // exchange clears the flag for a later call. Without a context the dialog has already been
    // shown, so it is not repeated.
    if (failureReported.exchange(false) && hasContext)
        ShowFailure();
}
