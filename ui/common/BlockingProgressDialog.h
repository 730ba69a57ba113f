#pragma once

#include <QProgressDialog>

#include <functional>

/// Keeps the user waiting, with the window still painting, while a function runs on another thread.
class BlockingProgressDialog final : public QProgressDialog {
    Q_OBJECT

public:
    BlockingProgressDialog(QWidget* parent, const QString& title, const QString& label);

    /// Returns when the function has finished, and passes on what it threw.
    void RunBlocking(std::function<void()> function);

    /// Does nothing while the function runs.
    void reject() override;

Q_SIGNALS:
    void CancelDialogSignal();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CancelDialog();

    bool finished = false;
};
