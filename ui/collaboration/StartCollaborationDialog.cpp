/*
 * Lets the user start a shared session and shows the invite link to pass on. The `link` string is
 * built first and stripped of its session parameter to get the address to connect to; once the
 * core has a session id, that id replaces the placeholder in `link`, which then goes to the field
 * or the clipboard. Waiting happens on the calling thread in Wait, which keeps handling events, so
 * slots can run and the dialog can even be deleted in the middle of a method. That is why the
 * methods that wait hold a QPointer to the dialog and test it before they touch a member again.
 */
#include "ui/collaboration/StartCollaborationDialog.h"

#include "core/collaboration/Collaboration.h"
#include "core/collaboration/SessionLink.h"
#include "core/messages/MessageListener.h"
#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"
#include "ui/common/QMessageBoxEx.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WaitingSpinner.h"
#include "ui/mainwindow/QtMainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <regex>

using namespace Velmo;
namespace Link = Velmo::Collaboration::SessionLink;

namespace {

constexpr int kWidth = 650;
// Applies to one call of Wait. A start waits first for the connection and then for the id, so it
// can take up to 2 * 300 = 600 seconds.
constexpr auto kWaitLimit = std::chrono::seconds(300);
constexpr int kStartRole = 1;
// Name of the dynamic property by which onBtnBoxButtonClicked recognises the start button, which
// has no standard button code.
constexpr char kActionRole[] = "ActionRole";

} // namespace

/// Ends the dialog's waits when the core reports that the session failed.
struct StartCollaborationDialog::Listener : MessageListener {
    // Keeps a reference to the dialog's flag, so the flag must outlive the listener. The member
    // order sees to that: `waitEnded` is declared before `listener` and is therefore destroyed
    // after it. A reason of 0 leaves a wait running.
    explicit Listener(bool& ended) {
        On(kCollabConnectionChange, [&ended](std::size_t reason) {
            if (reason != 0)
                ended = true;
        });
    }
};

StartCollaborationDialog::StartCollaborationDialog(QWidget* parent)
    : QDialog(parent), developerMode(QtMainWindow::IsDotMenuShown()),
      spinner(std::make_unique<WaitingSpinner>(this, QSize(6, 12), 6, 3, 1, 200, 60, 3)), link(Link::Build("public")),
      listener(std::make_unique<Listener>(waitEnded)) {
    setWindowTitle(QTr("Start Sharing Session"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);

    // Without developer mode `serverType` stays null, so code that uses it tests it first, and the
    // link stays on the "public" server.
    if (developerMode) {
        auto* row = new QHBoxLayout;
        row->setAlignment(Qt::AlignLeft);
        row->addWidget(new QLabel(QTr("Collaboration server: "), this));
        serverType = new QComboBox(this);
        for (const std::string& type : Link::GetServerTypes())
            serverType->addItem(QString::fromStdString(type));
        serverType->setEditable(false);
        serverType->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
        // Connected after the entries are added: the first addItem already moves the current index
        // from -1 to 0, which would otherwise rebuild the link for the first type in the list.
        connect(serverType, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &StartCollaborationDialog::onServerTypeChanged);
        row->addWidget(serverType);
        row->addStretch();
        layout->addLayout(row);
    }

    auto* group = new QGroupBox(QTr("Invite link"), this);
    auto* groupLayout = new QVBoxLayout(group);
    auto* linkRow = new QHBoxLayout;
    linkRow->addWidget(new QLabel(QTr("Link: "), group));
    linkField = new QLineEditEx(group);
    linkField->setObjectName("CollaborationLink");
    linkField->setReadOnly(true);
    // The field and the copy button stay disabled until UpdateConnectionState finds a connection.
    linkField->setEnabled(false);
    linkRow->addWidget(linkField);
    groupLayout->addLayout(linkRow);
    auto* copyRow = new QHBoxLayout;
    copyButton = new QPushButton(QTr("Copy link to Clipboard"), group);
    copyButton->setToolTip(QTr("Copy the invite link to the clipboard"));
    copyButton->setEnabled(false);
    connect(copyButton, &QPushButton::clicked, this, [this] { WaitForSessionAndCopyLink(true); });
    copyRow->addWidget(copyButton);
    groupLayout->addLayout(copyRow);
    layout->addWidget(group);

    buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    buttonBox->addButton(QDialogButtonBox::Close)->setText(QTr("Close"));
    startButton = new QPushButton(QTr("Start Session"), buttonBox);
    startButton->setProperty(kActionRole, kStartRole);
    startButton->setDefault(true);
    buttonBox->addButton(startButton, QDialogButtonBox::ActionRole);
    // Both buttons arrive in this one slot. The box's own accepted and rejected signals are not
    // connected, so Close ends the dialog through accept().
    connect(buttonBox, &QDialogButtonBox::clicked, this, &StartCollaborationDialog::onBtnBoxButtonClicked);
    layout->addWidget(buttonBox);

    resize(kWidth, height());

    // Makes the list show the server that the link was built for. If this moves the index,
    // onServerTypeChanged builds the link again for the same type.
    const std::string type = ExtractLinkParameter(Link::kCollaborationPattern);
    if (!type.empty() && serverType)
        serverType->setCurrentText(QString::fromStdString(type));
}

StartCollaborationDialog::~StartCollaborationDialog() {
    waitEnded = true;
}

// Reads the field and not `link`, because `link` is filled from the constructor on, before there
// is a session id to put into it.
QString StartCollaborationDialog::GetLink() const {
    return linkField ? linkField->text() : QString();
}

// Stops the spinner whether or not there is a connection, then sets the controls from the core's
// present state, so it can be called repeatedly.
void StartCollaborationDialog::UpdateConnectionState() {
    if (spinner->IsSpinning())
        spinner->Stop();
    const bool connected = Collaboration::IsConnected();
    linkField->setEnabled(connected);
    startButton->setEnabled(!connected);
    copyButton->setEnabled(connected);
    if (connected)
        copyButton->setDefault(true);
}

// Only starts the spinner: 0.25 starts it, a following 0.5 leaves it running, and 1.0 changes
// nothing. Stopping is left to UpdateConnectionState.
void StartCollaborationDialog::ShowLoadProgress(double progress) {
    if (progress < 1.0 && !spinner->IsSpinning())
        spinner->Start();
}

void StartCollaborationDialog::onServerTypeChanged(int index) {
    if (serverType)
        BuildSessionLink(index);
}

void StartCollaborationDialog::onBtnBoxButtonClicked(QAbstractButton* button) {
    if (buttonBox->standardButton(button) == QDialogButtonBox::NoButton) {
        bool isNumber = false;
        // A button without the property yields 0 and sets isNumber to false, so it is ignored.
        if (button->property(kActionRole).toInt(&isNumber) == kStartRole && isNumber)
            onStartSessionBtnClicked();
    } else if (buttonBox->standardButton(button) == QDialogButtonBox::Close) {
        waitEnded = true;
        accept();
    }
}

void StartCollaborationDialog::onClose() {
    waitEnded = true;
    accept();
}

void StartCollaborationDialog::BuildSessionLink(int index) {
    // An index outside the list, such as the -1 of a combo box without a selection, keeps the
    // present link.
    const std::vector<std::string>& types = Link::GetServerTypes();
    if (index >= 0 && index < int(types.size()))
        link = Link::Build(types[index]);
}

std::string StartCollaborationDialog::ExtractLinkParameter(const std::string& pattern) const {
    return Link::ExtractParameter(link, pattern);
}

// Works on a copy, so `link` keeps its placeholder for WaitForSessionAndCopyLink to fill in later.
std::string StartCollaborationDialog::RemoveSessionParameter() const {
    std::string copy = link;
    std::smatch match;
    if (!std::regex_search(copy, match, std::regex(Link::kSessionPattern)))
        return copy;
    // With a match of "?id=7" in "host?id=7&x=1", start is 4 and end is 9; five characters from
    // index 5 go, which leaves "host?x=1". A match at the very end is removed together with its
    // separator.
    const std::size_t start = std::size_t(match.position(0));
    const std::size_t end = start + std::size_t(match.length(0));
    if (end < copy.size()) // keep the "?" or "&" in front, and drop the one behind
        copy.erase(start + 1, end - start);
    else
        copy.erase(start);
    return copy;
}

// The condition is tested before anything else, so one that already holds succeeds at once,
// whatever `waitEnded` says. A condition may refer to locals of the caller, as the call returns
// before they go.
bool StartCollaborationDialog::Wait(const std::function<bool()>& condition) {
    const QPointer<StartCollaborationDialog> self(this);
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
        if (std::chrono::steady_clock::now() - start >= kWaitLimit)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        // `self` has to be tested first, since `waitEnded` is a member of the dialog that the
        // events may just have deleted.
        if (!self || waitEnded)
            return false;
    }
    return true;
}

void StartCollaborationDialog::onStartSessionBtnClicked() {
    const QPointer<StartCollaborationDialog> self(this);
    const std::string url = RemoveSessionParameter();
    const auto [reachable, compatible] = Collaboration::IsClientCompatibleWithCollaborationServer(url);
    // Either failure closes the dialog after the message, whereas a failed connection further down
    // leaves it open for another try.
    if (!reachable || !compatible) {
        QMessageBoxEx::Critical(this, QTr("Error"),
                                reachable ? QTr("Your Velmo version is too old and is no longer compatible with "
                                                "Collaboration.")
                                          : QTr("Could not connect to Collaboration server"),
                                QMessageBox::Ok);
        if (self)
            accept();
        return;
    }
    // Cleared before connecting: a flag left over from an earlier failure would end the new wait
    // after its first round of events.
    waitEnded = false;
    bool connected = false;
    {
        // The inner block ends the wait cursor before a message box can open.
        Utils::WaitCursor cursor;
        startButton->setEnabled(false);
        Collaboration::Connect(url);
        connected = Wait(Collaboration::IsConnected);
    }
    if (!self || !isVisible())
        return; // closed while waiting

    if (!connected) {
        startButton->setEnabled(true);
        QMessageBoxEx::Critical(this, QTr("Error"), QTr("Could not connect to sharing session"), QMessageBox::Ok);
        return;
    }
    WaitForSessionAndCopyLink(false);
    // Without an id the field stays empty, and so does GetLink, rather than showing a link with
    // the placeholder in it.
    if (self && linkField && !Collaboration::GetSessionId().empty())
        linkField->setText(QString::fromStdString(link));
}

// Serves both the start, which only fills in the id, and the copy button. Without a connection it
// does not wait; the id then stays empty, as it does when the wait fails, and the start button is
// enabled again.
void StartCollaborationDialog::WaitForSessionAndCopyLink(bool copyToClipboard) {
    const QPointer<StartCollaborationDialog> self(this);
    std::string id;
    if (Collaboration::IsConnected()) {
        Utils::WaitCursor cursor;
        Wait([&id] {
            id = Collaboration::GetSessionId();
            return !id.empty();
        });
    }
    if (!self)
        return;
    if (id.empty()) {
        startButton->setEnabled(true);
        return;
    }
    // Past each id put in, so that an id holding the placeholder cannot make this loop for ever.
    const std::string placeholder = Link::kPlaceholderSessionId;
    for (std::size_t at = link.find(placeholder); at != std::string::npos; at = link.find(placeholder, at + id.size()))
        link.replace(at, placeholder.size(), id);
    if (copyToClipboard)
        QApplication::clipboard()->setText(QString::fromStdString(link));
}
