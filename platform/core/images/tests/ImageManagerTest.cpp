/*
 * Checks the image stack through its public functions: moving rows, dragging an opacity, embedding
 * pictures across a save and reopen, and writing lost scratch pictures again. The fixture draws
 * small PNG files and imports them into one history, and the tests then look at names, paths,
 * bytes, notifications and undo states.
 */
#include "core/images/ImageManager.h"

#include "core/document/Model.h"
#include "core/layers/Layers.h"
#include "core/system/FileSystem.h"
#include "core/undo/UndoManagement.h"
#include "testing/CoreFixture.h"

#include <QFile>
#include <QImage>
#include <gmock/gmock.h>

using namespace Velmo;
using namespace Velmo::ImageManager;

namespace {

class ImageManagerTest : public CoreFixture {
protected:
    ObjectID Import(const std::string& name) {
        QImage picture(4, 2, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(QString::fromStdString(TempPath(name + ".png")));
        return ImportImage(root, TempPath(name + ".png"), 40, 20, false);
    }

    // With one-letter names the stack reads as one string, top image first, such as "abcd".
    std::string TopFirst() const {
        std::string names;
        for (const auto& [id, image] : GetAllImages(root, SortOrder::TopFirst))
            names += image.name;
        return names;
    }

    const HistoryID root = Model::GetHistoryID();
};

TEST_F(ImageManagerTest, APositionCountsVisibleRows) {
    // Each import lands on top, so the order d, c, b, a gives abcd.
    const ObjectID d = Import("d"), c = Import("c");
    Import("b");
    const ObjectID a = Import("a");
    // The 9 and the -5 run past the ends and stop there. With -1, a goes before b, where it
    // already is.
    const std::tuple<ObjectID, int, const char*> cases[] = {{d, 2, "adbc"},  {d, 9, "dabc"},  {a, -2, "bacd"},
                                                            {a, -5, "bcda"}, {a, -1, "abcd"}, {a, 0, "abcd"}};
    for (const auto& [image, rowsUp, expected] : cases) {
        EXPECT_TRUE(SetImagePosition(root, image, rowsUp));
        EXPECT_EQ(TopFirst(), expected);
        // A move that changes nothing adds no undo step, so an undo after it would take back an
        // import instead.
        if (TopFirst() != "abcd")
            UndoManagement::Undo();
    }
    Layers::AddLayer(root, "hidden", false);
    Layers::AssignLayerToObjects("hidden", {{{root, c}}});
    // With c hidden the rows are a, b, d, so one row up puts d before b. Counting all four images
    // would give abdc.
    SetImagePosition(root, d, 1);
    EXPECT_EQ(TopFirst(), "adbc");
}

TEST_F(ImageManagerTest, ADragOfTheOpacityIsOneState) {
    const ObjectID image = Import("a");
    // Created after the import, so only the opacity calls are counted.
    MessageLog log;
    SetImageAlpha(root, image, 0.75F, false);
    SetImageAlpha(root, image, 0.5F, false);
    EXPECT_EQ(GetImageData({root, image}).alpha, 0.5F);
    SetImageAlpha(root, image, 0.5F, true);
    // An opacity of 2 is refused, adds no state and leaves 0.5 in place.
    EXPECT_FALSE(SetImageAlpha(root, image, 2, true));
    EXPECT_EQ(log.Count(kUndoManagerStateAdded), 1);
    EXPECT_EQ(GetImageData({root, image}).alpha, 0.5F);
    // One undo passes over both drag values, straight back to 1.
    UndoManagement::Undo();
    EXPECT_EQ(GetImageData({root, image}).alpha, 1);
}

TEST_F(ImageManagerTest, PicturesAreEmbedded) {
    const ObjectID image = Import("plan");
    const ImageData before = GetImageData({root, image});
    // With the source file deleted, the bytes read after reopening can only come from the saved
    // document.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(before.filePath)));
    ASSERT_TRUE(SaveFile(TempPath("a.vmd")) && OpenFile(TempPath("a.vmd")));
    const ImageData after = GetImageData({root, image});
    EXPECT_EQ(after.name, "plan");
    EXPECT_FALSE(after.bytes.empty());
    EXPECT_TRUE(after.bytes == before.bytes);

    // A picture that cannot be placed says why.
    const std::pair<std::string, std::string> failures[] = {
        {TempPath("a.vmd"),
         "Unable to import the image a.vmd.\nThe file is damaged, or is no picture that Velmo reads."},
        {TempPath("gone.png"), "Unable to import the image gone.png.\nThe file does not exist."},
        {TempPath("folder.png"), "Unable to import the image folder.png.\nThat is a folder, not a file."},
    };
    // The folder has a picture's extension, so the message must come from what is on disk and not
    // from the name.
    FileSystem::CreateDirectories(TempPath("folder.png"));
    for (const auto& [path, message] : failures) {
        // Cleared each time, so that the check sees the message of this import alone.
        notifications.clear();
        EXPECT_EQ(ImportImage(root, path, 1, 1, false), Gryph::INVALID_ID);
        EXPECT_THAT(notifications, testing::ElementsAre(message));
    }
}

TEST_F(ImageManagerTest, APictureFromAnEarlierRunsScratchFolderIsReadableFromThisRuns) {
    const ObjectID plan = Import("plan");
    const Gryph::SharedArray<char> bytes = GetImageData({root, plan}).bytes;
    // No file is ever written at this path, so it stands for a scratch picture that is gone.
    const std::string gone = FileSystem::GetTemporaryFolder() + "gone-download/satellite.png";
    ASSERT_NE(AddImage(root, {.name = "Site", .filePath = gone, .bytes = bytes, .isSiteImage = true}),
              Gryph::INVALID_ID);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(TempPath("plan.png"))));
    ASSERT_TRUE(SaveFile(TempPath("site.vmd")) && OpenFile(TempPath("site.vmd")));
    // The first pass writes the file, and the second finds it through the map. The site image is
    // at index 0 because it was added last.
    for (int ask = 0; ask < 2; ++ask) {
        const std::string path = GetAllImages(root, SortOrder::TopFirst).at(0).second.filePath;
        EXPECT_TRUE(path.starts_with(FileSystem::GetTemporaryFolder())) << path;
        EXPECT_EQ(FileSystem::GetFileName(path), "satellite.png");
        const auto written = FileSystem::ReadFile(path);
        ASSERT_TRUE(written);
        EXPECT_TRUE(std::ranges::equal(*written, bytes));
    }
    EXPECT_EQ(GetImageData({root, plan}).filePath, TempPath("plan.png")) << "a user's picture keeps where it came from";
    // Writing the copy must leave the document unmodified.
    EXPECT_FALSE(Model::IsModified());
}

} // namespace
