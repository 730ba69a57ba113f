/*
 * Builds a small folder of materials on disk, links it as a sample directory and walks it as a
 * tree of nodes. A request for children returns at once and its answer comes later as a message,
 * so the tests go through Answers, which keeps the messages and runs the event loop until the
 * wanted one is there. Nodes are found by name from the root down, since a parent has to be loaded
 * before its children are known. Unreadable archives and a deleted folder cover the failures.
 */
#include "core/materials/SampleMaterials.h"
#include "core/files/ZipArchive.h"
#include "core/materials/MaterialProvider.h"
#include "core/materials/SampleMaterialsDirectories.h"
#include "testing/CoreFixture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <climits>
#include <map>

using namespace Velmo;
using namespace Velmo::SampleMaterials;

namespace {

// Encodes a 4 by 4 image in memory, so that the tests need no image files of their own. The bytes
// can go to a file or into an archive.
std::string Png(QColor color) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The size is passed along because PNG data contains zero bytes, and a plain C string would
    // end at the first one.
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

/// Collects the answers of the tree, and waits for them.
class Answers : public MessageListener {
public:
    // Both handlers store by node, so answers may arrive in any order and a later one for the same
    // node replaces the earlier.
    Answers() {
        On(kSampleMaterialsNodeLoaded, [this](const std::pair<SampleNode, std::vector<SampleNode>>& answer) {
            loaded[answer.first] = answer.second;
        });
        On(kSampleMaterialsNodeLoadFailed,
           [this](const std::pair<SampleNode, std::string>& answer) { failed[answer.first] = answer.second; });
    }

    // Runs the event loop by hand, because the answers are delivered through it and would not
    // arrive while the test merely slept. Loading and failing both end the wait, and after 5
    // seconds it gives up and returns false. An answer that is already stored ends it at once.
    bool WaitFor(SampleNode node) {
        QElapsedTimer timer;
        timer.start();
        while (!loaded.contains(node) && !failed.contains(node) && timer.elapsed() < 5000)
            QCoreApplication::processEvents();
        return loaded.contains(node) || failed.contains(node);
    }

    // The old answer is erased first, or the wait would end on it. No events are processed between
    // the request and the first check, so an entry found there could only come from a direct call.
    // If loading fails, the wait still ends and the result is an empty list.
    std::vector<SampleNode> Children(SampleNode node) {
        loaded.erase(node);
        GetChildrenNodes(node);
        EXPECT_FALSE(loaded.contains(node)) << "answered at once";
        EXPECT_TRUE(WaitFor(node));
        return loaded[node];
    }

    std::map<SampleNode, std::vector<SampleNode>> loaded;
    std::map<SampleNode, std::string> failed;
};

// Returns the first node with that name, or kNoSampleNode, which the tests can compare against.
SampleNode Named(const std::vector<SampleNode>& nodes, const std::string& name) {
    for (const SampleNode node : nodes)
        if (GetNodeName(node) == name)
            return node;
    return kNoSampleNode;
}

class SampleMaterialsTest : public CoreFixture {
protected:
    // The members are built before this body runs, so `answers` is already listening when the
    // directory is linked. The files are written before that too, so the tree finds them complete.
    SampleMaterialsTest() {
        // The last part of this path is the name under which the tests look up the linked folder.
        root = TempPath("Linked");
        QDir().mkpath(QString::fromStdString(root + "/Stone"));
        WriteFile(root + "/Plaster.png", Png(Qt::white));
        WriteFile(root + "/notes.txt", "not a material");
        // The texture and the normal map are named in material.json and stored beside it in the
        // same archive.
        Files::WriteZip(root + "/Stone/Granite.vmat",
                        {{"material.json", R"({"name": "Granite", "scale": [3, 1.5], "parameters": {"g": "0.4"},
                                                "texture": "t.png", "maps": {"normalMap": "b.png"}})"},
                         {"t.png", Png(Qt::darkGray)},
                         {"b.png", Png(Qt::gray)}});
        // The texture named here is not in the archive, and that is what makes this material
        // unreadable.
        Files::WriteZip(root + "/Stone/Broken.vmat", {{"material.json", R"({"texture": "missing.png"})"}});
        SetSampleMaterialsDirectories({root});
    }

    std::string root;
    Answers answers;
};

TEST_F(SampleMaterialsTest, TheTreeIsReadOnRequestAndAnswersLater) {
    const std::vector<SampleNode> top = answers.Children(GetRootNode());
    const SampleNode linked = Named(top, "Linked");
    ASSERT_NE(linked, kNoSampleNode);
    EXPECT_TRUE(IsContainerNode(linked));

    const std::vector<SampleNode> inside = answers.Children(linked);
    // The folder holds Stone, Plaster.png and notes.txt, and the first two become nodes. File
    // nodes are named without their extension, so Plaster.png is found as "Plaster".
    ASSERT_EQ(inside.size(), 2U) << "the text file is no material";
    const SampleNode stone = Named(inside, "Stone"), plaster = Named(inside, "Plaster");
    EXPECT_TRUE(IsContainerNode(stone));
    EXPECT_FALSE(IsContainerNode(plaster));
    EXPECT_EQ(GetParentNode(plaster), linked);
    EXPECT_EQ(GetNodeFromPath(root + "/Stone"), stone);
    EXPECT_EQ(GetPathFromMaterial(plaster), root + "/Plaster.png");
    for (const SampleNode node : inside)
        EXPECT_LE(node, static_cast<SampleNode>(INT_MAX));

    const std::vector<SampleNode> stones = answers.Children(stone);
    Materials::MaterialData granite;
    ASSERT_TRUE(GetMaterialData(Named(stones, "Granite"), granite));
    EXPECT_EQ(granite.scale, (Gryph::Vector2d{3, 1.5}));
    EXPECT_EQ(granite.parameters, (Materials::Parameters{{"g", "0.4"}}));
    EXPECT_FALSE(granite.texture.empty());
    ASSERT_EQ(granite.maps.size(), 1U);
    EXPECT_EQ(granite.maps.front().first, "normalMap");
    std::vector<std::uint8_t> preview;
    EXPECT_TRUE(GetMaterialPreview(Named(stones, "Granite"), preview));

    // A file that cannot be read is no material, and changes nothing.
    Materials::MaterialData untouched;
    untouched.name = "as it was";
    EXPECT_FALSE(GetMaterialData(Named(stones, "Broken"), untouched));
    EXPECT_EQ(untouched.name, "as it was");
    // `preview` still holds Granite's bytes at this point, so finding it empty shows that a failed
    // call clears it. GetMaterialData differs: it leaves its output as it was.
    EXPECT_FALSE(GetMaterialPreview(Named(stones, "Broken"), preview));
    EXPECT_TRUE(preview.empty());
}

TEST_F(SampleMaterialsTest, AFolderThatWentAwayIsReportedWhenReloaded) {
    const SampleNode linked = Named(answers.Children(GetRootNode()), "Linked");
    const SampleNode stone = Named(answers.Children(linked), "Stone");
    QDir(QString::fromStdString(root + "/Stone")).removeRecursively();
    // The children of `stone` were never requested, so no earlier answer can end the wait that
    // follows. The node itself stays valid although its folder is gone.
    Reload(stone);
    ASSERT_TRUE(answers.WaitFor(stone));
    EXPECT_FALSE(answers.failed[stone].empty());
    EXPECT_TRUE(IsValidNode(stone));
}

} // namespace
