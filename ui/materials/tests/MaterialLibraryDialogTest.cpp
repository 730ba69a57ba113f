/*
 * Checks the dialog in two ways: by handing JSON straight to its import method, and by driving the
 * real web page with scripts while a loopback server plays the online library. The fixture writes
 * the server's address to the settings before a dialog is built, so the page loads its lists,
 * images and materials from canned answers. The server also records what it was asked for, which
 * lets a test check traffic it cannot see on screen. Page, server and dialog answer in their own
 * time, so most steps wait for a condition before the next one. Results are read from the sketch's
 * material list and the balloon messages.
 */
#include "ui/materials/module/MaterialLibraryDialog.h"
#include "core/materials/MaterialProvider.h"
#include "core/undo/UndoManagement.h"
#include "testing/LoopbackServer.h"
#include "testing/WindowFixture.h"

#include <QBuffer>
#include <QWebEngineView>

using namespace Velmo;
using testing::HasSubstr;
using testing::Pair;
using testing::UnorderedElementsAre;
using Reply = LoopbackServer::Reply;

namespace {

// Encodes a 4 by 4 picture of one colour as PNG and then as Base64, the form in which the
// library's JSON carries images. The buffer writes into the byte array, so the array is declared
// first and outlives it.
std::string PngBase64(QColor colour) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
}

// The reverse of PngBase64, giving the vector type that stored textures and maps have, so that a
// test can compare them byte for byte.
std::vector<char> Bytes(const std::string& base64) {
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(base64));
    return {bytes.begin(), bytes.end()};
}

/// A library material with all that the dialog reads.
json Walnut() {
    return {
        {"_id", "timber-2"},
        {"cat", "timber"},
        {"name", "Walnut"},
        {"family", "Timber"},
        {"color", {0.5, 1, 0.25, 1}},
        {"scale", {2, 3}},
        {"tm", {{"uri", "timber-2/texture.png"}, {"data", PngBase64(Qt::darkYellow)}}},
        {"bm", {{"uri", "timber-2/bump.png"}, {"data", PngBase64(Qt::gray)}}},
        {"ci", {{"uri", "timber-2/cutout.png"}, {"data", PngBase64(Qt::white)}}},
        {"r0", 1},
        {"r90", 0.5},
        {"g", 0.25},
    };
}

// Tests take the last entry as the newest material and compare whole lists, so the order matters
// as well as the content.
std::vector<MaterialID> AllMaterials() {
    return MaterialProvider::GetMaterials(kSketchLibrary);
}

// A failed read is reported but does not stop the test; the caller then gets default data.
Materials::MaterialData Stored(MaterialID id) {
    Materials::MaterialData data;
    EXPECT_TRUE(MaterialProvider::GetMaterialData(kSketchLibrary, id, data));
    return data;
}

/// Three sheets, each longer than the list shows: Oak comes first, Walnut in the last.
json TimberSheets() {
    json sheets = json::array();
    for (int sheet = 0; sheet < 3; ++sheet) {
        json materials = json::array();
        for (int index = 0; index < 40; ++index) {
            // Numbering starts at 3 because timber-1 and timber-2 are kept for Oak and Walnut. The
            // last entry, sheet 2 and index 39, would be 3 + 80 + 39, timber-122.
            const std::string id = "timber-" + std::to_string(3 + sheet * 40 + index);
            // Pictures lie ten to a row, 90 apart: index 39 is column 9 of row 3, so x is 810 and
            // y is 270.
            materials.push_back({{"_id", id},
                                 {"box", {{"x", index % 10 * 90}, {"y", index / 10 * 90}}},
                                 {"desc", {{"eng", "Plank " + id}}}});
        }
        sheets.push_back({{"materials", materials}});
    }
    sheets[0]["materials"][0] = {{"_id", "timber-1"}, {"box", {{"x", 0}, {"y", 0}}}, {"desc", {{"eng", "Oak"}}}};
    // Replaces the very last entry and keeps the box computed for it, so Walnut can be reached
    // only once all three sheets are listed.
    sheets[2]["materials"][39] = {
        {"_id", "timber-2"}, {"box", {{"x", 810}, {"y", 270}}}, {"desc", {{"eng", "Walnut"}}}};
    return {{"_id", "timber"}, {"sheets", sheets}};
}

/// The library: two categories of one sheet each, and a search that finds one material.
class Library {
public:
    // Returns a copy made under the lock, so the caller can go through it while further requests
    // are being recorded.
    std::vector<std::string> Requests() const {
        const std::lock_guard lock(mutex);
        return requests;
    }

    // Compares the whole path with its query, so escapes such as %20 must be written just as the
    // page sends them.
    bool Requested(const std::string& path) const {
        const std::vector<std::string> seen = Requests();
        return std::find(seen.begin(), seen.end(), path) != seen.end();
    }

    // Any value but 200 makes the download of Walnut fall through to the final 500. It is atomic
    // because a test changes it while the server may be answering.
    std::atomic<int> fullMaterialStatus = 200;

private:
    // The first matching path wins, and a path that matches nothing gets status 500, so a request
    // that was not foreseen shows up as a failed download.
    std::optional<Reply> Answer(const std::string& path) const {
        // The lambda hides the type of the same name, hence ::json in its parameter. The
        // Access-Control header lets a page of another origin read the answer.
        const auto json = [](const ::json& value) {
            return Reply{200, value.dump(), "Content-Type: application/json\r\nAccess-Control-Allow-Origin: *\r\n"};
        };
        if (path == "/api/categories")
            return json({{{"_id", "timber"}, {"name", "Timber"}}, {{"_id", "metal"}, {"name", "Metal"}}});
        if (path == "/api/sheet/meta/timber")
            return json(TimberSheets());
        if (path == "/api/sheet/meta/metal")
            return json({{"_id", "metal"},
                         {"sheets",
                          {{{"materials",
                             {{{"_id", "metal-1"}, {"box", {{"x", 0}, {"y", 0}}}, {"desc", {{"eng", "<b>Steel</b>"}}}},
                              {{"_id", "metal-2"}, {"box", {{"x", 90}, {"y", 0}}}, {"desc", {{"eng", "Zinc"}}}}}}}}}});
        if (path.starts_with("/api/sheet/image/"))
            return Reply{200, QByteArray::fromBase64(QByteArray::fromStdString(PngBase64(Qt::darkGray))).toStdString(),
                         "Content-Type: image/png\r\n"};
        if (path == "/api/search/?search=zi%20nc")
            return json({{{"_id", "metal-2"}, {"cat", "metal"}, {"desc", {{"eng", "Zinc"}}}}});
        if (path == "/api/previewList?list=metal-2")
            return json({{{"_id", "metal-2"}, {"data", PngBase64(Qt::lightGray)}}});
        if (path == "/api/material-full/timber-2" && fullMaterialStatus == 200)
            return json(Walnut());
        if (path == "/api/material-full/metal-2")
            return json({{"_id", "metal-2"}, {"cat", "metal"}, {"name", "Zinc"}, {"scale", {1, 1}}});
        // The preview page tells the library what it was asked to show.
        if (path == "/demo/material")
            return Reply{200, R"(<script>addEventListener("message", e => fetch("/demo/seen?" +
                                   encodeURIComponent(e.data)));</script>)",
                         "Content-Type: text/html\r\n"};
        // What the preview page was asked to show is already in the recorded path, so its report
        // needs no more than an empty 204.
        return Reply{path.starts_with("/demo/seen") ? 204 : 500};
    }

    mutable std::mutex mutex;
    std::vector<std::string> requests;

public:
    // Declared last, so the lock, the list and the status exist before the first request can
    // arrive and outlive the server. The path is the text between the first two spaces: "GET
    // /api/categories HTTP/1.1" gives start 4 and length 15.
    LoopbackServer server{[this](const std::string& request) {
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        {
            // The path is recorded before the answer is made, so whoever sees the effect of an
            // answer also finds its request. The lock ends with this block.
            const std::lock_guard lock(mutex);
            requests.push_back(path);
        }
        return Answer(path);
    }};
};

// Gives each test its own library. The member is constructed before the constructor's body runs,
// so the server's address is known when it is written to the settings.
class MaterialLibraryDialogTest : public WindowFixture {
protected:
    MaterialLibraryDialogTest() {
        QSettings().setValue("Services/MaterialLibrary", QString::fromStdString(library.server.GetUrl()));
    }

    /// A shown dialog whose page has connected to it.
    std::unique_ptr<MaterialLibraryDialog> Open() {
        auto dialog = std::make_unique<MaterialLibraryDialog>(window.get());
        dialog->show();
        // A shown dialog is not ready yet: scripts and clicks that need the web channel work only
        // after the page has got its dialog object.
        EXPECT_TRUE(WaitFor([&] { return Evaluate(*dialog, "typeof libraryPage.dialog") == "object"; }));
        return dialog;
    }

    // Runs a script in the page and waits for its value as text, so a count compares as "40". The
    // callback shares ownership of the result, because it may still come after the wait has given
    // up and this function has returned. A timeout gives an empty string.
    static QString Evaluate(MaterialLibraryDialog& dialog, const QString& script) {
        auto result = std::make_shared<std::optional<QVariant>>();
        dialog.findChild<QWebEngineView*>()->page()->runJavaScript(
            script, [result](const QVariant& value) { *result = value; });
        return WaitFor([&] { return result->has_value(); }) ? (*result)->toString() : QString();
    }

    static QString SelectedName(MaterialLibraryDialog& dialog) {
        return Evaluate(dialog, "document.querySelector('.Selected .Name')?.textContent ?? ''");
    }

    static QPushButton* ImportButton(MaterialLibraryDialog& dialog) {
        return dialog.findChild<QPushButton*>("PrimaryActionButton");
    }

    Library library;
};

} // namespace

TEST_F(MaterialLibraryDialogTest, AMaterialIsCreatedInOneUndoStepWithTheLibrarysValues) {
    auto dialog = std::make_unique<MaterialLibraryDialog>(window.get());
    // Takes the name "Walnut" beforehand, which forces the import to find another one.
    MaterialProvider::CreateMaterial(kSketchLibrary, [] {
        Materials::MaterialData taken;
        taken.name = "Walnut";
        return taken;
    }());
    const std::vector<MaterialID> before = AllMaterials();

    ASSERT_TRUE(dialog->ImportMaterial(Walnut()));
    const std::vector<MaterialID> after = AllMaterials();
    ASSERT_EQ(after.size(), before.size() + 1);
    const Materials::MaterialData data = Stored(after.back());
    // The name was taken: the sketch's name is new, the parameter keeps the library's.
    EXPECT_NE(data.name, "Walnut");
    EXPECT_THAT(data.name, HasSubstr("Walnut"));
    // Numbers are stored as text with six decimals, so the library's 0.5 for r90 becomes
    // "0.500000".
    EXPECT_THAT(data.parameters, UnorderedElementsAre(Pair("advancedMaterialType", "corvane"), Pair("family", "Timber"),
                                                      Pair("name", "Walnut"), Pair("r0", "1.000000"),
                                                      Pair("r90", "0.500000"), Pair("g", "0.250000")));
    // Channels are scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and is stored as 127,
    // 0.25 gives 63.75 and is stored as 63.
    EXPECT_EQ(data.color, (Gryph::Color{127, 255, 63, 255}));
    EXPECT_EQ(data.scale, (Gryph::Vector2d{2, 3}));
    EXPECT_EQ(data.texture, Bytes(Walnut()["tm"]["data"]));
    ASSERT_EQ(data.maps.size(), 2u);
    EXPECT_EQ(data.maps[0].first, "normalMap");
    EXPECT_EQ(data.maps[0].second, Bytes(Walnut()["bm"]["data"]));
    EXPECT_EQ(data.maps[1].first, "opacityMap");
    EXPECT_EQ(data.maps[1].second, Bytes(Walnut()["ci"]["data"]));

    // A single undo must take back the material with its texture, maps and parameters, leaving
    // just the one that was there before.
    UndoManagement::Undo();
    EXPECT_EQ(AllMaterials(), before);
}

TEST_F(MaterialLibraryDialogTest, WhatCannotBeImportedCreatesNothing) {
    MaterialLibraryDialog dialog(window.get());
    const auto with = [](const char* key, json value) {
        json material = Walnut();
        material[key] = std::move(value);
        return material;
    };
    // One unusable map does not fail the import: the material is created with the cutout as its
    // single map.
    json bumpAsText = with("bm", "timber-2/bump.png");
    ASSERT_TRUE(dialog.ImportMaterial(bumpAsText));
    EXPECT_EQ(Stored(AllMaterials().back()).maps.size(), 1u) << "a bump map that is no object is no bump map";

    // Taken after the import that succeeded, so the comparison at the end covers the refused ones
    // alone.
    const std::vector<MaterialID> before = AllMaterials();
    json noId = Walnut();
    noId.erase("_id");
    // Shown first, so that the check below proves that a refused import closes the dialog too.
    dialog.show();
    EXPECT_FALSE(dialog.ImportMaterial(noId));
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_FALSE(dialog.ImportMaterial(json::array({Walnut()})));

    EXPECT_FALSE(dialog.ImportMaterial(with("scale", {0, 3})));
    EXPECT_FALSE(dialog.ImportMaterial(with("scale", {2, -1})));
    EXPECT_THAT(BalloonTexts(), HasSubstr("Cannot import material with zero scale."));
    // Each of these spoils one field of an otherwise good material: text for a number, a colour
    // channel above 1, a number for the name, and image data that cannot be decoded.
    for (json unreadable : {with("r0", "shiny"), with("color", {2, 0, 0, 1}), with("name", 7),
                            with("bm", {{"uri", "b.png"}, {"data", "not Base64!"}})}) {
        EXPECT_FALSE(dialog.ImportMaterial(unreadable)) << unreadable.dump();
    }
    // The text breaks off after the colon and does not parse. The page's entry point has to turn
    // that into a balloon, not let an exception out.
    dialog.finishImport("{\"_id\": ", "timber", "timber-2");
    EXPECT_THAT(BalloonTexts(), HasSubstr("The material from the library could not be imported."));
    EXPECT_EQ(AllMaterials(), before);
}

TEST_F(MaterialLibraryDialogTest, ThePageImportsTheChosenMaterialAndTheNextDialogOpensOnIt) {
    auto dialog = Open();
    // Without a previous choice the page opens on the first timber.
    ASSERT_TRUE(WaitFor([&] { return SelectedName(*dialog) == "Oak"; }));
    EXPECT_TRUE(ImportButton(*dialog)->isEnabled());
    EXPECT_TRUE(library.Requested("/api/sheet/image/timber/0"));
    ASSERT_TRUE(WaitFor([&] {
        // The echoed message, with its escapes resolved, is
        // {"messageType":"load","name":"timber-1"}: the preview was told to load Oak.
        return library.Requested("/demo/seen?%7B%22messageType%22%3A%22load%22%2C%22name%22%3A"
                                 "%22timber-1%22%7D");
    }));

    // The markup in a name is shown as text.
    Evaluate(*dialog, "document.querySelector('#Categories li:nth-child(2)').click()");
    ASSERT_TRUE(
        WaitFor([&] { return Evaluate(*dialog, "document.querySelector('.Name')?.textContent") == "<b>Steel</b>"; }));
    EXPECT_FALSE(ImportButton(*dialog)->isEnabled());
    EXPECT_EQ(Evaluate(*dialog, "document.querySelectorAll('#List b').length"), "0");

    // A category comes a sheet at a time, as the list is scrolled to its end.
    const auto entries = [&] { return Evaluate(*dialog, "document.querySelectorAll('.Material').length"); };
    Evaluate(*dialog, "document.querySelectorAll('#Categories li')[0].click()");
    ASSERT_TRUE(WaitFor([&] {
        return entries() == "40" && Evaluate(*dialog, "document.querySelector('.Name').textContent") == "Oak";
    }));
    for (const char* count : {"80", "120"}) {
        // Stops 4 pixels short of the end, so being near the end must be enough to fetch the next
        // sheet. The count goes from 40 to 80 to 120.
        Evaluate(*dialog, "List.scrollTop = List.scrollHeight - List.clientHeight - 4");
        ASSERT_TRUE(WaitFor([&] { return entries() == count; })) << entries().toStdString();
    }
    EXPECT_TRUE(library.Requested("/api/sheet/image/timber/2"));
    Evaluate(*dialog, "[...document.querySelectorAll('.Material')].pop().click()");
    ASSERT_EQ(SelectedName(*dialog), "Walnut");
    ASSERT_TRUE(ImportButton(*dialog)->isEnabled());
    const std::vector<MaterialID> before = AllMaterials();
    dialog->resize(1400, 760);
    const QRect geometry = dialog->geometry();
    ImportButton(*dialog)->click();
    EXPECT_TRUE(dialog->isHidden());
    // The dialog is hidden at once, but the material appears only after the page has fetched it,
    // so the dialog object must live through this wait.
    ASSERT_TRUE(WaitFor([&] { return AllMaterials().size() == before.size() + 1; }));
    EXPECT_EQ(Stored(AllMaterials().back()).name, "Walnut");

    // The next dialog has the same place and size, and the page opens on the material that was imported.
    auto next = Open();
    EXPECT_EQ(next->geometry(), geometry);
    ASSERT_TRUE(WaitFor([&] { return SelectedName(*next) == "Walnut"; }));
    // Walnut is in the third sheet, so the page has to list all 120 entries to select it.
    EXPECT_EQ(Evaluate(*next, "document.querySelectorAll('.Material').length"), "120");
    UndoManagement::Undo();
    EXPECT_EQ(AllMaterials(), before);
}

TEST_F(MaterialLibraryDialogTest, ASearchListsWhatItFindsAndAFailedDownloadImportsNothing) {
    auto dialog = Open();
    ASSERT_TRUE(WaitFor([&] { return SelectedName(*dialog) == "Oak"; }));
    // Setting a field's value from a script raises no input event, so the event is sent by hand to
    // start the search.
    Evaluate(*dialog, "Search.value = 'nothing'; Search.dispatchEvent(new Event('input'))");
    ASSERT_TRUE(
        WaitFor([&] { return Evaluate(*dialog, "document.getElementById('Message')?.textContent") == "No Results"; }));
    EXPECT_FALSE(ImportButton(*dialog)->isEnabled());
    Evaluate(*dialog, "Search.value = 'zi nc'; Search.dispatchEvent(new Event('input'))");
    ASSERT_TRUE(WaitFor([&] { return Evaluate(*dialog, "document.querySelector('.Name')?.textContent") == "Zinc"; }));
    EXPECT_EQ(Evaluate(*dialog, "Header.textContent"), "Search Results");
    ASSERT_TRUE(WaitFor([&] {
        return Evaluate(*dialog, "document.querySelector('.Thumbnail').style.backgroundImage").contains("data:image");
    }));

    library.fullMaterialStatus = 500;
    // Walnut is not among the search results, so the page's own function selects it. Its download
    // is the one that now fails.
    Evaluate(*dialog, "libraryPage.select('timber-2', 'timber')");
    const std::vector<MaterialID> before = AllMaterials();
    ImportButton(*dialog)->click();
    ASSERT_TRUE(WaitFor([&] { return BalloonTexts().find("Import Error") != std::string::npos; }));
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(AllMaterials(), before);
}

TEST_F(MaterialLibraryDialogTest, WithoutTheLibraryThePageSaysSoAndCancelImportsNothing) {
    // Takes back what the fixture's constructor stored, before the dialog is built.
    QSettings().remove("Services/MaterialLibrary");
    auto dialog = std::make_unique<MaterialLibraryDialog>(window.get());
    dialog->show();
    EXPECT_THAT(BalloonTexts(), HasSubstr("Services/MaterialLibrary"));
    ASSERT_TRUE(WaitFor([&] { return Evaluate(*dialog, "Categories.textContent") == "Error"; }));
    EXPECT_FALSE(ImportButton(*dialog)->isEnabled());
    const std::vector<MaterialID> before = AllMaterials();
    dialog->findChild<QPushButton*>("MaterialImportCancelButton")->click();
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(AllMaterials(), before);
}
