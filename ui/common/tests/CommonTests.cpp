/*
 * Drives the shared dialogs, widgets and helpers of the user interface through a live Qt event
 * loop and checks what they return, show and leave behind. A modal call blocks the test that makes
 * it, so the test queues its answer first: a zero timer looks for the window from inside the
 * dialog's own loop, acts on it, and lets the blocked call return to the checks. Application font,
 * theme, settings and override cursor are shared by the whole process, so a test that changes one
 * can affect those that run after it.
 */
#include "core/system/FileSystem.h"
#include "testing/LoopbackServer.h"
#include "testing/TestApplication.h"
#include "ui/common/BlockingProgressDialog.h"
#include "ui/common/ColumnWidths.h"
#include "ui/common/Desktop.h"
#include "ui/common/ElidedPathLabel.h"
#include "ui/common/ExWidgets.h"
#include "ui/common/HelpBox.h"
#include "ui/common/InputDialogs.h"
#include "ui/common/QActionIconURL.h"
#include "ui/common/QMessageBoxEx.h"
#include "ui/common/SaveDialog.h"
#include "ui/common/Theme.h"
#include "ui/common/UIStyle.h"
#include "ui/common/VirtualKeys.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WaitingSpinner.h"
#include "ui/mainwindow/WindowSettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTest>
#include <QtWidgets>
#include <gtest/gtest.h>

#include <future>

using namespace Velmo;

namespace {

/// Hands the next modal dialog or popup of a type to `answer`.
template <class Window>
void WhenShown(std::function<void(Window&)> answer) {
    // Returns at once; the timer fires when an event loop runs, the nested one of a dialog
    // included. While no window of the type is in front it queues itself again, without a limit,
    // so whatever `answer` captures by reference must live until the window has come.
    QTimer::singleShot(0, [answer] {
        // An open menu is a popup and not the active modal widget, so popups are looked at first.
        QWidget* top = QApplication::activePopupWidget();
        if (auto* window = qobject_cast<Window*>(top ? top : QApplication::activeModalWidget()))
            answer(*window);
        else
            WhenShown(answer);
    });
}

void SaveAs(const QString& path) {
    // Call this before the dialog opens. The line edit is found by the object name it has in Qt's
    // own file dialog, so a native dialog would not do.
    WhenShown<QFileDialog>([path](QFileDialog& dialog) {
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText(path);
        // QFileDialog makes accept() protected while QDialog has it public; the call is virtual,
        // so the file dialog's version still runs.
        static_cast<QDialog&>(dialog).accept();
    });
}

/// The desktop's file manager, on a bus of the test's own, noting what it is asked to show.
class FileManager : public QDBusVirtualObject {
public:
    // One entry for each ShowItems call, holding the URLs of that call.
    QList<QStringList> shown;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Returning false tells Qt that the call was not handled here.
        if (message.interface() != "org.freedesktop.FileManager1" || message.member() != "ShowItems")
            return false;
        // value(0) yields an invalid variant for a call without arguments, which becomes an empty
        // list instead of an access out of range.
        shown.append(message.arguments().value(0).toStringList());
        // A caller that waits for the answer would otherwise hang until its time-out.
        connection.send(message.createReply());
        return true;
    }
};

} // namespace

TEST(VirtualKeys, NameTheKeyRatherThanItsCharacter) {
    // Each case is a Qt key, its modifier, the native scan code and the number expected. Shift+1
    // reaches Qt as Key_Exclam, yet the answer must be '1', which is 49; a key without a number,
    // such as volume up, gives 0.
    const std::tuple<int, Qt::KeyboardModifier, quint32, int> cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, 119, 46},   {Qt::Key_Period, Qt::NoModifier, 60, 0xBE},
        {Qt::Key_K, Qt::ControlModifier, 45, 'K'},   {Qt::Key_Exclam, Qt::ShiftModifier, 10, '1'},
        {Qt::Key_5, Qt::KeypadModifier, 84, 0x65},   {Qt::Key_Enter, Qt::KeypadModifier, 104, 13},
        {Qt::Key_Backtab, Qt::ShiftModifier, 23, 9}, {Qt::Key_F12, Qt::NoModifier, 96, 123},
        {Qt::Key_VolumeUp, Qt::NoModifier, 123, 0},
    };
    for (const auto& [key, modifier, scanCode, number] : cases)
        EXPECT_EQ(Utils::ToVirtualKey(QKeyEvent(QEvent::KeyPress, key, modifier, scanCode, 0, 0)), number) << key;
}

TEST(SaveDialog, AddsTheChosenExtension) {
    const QStringList filters = {"Sketch (*.vmd)", "Images (*.png *.jpg)"};
    // The dot in "/a.b" belongs to the folder and is no extension, so the first pattern of the
    // chosen filter, png, is added.
    EXPECT_EQ(Utils::CompleteFileName("/a.b/plan", filters[1], filters), "/a.b/plan.png");
    // ".2" is not an extension of these filters, so it stays part of the name and .vmd follows it.
    EXPECT_EQ(Utils::CompleteFileName("plan v1.2", filters[0], filters), "plan v1.2.vmd");
    // An extension that another filter of the list knows is kept, whatever its case, although the
    // first filter is chosen.
    EXPECT_EQ(Utils::CompleteFileName("plan.JPG", filters[0], filters), "plan.JPG");
    // A filter without an extension adds nothing.
    EXPECT_EQ(Utils::CompleteFileName("plan", "All (*)", filters), "plan");
}

TEST(SaveDialog, AsksAboutTheFinalNameAndStartsOverOnNo) {
    const QTemporaryDir folder;
    // The name typed below has no extension, so the question about replacing can come only if the
    // check is made after .vmd was added.
    QFile(folder.filePath("taken.vmd")).open(QIODevice::WriteOnly);
    SaveAs(folder.filePath("taken"));
    // This waits alongside the answer queued by SaveAs and passes over the file dialog, which is
    // of another type. After the No it queues a second name for the file dialog that has to come
    // next.
    WhenShown<QMessageBox>([&](QMessageBox& box) {
        box.button(QMessageBox::No)->click();
        SaveAs(folder.filePath("free"));
    });
    EXPECT_EQ(Utils::GetSaveFileName(nullptr, "Save", folder.path(), "Sketch (*.vmd)"), folder.filePath("free.vmd"));
}

TEST(InputDialogs, TellAnEmptyAnswerFromCancelling) {
    for (const bool accept : {true, false}) {
        // done(true) is done(1), which is Accepted; done(false) is Rejected.
        WhenShown<QInputDialog>([accept](QInputDialog& dialog) { dialog.done(accept); });
        // Starts as the opposite of what is expected, so a call that never writes it fails the
        // check.
        bool ok = !accept;
        // The initial text is two spaces, so the empty answer after accepting also shows that
        // blanks are trimmed.
        const QString answer = Utils::GetTextInput(nullptr, "Title", "Label", QLineEdit::Normal, "  ", &ok);
        EXPECT_EQ(ok, accept);
        EXPECT_TRUE(answer.isEmpty());
        // Both answers are empty; cancelling is told apart by a null string.
        EXPECT_EQ(answer.isNull(), !accept);
    }
    // Blue is picked before the dialog is cancelled, so getting red back shows that the pick is
    // dropped for the starting colour.
    WhenShown<QColorDialog>([](QColorDialog& dialog) {
        dialog.setCurrentColor(Qt::blue);
        dialog.reject();
    });
    EXPECT_EQ(Utils::GetColor(Qt::red), QColor(Qt::red));
}

TEST(InputDialogs, WidenForALongLabelAndKeepTheirWidthForAShortOne) {
    // Measures from inside the handler, because the dialog exists only while GetTextInput blocks.
    // The width needed is the wider of title and label plus 250: texts of 30 and 90 pixels need
    // 340.
    const auto open = [](const QString& label) {
        int width = 0, natural = 0, needed = 0;
        WhenShown<QInputDialog>([&](QInputDialog& dialog) {
            width = dialog.width();
            natural = dialog.sizeHint().width();
            needed = std::max(dialog.fontMetrics().horizontalAdvance("Title"),
                              dialog.fontMetrics().horizontalAdvance(label)) +
                     250;
            dialog.reject();
        });
        Utils::GetTextInput(nullptr, "Title", label, QLineEdit::Normal, "");
        return std::tuple(width, natural, needed);
    };
    // In a large font the dialog is wider of itself than a short label and the room beside it: it keeps its width.
    const QFont font = QApplication::font();
    QFont large = font;
    // A font set in pixels reports a point size of -1, so 9 is the least that is enlarged: that
    // gives 36 points, and a 10 point font gives 40.
    large.setPointSizeF(std::max(font.pointSizeF(), 9.0) * 4);
    QApplication::setFont(large);
    const auto [shortWidth, shortNatural, shortNeeded] = open("R:");
    // Put back before the first assertion, since a failing ASSERT leaves the test and the large
    // font would stay for the tests after it.
    QApplication::setFont(font);
    // Without this the next check could not tell the dialog's natural width from the width for the
    // label.
    ASSERT_GT(shortNatural, shortNeeded);
    EXPECT_EQ(shortWidth, shortNatural);
    const auto [longWidth, longNatural, longNeeded] = open(QString(120, 'w'));
    EXPECT_GT(longNeeded, longNatural);
    EXPECT_EQ(longWidth, longNeeded);
}

TEST(ExWidgets, TheSpinBoxMenuStepsAndIsDeleted) {
    QSpinBoxEx box;
    box.setValue(5);
    // The last entry of the menu steps down, which takes 5 to 4.
    WhenShown<QMenu>([](QMenu& menu) {
        menu.actions().last()->trigger();
        menu.close();
    });
    // Emitting the signal stands in for a right click. The handler has to stay until the menu is
    // closed, as the value is checked directly afterwards.
    Q_EMIT box.customContextMenuRequested({});
    EXPECT_EQ(box.value(), 4);
    // A menu left as a child would pile up with each further right click.
    EXPECT_FALSE(box.findChild<QMenu*>());
}

TEST(ElidedPathLabel, ShowsThePathsEndAndMeasuresAgainWhenItsRowChanges) {
    // Off the screen, the row takes each size at once: a window manager answers a resize of a shown window in its own
    // time, and may still be applying an earlier one.
    QWidget row;
    row.setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QHBoxLayout(&row);
    auto* label = new ElidedPathLabel;
    layout->addWidget(label);
    const QString path = "/a/rather/long/way/down/to/the/Kinetra Samples";
    label->SetPath(path);
    const int full = label->fontMetrics().horizontalAdvance(path);
    // Too narrow, wide enough, then too narrow again, so the label must both grow back to the
    // whole path and shorten it anew. For a path of 300 pixels the rows are 140, 640 and 190 wide;
    // the extra 40 makes room for the layout's margins.
    for (const int width : {full / 3, full * 2, full / 2}) {
        row.resize(width + 40, 40);
        row.show();
        QApplication::processEvents();
        const QString shown = label->text();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width()) << width;
        // mid(1) drops the ellipsis, and the rest must be the end of the path.
        EXPECT_TRUE(shown == path || path.endsWith(shown.mid(1))) << shown.toStdString();
        EXPECT_EQ(shown == path, width > full) << width;
        EXPECT_EQ(label->toolTip(), path);
    }
}

TEST(WaitingSpinner, CountsStartsAndFreesEvenAHiddenParent) {
    QWidget parent;
    WaitingSpinner spinner(&parent);
    // A Stop without a Start must not count. If it took the count to -1, two Starts would make it
    // 1, and the first Stop below would already end the spinning.
    spinner.Stop();
    spinner.Start();
    spinner.Start();
    ASSERT_TRUE(WaitFor([&] { return !parent.isEnabled(); }));
    spinner.Stop();
    EXPECT_TRUE(spinner.IsSpinning());
    spinner.Stop();
    // The parent is never shown, so isVisible() would be false in any case; isHidden() tells the
    // spinner's own state.
    ASSERT_TRUE(WaitFor([&] { return spinner.isHidden(); }));
    EXPECT_TRUE(parent.isEnabled());

    // A parent that was disabled before the spinning must be so afterwards: the spinner gives back
    // the state it found.
    parent.setEnabled(false);
    spinner.Start();
    ASSERT_TRUE(WaitFor([&] { return !spinner.isHidden(); }));
    spinner.Stop(true);
    ASSERT_TRUE(WaitFor([&] { return spinner.isHidden(); }));
    EXPECT_FALSE(parent.isEnabled());
}

TEST(BlockingProgressDialog, CannotBeDismissedAndPassesOnWhatIsThrown) {
    BlockingProgressDialog dialog(nullptr, "Title", "Label");
    // Ties the task to the handler: the task waits for a value that is set from the dialog's event
    // loop, so the dialog cannot finish before the attempts to dismiss it. It also means that the
    // task must not block the thread of that loop.
    std::promise<bool> stayedOpen;
    WhenShown<QProgressDialog>([&](QProgressDialog& shown) {
        shown.reject();
        shown.close();
        stayedOpen.set_value(shown.isVisible());
    });
    dialog.RunBlocking([&] { EXPECT_TRUE(stayedOpen.get_future().get()); });
    EXPECT_FALSE(dialog.isVisible());
    // What the task throws must come out of RunBlocking in the caller.
    EXPECT_THROW(dialog.RunBlocking([] { throw std::runtime_error(""); }), std::runtime_error);
}

TEST(IconFromUrl, IsLetteredUntilItsImageArrives) {
    // Two words give their initials and a single word its first two letters. With a leading space
    // just the l is left, and its case is kept.
    EXPECT_EQ(GetIconLetters("Groups Tree"), "GT");
    EXPECT_EQ(GetIconLetters("Chat"), "Ch");
    EXPECT_EQ(GetIconLetters(" lead"), "l");

    const LoopbackServer server([](const std::string&) {
        return LoopbackServer::Reply{200, FileSystem::ReadFile(":/Images/Velmo.png").value()};
    });
    QtPixmapURL().Download(server.GetUrl()); // its answer finds it gone
    QActionIconURL action("Plug-in", nullptr);
    action.SetIconFromText("Plug-in", {50, 12});
    action.pixmapURL.Download(server.GetUrl());
    // The reply can be handled only once events are processed, so directly after Download the icon
    // is still the lettered one of 50 by 50.
    EXPECT_EQ(action.icon().availableSizes().value(0), QSize(50, 50));
    EXPECT_TRUE(WaitFor([&] { return action.icon().availableSizes().value(0) == QSize(256, 256); }));
}

TEST(Theme, ReachesExistingWidgetsAndSurvivesABadPath) {
    QLabel label("text");
    QLabel helpText;
    helpText.setObjectName("HelperTextWidgetLabel");
    label.show();
    // Light text means a dark theme. Pending events are handled first, so that the label has taken
    // the new style.
    const auto isDark = [&] {
        QCoreApplication::processEvents();
        return label.palette().color(QPalette::WindowText).lightness() > 128;
    };
    // The dark theme stands between the others, so each step has to change the label's text colour
    // and no result can be left over from the step before.
    for (const char* theme : {kDarkTheme, kBlueTheme, kDarkTheme, ":/Themes/System/System.qss", kDarkTheme}) {
        ASSERT_TRUE(Theme::Apply(theme));
        // The string_view makes this compare the characters; two plain pointers would compare
        // addresses.
        EXPECT_EQ(isDark(), theme == std::string_view(kDarkTheme)) << theme;
        // Qt polishes a widget when it is first shown, which this one never is, so the style sheet
        // is applied by hand. The colour comes from a rule for its object name, which a sheet that
        // fails to parse would not supply.
        helpText.ensurePolished();
        EXPECT_EQ(helpText.palette().color(QPalette::WindowText).name(), "#232a33") << "Qt cannot parse " << theme;
    }
    // A theme that cannot be read reports false and leaves the current one in force.
    EXPECT_FALSE(Theme::Apply(":/Themes/none.qss"));
    EXPECT_TRUE(isDark());
}

TEST(Resources, EveryImageThatTheSourceNamesExists) {
    // Takes a whole image path between quotes or parentheses: url(:/Images/a/b.png) yields
    // ":/Images/a/b.png". A name put together from pieces does not match, as the extension must
    // come before the closing mark.
    const QRegularExpression name(R"re(["(](:/?Images/[\w/@]+\.\w+)[")])re");
    for (const char* folder : {"ui", "platform/components"}) {
        QDirIterator files(QString::fromStdString(SourcePath(folder)), {"*.cpp", "*.h", "*.qss"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const std::string path = files.next().toStdString();
            for (auto uses = name.globalMatch(QString::fromStdString(*FileSystem::ReadFile(path))); uses.hasNext();) {
                const QString image = uses.next().captured(1);
                // Loading the image shows that it exists and also that it can be decoded.
                EXPECT_FALSE(QImage(image).isNull()) << qPrintable(image) << " in " << path;
            }
        }
    }
}

TEST(Desktop, AsksTheFileManagerToSelectAnExistingFile) {
    // The bus that the process was started on, which Qt connects to once, whenever something first needs it.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_FALSE(address.isEmpty()) << "tests run on a session bus of their own";
    FileManager fileManager;
    {
        // A second connection to the same bus, kept by Qt under the given name. The block lets
        // this handle go, so that disconnectFromBus at the end can close the connection before
        // `fileManager` is destroyed.
        QDBusConnection service = QDBusConnection::connectToBus(address, "file manager");
        ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));
        ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/FileManager1", &fileManager));
    }

    const QTemporaryDir folder;
    const QString plan = folder.filePath("plan one.vmd");
    QFile(plan).open(QIODevice::WriteOnly);
    // The missing file comes first: had it led to a request, that would be in the list ahead of
    // the other and the comparison below would fail.
    Utils::ShowFileInExplorer(folder.filePath("missing.vmd").toStdString());
    Utils::ShowFileInExplorer(plan.toStdString());
    EXPECT_TRUE(WaitFor([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_EQ(fileManager.shown, QList<QStringList>{{QUrl::fromLocalFile(plan).toString()}});

    QDBusConnection::disconnectFromBus("file manager");
}

TEST(UIStyle, DockTabsShowTheirImageOrTheLettersOfTheSettingsOfTheirFirstRequest) {
    UIStyle::InitDockTitles();
    EXPECT_EQ(UIStyle::UndoManagerTitle(), "Undo Manager");
    // Asks for a size the icon really has, so that no scaling changes the pixels compared.
    const auto image = [](const QIcon& icon) { return icon.pixmap(icon.availableSizes().value(0)).toImage(); };

    // The table names its images by pattern, which the check of the source's image names cannot see.
    const QMap<QString, UIStyle::DockTabIcon> table = UIStyle::DockTabIconTable();
    EXPECT_EQ(table.size(), 13);
    for (const QString& title : table.keys())
        EXPECT_FALSE(QImage(table[title].location).isNull()) << qPrintable(title);
    // Chat has no image in the table, which is why the lettered icon is tested with it.
    EXPECT_FALSE(table.contains(QString::fromStdString(UIStyle::ChatTitle())));
    const QImage layers = image(UIStyle::GetDockTabIcon("Layers"));
    // Images of different formats can compare as unequal, and the way through a pixmap may change
    // the format.
    EXPECT_EQ(layers, QImage(table["Layers"].location).convertToFormat(layers.format()));

    UIStyle::SetTabIconColors({50, 12, Qt::transparent});
    const QImage chat = image(UIStyle::GetDockTabIcon("Chat"));
    ASSERT_EQ(chat.size(), QSize(50, 50));
    // The corner shows the transparent background, while the white pixel checked next must belong
    // to a letter.
    EXPECT_EQ(qAlpha(chat.pixel(0, 0)), 0);
    EXPECT_EQ(QColor(chat.pixel(10, 25)), QColor(Qt::white));
    // The new colour comes after the first request for Chat, so its icon must stay as it was.
    UIStyle::SetTabIconColors({50, 12, Qt::red});
    EXPECT_EQ(image(UIStyle::GetDockTabIcon("Chat")), chat);
    EXPECT_EQ(image(UIStyle::GetDockTabIcon("Chat", 90)).size(), QSize(50, 50));
}

TEST(ColumnWidths, AStoredWidthReturnsAndADamagedOneKeepsTheColumnsWidth) {
    // Widths left by an earlier run would be read as if they were this test's.
    QSettings().clear();
    QTreeWidget tree;
    tree.setColumnCount(5);
    for (int column = 0; column < tree.columnCount(); ++column)
        tree.setColumnWidth(column, 77);
    // A stored value and the width it must lead to. Text that is a number counts; other text, 0
    // and a value that was never stored leave the column at its 77.
    const std::pair<QVariant, int> cases[] = {{120, 120}, {"95", 95}, {"wide", 77}, {0, 77}, {QVariant(), 77}};
    for (int column = 0; column < tree.columnCount(); ++column)
        if (cases[column].first.isValid())
            QSettings().setValue(QString("TreeColumn%1").arg(column), cases[column].first);

    Utils::RestoreColumnWidths(&tree, "Tree");
    for (int column = 0; column < tree.columnCount(); ++column)
        EXPECT_EQ(tree.columnWidth(column), cases[column].second) << cases[column].first.toString().toStdString();

    // Nothing was stored for column 4 so far, so reading 140 back shows that saving wrote its key.
    tree.setColumnWidth(4, 140);
    Utils::SaveColumnWidths(&tree, "Tree");
    EXPECT_EQ(QSettings().value("TreeColumn4").toInt(), 140);
    QSettings().clear();
}

TEST(QMessageBoxEx, ShowsItsOwnTextsForItsButtonsAndQtsForOthers) {
    QStringList texts;
    // The texts are collected while the box is open, in the order of the buttons named here.
    WhenShown<QMessageBox>([&texts](QMessageBox& box) {
        for (const auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Save})
            texts << box.button(button)->text();
        box.done(QMessageBox::No);
    });
    const int answer =
        QMessageBoxEx::Question(nullptr, "Title", "Text", QMessageBox::Yes | QMessageBox::No | QMessageBox::Save);
    EXPECT_EQ(answer, QMessageBox::No);
    // Qt's own would be "&Yes" and "&No".
    EXPECT_EQ(texts, QStringList({"Yes", "No", QMessageBox().addButton(QMessageBox::Save)->text()}));
}

TEST(HelpBox, OpensBelowItsButtonAndASecondClickOpensAnother) {
    QWidget page;
    QPushButton* button = Utils::CreateHelpButton(&page, "Why this matters");
    page.move(200, 150);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Counts visible boxes only, because a closed one may still be among the top-level widgets.
    const auto boxes = [] {
        QList<Utils::HelpBox*> shown;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = dynamic_cast<Utils::HelpBox*>(widget); box && box->isVisible())
                shown << box;
        return shown;
    };

    button->click();
    ASSERT_EQ(boxes().size(), 1);
    // The box's corner is the lower left corner of the button in screen coordinates.
    EXPECT_EQ(boxes().front()->pos(), button->mapToGlobal(QPoint(0, button->height())));
    EXPECT_EQ(boxes().front()->findChild<QLabel*>("HelperTextWidgetLabel")->text(), "Why this matters");
    boxes().front()->close();
    button->click();
    EXPECT_EQ(boxes().size(), 1);
    boxes().front()->close();
}

TEST(WaitCursor, IsTakenBackOnceAndNestedCursorsUnwindInOrder) {
    {
        Utils::WaitCursor outer;
        {
            Utils::WaitCursor inner;
            // Of two cursors on Qt's stack this removes one. The destructor of `inner` must not
            // remove another, or the one of `outer` would be gone at the assertion below.
            inner.Restore();
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        ASSERT_TRUE(QGuiApplication::overrideCursor());
        outer.Restore();
        EXPECT_FALSE(QGuiApplication::overrideCursor());
    }
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}
