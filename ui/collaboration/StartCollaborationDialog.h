#pragma once

#include <QDialog>

#include <memory>
#include <string>

class QAbstractButton;
class QComboBox;
class QDialogButtonBox;
class QLineEditEx;
class QPushButton;
class WaitingSpinner;

/// Starts a shared session on the current model and shows the invitation link, which it offers to copy.
class StartCollaborationDialog : public QDialog {
    Q_OBJECT

public:
    explicit StartCollaborationDialog(QWidget* parent);
    ~StartCollaborationDialog() override;

    /// The invitation link once the session has its id; empty before.
    QString GetLink() const;
    /// Follows the core's connection: the link and its copy button become usable once connected.
    void UpdateConnectionState();
    /// Shows the spinner while a model loads; 1 means done.
    void ShowLoadProgress(double progress);

public slots:
    void onServerTypeChanged(int index);
    void onStartSessionBtnClicked();
    void onBtnBoxButtonClicked(QAbstractButton* button);
    void onClose();

private:
    void BuildSessionLink(int index);
    std::string ExtractLinkParameter(const std::string& pattern) const;
    std::string RemoveSessionParameter() const;
    void WaitForSessionAndCopyLink(bool copyToClipboard);
    /// Handles events until the condition holds, the dialog closes, a failure is reported or the time is up.
    bool Wait(const std::function<bool()>& condition);

    QComboBox* serverType = nullptr;
    QLineEditEx* linkField = nullptr;
    QPushButton* copyButton = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QPushButton* startButton = nullptr;
    bool developerMode = false;
    std::unique_ptr<WaitingSpinner> spinner;
    std::string link;
    /// Set by a close or a reported failure, either of which ends a wait.
    bool waitEnded = false;
    struct Listener;
    std::unique_ptr<Listener> listener;
};
