#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QEventLoop;
class QKeyEvent;
class QWindow;

/// A modal dialog that opens while the user is typing. Qt drops the keys that reach a window which a modal dialog
/// blocks, so an ordinary one loses what is typed before the window manager has given it the keyboard: "10" becomes
/// "1". This one blocks the other windows itself, and takes their keys; those typed after it has closed go on to the
/// window that they were meant for, or to its parent's when they reached it, however late they reach it.
class TypeAheadDialog : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;
    int exec() override;
    /// Gives the keyboard back to the parent's window before closing, so that what is typed meanwhile reaches it
    /// rather than nobody, while the window manager has not yet chosen where the keys go.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Whether the event is a key that a popup has already acted on, which is to go no further.
    bool TakenByPopup(const QWindow& window, const QEvent& event);

    /// Keys typed after the one that closed the dialog, and the windows that they were meant for.
    std::vector<std::pair<QPointer<QObject>, std::shared_ptr<QKeyEvent>>> lateKeys;
    /// Runs after closing until the window system has unmapped the window, and so sends it no more keys.
    QEventLoop* unmapping = nullptr;
    /// Whether `exec` runs: it watches every window then, and only its own once it has returned.
    bool running = false;
    /// The popup window, and the key, that the popup acted on as the key was about to reach it.
    std::optional<std::pair<const QWindow*, int>> keyTakenByPopup;
};
