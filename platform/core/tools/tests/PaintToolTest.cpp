/*
 * Drives the paint tool through simulated clicks and reads the result back from the model. The
 * first test follows one material around a loop: painted on a face, picked up again by the
 * eyedropper, painted on a second face, then undone there. The second removes the active material
 * and expects the tool to give way to selection. Both make their material in the sketch library
 * before they start the tool.
 */
#include "core/tools/PaintTool.h"
#include "core/materials/SketchMaterials.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Materials.h"
#include "gryph/Objects.h"
#include "testing/ToolFixture.h"

using namespace Velmo;
using namespace User;

namespace {

class PaintToolTest : public ToolFixture {
protected:
    static MaterialID Make(const std::string& name) {
        Materials::MaterialData data;
        data.name = name;
        return MaterialProvider::CreateMaterial(kSketchLibrary, data);
    }

    /// The material of the face of the box in whose plane the point lies.
    static MaterialID MaterialOfFaceAt(Gryph::ObjectID body, const Point3d& point) {
        Gryph::ObjectIDs faces;
        EXPECT_TRUE(
            Gryph::APIGetObjectsByTypeReadOnly(EditContext::Current().history, body, Gryph::nObjectType::Face, faces));
        // A plane has no bounds, so the first face whose plane holds the point wins. Pass a point
        // inside a face: one on an edge lies in two planes.
        for (const Gryph::ObjectID face : faces)
            if (EditContext::Current().FacePlane(face).contains(point)) {
                MaterialID material = kNoMaterial;
                EXPECT_TRUE(Gryph::APIGetObjectMaterialReadOnly(EditContext::Current().history, face, material));
                return material;
            }
        ADD_FAILURE() << "no face there";
        return kNoMaterial;
    }
};

TEST_F(PaintToolTest, AClickPaintsTheFaceAndTheEyedropperTakesItsMaterialBack) {
    const Gryph::ObjectID box = AddBox();
    const MaterialID brick = Make("Brick");
    ToolUI::Paintbrush(brick, false, false);
    MaterialID shown = kNoMaterial;
    EXPECT_TRUE(Tools::GetPaintToolMaterial(shown));
    EXPECT_EQ(shown, brick);

    Click({5, 5, 10});
    EXPECT_EQ(MaterialOfFaceAt(box, {5, 5, 10}), brick);
    EXPECT_EQ(MaterialOfFaceAt(box, {5, 0, 5}), kNoMaterial) << "only the face clicked";
    EXPECT_TRUE(SketchMaterials::IsMaterialUsed(brick));

    // The log is created before the eyedropper starts, so its count covers the pick below.
    MessageLog log;
    ToolUI::Paintbrush(kNoMaterial, false, true);
    EXPECT_EQ(Tools::GetActiveToolSubType(), ToolType::Eyedropper);
    // While the eyedropper is active there is no paint material to report; the pick brings it
    // back.
    EXPECT_FALSE(Tools::GetPaintToolMaterial(shown));
    Click({5, 5, 10});
    EXPECT_EQ(log.Count(kMaterialPicked), 1);
    EXPECT_EQ(Tools::GetActiveToolType(), ToolType::Paint);
    EXPECT_EQ(Tools::GetActiveToolSubType(), ToolType::None);
    EXPECT_TRUE(Tools::GetPaintToolMaterial(shown));
    EXPECT_EQ(shown, brick);

    // Painting a second face shows that the picked material is really in use, and gives the undo a
    // step of its own to take back while the first face stays painted.
    Click({5, 0, 5});
    EXPECT_EQ(MaterialOfFaceAt(box, {5, 0, 5}), brick);
    UndoManagement::Undo();
    EXPECT_EQ(MaterialOfFaceAt(box, {5, 0, 5}), kNoMaterial);
    EXPECT_EQ(MaterialOfFaceAt(box, {5, 5, 10}), brick);
}

TEST_F(PaintToolTest, DeletingTheMaterialEndsTheTool) {
    AddBox();
    const MaterialID brick = Make("Brick");
    ToolUI::Paintbrush(brick, false, false);
    MaterialProvider::DeleteMaterials(kSketchLibrary, {brick});
    EXPECT_EQ(Tools::GetActiveToolType(), ToolType::Selection);
}

} // namespace
