/*
 * Tests the sample listing, the copying of a sample, family names and the import of files as
 * groups. The listing is checked both on the installed samples and on a temporary folder that the
 * tests fill through SaveBox. Failures are checked by their return value together with the
 * notifications that the fixture has collected.
 */
#include "core/content/ContentSamples.h"

#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/properties/FamilyInformation.h"
#include "core/tools/ToolManager.h"
#include "gryph/Groups.h"
#include "gryph/model/Model.h"
#include "testing/ToolFixture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <gmock/gmock.h>

#include <fstream>

using namespace Velmo;
using namespace User;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;

namespace {

class ContentTest : public ToolFixture {
protected:
    // Equal colours give equal bytes, so a test can compare a listed preview with a fresh picture.
    static std::vector<char> MakePng(Qt::GlobalColor colour) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        QBuffer buffer;
        image.save(&buffer, "PNG");
        return {buffer.data().begin(), buffer.data().end()};
    }

    /// A sketch of one box, which stands for the type of a family when it is given one.
    std::string SaveBox(const std::string& name, const Point3d& max, const std::string& reference = {},
                        const std::string& type = {}) {
        // Starts from a new sketch, so that the file holds this box alone, and leaves another new
        // one behind for the test.
        NewFile(true);
        AddBox({0, 0, 0}, max);
        EXPECT_TRUE(SetArdelFamilyInformation(
            Model::GetHistoryID(), {.familyCategory = "Furniture", .familyReference = reference, .familyType = type}));
        EXPECT_TRUE(SaveFile(TempPath(name), SaveOptions::All, [] { return MakePng(Qt::red); }));
        NewFile(true);
        return TempPath(name);
    }

    // Looks at the root history only, so instances nested inside groups are not counted.
    static Gryph::ObjectIDs Instances() { return Gryph::CurrentModel().Root().AllOfType(Gryph::nObjectType::Instance); }
};

TEST_F(ContentTest, TheShippedSamplesHavePreviewsAndOneFamilyOfTwoTypes) {
    const std::vector<ContentDataWithoutVMD> samples = GetAppDefaultContentsWithoutVMD();
    ASSERT_GE(samples.size(), 12u);
    std::set<std::string> uuids;
    std::vector<std::string> doorTypes;
    for (const ContentDataWithoutVMD& sample : samples) {
        SCOPED_TRACE(sample.path);
        QImage preview;
        EXPECT_TRUE(preview.loadFromData(reinterpret_cast<const uchar*>(sample.preview.data()),
                                         static_cast<int>(sample.preview.size()), "PNG"));
        // The insertion reports false for an id that an earlier sample already had.
        EXPECT_TRUE(uuids.insert(sample.uuid).second);
        // Checks both directions: a family sample must be called "Door.vmd", and no other sample
        // may be.
        EXPECT_EQ(sample.isFamily, sample.fileName == "Door.vmd");
        if (sample.isFamily)
            doorTypes.push_back(sample.typeName);
    }
    // The order is that of the sample files' names, not one of the types.
    EXPECT_THAT(doorTypes, ElementsAre("Double", "Single"));

    // A copy is imported under the sample's own name, as one of its family.
    const ContentDataWithoutVMD& door = *std::ranges::find(samples, "Double", &ContentDataWithoutVMD::typeName);
    // The file is named by the id, so the group's name "Door" below cannot have come from the
    // path.
    const std::string copy = TempPath(door.uuid + ".vmd");
    ASSERT_TRUE(WriteAppDefaultContentToFile(door.uuid, copy));
    const Gryph::HistoryID group = ImportToGroup("vmd", copy);
    EXPECT_EQ(Model::GetGroupHistoryName(group), "Door");
    EXPECT_EQ(GetArdelFamilyInformation(group).familyType, "Double");
    EXPECT_GT(Measure().volume, 0);
    EXPECT_TRUE(notifications.empty());
}

TEST_F(ContentTest, AFolderIsListedFromTheFamilyRecordsAndThumbnails) {
    // Saved in the order b, a, so that the sorted result differs from the order of saving. The two
    // references use different separators and must still give the same "Window.arf".
    SaveBox("b window.vmd", {4, 1, 5}, R"(C:\Families\Window.arf)", "Narrow");
    SaveBox("a window.vmd", {8, 1, 5}, "Families/Window.arf", "Wide");
    SaveBox("chair.vmd", {2, 2, 3});
    // An unreadable sample stays in the list under its own file name, with an empty preview; only
    // the extension decides what is left out.
    std::ofstream(TempPath("damaged.vmd")) << "not an archive";
    std::ofstream(TempPath("notes.txt")) << "not a sample";

    // QDir drops a trailing separator, so the listing is also shown to work on a folder given
    // without one.
    const std::string folder = QDir(QString::fromStdString(TempPath(""))).path().toStdString();
    const std::vector<ContentDataWithoutVMD> samples = ContentSamples::ListFolder(folder);
    using Sample = ContentDataWithoutVMD;
    EXPECT_THAT(samples, ElementsAre(Field(&Sample::fileName, "Window.arf"), Field(&Sample::fileName, "Window.arf"),
                                     Field(&Sample::fileName, "chair.vmd"), Field(&Sample::fileName, "damaged.vmd")));
    EXPECT_EQ(samples[0].typeName, "Wide");
    EXPECT_EQ(samples[1].typeName, "Narrow");
    EXPECT_TRUE(samples[0].isFamily);
    EXPECT_FALSE(samples[2].isFamily);
    EXPECT_EQ(samples[2].category, "Furniture");
    EXPECT_EQ(samples[2].preview, MakePng(Qt::red));
    EXPECT_TRUE(samples[3].preview.empty());
    // Both have the file name "Window.arf", so the ids must come from the files on disk.
    EXPECT_NE(samples[0].uuid, samples[1].uuid);
    EXPECT_EQ(ContentSamples::ListFolder(folder)[0].uuid, samples[0].uuid);
    EXPECT_TRUE(ContentSamples::ListFolder(TempPath("missing")).empty());
}

TEST_F(ContentTest, TheFamilyNameIsTheFileNameOfTheReferenceUpToItsFirstDot) {
    // The third case mixes separators and has two dots: "Door.2.vmd" follows the last separator,
    // and the name ends at the first dot.
    const std::pair<std::string, std::string> cases[] = {
        {R"(C:\Families\Door.arf)", "Door"},
        {"Families/Door.vmd", "Door"},
        {"a/b\\Door.2.vmd", "Door"},
        {"Door", "Door"},
        {"", ""},
        {"Families/", ""},
    };
    for (const auto& [reference, name] : cases)
        EXPECT_EQ(GetFamilyBaseName(reference), name) << reference;
}

TEST_F(ContentTest, ASampleThatCannotBeWrittenIsRefusedWithAReason) {
    EXPECT_FALSE(WriteAppDefaultContentToFile("no such sample", TempPath("a.vmd")));
    // With no installed samples, at() throws and the test fails, where [] would be undefined.
    const std::string uuid = GetAppDefaultContentsWithoutVMD().at(0).uuid;
    EXPECT_FALSE(WriteAppDefaultContentToFile(uuid, TempPath("missing/a.vmd")));
    // Exactly one notification for each refused call, in the order of the calls.
    EXPECT_THAT(notifications, ElementsAre(HasSubstr("missing"), HasSubstr("Unable to write")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(TempPath("a.vmd"))));
}

TEST_F(ContentTest, AnImportedGroupFollowsThePointerUntilTheNextImport) {
    const std::string box = SaveBox("box.vmd", {2, 2, 2});
    const Gryph::HistoryID first = ImportToGroup("vmd", box);
    const Gryph::HistoryID second = ImportToGroup("vmd", box);
    // Importing the same file twice makes two definitions rather than two instances of one.
    EXPECT_NE(first, second);
    EXPECT_EQ(ToolManager::Instance().GetActiveTool().GetType(), ToolType::AddAsset);
    Click({20, 10, 0});
    // The second box, of size 2, was placed at {20, 10, 0}, so the far corner is {22, 12, 2}.
    EXPECT_TRUE(IsNear(Bounds(), {{0, 0, 0}, {22, 12, 2}})) << "The first stays at the origin";
    EXPECT_EQ(Instances().size(), 2u);

    // The path says what the file is, whatever the caller names.
    std::ofstream(TempPath("triangle.obj")) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    EXPECT_NE(ImportToGroup("vmd", TempPath("triangle.obj")), Gryph::INVALID_ID);
    EXPECT_TRUE(notifications.empty());
    // This test never writes "notes.obj", so the import fails, with a single notification.
    EXPECT_EQ(ImportToGroup("vmd", TempPath("notes.obj")), Gryph::INVALID_ID);
    EXPECT_EQ(notifications.size(), 1u);
    // Two boxes and the triangle; the failed import leaves no instance behind.
    EXPECT_EQ(Instances().size(), 3u);
}

} // namespace
