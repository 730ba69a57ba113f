/*
 * Runs a function on a second thread while a modal dialog with a busy bar keeps the window's
 * events going. `finished` guards the dialog: until the function has ended, reject and close
 * requests are refused.
 */
#include "ui/common/BlockingProgressDialog.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QScopeGuard>

#include <future>

BlockingProgressDialog::BlockingProgressDialog(QWidget* parent, const QString& title, const QString& label)
    : QProgressDialog(label, QString(), 0, 0, parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(title);
    auto* bar = new QProgressBar;
    bar->setTextVisible(false);
    bar->setRange(0, 0);
    setBar(bar);
    // Stops the timer by which a progress dialog shows itself.
    reset();
    // Queued because the signal comes from the worker thread. It also covers a function that ends
    // before exec() starts: the call waits in the queue and still closes the dialog.
    connect(this, &BlockingProgressDialog::CancelDialogSignal, this, &BlockingProgressDialog::CancelDialog,
            Qt::QueuedConnection);
}

void BlockingProgressDialog::RunBlocking(std::function<void()> function) {
    finished = false;
    std::future<void> work = std::async(std::launch::async, [&] {
        // Emits on leaving the scope, even by an exception, which work.get() then throws again in
        // the caller.
        const auto closeDialog = qScopeGuard([this] { Q_EMIT CancelDialogSignal(); });
        function();
    });
    exec();
    work.get();
}

void BlockingProgressDialog::reject() {
    if (finished)
        QProgressDialog::reject();
}

void BlockingProgressDialog::closeEvent(QCloseEvent* event) {
    event->setAccepted(finished);
}

void BlockingProgressDialog::CancelDialog() {
    finished = true;
    accept();
}
