/*
 * Describes three folder libraries to FolderListPage, which does all the work of showing, editing
 * and storing them. Each description pairs the texts of a page with a getter, a setter and the
 * message that is broadcast after an edited list is stored. The getter and setter must belong to
 * the same list, or OK would write one library's folders into another.
 */
#include "ui/preferences/LibraryPages.h"

#include "core/materials/SampleMaterialsDirectories.h"
#include "lingvel/I18N.h"
#include "ui/mainwindow/QtMainWindow.h"

namespace Velmo {
// The page keeps a reference to its message, not a copy, so the message has to outlive the page,
// as an object at namespace scope does.
VELMO_DEFINE_MESSAGE(kContentLibraryLocationsChanged);
} // namespace Velmo

// The initialisers must stay in the order in which Library declares its fields. The margin of 10
// pixels replaces the default of 30.
ConentLibraryPrefs::ConentLibraryPrefs(QWidget* parent)
    : FolderListPage(parent,
                     {.objectName = "ContentLibraryPrefsWidget",
                      .title = QTr("CONTENT LIBRARY"),
                      .explanation = QTr("Add folders containing importable 3D formats \nto view their contents and "
                                         "place objects via the Content Library panel."),
                      .addTip = QTr("Add a new Content Library location"),
                      .removeTip = QTr("Remove selected Content Library location"),
                      .getFolders = QtMainWindow::GetContentLibraryDirs,
                      .setFolders = QtMainWindow::SetContentLibraryDirs,
                      .changedMessage = Velmo::kContentLibraryLocationsChanged,
                      .listTopMargin = 10}) {}

// Without a listTopMargin of its own, this page gets the default of 30 pixels.
KinetraPrefs::KinetraPrefs(QWidget* parent)
    : FolderListPage(parent,
                     {.objectName = "KinetraPrefsWidget",
                      .title = QTr("KINETRA"),
                      .explanation = QTr("Add folders containing Kinetra (*.ktg) files \nto view their contents and "
                                         "generate Kinetra objects via the Kinetra panel."),
                      .addTip = QTr("Add a new Kinetra library location"),
                      .removeTip = QTr("Remove selected Kinetra library location"),
                      .getFolders = QtMainWindow::GetKinetraFileDirs,
                      .setFolders = QtMainWindow::SetKinetraFileDirs,
                      .changedMessage = Velmo::kKinetraFileLocationsChanged}) {}

// The folders come from the core here, not from the main window; both kinds fit, as the fields are
// plain function pointers.
SampleMaterialsPrefs::SampleMaterialsPrefs(QWidget* parent)
    : FolderListPage(
          parent, {.objectName = "SampleMaterialsPrefsWidget",
                   .title = QTr("MATERIALS"),
                   .explanation = QTr("Add folders containing images (*.jpg, *.png) or Velmo files (*.vmd) \nto view "
                                      "their contents and use available imagery as materials via the Materials panel."),
                   .addTip = QTr("Add a new Sample Materials location"),
                   .removeTip = QTr("Remove selected Sample Materials location"),
                   .getFolders = Velmo::SampleMaterials::GetSampleMaterialsDirectories,
                   .setFolders = Velmo::SampleMaterials::SetSampleMaterialsDirectories,
                   .changedMessage = Velmo::kSampleMaterialsLocationsChanged}) {}
