/*
 * Drives the open and save dialogs with their real page against a test server. The fixture signs a
 * user in and fills the server; the tests then act on the page by script or mouse. Page, helper
 * and server answer in their own time, so the tests poll with WaitFor before they check. What was
 * sent over the network is read from the server's request log.
 */
#include "ui/clouddocs/CreateThumbnailWorkerThread.h"
#include "ui/clouddocs/module/DepotraOpenDialog.h"
#include "ui/clouddocs/module/DepotraOpenGalleryComponent.h"
#include "ui/clouddocs/module/DepotraSaveDialog.h"
#include "ui/clouddocs/module/DepotraSaveGalleryComponent.h"

#include "core/clouddocs/DepotraDocsHelper.h"
#include "core/files/Files.h"
#include "core/system/FileSystem.h"
#include "core/tarsis/Tarsis.h"
#include "testing/DavServer.h"
#include "testing/OAuthMockServer.h"
#include "testing/WindowFixture.h"
#include "ui/account/SignInManager.h"
#include "ui/account/tests/SignInFixtures.h"
#include "ui/mainwindow/FileMenu.h"
#include "ui/mainwindow/WindowControls.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QMenu>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <QWebEnginePage>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Velmo;
using namespace Velmo::DepotraDocs;

namespace {

// The server, the stored sign-in and the tests' own requests share this token.
constexpr char kToken[] = "gallery-token";
// A name that breaks a page call unless every character is passed as it is.
const std::string kHostileName = "it's \"quoted\" 100%41 back\\slash.obj";

// The width of 32 matters: tests tell that a picture has loaded by its naturalWidth.
std::string Png() {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Binary mode keeps the model's bytes unchanged on every platform. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// A signed-in user, a cloud folder with a model and its picture, and a main window.
class GalleryPages : public WindowFixture {
protected:
    GalleryPages() {
        QSettings settings;
        // Set first, as the sign-in and the requests below have to find the test server.
        settings.setValue("Services/CloudPlatform", QString::fromStdString(server.GetUrl()));
        settings.setValue("Testing/WaitScale", 0.01);
        SignInWithStoredToken(kToken);
        // The cache is one instance for the whole process, so it is cleared here and in the
        // destructor to keep one test's entries out of the next.
        DepotraCache::Instance().Clear();

        // Requests for pictures go below this folder, and RequestsAfter lists it as its marker.
        server.AddFolder("previews");
        server.AddFolder("Studio/House Project/Plans");
        server.AddFolder("Studio/Empty Project");
        server.AddFolder("Studio/House Project/Notes");
        server.AddFile("Studio/House Project/Notes/read me.txt", "not a model");
        // Gives the saved model some content. The same bytes are uploaded twice, as House.vmd and
        // Late.vmd, which differ in that Late.vmd starts without a picture.
        AddBox();
        const std::string model = TempPath("House.vmd");
        EXPECT_TRUE(SaveFile(model));
        server.AddFile("Studio/House Project/Plans/House.vmd", ReadFile(model));
        server.AddFile("Studio/House Project/Plans/Late.vmd", ReadFile(model));
        server.AddFile("Studio/House Project/Plans/" + kHostileName, "o 1\n");
        server.AddFile("Studio/House Project/Plans/Notes.txt", "not a model");
        // The extension is supported but the content is not, so the file is listed and downloaded
        // and then fails to open.
        server.AddFile("Studio/House Project/Plans/Broken.vmd", "not a model either");
        Tarsis::FolderContents plans;
        // Listing the folder yields the records as the service reports them, with the ids and
        // storage paths that the tests compare and change.
        EXPECT_EQ(Tarsis::ListContents(Bearer(), "/Studio/House%20Project/", "/Studio/House%20Project/Plans/", plans),
                  Tarsis::ErrorCode::Success);
        for (const Tarsis::FileInfo& file : plans.files)
            files[file.name] = file;
        EXPECT_EQ(Tarsis::UploadThumbnail(Bearer(), files.at("House.vmd"), Png()), Tarsis::ErrorCode::Success);
    }

    // Undoes the sign-in and the cache, which live in shared instances beyond the fixture. The
    // server is still running here, since members are destroyed after this body.
    ~GalleryPages() override {
        DepotraCache::Instance().Clear();
        SignInManager::Instance()->Logout();
        SignInManager::Instance()->Uninitialize();
    }

    // The full header value, for calls that a test makes itself; the stored sign-in holds the bare
    // token.
    static std::string Bearer() { return std::string("Bearer ") + kToken; }

    /// The value of a script on the page, once it has one.
    static QVariant Evaluate(QWebEngineView* view, const QString& script) {
        // Shared with the callback, which may still run after the wait has given up and this
        // function has returned. The optional tells "no answer yet" from a script whose value is
        // null.
        auto result = std::make_shared<std::optional<QVariant>>();
        view->page()->runJavaScript(script, [result](const QVariant& value) { *result = value; });
        // After a timeout the invalid value converts to false, an empty string or an empty list,
        // so the caller's check fails instead of the test hanging.
        return WaitFor([&] { return result->has_value(); }) ? **result : QVariant();
    }

    static bool WaitForScript(QWebEngineView* view, const QString& condition) {
        // The double negation makes a plain boolean of whatever the condition yields: an element
        // that was found becomes true, null becomes false. The script runs anew at each poll.
        return WaitFor([&] { return Evaluate(view, "!!(" + condition + ")").toBool(); });
    }

    static QStringList TileNames(QWebEngineView* view) {
        return Evaluate(view, "Array.from(document.querySelectorAll('.velmo__tile_name')).map(t => t.textContent)")
            .toStringList();
    }

    /// Clicks the first element of the selector whose text is `text`.
    static void Click(QWebEngineView* view, const QString& selector, const QString& text) {
        // The script reports whether it found an element, so a missing tile fails at the click and
        // not at some later wait.
        const QString script = "(() => { const e = Array.from(document.querySelectorAll('%1')).find(e => "
                               "e.textContent === %2); if (e) e.click(); return !!e; })()";
        // Both placeholders are filled in one call, so a "%41" inside the text is not taken for
        // another placeholder.
        EXPECT_TRUE(Evaluate(view, script.arg(selector, Literal(text))).toBool()) << text.toStdString();
    }

    static QString Literal(const QString& text) {
        // A dumped JSON string is a JavaScript literal with its quotes: a"b becomes "a\"b".
        // Scripts can therefore take it in without further quoting.
        return QString::fromStdString(nlohmann::json(text.toStdString()).dump());
    }

    /// Clicks with the mouse, as a user does, in the middle of the element that the script finds.
    static void MouseClick(QWebEngineView* view, const QString& element) {
        // The rectangle is relative to the visible part of the page. An element at left 100 with
        // width 40 is clicked at x = 120.
        const QVariantList rect = Evaluate(view, "(() => { const r = (" + element +
                                                     ").getBoundingClientRect();"
                                                     "return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                      .toList();
        // If the element is missing the script throws, no pair comes back, and the helper returns
        // here. A fatal failure leaves this helper but not the test that called it.
        ASSERT_EQ(rect.size(), 2);
        // The web engine takes input in a child widget, which is the view's focus proxy; events
        // sent to the view itself would not reach the page.
        QWidget* input = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(rect[0].toInt(), rect[1].toInt()));
    }

    /// Opens the project with the page's picker, once the hubs are there.
    static void ChooseProject(QWebEngineView* view, const QString& project) {
        // The button is disabled until there are hubs to choose from, and a script's click on a
        // disabled button does nothing.
        ASSERT_TRUE(WaitForScript(view, "document.querySelector('.velmo__picker_button:not(:disabled)')"));
        Evaluate(view, "document.querySelector('.velmo__picker_button').click()");
        Click(view, ".velmo__picker_project", project);
    }

    /// In any order.
    static bool ShowsTiles(QWebEngineView* view, QStringList names) {
        // Sorting both lists compares them whole: an extra, missing or doubled tile fails as much
        // as a wrong name.
        names.sort();
        return WaitFor([&] {
            QStringList shown = TileNames(view);
            shown.sort();
            return shown == names;
        });
    }

    /// Opens the Plans folder of the House Project and waits for its models.
    static void OpenPlans(QWebEngineView* view) {
        ChooseProject(view, "House Project");
        // The project's own listing must have arrived, or there would be no Plans tile to click.
        ASSERT_TRUE(ShowsTiles(view, {"Notes", "Plans"}));
        Click(view, ".velmo__tile_name", "Plans");
        ASSERT_TRUE(WaitFor([&] { return TileNames(view).contains("House.vmd"); }));
    }

    /// The requests that the server answered after the first `skipped`. The server answers one request at a time,
    /// so once it has logged a listing of its own, it has logged every request before it.
    std::vector<std::string> RequestsAfter(size_t skipped) const {
        Tarsis::FolderContents ignored;
        // This listing is the marker; its result does not matter.
        Tarsis::ListContents(Bearer(), "/", "/previews/", ignored);
        std::vector<std::string> requests;
        // The size check keeps an older marker from ending the wait: if the last request before
        // the call was a marker too, the log has to grow past `skipped` first.
        EXPECT_TRUE(WaitFor([&] {
            requests = server.GetRequests();
            return requests.size() > skipped && requests.back().starts_with("PROPFIND /previews/ ");
        }));
        // With 5 skipped and 8 logged, three remain, the last of them the marker, and two are
        // returned. The minimum keeps the range inside the log if it is shorter than `skipped`
        // after a timeout.
        requests.erase(requests.begin(),
                       requests.begin() + static_cast<std::ptrdiff_t>(std::min(skipped, requests.size())));
        if (!requests.empty())
            requests.pop_back();
        return requests;
    }

    static size_t Count(const std::vector<std::string>& requests, const std::string& prefix) {
        // Callers end the prefix with a space after the path, so "PROPFIND
        // /Studio/House%20Project/ " does not count the listing of Plans below it.
        return std::ranges::count_if(requests, [&](const std::string& request) { return request.starts_with(prefix); });
    }

    static QString TileWithName(const QString& name) {
        // Returns script text, not a tile, so that callers can append to it, as with
        // ".querySelector(...)". It compares the title, which holds the file's name.
        return "Array.from(document.querySelectorAll('.velmo__tile')).find(t => t.title === " + Literal(name) + ")";
    }

    QString MessageText(QWebEngineView* view) {
        // A hidden message counts as none, even if its old text is still in the element.
        return Evaluate(view, "(() => { const m = document.querySelector('.velmo__message');"
                              "return m && m.style.display !== 'none' ? m.textContent : ''; })()")
            .toString();
    }

    // Declared before the helper and so destroyed after it: the server is still there while the
    // helper goes away.
    DavServer server{kToken};
    DepotraDocsHelper helper;
    std::map<std::string, Tarsis::FileInfo> files;
};

} // namespace

TEST_F(GalleryPages, BrowsesAFolderShowsItsPicturesAndOpensTheChosenModel) {
    DepotraOpenDialog dialog(&helper, window.get(), false);
    dialog.show();
    auto* gallery = dialog.GetGallery();
    ChooseProject(gallery, "House Project");
    ASSERT_TRUE(ShowsTiles(gallery, {"Notes", "Plans"})) << TileNames(gallery).join("|").toStdString();
    // The title has travelled from the dialog through the window title and the configuration to
    // the page.
    EXPECT_EQ(Evaluate(gallery, "document.querySelector('.velmo__gallery_title').textContent"),
              "Open from Quorva Docs...");

    Click(gallery, ".velmo__tile_name", "Plans");
    // The text file is no model.
    ASSERT_TRUE(ShowsTiles(gallery, {"Broken.vmd", "House.vmd", QString::fromStdString(kHostileName), "Late.vmd"}));
    // The breadcrumb has the project first and the open folder last.
    EXPECT_EQ(Evaluate(gallery, "Array.from(document.querySelectorAll('.velmo__tab')).map(t => t.textContent)")
                  .toStringList(),
              QStringList({"House Project", "Plans"}));

    // The picture is a request with the token, which the server demands.
    EXPECT_TRUE(WaitForScript(gallery, "Array.from(document.querySelectorAll('.velmo__tile')).find(t => "
                                       "t.title === 'House.vmd').querySelector('img').naturalWidth === 32"));

    // A picture that is missing is asked for, and shown once it is there.
    ASSERT_TRUE(WaitForScript(gallery, "Array.from(document.querySelectorAll('.velmo__tile')).find(t => "
                                       "t.title === 'Late.vmd').dataset.failedLoads"));
    // Uploaded after the page has recorded a failed load, so the picture can appear only if the
    // page tries again.
    EXPECT_EQ(Tarsis::UploadThumbnail(Bearer(), files.at("Late.vmd"), Png()), Tarsis::ErrorCode::Success);
    EXPECT_TRUE(WaitForScript(gallery, "Array.from(document.querySelectorAll('.velmo__tile')).find(t => "
                                       "t.title === 'Late.vmd').querySelector('img').naturalWidth === 32"));

    // "Name (Descending)" puts A before Z.
    Evaluate(gallery, "(() => { const s = document.querySelector('.velmo__sort'); s.value = 'name';"
                      "s.dispatchEvent(new Event('change')); })()");
    // Compares the order as well, which ShowsTiles would ignore.
    EXPECT_EQ(TileNames(gallery),
              QStringList({"Broken.vmd", "House.vmd", QString::fromStdString(kHostileName), "Late.vmd"}));

    Click(gallery, ".velmo__tile_name", "House.vmd");
    // The dialog hides after the document has opened; a failed opening would leave it visible.
    ASSERT_TRUE(WaitFor([&] { return dialog.isHidden(); }));
    const std::string opened = GetCurrentFileName();
    // When opening, the downloaded copy itself becomes the current document, below the temporary
    // folder and under its cloud name.
    EXPECT_TRUE(opened.starts_with(FileSystem::GetTemporaryFolder(false))) << opened;
    EXPECT_TRUE(opened.ends_with("/House.vmd")) << opened;
    // The id ties the local copy to its cloud file.
    EXPECT_EQ(window->GetControls().fileMenu->pendingCloudFile.fileInfo.id, files.at("House.vmd").id);
}

TEST_F(GalleryPages, ShowsMessagesAndHostileNamesAsTheyAreAndTellsWhyAFolderIsEmpty) {
    DepotraOpenDialog dialog(&helper, window.get(), true);
    dialog.show();
    auto* gallery = dialog.GetGallery();
    // This project has no folders, so its root listing is empty and the top-level message is due.
    ChooseProject(gallery, "Empty Project");
    const std::string topLevel = Tarsis::UI::ConstructMessage(Tarsis::ErrorCode::ProjectTopLevel).text;
    EXPECT_TRUE(WaitFor([&] { return MessageText(gallery).toStdString() == topLevel; }));

    ChooseProject(gallery, "House Project");
    ASSERT_TRUE(ShowsTiles(gallery, {"Notes", "Plans"}));
    Click(gallery, ".velmo__tile_name", "Notes");
    // Notes holds a text file alone and is neither a project's root nor upload-only, which leaves
    // the general message.
    const std::string nothing = Tarsis::UI::ConstructMessage(Tarsis::ErrorCode::NothingToOpen).text;
    EXPECT_TRUE(WaitFor([&] { return MessageText(gallery).toStdString() == nothing; }));

    // The break tag and the newline should both show as line breaks, while quotes and the
    // backslash must pass through the script call unchanged.
    gallery->DisplayMessage({"It's one<br>two\nthree \\' \"four\"", Tarsis::UI::MessageType::Error});
    EXPECT_TRUE(WaitFor([&] { return MessageText(gallery) == "It's one\ntwo\nthree \\' \"four\""; }));
    EXPECT_TRUE(Evaluate(gallery, "document.querySelector('.velmo__message.velmo__error') !== null").toBool());

    // The breadcrumb leads back; then a hostile file name is listed as it is and imports from its own copy.
    Click(gallery, ".velmo__tab", "House Project");
    ASSERT_TRUE(ShowsTiles(gallery, {"Notes", "Plans"}));
    Click(gallery, ".velmo__tile_name", "Plans");
    ASSERT_TRUE(WaitFor([&] { return TileNames(gallery).contains(QString::fromStdString(kHostileName)); }));
    // A file that the core refuses leaves the dialog open with a message, and no copy behind.
    Click(gallery, ".velmo__tile_name", "Broken.vmd");
    const std::string failed = Tarsis::UI::ConstructMessage(Tarsis::ErrorCode::DownloadFailed).text;
    EXPECT_TRUE(WaitFor([&] { return MessageText(gallery).toStdString() == failed; }));
    EXPECT_TRUE(dialog.isVisible());
    // The import removes its copy before it shows the message, so once the message is there the
    // copy must be gone.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(FileSystem::GetTemporaryFolder(false)))
        EXPECT_NE(entry.path().filename(), "Broken.vmd") << entry.path();

    // The breadcrumb of the open folder lists it again, which brings back the tiles after the
    // failure.
    Click(gallery, ".velmo__tab", "Plans");
    ASSERT_TRUE(WaitFor([&] { return TileNames(gallery).contains("House.vmd"); }));
    Click(gallery, ".velmo__tile_name", "House.vmd");
    ASSERT_TRUE(WaitFor([&] { return dialog.isHidden(); }));
}

TEST_F(GalleryPages, RefusesAnUnknownProjectAndNeverLeavesThePage) {
    QSettings().setValue("Services/Production/CloudDocsPage", "https://docs.example");
    QTextBrowser browser;
    // From here https addresses go to the text browser's setSource, so the test can read which one
    // was opened and no real browser starts.
    QDesktopServices::setUrlHandler("https", &browser, "setSource");
    DepotraOpenDialog dialog(&helper, window.get(), false);
    dialog.show();
    auto* gallery = dialog.GetGallery();
    ChooseProject(gallery, "House Project");
    ASSERT_TRUE(ShowsTiles(gallery, {"Notes", "Plans"}));

    const std::string unexpected = Tarsis::UI::ConstructMessage(Tarsis::ErrorCode::Unexpected).text;
    // The first value is well formed but names a project that does not exist; the other two end
    // before their JSON is complete. All three must lead to the same message.
    for (const char* change : {R"({"selectedAccount": {"id": "/Studio/"}, "selectedProject": {"id": "/Nope/"}})",
                               R"({"selectedAccount": {"id": 3})", "{"}) {
        // Clears the message of the round before, which has the same text and would otherwise
        // satisfy the wait at once.
        gallery->DisplayMessage({});
        gallery->OnAccountProjectChanged(change);
        EXPECT_TRUE(WaitFor([&] { return MessageText(gallery).toStdString() == unexpected; })) << change;
        // The view is disabled while a request is under way, so a refusal must not leave it that
        // way.
        EXPECT_TRUE(gallery->isEnabled());
    }

    MouseClick(gallery, "document.querySelector('.velmo__docs_link')");
    // The link leads to the configured address with "/projects" added, while the gallery stays on
    // its own page.
    EXPECT_TRUE(WaitFor([&] { return browser.source() == QUrl("https://docs.example/projects"); }));
    EXPECT_EQ(Evaluate(gallery, "location.href"), "qrc:/html/galleryDialog.html");
    // The handler refers to a local object, so it has to be removed before the test ends.
    QDesktopServices::unsetUrlHandler("https");

    // Nor can the page be reloaded from its menu, whose texts are translated.
    QTest::mouseClick(gallery->focusProxy(), Qt::RightButton, {}, QPoint(400, 400));
    // The page reports the right click back before the menu opens, so the popup has to be waited
    // for.
    ASSERT_TRUE(WaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << action->text();
        // Found by its action and not by its text, since the text is translated.
        if (action == gallery->page()->action(QWebEnginePage::Reload))
            EXPECT_FALSE(action->isEnabled());
    }
    EXPECT_TRUE(texts.contains(QTr("Debug"))) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains(gallery->page()->action(QWebEnginePage::Reload)->text()));
    menu->close();
}

TEST_F(GalleryPages, SavesUnderANameThatAFolderCanHold) {
    DepotraSaveDialog dialog(&helper, window.get(), "Untitled", false);
    dialog.show();
    auto* gallery = dialog.GetGallery();
    ChooseProject(gallery, "House Project");
    ASSERT_TRUE(ShowsTiles(gallery, {"Notes", "Plans"}));
    EXPECT_EQ(Evaluate(gallery, "document.querySelector('.velmo__file_name').value"), "Untitled");
    Click(gallery, ".velmo__tile_name", "Plans");
    ASSERT_TRUE(WaitFor([&] { return TileNames(gallery).contains("House.vmd"); }));

    // Thirty tiles at first, the rest once the user scrolls to the end.
    const QString many = "(() => { const files = []; for (let i = 0; i < 31; ++i) files.push({id: 'f' + i,"
                         "name: 'Plan ' + i + '.vmd', fileExtension: 'vmd', lastModified: i});"
                         "DepotraDocsComponentJSAPI.setItems(JSON.stringify({foldersList: [], filesList: files}),"
                         "'[]', '{\"upload\": true}'); })()";
    // Calls the page directly, past the helper, which still has Plans as its folder. That is why
    // the refresh below brings House.vmd back.
    Evaluate(gallery, many);
    EXPECT_EQ(TileNames(gallery).size(), 30);
    // Newest first by default: of the dates 0 to 30, the last file has the greatest.
    EXPECT_EQ(TileNames(gallery).front(), "Plan 30.vmd");
    Evaluate(gallery, "(() => { const b = document.querySelector('.velmo__gallery_body'); b.scrollTop = b.scrollHeight;"
                      "b.dispatchEvent(new Event('scroll')); })()");
    EXPECT_TRUE(WaitFor([&] { return TileNames(gallery).size() == 31; }));
    // Refreshing lists the folder again.
    Evaluate(gallery, "document.querySelector('.velmo__refresh').click()");
    ASSERT_TRUE(WaitFor([&] { return TileNames(gallery).contains("House.vmd"); }));

    // A file's name without its extension is offered.
    Click(gallery, ".velmo__tile_name", "House.vmd");
    EXPECT_EQ(Evaluate(gallery, "document.querySelector('.velmo__file_name').value"), "House");
    // A value set by script fires no input event, so the event is sent by hand to make the page
    // check the name. The script returns whether the save button is disabled.
    const QString type = "(() => { const f = document.querySelector('.velmo__file_name'); f.value = %1;"
                         "f.dispatchEvent(new Event('input')); return document.querySelector('.velmo__save').disabled;"
                         "})()";
    EXPECT_TRUE(Evaluate(gallery, type.arg(Literal("a<b"))).toBool());
    EXPECT_EQ(Evaluate(gallery, "document.querySelector('.velmo__invalid_name').textContent"),
              "One or more of the following invalid characters is being used: < > : \" / | ? * ` \\");
    EXPECT_FALSE(Evaluate(gallery, type.arg(Literal("House 2"))).toBool());
    // The page's checks do not stand alone.
    dialog.GetGallery()->OnSaveClicked("../x");
    // The slash makes the component refuse the name, so the default stays although the page's
    // field says "House 2".
    EXPECT_EQ(dialog.GetFileName(), "Untitled");

    Evaluate(gallery, "document.querySelector('.velmo__save').click()");
    ASSERT_TRUE(WaitFor([&] { return dialog.isHidden(); }));
    // Being hidden is not enough, as a cancelled dialog is hidden too; the result tells them
    // apart.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetFileName(), "House 2");
}

TEST_F(GalleryPages, ListsEachFolderOnceAndReopensThePickerWithTheMouse) {
    // The fixture has made requests of its own, among them a listing of Plans, so counting starts
    // after them.
    const size_t before = server.GetRequests().size();
    DepotraOpenDialog dialog(&helper, window.get(), false);
    dialog.show();
    auto* gallery = dialog.GetGallery();
    // A fatal failure in OpenPlans returns from the helper alone; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(OpenPlans(gallery));
    // Waits for the helper to finish, so that a second listing under way would be in the log.
    ASSERT_TRUE(WaitFor([&] { return !helper.IsBusy(); }));
    const std::vector<std::string> requests = RequestsAfter(before);
    EXPECT_EQ(Count(requests, "PROPFIND /Studio/House%20Project/ "), 1u);
    EXPECT_EQ(Count(requests, "PROPFIND /Studio/House%20Project/Plans/ "), 1u);

    // The button shows the chosen project now; a click on its text opens the list, which stays open.
    MouseClick(gallery, "document.querySelector('.velmo__picker_label')");
    ASSERT_TRUE(WaitForScript(gallery, "document.querySelector('.velmo__picker_list').style.display !== 'none'"));
    MouseClick(gallery, "Array.from(document.querySelectorAll('.velmo__picker_project')).find(p => "
                        "p.textContent === 'Empty Project')");
    const std::string empty = Tarsis::UI::ConstructMessage(Tarsis::ErrorCode::ProjectTopLevel).text;
    EXPECT_TRUE(WaitFor([&] { return MessageText(gallery).toStdString() == empty; }));
    // Choosing a project closes the list again.
    EXPECT_EQ(Evaluate(gallery, "document.querySelector('.velmo__picker_list').style.display"), "none");
}

TEST_F(GalleryPages, AfterARefusedRenewalNothingIsListedWithTheExpiredToken) {
    OAuthMockServer accounts;
    QSettings settings;
    settings.setValue("Services/Accounts", QString::fromStdString(accounts.GetUrl()));
    settings.setValue("Services/AccountsKey", "velmo-tests");
    // Keeps a new sign-in from opening a real browser.
    SignInManager::SetPageOpener([](const QUrl&) { return false; });
    SignInManager* manager = SignInManager::Instance();
    // The manager is shut down before the stored session is replaced, and started again below so
    // that it reads the new one.
    manager->Uninitialize();
    const std::string sessions = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before Initialize runs. The expiry lies one second in the past, which makes the token due
    // for renewal.
    std::ofstream(sessions + "/signin/Production.json") << nlohmann::json{
        {"accessToken", kToken},
        {"refreshToken", "revoked"},
        {"expiry", std::time(nullptr) - 1}}.dump();
    manager->Initialize();
    // An expired session still counts as signed in; it ends when the renewal is refused.
    ASSERT_TRUE(manager->IsLoggedIn());

    const size_t before = server.GetRequests().size();
    {
        DepotraOpenDialog dialog(&helper, window.get(), false);
        dialog.show();
        // Both conditions are needed: the user is signed out, and the helper has no request left
        // that could still go out.
        EXPECT_TRUE(WaitFor([&] { return !manager->IsLoggedIn() && !helper.IsBusy(); }));
    }
    // The marker listing carries the token itself, but RequestsAfter takes it off the result.
    for (const std::string& request : RequestsAfter(before))
        EXPECT_EQ(request.find(kToken), std::string::npos) << request;
    SignInManager::SetPageOpener([](const QUrl&) { return false; });
}

TEST_F(GalleryPages, AVeiledFileStaysShutAndAFailedDownloadLeavesTheFilesAtHand) {
    DepotraOpenDialog dialog(&helper, window.get(), false);
    dialog.show();
    auto* gallery = dialog.GetGallery();
    ASSERT_NO_FATAL_FAILURE(OpenPlans(gallery));

    // As the service lists a file with an empty privilege set, and one that is gone by the time it is chosen.
    Tarsis::FolderContents listing;
    // Real records changed in place: the first loses its permissions, the third gets a name and a
    // path that the server does not have, and the second stays usable for the end of the test.
    listing.files = {files.at("House.vmd"), files.at("Late.vmd"), files.at("Broken.vmd")};
    listing.files[0].permissions = {false, false, false, false, false};
    listing.files[2].name = "Gone.vmd";
    listing.files[2].storageId = "/Studio/House%20Project/Plans/Gone.vmd";
    // Handed over as if the helper had answered; the server's folder is not changed.
    gallery->ReceivedFolderContent(listing);
    ASSERT_TRUE(ShowsTiles(gallery, {"Gone.vmd", "House.vmd", "Late.vmd"}));
    EXPECT_TRUE(Evaluate(gallery, TileWithName("House.vmd") + ".querySelector('.velmo__tile_veil') !== null").toBool());

    const size_t before = server.GetRequests().size();
    // The veiled file is clicked first. Once the failure of the second click shows, the first has
    // been dealt with too, so the count of zero below means something.
    MouseClick(gallery, TileWithName("House.vmd"));
    MouseClick(gallery, TileWithName("Gone.vmd"));
    const std::string failed = Tarsis::UI::ConstructMessage(Tarsis::ErrorCode::DownloadFailed).text;
    ASSERT_TRUE(WaitFor([&] { return MessageText(gallery).toStdString() == failed; }));
    EXPECT_TRUE(dialog.isVisible());
    const std::vector<std::string> requests = RequestsAfter(before);
    EXPECT_EQ(Count(requests, "GET /Studio/House%20Project/Plans/House.vmd "), 0u);
    EXPECT_EQ(Count(requests, "GET /Studio/House%20Project/Plans/Gone.vmd "), 1u);

    // The tiles are still there to choose another.
    EXPECT_TRUE(Evaluate(gallery, TileWithName("Late.vmd") + ".offsetParent !== null").toBool());
    MouseClick(gallery, TileWithName("Late.vmd"));
    ASSERT_TRUE(WaitFor([&] { return dialog.isHidden(); }));
    EXPECT_TRUE(GetCurrentFileName().ends_with("/Late.vmd")) << GetCurrentFileName();
}

TEST_F(GalleryPages, SavesIntoAProjectWithoutFolders) {
    DepotraSaveDialog dialog(&helper, window.get(), "Untitled", false);
    dialog.show();
    auto* gallery = dialog.GetGallery();
    ChooseProject(gallery, "Empty Project");
    const std::string empty = Tarsis::UI::ConstructMessage(Tarsis::ErrorCode::ProjectTopLevel).text;
    // The message explains the empty listing, yet saving stays possible, as the next step checks.
    EXPECT_TRUE(WaitFor([&] { return MessageText(gallery).toStdString() == empty; }));
    ASSERT_TRUE(WaitForScript(gallery, "!document.querySelector('.velmo__save').disabled"));
    Evaluate(gallery, "document.querySelector('.velmo__save').click()");
    ASSERT_TRUE(WaitFor([&] { return dialog.isHidden(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The dialog returns a name alone; the folder is what the helper still holds after closing,
    // here the project's root, and it must allow an upload.
    EXPECT_TRUE(helper.IsAtProjectRoot());
    const auto folder = helper.GetCurrentFolder().lock();
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->GetFolderInfo().permissions.upload);
}

TEST_F(GalleryPages, MissingPicturesAreAskedForSideBySide) {
    const size_t before = server.GetRequests().size();
    CreateThumbnailWorkerThread worker;
    // The receiver lives in the test's thread, so Qt runs the handler here whichever thread emits
    // the signal, and `done` needs no lock.
    QObject receiver;
    std::vector<std::string> done;
    QObject::connect(&worker, &CreateThumbnailWorkerThread::ThumbnailRequestedSignal, &receiver,
                     [&](const Tarsis::FileInfo& file) { done.push_back(file.name); });
    worker.start();
    for (const char* name : {"Late.vmd", "Broken.vmd", "Notes.txt"})
        worker.Enqueue(files.at(name));
    ASSERT_TRUE(WaitFor([&] { return done.size() == 3; }));
    // Stopped and waited for, so that the thread has ended before the worker is destroyed and the
    // log is read.
    worker.Stop();
    worker.wait();

    // None has a picture, so each is asked for as often as the service may be; no file waits for another's turns.
    std::map<std::string, int> asked;
    // Position in the log of the last first attempt, and below it that of the earliest second
    // attempt.
    int lastFirst = -1;
    int firstSecond = -1;
    const std::vector<std::string> requests = RequestsAfter(before);
    for (int i = 0; i < static_cast<int>(requests.size()); ++i) {
        if (!requests[i].starts_with("HEAD /previews/"))
            continue;
        // The search starts behind "HEAD ", so the key is the method and the path up to the next
        // space, and attempts for one file count together.
        const int attempt = ++asked[requests[i].substr(0, requests[i].find(' ', 5))];
        if (attempt == 1)
            lastFirst = i;
        else if (attempt == 2 && firstSecond < 0)
            firstSecond = i;
    }
    ASSERT_EQ(asked.size(), 3u);
    for (const auto& [request, count] : asked)
        EXPECT_EQ(count, CreateThumbnailWorkerThread::kAttempts) << request;
    // A log of A1 B1 C1 A2 gives 2 and 3 and passes. With A1 A2 B1 the last first attempt comes
    // after a second one, which means that B had to wait for A.
    EXPECT_LT(lastFirst, firstSecond);
}
