/*
 * Works the materials panel, its editor, the sample browser and the texture placement dialog
 * through real clicks and keys, then reads the outcome from the sketch. Dialogs run while the call
 * that opened them waits, so a test registers its answer with ExpectDialog, ExpectFileDialog or
 * ExpectQuestion before the step that opens one. Settle follows steps whose effect on the panel
 * comes later. Rows are looked up by name for each click, since edits, filters and undo change the
 * list. Source 0 of the panel is the sketch itself, the later ones are sample collections.
 */
#include "core/commands/CommandNames.h"
#include "core/files/Files.h"
#include "core/files/ZipArchive.h"
#include "core/materials/MaterialProvider.h"
#include "core/materials/SampleMaterialsDirectories.h"
#include "core/materials/SketchMaterials.h"
#include "core/tools/Tools.h"
#include "gryph/Attributes.h"
#include "gryph/Materials.h"
#include "gryph/Objects.h"
#include "lingvel/L10nDictionary.h"
#include "ui/app/Language.h"
#include "ui/mainwindow/QToolButtonContextMenu.h"
#include "ui/materials/ImageChoiceButton.h"
#include "ui/materials/MaterialEditorDialog.h"
#include "ui/materials/MaterialListWidget.h"
#include "ui/materials/MaterialWidget.h"
#include "ui/materials/SampleMaterialsWidget.h"
#include "ui/materials/SetUVAttrsDialog.h"
#include "ui/panels/tests/PanelFixture.h"

#include <QTemporaryFile>

using namespace Velmo;
using testing::ElementsAre;

namespace {

// Columns of the list. A double click on the swatch opens the editor, one on the name opens a
// field to rename the material in place.
constexpr int kSwatch = 0, kName = 1;

// Width and height are free because the editor derives a material's proportions from its picture.
QByteArray Png(QColor colour, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

Materials::MaterialData Stored(MaterialID id) {
    Materials::MaterialData data;
    EXPECT_TRUE(MaterialProvider::GetMaterialData(kSketchLibrary, id, data));
    return data;
}

// Creates the material without going through the panel. Parameters are stored as the text given,
// so a test can plant values that the editor cannot read.
MaterialID Make(const std::string& name, std::vector<std::pair<std::string, std::string>> parameters = {}) {
    Materials::MaterialData data;
    data.name = name;
    data.parameters = std::move(parameters);
    return MaterialProvider::CreateMaterial(kSketchLibrary, data);
}

// Tests take the first and the last of these as two different faces of a box.
Gryph::ObjectIDs FacesOf(Gryph::ObjectID body) {
    Gryph::ObjectIDs faces;
    EXPECT_TRUE(Gryph::APIGetObjectsByTypeReadOnly(Model::GetHistoryID(), body, Gryph::nObjectType::Face, faces));
    return faces;
}

// Reads the material of the face itself. A face that was not painted gives kNoMaterial, even if
// its body has other painted faces.
MaterialID MaterialOf(Gryph::ObjectID face) {
    MaterialID material = kNoMaterial;
    EXPECT_TRUE(Gryph::APIGetObjectMaterialReadOnly(Model::GetHistoryID(), face, material));
    return material;
}

class MaterialsPanelTest : public PanelFixture {
protected:
    // Switches the panel to the sketch's own materials, since it may open on a sample collection.
    MaterialsPanelTest() {
        Open("MaterialDock");
        panel = dock->findChild<MaterialWidget*>();
        panel->GetSourceBox()->setCurrentIndex(0);
        Settle();
    }

    QTreeWidget* List() const { return panel->GetList(); }
    // Matches the whole name and gives null when no row has it. The pointer is for immediate use:
    // a rebuilt list would leave it dangling.
    QTreeWidgetItem* RowNamed(const QString& name) const {
        const QList<QTreeWidgetItem*> rows = List()->findItems(name, Qt::MatchExactly, kName);
        return rows.isEmpty() ? nullptr : rows.front();
    }
    // Lists the rows in the order shown, with "[Default]" first. Hidden rows would be counted too,
    // so the filter test relies on the filter taking rows out of the list.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int row = 0; row < List()->topLevelItemCount(); ++row)
            names.push_back(List()->topLevelItem(row)->text(kName).toStdString());
        return names;
    }
    // Tips are translated, so callers pass theirs through QTr. Throwing makes a missing action
    // fail the test with its name, where a null pointer would crash it.
    QAction* Action(const QString& tip) const {
        for (QAction* action : panel->findChild<QToolBar*>("MaterialWidgetToolbar")->actions())
            if (action->toolTip() == tip)
                return action;
        throw std::runtime_error("No action " + tip.toStdString());
    }
    /// The single click that paints the selection waits to be sure that it is no double click.
    static void WaitForTheClick(const std::function<bool()>& done) { EXPECT_TRUE(QTest::qWaitFor(done, 5000)); }

    // Belongs to the dock, so a test that restarts the application has to find it again.
    MaterialWidget* panel = nullptr;
};

TEST_F(MaterialsPanelTest, ABrickWithATextureIsMadePaintedSavedAndKeptAtItsSize) {
    const Gryph::ObjectID box = AddBox();
    const std::string picture = TempPath("brick.png");
    // Twice as wide as high, which the scale further down depends on.
    const QByteArray bytes = Png(QColor(170, 70, 50), 64, 32);
    QFile file(QString::fromStdString(picture));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closed before the editor reads the picture, so that all bytes are on disk.
    file.close();

    ExpectDialog([](QDialog& editor) {
        auto* name = editor.findChild<QLineEdit*>("MaterialNameField");
        name->setText("Brick");
        // setText does not raise editingFinished, the signal of a finished entry, so it is emitted
        // by hand here and for the scale.
        emit name->editingFinished();
        auto* texture = editor.findChildren<ImageChoiceButton*>().at(0);
        // Opens the file dialog, which the ExpectFileDialog below answers with the picture. Both
        // answers are in place before the action is triggered.
        QTest::mouseClick(texture, Qt::LeftButton);
        auto* horizontal = editor.findChild<QLineEdit*>("MaterialHorizontalScaleField");
        horizontal->setText("2'");
        emit horizontal->editingFinished();
        editor.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ExpectFileDialog(picture);
    Action(QTr("Create a new material"))->trigger();
    Settle();

    ASSERT_EQ(MaterialProvider::GetMaterials(kSketchLibrary).size(), 1U);
    const MaterialID brick = MaterialProvider::GetMaterials(kSketchLibrary).front();
    Materials::MaterialData data = Stored(brick);
    EXPECT_EQ(data.name, "Brick");
    EXPECT_EQ(data.texture, std::vector<char>(bytes.begin(), bytes.end()));
    // The lock keeps the picture's proportions.
    EXPECT_DOUBLE_EQ(data.scale.x, 2);
    // The picture is 64 by 32, so the width of 2 feet typed above gives a height of 1.
    EXPECT_DOUBLE_EQ(data.scale.y, 1);
    ASSERT_TRUE(RowNamed("Brick"));

    const Gryph::ObjectID face = FacesOf(box).front();
    Selection::SetSelections({Gryph::GroupInstancePath({Model::GetHistoryID(), face})});
    Click(RowNamed("Brick"), kName);
    WaitForTheClick([&] { return MaterialOf(face) == brick; });
    // The selection names a single face, so the other faces of the box must stay unpainted.
    EXPECT_EQ(MaterialOf(FacesOf(box).back()), kNoMaterial);

    const std::string path = TempPath("brick.vmd");
    ASSERT_TRUE(SaveFile(path));
    Restart();
    Open("MaterialDock");
    // The old panel went with the restart, so the pointer is set anew before anything uses it.
    panel = dock->findChild<MaterialWidget*>();
    // At start-up the panel shows the first collection, once the core has listed them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->GetSourceBox()->count() > 1; }, 5000));
    EXPECT_EQ(panel->GetSourceBox()->currentIndex(), 1);
    ASSERT_TRUE(OpenFile(path));
    Settle();
    EXPECT_EQ(panel->GetSourceBox()->currentIndex(), 0) << "a sketch with materials shows them";
    // The face keeps its ID through saving and loading, so the one from before the restart still
    // finds it.
    EXPECT_EQ(MaterialOf(face), brick);
    data = Stored(brick);
    EXPECT_EQ(data.scale, (Gryph::Vector2d{2, 1}));
    EXPECT_EQ(data.texture.size(), static_cast<std::size_t>(bytes.size()));
    EXPECT_THAT(Names(), ElementsAre("[Default]", "Brick"));

    // The texture is offered for saving in the sketch's folder.
    QString offered;
    ExpectDialog([&](QDialog& editor) {
        // Registered from inside the editor's handler, because the save dialog opens on top of the
        // editor while that is still running.
        ExpectDialog([&](QDialog& saving) {
            offered = static_cast<QFileDialog&>(saving).directory().absolutePath();
            saving.reject();
        });
        editor.findChildren<ImageChoiceButton*>().at(0)->findChildren<QPushButton*>().at(0)->click();
        editor.reject();
    });
    // The handlers above run during this double click and Settle, so the captured folder is filled
    // in by the time it is compared.
    DoubleClick(RowNamed("Brick"), kSwatch);
    Settle();
    EXPECT_EQ(offered, QFileInfo(QString::fromStdString(path)).absolutePath());

    // A name typed without an extension gets the picture's, and the file holds the texture as it was imported.
    const std::string saved = TempPath("saved");
    ExpectDialog([&](QDialog& editor) {
        ExpectFileDialog(saved);
        editor.findChildren<ImageChoiceButton*>().at(0)->findChildren<QPushButton*>().at(0)->click();
        editor.reject();
    });
    DoubleClick(RowNamed("Brick"), kSwatch);
    Settle();
    // "saved" was typed without an extension and the texture is a PNG, so the file to look for is
    // "saved.png".
    QFile written(QString::fromStdString(saved + ".png"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), bytes);
}

TEST_F(MaterialsPanelTest, EveryWayOutOfTheEditorButOkPutsThePictureBack) {
    // The "vendor" parameter is one the editor has no control for, and it must survive all the
    // same.
    const MaterialID oak = Make("Oak", {{"g", "0.29"}, {"vendor", "x"}});
    const MaterialID odd = Make("Odd", {{"r0", "shiny"}});
    Settle();
    const Materials::MaterialData before = Stored(oak);
    for (const auto& leave : std::vector<std::function<void(QDialog&)>>{
             [](QDialog& editor) { QTest::keyClick(&editor, Qt::Key_Escape); },
             [](QDialog& editor) { editor.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); },
             [](QDialog& editor) { editor.close(); }}) {
        bool wasLive = false;
        ExpectDialog([&](QDialog& editor) {
            // Sends the colour picker's signal without opening the picker. The material then
            // counts as live until the editor is left, and the change must not stay.
            static_cast<MaterialEditorDialog&>(editor).colorChanged(Qt::blue);
            wasLive = SketchMaterials::IsMaterialLive(oak);
            leave(editor);
        });
        DoubleClick(RowNamed("Oak"), kSwatch);
        Settle();
        EXPECT_TRUE(wasLive);
        EXPECT_FALSE(SketchMaterials::IsMaterialLive(oak));
        EXPECT_EQ(Stored(oak), before);
    }

    // Confirming unchanged values changes nothing, not even a stored text that the editor cannot read; a change
    // renames the material, once.
    using Parameter = std::pair<std::string, std::string>;
    // "abc" is no number and "1,5" has a comma, while "0.5" is readable: good and bad values side
    // by side must all come back as they were.
    const MaterialID damaged = Make("Damaged", {{"g", "abc"}, {"r0", "1,5"}, {"r90", "0.5"}});
    Settle();
    for (const MaterialID unchanged : {oak, damaged}) {
        const Materials::MaterialData stored = Stored(unchanged);
        ExpectDialog(
            [](QDialog& editor) { editor.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); });
        DoubleClick(RowNamed(QString::fromStdString(stored.name)), kSwatch);
        Settle();
        EXPECT_EQ(Stored(unchanged), stored);
    }
    // The text is still "0.29". Had it been written anew from the slider, it would read
    // "0.290000".
    EXPECT_THAT(Stored(oak).parameters, ElementsAre(Parameter("g", "0.29"), Parameter("vendor", "x")));

    // Starts as true, so the test also fails if the box is never found.
    bool directChecked = true;
    ExpectDialog([&](QDialog& editor) {
        for (const QCheckBox* box : editor.findChildren<QCheckBox*>())
            if (box->text() == QTr("Reflection: Direct"))
                directChecked = box->isChecked();
        editor.reject();
    });
    DoubleClick(RowNamed("Odd"), kSwatch);
    Settle();
    EXPECT_FALSE(directChecked) << "a text that is no number leaves its box unchecked";
    EXPECT_EQ(Stored(odd).parameters.size(), 1U);
    ExpectDialog([](QDialog& editor) {
        static_cast<MaterialEditorDialog&>(editor).colorChanged(Qt::blue);
        editor.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    DoubleClick(RowNamed("Oak"), kSwatch);
    Settle();
    EXPECT_EQ(Stored(oak).name, "Oak (modified)");
    EXPECT_EQ(Stored(oak).color, (Gryph::Color{0, 0, 255, 255}));
}

TEST_F(MaterialsPanelTest, TheSwatchOpensOnlyTheEditorAfterTheNameWasRenamedInPlace) {
    Make("Oak");
    Settle();
    // A rename field is a line edit inside the list's viewport. Closed ones may linger there, so
    // only a visible one counts.
    const auto openField = [&] {
        for (const QLineEdit* field : List()->viewport()->findChildren<QLineEdit*>())
            if (field->isVisible())
                return true;
        return false;
    };
    DoubleClick(RowNamed("Oak"), kName);
    ASSERT_TRUE(openField());
    // Escape closes the field and leaves the name as it was, so the row is still found as "Oak"
    // below.
    QTest::keyClick(List()->viewport()->findChild<QLineEdit*>(), Qt::Key_Escape);
    Settle();
    ASSERT_FALSE(openField());

    bool edited = false;
    ExpectDialog([&](QDialog& editor) {
        edited = true;
        editor.reject();
    });
    DoubleClick(RowNamed("Oak"), kSwatch);
    Settle();
    EXPECT_TRUE(edited);
    EXPECT_FALSE(openField()) << "no field opens over the swatch once the editor is closed";
}

TEST_F(MaterialsPanelTest, AnEditedMaterialIsMarkedModifiedOnceInAnyLanguage) {
    QTemporaryFile pack;
    ASSERT_TRUE(pack.open());
    // Translates the suffix that marks an edited material, leading space included, since it is
    // appended straight to the name.
    pack.write(R"json({"VelmoUI": {" (modified)": " (geändert)"}})json");
    pack.close();
    ASSERT_TRUE(L10nDictionary::LoadLanguagePackFromFileName(pack.fileName().toStdString(), false));
    const MaterialID oak = Make("Oak", {});
    Settle();
    // The second round edits a name that already carries the translated suffix, which must be
    // recognised and not added again.
    for (const QColor colour : {Qt::blue, Qt::red}) {
        ExpectDialog([colour](QDialog& editor) {
            static_cast<MaterialEditorDialog&>(editor).colorChanged(colour);
            editor.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        // The first edit renames the row, so its present name is read from the sketch each time.
        DoubleClick(RowNamed(QString::fromStdString(Stored(oak).name)), kSwatch);
        Settle();
    }
    L10nDictionary::SetNoFile(true);
    EXPECT_EQ(Stored(oak).name, "Oak (geändert)");
    EXPECT_EQ(Stored(oak).color, (Gryph::Color{255, 0, 0, 255}));
}

TEST_F(MaterialsPanelTest, TheToolbarsTipsAreInTheUsersLanguage) {
    // Builds a new panel for each language, so that its tips are made under the translators loaded
    // at that moment.
    const auto tips = [this] {
        MaterialWidget fresh(window.get());
        QStringList texts;
        for (QAction* action : fresh.findChild<QToolBar*>("MaterialWidgetToolbar")->actions())
            if (!action->isSeparator())
                texts.push_back(action->toolTip());
        return texts;
    };
    const QStringList english = tips();
    LoadTranslators("de-DE");
    const QStringList german = tips();
    // English is restored before the first assertion, so a failure does not leave German behind
    // for other tests.
    LoadTranslators("en-US");
    ASSERT_EQ(german.size(), english.size());
    for (int tip = 0; tip < english.size(); ++tip)
        EXPECT_NE(german[tip].toStdString(), english[tip].toStdString());
}

TEST_F(MaterialsPanelTest, EachSliderShowsItsValueWhichMayBeTyped) {
    const MaterialID oak = Make("Oak", {{"g", "0.5"}});
    Settle();
    ExpectDialog([](QDialog& editor) {
        // Each value sits beside its slider and is named as its check box.
        const auto shown = [&](const char* name) -> std::pair<QSpinBox*, QSlider*> {
            QSpinBox* value = nullptr;
            QSlider* slider = nullptr;
            for (QSpinBox* each : editor.findChildren<QSpinBox*>())
                if (each->accessibleName() == QTr(name))
                    value = each;
            for (QSlider* each : editor.findChildren<QSlider*>())
                if (each->accessibleName() == QTr(name))
                    slider = each;
            return {value, slider};
        };
        const auto [gloss, glossSlider] = shown("Gloss");
        const auto [direct, directSlider] = shown("Reflection: Direct");
        const auto [transparency, transparencySlider] = shown("Transparency");
        // A missing control is reported in the else branch and the handler goes on, because the
        // editor must be closed by OK in either case or it would stay open.
        if (gloss && direct && transparency && glossSlider && transparencySlider) {
            // Sliders count in percent, so the stored 0.5 shows as 50.
            EXPECT_EQ(gloss->value(), 50);
            EXPECT_TRUE(gloss->isEnabled());
            EXPECT_FALSE(direct->isEnabled()) << "as its slider, while its box is unchecked";
            // Selecting everything makes the typed 29 replace the 50, and Tab then commits it and
            // moves the slider.
            gloss->selectAll();
            QTest::keyClicks(gloss, "29");
            QTest::keyClick(gloss, Qt::Key_Tab);
            EXPECT_EQ(glossSlider->value(), 29);
            transparencySlider->setEnabled(true);
            transparencySlider->setValue(64);
            EXPECT_EQ(transparency->value(), 64);
            EXPECT_TRUE(transparency->isEnabled());
        } else {
            ADD_FAILURE() << "A slider or its value is missing";
        }
        editor.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    DoubleClick(RowNamed("Oak"), kSwatch);
    Settle();
    using Parameter = std::pair<std::string, std::string>;
    // The typed 29 is stored as 0.29 with six decimals. Moving the transparency slider has added
    // no parameter.
    EXPECT_THAT(Stored(oak).parameters, ElementsAre(Parameter("g", "0.290000")));
}

TEST_F(MaterialsPanelTest, PurgeDeletesTheUnusedAndUndoBringsThemBack) {
    const Gryph::ObjectID box = AddBox();
    const MaterialID used = Make("Used");
    Make("Spare");
    Make("Other");
    // Painting the body is enough for a material to count as used; its faces need none of their
    // own.
    SketchMaterials::AssignMaterialToObjects(used, {Gryph::GroupInstancePath({Model::GetHistoryID(), box})},
                                             Gryph::Transf3d::kIdentity);
    Settle();
    ASSERT_TRUE(Action(QTr("Delete all unused materials"))->isEnabled());
    ExpectQuestion("This will delete all unused materials", "OK");
    Action(QTr("Delete all unused materials"))->trigger();
    Settle();
    EXPECT_THAT(Names(), ElementsAre("[Default]", "Used"));
    EXPECT_FALSE(Action(QTr("Delete all unused materials"))->isEnabled());
    // One undo restores both deleted materials, at their old places in the list.
    UndoManagement::Undo();
    Settle();
    EXPECT_THAT(Names(), ElementsAre("[Default]", "Used", "Spare", "Other"));
    EXPECT_TRUE(Action(QTr("Delete all unused materials"))->isEnabled());
}

TEST_F(MaterialsPanelTest, AFilterFindsAccentedNamesAndMovesCountTheHiddenRows) {
    for (const char* name : {"Ébène", "Oak", "ébène clair"})
        Make(name);
    Settle();
    // The capital accented letter must find the small one too, so case is ignored beyond plain
    // ASCII.
    List()->parentWidget()->findChild<QLineEdit*>("FilterBox")->setText("É");
    EXPECT_THAT(Names(), ElementsAre("[Default]", "Ébène", "ébène clair"));
    Click(RowNamed("Ébène"), kName);
    // The full order is Ébène, Oak, ébène clair, with Oak filtered out. The move goes one place in
    // that full order, past Oak, and not past the next visible row, as the cleared filter shows.
    QTest::keyClick(List(), Qt::Key_Down, Qt::ControlModifier);
    List()->parentWidget()->findChild<QLineEdit*>("FilterBox")->clear();
    EXPECT_THAT(Names(), ElementsAre("[Default]", "Oak", "Ébène", "ébène clair"));
}

TEST_F(MaterialsPanelTest, ASampleClickedCopiesItIntoTheSketchAndPaintsWithIt) {
    const std::string folder = TempPath("Linked");
    QDir().mkpath(QString::fromStdString(folder));
    // A sample is a zip archive whose material.json names its texture by the entry's file name.
    Files::WriteZip(folder + "/Granite.vmat", {{"material.json", R"({"name": "Granite", "scale": [3, 3],
                                                                      "texture": "t.png"})"},
                                               {"t.png", Png(Qt::darkGray, 8, 8).toStdString()}});
    SampleMaterials::SetSampleMaterialsDirectories({folder});
    // The directories are set first and then announced, so that whoever listens reads the new
    // list.
    kSampleMaterialsLocationsChanged.Broadcast();
    QComboBox* sources = panel->GetSourceBox();
    // findText gives -1 for a missing entry, and 0 is the sketch, so only an index above 0 is a
    // collection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sources->findText("Linked") > 0; }, 5000));
    sources->setCurrentIndex(sources->findText("Linked"));
    SampleMaterialsWidget* browser = panel->GetSampleBrowser();
    // The samples appear some time after the collection is chosen, so the button is awaited before
    // it is clicked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->GetButtons().size() == 1; }, 5000));
    EXPECT_TRUE(browser->isVisible());
    QAbstractButton* sample = browser->GetButtons().front();
    QTest::mouseClick(sample, Qt::LeftButton, {}, sample->rect().center());
    Settle();
    ASSERT_EQ(MaterialProvider::GetMaterials(kSketchLibrary).size(), 1U);
    EXPECT_EQ(MaterialProvider::GetMaterialName(kSketchLibrary, MaterialProvider::GetMaterials(kSketchLibrary)[0]),
              "Granite");
    EXPECT_EQ(sources->currentIndex(), 0);
    EXPECT_EQ(Tools::GetActiveToolType(), ToolType::Paint);

    // The brush is for the view, so Escape puts it down wherever the pointer is.
    ASSERT_TRUE(QApplication::focusWidget());
    // The key goes to the widget that has the focus, as from a real keyboard, and not to the view
    // directly.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Tools::GetActiveToolType(), ToolType::Selection);
}

} // namespace

namespace {

class PlacementTest : public PanelFixture {};

TEST_F(PlacementTest, TheDialogPlacesAndResetsTheTexturesOfTheSelectedFaces) {
    const Gryph::ObjectID box = AddBox();
    const Gryph::ObjectID face = FacesOf(box).front();
    Run(kToolsEditTextures);
    auto* dialog = window->findChild<SetUVAttrsDialog*>();
    ASSERT_TRUE(dialog && dialog->isVisible());
    // Clicks the button with this translated label and returns at once. Reaching the end of the
    // loop means that there is none, which fails the test.
    const auto press = [dialog](const QString& label) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == label)
                return button->click();
        FAIL() << label.toStdString();
    };
    // A placement is a FaceUV object below the face, so an empty list means that the texture lies
    // as it does by default.
    const auto placements = [face] {
        Gryph::ObjectIDs found;
        EXPECT_TRUE(Gryph::APIGetObjectsByTypeReadOnly(Model::GetHistoryID(), face, Gryph::nObjectType::FaceUV, found));
        return found;
    };

    ExpectQuestion("No faces selected.", "OK");
    press(QTr("Apply"));
    Settle();
    Selection::SetSelections({Gryph::GroupInstancePath({Model::GetHistoryID(), face})});
    QList<QDoubleSpinBox*> boxes = dialog->findChildren<QDoubleSpinBox*>();
    // The first number field is a scale. Zero must be refused with a message before anything is
    // written to the face.
    boxes.at(0)->setValue(0);
    ExpectQuestion("Scale cannot be zero.", "OK");
    press(QTr("Apply"));
    Settle();
    EXPECT_TRUE(placements().empty());

    boxes.at(0)->setValue(0.5);
    press(QTr("Apply"));
    ASSERT_EQ(placements().size(), 1U);
    std::vector<Gryph::Point2d> front, back;
    // Reads back the coordinates for both sides of the face; those of the front must exist after
    // Apply.
    ASSERT_TRUE(Gryph::APIGetFaceUVDataAttributeUVsReadOnly(Model::GetHistoryID(), placements().front(), front, back));
    EXPECT_FALSE(front.empty());
    UndoManagement::Undo();
    EXPECT_TRUE(placements().empty()) << "one undo step";
    // Redo brings the placement back, so that Reset has something to remove.
    UndoManagement::Redo();
    press(QTr("Reset"));
    EXPECT_TRUE(placements().empty());

    // Close only hides it, and the values stay for the next time.
    dialog->reject();
    Run(kToolsEditTextures);
    // The same dialog object comes back, which is why the 0.5 entered before is still in its
    // field.
    EXPECT_EQ(window->findChild<SetUVAttrsDialog*>(), dialog);
    EXPECT_DOUBLE_EQ(dialog->findChildren<QDoubleSpinBox*>().at(0)->value(), 0.5);
}

} // namespace
