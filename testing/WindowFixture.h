#pragma once

#include "core/app/Application.h"
#include "core/app/Testing.h"
#include "core/commands/Commands.h"
#include "core/document/Model.h"
#include "gryph/Primitives.h"
#include "testing/TestApplication.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/panels/EditGeometry.h"
#include "ui/scripting/ScriptingStartup.h"

#include <QtWidgets>
#include <gmock/gmock.h>

#include <deque>

/// A real main window that has finished starting, with default settings, a new sketch and a scratch folder.
///
/// Modal dialogs are answered in turn by what the test has queued with the `Expect...` functions before it does the
/// thing that opens them. One that nobody expects is cancelled and fails the test, and so does one that never opens.
class WindowFixture : public testing::Test {
protected:
    WindowFixture() {
        QSettings().clear();
        QObject::connect(&dialogWatcher, &QTimer::timeout, [this] { AnswerModalDialog(); });
        dialogWatcher.start(5);
        Start();
    }

    ~WindowFixture() override {
        EXPECT_TRUE(answers.empty()) << "An expected dialog did not open";
        // What lives for the whole process and not in the settings is put back as a new process would have it: a
        // tester keeps its test run open until its process ends, and the developer's switches are off.
        Velmo::Testing::EndRun();
        Stop();
        EditGeometryEnabled = false;
    }

    /// Starts the program afresh with the stored settings, as they are.
    void Restart() {
        Stop();
        Start();
    }

    /// A path in a folder that is deleted after the test.
    std::string TempPath(const std::string& name) const { return folder.path().toStdString() + "/" + name; }

    static void Run(const std::string& command) { EXPECT_TRUE(Velmo::Commands::DoCommand(command)) << command; }

    static Gryph::ObjectID AddBox(const Gryph::Point3d& min = {0, 0, 0}, const Gryph::Point3d& max = {10, 10, 10}) {
        Gryph::ObjectID body{};
        EXPECT_TRUE(Gryph::APIAddBox(Velmo::Model::GetHistoryID(), min, max, body).IsGood());
        return body;
    }

    /// `answer` must close the dialog.
    void ExpectDialog(std::function<void(QDialog&)> answer) { answers.push_back(std::move(answer)); }

    /// Presses the button with this label in a message box whose text contains `text`.
    void ExpectQuestion(const QString& text, const QString& label) {
        ExpectDialog([text, label](QDialog& dialog) {
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            for (QAbstractButton* button : box ? box->buttons() : QList<QAbstractButton*>()) {
                if (box->text().contains(text) && button->text().remove('&') == label)
                    return button->click();
            }
            Refuse(dialog);
        });
    }

    /// Types the path into a file dialog; an empty one cancels it.
    void ExpectFileDialog(const std::string& path) {
        ExpectDialog([path](QDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            if (!name)
                return Refuse(dialog);
            name->setText(QString::fromStdString(path));
            path.empty() ? dialog.reject() : dialog.accept();
        });
    }

    /// The titles and texts of the notification balloons, after those that are on their way have arrived.
    std::string BalloonTexts() const {
        QCoreApplication::sendPostedEvents();
        QStringList texts;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->isVisible() && label->parentWidget()->inherits("QtBalloonTip"))
                texts << label->text();
        }
        return texts.join('\n').toStdString();
    }

    std::string Title() const { return window->windowTitle().toStdString(); }

    std::unique_ptr<QtMainWindow> window;
    /// Whether a dialog that nobody expects is cancelled without failing the test.
    bool cancelUnexpectedDialogs = false;

private:
    void Start() {
        Velmo::Initialize("");
        window = std::make_unique<QtMainWindow>(false);
        window->RestoreWidgetLayout(false);
        window->show();
        QEvent startup(static_cast<QEvent::Type>(QtMainWindow::kStartupEvent));
        QCoreApplication::sendEvent(window.get(), &startup);
    }

    void Stop() {
        TerminateScripting();
        window.reset();
        Velmo::Terminate();
    }

    static void Refuse(QDialog& dialog) {
        ADD_FAILURE() << "Unexpected dialog: " << dialog.windowTitle().toStdString();
        dialog.reject();
    }

    void AnswerModalDialog() {
        constexpr const char* kAnswered = "answered";
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->property(kAnswered).toBool() || qobject_cast<QProgressDialog*>(dialog))
            return;
        dialog->setProperty(kAnswered, true);
        QObject::connect(dialog, &QDialog::finished, [dialog] { dialog->setProperty(kAnswered, false); });

        std::function<void(QDialog&)> answer = Refuse;
        if (cancelUnexpectedDialogs)
            answer = [](QDialog& unexpected) { unexpected.reject(); };
        if (!answers.empty()) {
            answer = std::move(answers.front());
            answers.pop_front();
        }
        // From the event loop, so that the watcher also sees a dialog which the answer opens.
        QTimer::singleShot(0, dialog, [answer, dialog] { answer(*dialog); });
    }

    QTemporaryDir folder;
    QTimer dialogWatcher;
    std::deque<std::function<void(QDialog&)>> answers;
};
