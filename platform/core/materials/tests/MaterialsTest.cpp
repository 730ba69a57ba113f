/*
 * Tests the sketch's materials through the public functions: storage in a file, names and order,
 * deletion, painting, the live look, the hash and the preview pictures. The helpers build the same
 * values on each call, so a test can compare what the model returns with a fresh Brick(). Several
 * tests also count messages or call Undo to check how many steps a change took.
 */
#include "gryph/Materials.h"
#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/materials/MaterialProvider.h"
#include "core/materials/SketchMaterials.h"
#include "core/selection/Selection.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Objects.h"
#include "testing/CoreFixture.h"
#include "testing/Massing.h"

#include <QBuffer>
#include <QImage>

#include <gmock/gmock.h>

using namespace Velmo;
using namespace Velmo::MaterialProvider;
using namespace Massing;
using testing::ElementsAre;

namespace {

// Returns encoded PNG bytes rather than pixels, the form in which materials carry their images.
std::vector<char> Png(QColor color, int width = 8, int height = 8) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

// Fills the colour, texture, scale, parameters and maps. The key "vendorKey" and a map whose bytes
// are no image are there to show that such content is kept as it is.
Materials::MaterialData Brick() {
    Materials::MaterialData data({180, 90, 60, 255}, Png(Qt::red, 16, 8), {2.5, 1.25}, true);
    data.name = "Brick";
    data.parameters = {{"g", "0.250000"}, {"vendorKey", "kept as it is"}};
    data.maps = {{"normalMap", Png(Qt::gray)}, {"someOtherMap", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a'}}};
    return data;
}

// Everything but the name keeps its default, including the white colour that a later test expects
// back after an undo.
Materials::MaterialData Named(const std::string& name) {
    Materials::MaterialData data;
    data.name = name;
    return data;
}

class MaterialsTest : public CoreFixture {};

TEST_F(MaterialsTest, AMaterialComesBackWithEverythingItCarriedAfterSavingAndOpening) {
    const MaterialID brick = CreateMaterial(kSketchLibrary, Brick());
    Materials::MaterialData stored;
    ASSERT_TRUE(GetMaterialData(kSketchLibrary, brick, stored));
    EXPECT_EQ(stored, Brick());

    const std::string path = TempPath("bricks.vmd");
    ASSERT_TRUE(SaveFile(path));
    ASSERT_TRUE(NewFile(true));
    // The list must be empty here, or the material found after opening could be a leftover instead
    // of one read from the file.
    EXPECT_TRUE(GetMaterials(kSketchLibrary).empty());
    ASSERT_TRUE(OpenFile(path));
    ASSERT_EQ(GetMaterials(kSketchLibrary).size(), 1U);
    Materials::MaterialData reopened;
    // The id is taken from the list again, since the one from before saving need not hold in the
    // reopened model.
    ASSERT_TRUE(GetMaterialData(kSketchLibrary, GetMaterials(kSketchLibrary).front(), reopened));
    EXPECT_EQ(reopened, Brick());
}

TEST_F(MaterialsTest, NamesStayUniqueAndEveryChangeIsOneUndoStep) {
    const MaterialID a = CreateMaterial(kSketchLibrary, Named("Oak"));
    const MaterialID b = CreateMaterial(kSketchLibrary, Named("Oak"));
    // A blank name is replaced by a generated one, here with the number 3 for the third material.
    const MaterialID c = CreateMaterial(kSketchLibrary, Named(" "));
    EXPECT_EQ(GetMaterialName(kSketchLibrary, b), "Oak 2");
    EXPECT_EQ(GetMaterialName(kSketchLibrary, c), "Material 3");
    std::string message;
    // The name belongs to b, so a may not take it, while b may keep its own, as the check two
    // lines below shows.
    EXPECT_FALSE(IsValidMaterialName(kSketchLibrary, a, "Oak 2", message));
    EXPECT_FALSE(message.empty());
    EXPECT_TRUE(IsValidMaterialName(kSketchLibrary, b, "Oak 2", message));

    // A taken name keeps the material's own; the rest of the change is made.
    Materials::MaterialData renamed = Named("Oak");
    renamed.color = {1, 2, 3, 255};
    EXPECT_TRUE(SetMaterialData(kSketchLibrary, b, renamed));
    EXPECT_EQ(GetMaterialName(kSketchLibrary, b), "Oak 2");

    // Moving a to index 2 turns [a, b, c] into [b, c, a]. Index 3 is out of range for three
    // materials, so the next call returns false and adds no undo step.
    EXPECT_TRUE(SketchMaterials::ChangeMaterialOrder(a, 2));
    EXPECT_FALSE(SketchMaterials::ChangeMaterialOrder(a, 3));
    EXPECT_THAT(GetMaterials(kSketchLibrary), ElementsAre(b, c, a));
    // Takes back the reordering alone. The second Undo then reaches the SetMaterialData call and
    // returns b to white, which proves that each change was one step.
    UndoManagement::Undo();
    EXPECT_THAT(GetMaterials(kSketchLibrary), ElementsAre(a, b, c));
    UndoManagement::Undo();
    Materials::MaterialData data;
    GetMaterialData(kSketchLibrary, b, data);
    EXPECT_EQ(data.color, (Gryph::Color{255, 255, 255, 255}));
}

TEST_F(MaterialsTest, DeletingUnusedMaterialsIsUndoneAsOne) {
    const Path box = Box();
    const MaterialID used = CreateMaterial(kSketchLibrary, Named("Used"));
    const MaterialID spare = CreateMaterial(kSketchLibrary, Named("Spare"));
    const MaterialID other = CreateMaterial(kSketchLibrary, Named("Other"));
    ASSERT_TRUE(SketchMaterials::AssignMaterialToObjects(used, {box}, Gryph::Transf3d::kIdentity));
    EXPECT_TRUE(SketchMaterials::IsMaterialUsed(used));
    EXPECT_FALSE(SketchMaterials::IsMaterialUsed(spare));

    // Created after the setup, so that it counts only what the deletion sends.
    MessageLog log;
    // Two materials go in one call, giving one message and one undo step; kNoMaterial in the list
    // does no harm. The undo also brings both back to their old places.
    DeleteMaterials(kSketchLibrary, {spare, other, kNoMaterial});
    EXPECT_THAT(GetMaterials(kSketchLibrary), ElementsAre(used));
    EXPECT_EQ(log.Count(kMaterialManagerChanged), 1);
    UndoManagement::Undo();
    EXPECT_THAT(GetMaterials(kSketchLibrary), ElementsAre(used, spare, other));
    EXPECT_EQ(GetMaterialName(kSketchLibrary, other), "Other");
}

TEST_F(MaterialsTest, PaintingABodyPaintsItsFacesAndTheSelectionReportsThem) {
    const Path box = Box();
    const MaterialID brick = CreateMaterial(kSketchLibrary, Brick());
    const MaterialID oak = CreateMaterial(kSketchLibrary, Named("Oak"));
    ASSERT_TRUE(SketchMaterials::AssignMaterialToObjects(brick, {box}, Gryph::Transf3d::kIdentity));
    Gryph::ObjectIDs faces;
    EXPECT_TRUE(Gryph::APIGetObjectsByTypeReadOnly(Model::GetHistoryID(), box.GetFinalObjectID(),
                                                   Gryph::nObjectType::Face, faces));
    const Path face{{Model::GetHistoryID(), faces.at(0)}};
    // Repaints one face of the brick box, so the body now wears two materials and the face only
    // oak.
    ASSERT_TRUE(SketchMaterials::AssignMaterialToObjects(oak, {face}, Gryph::Transf3d::kIdentity));

    // Starts with an id that no object wears, to show that the query replaces the set instead of
    // adding to it.
    std::set<MaterialID> found = {12345};
    SketchMaterials::GetMaterialIDsFromObjects({box}, found);
    EXPECT_EQ(found, (std::set<MaterialID>{brick, oak}));
    SketchMaterials::GetMaterialIDsFromObjects({face}, found);
    EXPECT_EQ(found, std::set<MaterialID>{oak});
    // The body's other faces are brick, so the single oak face is the whole result, given as a
    // path to the face and not to the box.
    EXPECT_EQ(SketchMaterials::GetAllObjectsUsingMaterials({oak}), Gryph::GroupInstancePaths{face});

    Selection::SetSelections({face});
    // INVALID_ID takes the paint off the selected face. Brick remains in use on the other faces,
    // so the query below has to read the face itself to find nothing.
    EXPECT_TRUE(ApplyMaterialToSelection({Model::GetHistoryID(), Gryph::INVALID_ID}, false));
    SketchMaterials::GetMaterialIDsFromObjects({face}, found);
    EXPECT_TRUE(found.empty());
    // An id that is neither INVALID_ID nor a material of the sketch is refused.
    EXPECT_FALSE(SketchMaterials::AssignMaterialToObjects(987654, {box}, Gryph::Transf3d::kIdentity));
}

TEST_F(MaterialsTest, TheLiveLookLeavesTheModelAloneAndTheHashIgnoresTheName) {
    const MaterialID brick = CreateMaterial(kSketchLibrary, Brick());
    const Gryph::Color blue{0, 0, 255, 255};
    const float gloss = 0.9f;
    // Begins after the material is created, so the undo step of the creation is not counted; the
    // live edit must add none.
    MessageLog log;
    SketchMaterials::UpdateMaterialFromParameters(brick, &blue, &gloss, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr);
    EXPECT_TRUE(SketchMaterials::IsMaterialLive(brick));
    Materials::MaterialData stored;
    GetMaterialData(kSketchLibrary, brick, stored);
    // The blue colour and the gloss of 0.9 went only to the view, so the model still returns the
    // brick unchanged.
    EXPECT_EQ(stored, Brick());
    EXPECT_EQ(log.Count(kUndoManagerStateAdded), 0);
    SketchMaterials::UpdateMaterialFromData(brick);
    EXPECT_FALSE(SketchMaterials::IsMaterialLive(brick));

    Materials::MaterialData renamed = Brick();
    renamed.name = "Brick (modified)";
    EXPECT_EQ(SketchMaterials::HashValueForMaterialData(renamed), SketchMaterials::HashValueForMaterialData(Brick()));
    // The last parameter is "vendorKey", which is hashed as text; changing its value must change
    // the hash, unlike changing the name.
    renamed.parameters.back().second = "changed";
    EXPECT_NE(SketchMaterials::HashValueForMaterialData(renamed), SketchMaterials::HashValueForMaterialData(Brick()));
}

TEST_F(MaterialsTest, APreviewIsAPictureOfTheMaterialsColourAndTexture) {
    Materials::MaterialData green = Named("Green");
    green.color = {0, 200, 0, 255};
    // The base colour is white, so a blue centre can come only from the texture.
    Materials::MaterialData textured({255, 255, 255, 255}, Png(Qt::blue), {1, 1}, true);
    for (const auto& [data, expectGreen] : {std::pair(green, true), std::pair(textured, false)}) {
        std::vector<char> png;
        ASSERT_TRUE(GetMaterialPreviewImage(kSketchLibrary, CreateMaterial(kSketchLibrary, data), png));
        QImage image;
        ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size())));
        EXPECT_EQ(image.size(), QSize(Materials::kPreviewSize, Materials::kPreviewSize));
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        // The green material must have more green than blue at the centre, and the blue texture
        // the reverse.
        EXPECT_EQ(centre.green() > centre.blue(), expectGreen) << centre.name().toStdString();
        // White would have a red of 255, so this rules out a blank picture and a texture that was
        // not drawn.
        EXPECT_LT(centre.red(), 100);
    }
    std::vector<char> none;
    EXPECT_FALSE(GetMaterialPreviewImage(kSketchLibrary, 424242, none));
}

} // namespace
