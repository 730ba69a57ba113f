#include "core/files/Files.h"

#include "core/files/ZipArchive.h"
#include "core/groupedit/GroupEdit.h"
#include "core/layers/Layers.h"
#include "core/selection/Selection.h"
#include "core/system/FileSystem.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Materials.h"
#include "gryph/model/Model.h"
#include "testing/ModelFixture.h"

#include <QBuffer>
#include <QImage>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <random>

using namespace Velmo;
using Gryph::nObjectType;
using Gryph::Transf3d;
using testing::HasSubstr;

class FilesTest : public ModelFixture {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(TempPath(name), std::ios::binary) << bytes;
        return TempPath(name);
    }

    static Gryph::ObjectIDs All(nObjectType type) { return Gryph::CurrentModel().Root().AllOfType(type); }

    static std::vector<char> MakePng() {
        QImage image(30, 15, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer;
        image.save(&buffer, "PNG");
        return {buffer.data().begin(), buffer.data().end()};
    }

    /// Neither opening nor importing the file may change the sketch.
    void ExpectRefused(const std::string& path, const std::string& reason) {
        SCOPED_TRACE(path);
        const double volume = Volume();
        MessageLog log;
        notifications.clear();
        EXPECT_FALSE(OpenFile(path));
        EXPECT_FALSE(ImportFile(path));
        EXPECT_THAT(notifications, testing::ElementsAre(HasSubstr(reason), HasSubstr(reason)));
        EXPECT_THAT(log.names, testing::IsEmpty());
        EXPECT_EQ(Volume(), volume);
    }

    const std::string sketch = TempPath("sketch.vmd");
};

TEST_F(FilesTest, ASketchComesBackWithItsIdsUnitAndThumbnail) {
    const Gryph::ObjectID cube = AddCube(2);
    Model::SetObjectName(root, cube, "Küche");
    Model::SetUnitTypeCurrent(UnitType::MetricCentimeter);
    ASSERT_TRUE(SaveFile(sketch, SaveOptions::All, MakePng(), false));
    EXPECT_TRUE(Model::IsModified());
    NewFile(true);
    EXPECT_EQ(Model::GetUnitTypeCurrent(), UnitType::ImperialFeetInches);

    MessageLog log;
    ASSERT_TRUE(OpenFile(sketch));
    EXPECT_EQ(Model::GetObjectName(root, cube), "Küche");
    EXPECT_EQ(Model::GetUnitTypeCurrent(), UnitType::MetricCentimeter);
    EXPECT_FALSE(Model::IsModified());
    EXPECT_FALSE(UndoManagement::CanUndo());
    EXPECT_EQ(GetCurrentFileName(), sketch);
    EXPECT_EQ(LoadPreviewImage(sketch), MakePng());
    EXPECT_EQ(log.Count(kModelChanged), 2);
    EXPECT_EQ(log.Count(kLoadComplete), 1);
    EXPECT_EQ(log.names.back(), "kOpenFileComplete");
}

TEST_F(FilesTest, SavedWithHistoryUndoAndRedoWorkAfterReopening) {
    AddCube(3, 10, AddGroup({AddCube(2)}).history);
    UndoManagement::SetStateName(UndoManagement::GetCurrentState(root), "Grouped");
    UndoManagement::Undo();
    ASSERT_TRUE(SaveFile(sketch, SaveOptions::AllWithHistory));
    ASSERT_TRUE(OpenFile(sketch));
    EXPECT_EQ(UndoManagement::GetStateData(UndoManagement::GetCurrentState(root)).name, "Grouped");
    EXPECT_TRUE(UndoManagement::Redo());
    EXPECT_EQ(Volume(), 35);
    while (UndoManagement::Undo()) {
    }
    EXPECT_EQ(Volume(), 0);
}

TEST_F(FilesTest, EachScopeWritesItsPartInEachFormat) {
    const Group group = AddGroup({}, Transf3d::translation({100, 0, 0}));
    const Gryph::ObjectID selected = AddCube(1, 0, group.history);
    const Gryph::ObjectID hidden = AddCube(2, 5, group.history);
    AddCube(3, -10);
    Layers::AddLayer(root, "Hidden", false);
    ASSERT_TRUE(Layers::AssignLayerToObjects("Hidden", {{group.instance, {group.history, hidden}}}));
    GroupEdit::SetInContextEditingPath({group.instance});
    EXPECT_FALSE(SaveFile(sketch, SaveOptions::SelectedOnly));
    Selection::SetSelections({GroupEdit::GetPathInContext(selected)});

    const std::tuple<SaveOptions, double, double> scopes[] = {{SaveOptions::All, 36, 107},
                                                              {SaveOptions::VisibleOnly, 28, 101},
                                                              {SaveOptions::SelectedOnly, 1, 1},
                                                              {SaveOptions::SelectedInWorld, 1, 101}};
    std::map<std::string, std::pair<double, double>> expected;
    for (const auto& [scope, volume, right] : scopes)
        for (const char* extension : {".vmd", ".vmdf", ".gryph", ".OBJ", ".stl"}) {
            const std::string path = TempPath(std::to_string(static_cast<int>(scope)) + extension);
            ASSERT_TRUE(SaveFile(path, scope)) << notifications.back();
            expected[path] = {volume, right};
        }
    for (const auto& [path, values] : expected) {
        ASSERT_TRUE(OpenFile(path)) << notifications.back();
        EXPECT_EQ(std::pair(Volume(), Bounds().max.x), values) << path;
    }
}

TEST_F(FilesTest, ObjKeepsMaterialsTheSketchsUnitAndOutwardFacesUnderAMirror) {
    Model::SetUnitTypeCurrent(UnitType::ImperialInches);
    const Group mirrored = AddGroup({}, Transf3d::scaling({}, Gryph::Vector3d{-1, 1, 1}));
    AddCube(2, 0, mirrored.history);
    Gryph::ObjectID brick = 0;
    ASSERT_TRUE(Gryph::APICreateMaterial(root, {"Red\nbrick", {200, 10, 20, 128}}, {{MakePng(), "../x.png"}}, brick));
    ASSERT_TRUE(Gryph::APISetObjectsMaterial(root, {mirrored.instance.object}, brick));
    const std::string path = TempPath("my house.obj");
    ASSERT_TRUE(SaveFile(path));
    EXPECT_THAT(*FileSystem::ReadFile(path), HasSubstr("\nv -24 24 24\n"));

    ASSERT_TRUE(OpenFile(path));
    EXPECT_EQ(Volume(), 8);
    const Gryph::History& history = Gryph::CurrentModel().Root();
    ASSERT_EQ(All(nObjectType::Texture).size(), 1u);
    EXPECT_EQ(history.DataOf<Gryph::TextureData>(All(nObjectType::Texture)[0]).bytes.get(), MakePng());
    EXPECT_EQ(history.DataOf<Gryph::MaterialData>(All(nObjectType::Material)[0]).color,
              (Gryph::Color{200, 10, 20, 128}));

    const auto& mesh = history.DataOf<Gryph::MeshData>(All(nObjectType::Mesh)[0]);
    const auto corner = [&](int i) {
        const double* point = mesh.points.data() + 3 * mesh.triangles[i];
        return Gryph::Point3d{point[0], point[1], point[2]};
    };
    EXPECT_GT((corner(1) - corner(0)).cross(corner(2) - corner(0)).dot(corner(0) - Bounds().mid()), 0);
}

TEST_F(FilesTest, ObjFacesMayBeConcaveAndCountFromTheEnd) {
    ASSERT_TRUE(OpenFile(Write("l.obj", "v 2 1 0\r\nv 1 1 0\nv 1 2 0\nv 0 2 0\nv 0 0 0\nv 2 0 0 # last\n"
                                        "mtllib /dev/zero\nf -6 -5 -4 \\\n -3 -2 -1\nl 1 3\np 2")));
    Gryph::Measurement measurement;
    Gryph::APIMeasureReadOnly(root, All(nObjectType::Mesh).at(0), measurement);
    EXPECT_DOUBLE_EQ(measurement.area, 3);
    EXPECT_EQ(Gryph::CurrentModel().Root().Elements().size(), 3u);
}

TEST_F(FilesTest, AnImportIsOneStepAsAMergeAGroupOrAnImage) {
    AddCube(1);
    AddCube(2, 5);
    SaveFile(sketch);
    NewFile(true);

    ASSERT_TRUE(ImportFile(sketch));
    EXPECT_EQ(Selection::GetSelections().size(), 2u);
    const Gryph::HistoryID group = ImportToGroup("VMD", sketch);
    EXPECT_EQ(Model::GetGroupHistoryName(group), "sketch");
    EXPECT_EQ(Volume(), 18);
    const auto png = MakePng();
    ASSERT_TRUE(ImportFile(Write("plan.png", {png.begin(), png.end()})));
    EXPECT_EQ(All(nObjectType::Image).size(), 1u);
    EXPECT_EQ(UndoManagement::GetHistoryStates(root).size(), 3u);
}

TEST_F(FilesTest, BadFilesAreRefusedWithAReason) {
    AddCube(2);
    SaveFile(sketch);
    const Files::ZipReader good(sketch);
    const auto withEntry = [&](const std::string& name, const std::string& bytes) {
        std::vector<Files::ZipEntry> entries{{name, bytes}};
        for (const char* kept : {"manifest.json", "model.gryph"})
            if (kept != name)
                entries.push_back({kept, *good.Read(kept)});
        Files::WriteZip(TempPath("changed.vmd"), entries);
        return TempPath("changed.vmd");
    };
    ExpectRefused(withEntry("manifest.json", R"({"format": "velmo-sketch", "version": 2})"), "newer version");
    ExpectRefused(withEntry("areas/sketch.json", R"({"unit": 9, "curveFaceting": 6, "surfaceFaceting": 6})"),
                  "sketch.json");
    ExpectRefused(withEntry("areas/sketch.json", std::string(100000, '[') + std::string(100000, ']')), "sketch.json");
    ExpectRefused(withEntry("undo.json", R"([{"name": "", "description": "", "user": "", "time": 0,
        "changesGroups": false, "deltas": [[0, 5]]}])"),
                  "undo.json");
    ExpectRefused(withEntry("model.gryph", std::string(80 << 20, '\0')), "model.gryph");
    ExpectRefused(Write("cut.vmd", FileSystem::ReadFile(sketch)->substr(0, 300)), "damaged");
    ExpectRefused(TempPath("missing.vmd"), "does not exist");
    ExpectRefused(Write("a.txt", "text"), "type of file");
    ExpectRefused(Write("empty.obj", ""), "no geometry");
    ExpectRefused(Write("index.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n"), "Line 4");
    ExpectRefused(Write("nan.obj", "v 0 nan 0\n"), "Line 1");
    ExpectRefused(Write("huge.stl", std::string(80, ' ') + "\xff\xff\xff\xff"), "cut short");
    ExpectRefused(Write("cut.stl", "solid a\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"), "cut short");
}

TEST_F(FilesTest, ADamagedSketchNeverOpensAsAnotherModel) {
    AddCube(2);
    SaveFile(sketch, SaveOptions::AllWithHistory);
    const std::string bytes = *FileSystem::ReadFile(sketch);
    std::mt19937 random(1);
    for (int i = 0; i < 200; ++i) {
        std::string damaged = bytes;
        damaged[random() % bytes.size()] ^= static_cast<char>(1 << random() % 8);
        OpenFile(Write("damaged.vmd", damaged));
        ASSERT_EQ(Volume(), 8);
    }
}

TEST_F(FilesTest, ASaveThatFailsLeavesTheOldFileAndTheModifiedState) {
    const std::string old = Write("old.obj", "precious");
    EXPECT_FALSE(SaveFile(old));
    EXPECT_EQ(FileSystem::ReadFile(old), "precious");
    AddCube(1);
    EXPECT_FALSE(SaveFile(TempPath("no/folder.vmd"), SaveOptions::All, {}, true));
    EXPECT_TRUE(Model::IsModified());
    EXPECT_EQ(notifications.size(), 2u);
}

TEST_F(FilesTest, NewAsksBeforeItDiscardsChanges) {
    AddCube(1);
    EXPECT_FALSE(NewFile(false)); // Nobody is there to say yes.
    EXPECT_EQ(Volume(), 1);
    UI::SetNativeShowConfirmationDialog([](auto...) { return true; });
    EXPECT_TRUE(NewFile(false));
    EXPECT_EQ(Volume(), 0);
}

TEST_F(FilesTest, OtherProgramsFilesLoadOrAreRefusedWithAReason) {
    int loaded = 0;
    for (const char* folder : {"OBJ", "STL", "invalid"})
        for (const auto& file :
             std::filesystem::directory_iterator(std::string("/usr/share/assimp/models/") + folder)) {
            if (file.path().extension() != ".obj" && file.path().extension() != ".stl")
                continue;
            notifications.clear();
            const bool opened = OpenFile(file.path());
            EXPECT_EQ(notifications.size(), opened ? 0u : 1u) << file;
            loaded += opened;
        }
    EXPECT_GE(loaded, 25);
}
