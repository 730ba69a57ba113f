/*
 * Fills the Content Library's grid with buttons, either from the built-in samples or from the
 * subfolders and files of a directory. `buttons` keeps them in display order, and `families` maps
 * a family's name to its one button, so that further types of the family become variants in its
 * menu. The listing functions only append to both, so ClearButtons has to come before a new
 * listing; LayoutButtons comes after the buttons are made and places them by their index.
 */
#include "ui/contentlibrary/ContentLibraryWidget.h"

#include "core/files/FileOptions.h"
#include "core/files/Files.h"
#include "core/files/Vmd.h"
#include "core/notifications/UI.h"
#include "lingvel/I18N.h"
#include "ui/common/Desktop.h"
#include "ui/common/UIStyle.h"
#include "ui/contentlibrary/ArdelFamilyButton.h"
#include "ui/mainwindow/QtMainWindow.h"

#include <QDir>
#include <QGridLayout>
#include <QMenu>
#include <QScrollArea>

using namespace Velmo;

namespace {

constexpr QSize kButtonSize(150, 150);
constexpr QSize kVariantIconSize(120, 120);
constexpr QSize kTypeIconSize(90, 90);
constexpr int kButtonTextWidth = 190;
constexpr int kVariantTextWidth = 180;
constexpr char kVelmoIcon[] = ":/Images/Velmo.png";
constexpr char kFolderIcon[] = ":/Images/Thumbnails/thumbnail_FOLDER.png";

// Measures in the application's default font, so the width is in pixels of that font and not of
// the button's own.
QString Elided(const QString& text, int width) {
    return QFontMetrics(QFont()).elidedText(text, Qt::ElideRight, width);
}

/// The picture of PNG bytes; null when there are none or they do not load.
QPixmap LoadPng(const std::vector<char>& bytes) {
    QPixmap pixmap;
    if (!bytes.empty())
        pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()), "PNG");
    return pixmap;
}

/// The preview no larger than a button shows it on a screen of that many device pixels to one. Previews may be several
/// times that size, and the panel keeps one for every button; the icon would draw them smaller in the same way.
QPixmap FitToButton(const QPixmap& preview, qreal pixelRatio) {
    // At a pixel ratio of 2 the limit is 240 by 240: a preview of 480 by 240 becomes 240 by 120,
    // and one of 100 by 100 is returned as it is, never enlarged.
    const QSize largest = kVariantIconSize * pixelRatio;
    if (preview.width() <= largest.width() && preview.height() <= largest.height())
        return preview;
    return preview.scaled(largest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

/// The icon of a type of a family: its preview, or Velmo's when it has none.
QIcon VariantIcon(const std::vector<char>& preview, qreal pixelRatio) {
    if (preview.empty())
        return QIcon(kVelmoIcon);
    const QPixmap pixmap = LoadPng(preview);
    // Bytes that do not load give an empty icon; Velmo's picture is for a type without any bytes.
    return pixmap.isNull() ? QIcon() : QIcon(FitToButton(pixmap, pixelRatio));
}

QString TypeThumbnail(const Files::FileOptions* type) {
    using enum Files::Types;
    // An unknown type, passed as null, is treated as Vmd, which has no case of its own and so gets
    // the default picture.
    switch (type ? type->type : Vmd) {
    case Kmx: return "thumbnail_KMX.png";
    case Obj: return "thumbnail_OBJ.png";
    case Sat: return "thumbnail_SAT.png";
    case Stl: return "thumbnail_STL.png";
    case Skp: return "thumbnail_SKP.png";
    case Tbw: return "thumbnail_TBW.png";
    default: return "thumbnail_DEFAULT.png";
    }
}

} // namespace

int ContentLibraryWidget::GetColumnCount(int width, int spacing, double buttonWidth) {
    // Each button takes its width and one and a half spacings: a width of 800 with a spacing of 6
    // and buttons of 150 gives 800 / 159, so 5 columns. A negative spacing counts as 0. The result
    // is at least 1, because LayoutButtons divides by it.
    return std::max(1, static_cast<int>(width / (std::max(spacing, 0) * 1.5 + buttonWidth)));
}

void ContentLibraryWidget::ClearButtons() {
    // A button may be the one whose click led here, so it goes once its handler has returned.
    for (const QPointer<QToolButton>& button : buttons)
        if (button) {
            // Removed and hidden at once, as deleteLater acts only when control is back in the
            // event loop and the old button would show until then.
            grid->removeWidget(button);
            button->hide();
            button->deleteLater();
        }
    buttons.clear();
    // The entries hold plain pointers to the buttons that are about to be deleted, and
    // GetFamilyButton would hand them out again.
    families.clear();
}

void ContentLibraryWidget::ListSamples() {
    // The file name is put in lower case before the comparison, so `filter` must be in lower case
    // to match.
    for (const ContentDataWithoutVMD& sample : GetAppDefaultContentsWithoutVMD())
        if (filter.isEmpty() || QString::fromStdString(sample.fileName).toLower().contains(filter))
            AddSampleButton(sample);
    LayoutButtons();
}

ArdelFamilyButton* ContentLibraryWidget::GetFamilyButton(const std::string& name, const std::string& path) {
    // A known family keeps its button and the path it was made with; `path` is used just for a new
    // one.
    if (const auto found = families.find(name); found != families.end())
        return found->second.button;
    auto* button = new ArdelFamilyButton(path, buttonHolder);
    button->setFixedSize(kButtonSize);
    button->setIconSize(kVariantIconSize);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The entry's path starts out as the name; AddFileButton puts the path of a file in its place.
    families[name] = {name, button};
    buttons.emplace_back(button);
    return button;
}

void ContentLibraryWidget::AddSampleButton(const ContentDataWithoutVMD& sample) {
    // Cuts at the last dot, so "a.b.vmd" gives "a.b"; a name without a dot stays whole.
    const std::string name = sample.fileName.substr(0, sample.fileName.rfind('.'));
    // Asked before GetFamilyButton, which enters the name itself.
    const bool isNew = !families.contains(name);
    ArdelFamilyButton* button = GetFamilyButton(name, sample.path);
    if (isNew) {
        button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        button->setText(QString::fromStdString(name));
    }

    // A sample that is no family has no type to tell it from the others.
    const QString typeName = QString::fromStdString(sample.typeName);
    const QString label =
        typeName.isEmpty() ? QString::fromStdString(name) : QString::fromStdString(name + " ") + typeName;
    // The button is the action's parent, so the two are deleted together.
    auto* variant = new QAction(typeName.isEmpty() ? label : typeName, button);
    // The button shows the shortened icon text, while the menu shows the action's text.
    variant->setIconText(Elided(label, kVariantTextWidth));
    variant->setToolTip(label);
    variant->setIcon(VariantIcon(sample.preview, devicePixelRatioF()));
    // The handler runs long after this call, so it holds a copy of the uuid and not the reference
    // to the sample.
    connect(variant, &QAction::triggered, this, [this, button, variant, uuid = sample.uuid] {
        button->setDefaultAction(variant);
        OnSamplesBtnClicked(uuid);
    });
    button->AddVariant(variant);
}

void ContentLibraryWidget::ListDirectory(const std::string& directory) {
    if (directory.empty())
        return;
    const QDir folder(QString::fromStdString(directory));
    // A folder that does not exist is passed over without a message and lists nothing.
    if (folder.exists() && !folder.isReadable())
        UI::ShowError(QTr("Unable to open the folder %1.").arg(folder.path()).toStdString());

    const Files::FileOptionsList types =
        Files::GetSupportedFilesList(Files::Action::Import, Files::ContentType::Model, QtMainWindow::IsDotMenuShown(),
                                     UI::VelmoDialogBox::LocalContentLibrary);
    QStringList nameFilters;
    for (const Files::FileOptions& type : types)
        nameFilters << QString::fromStdString("*." + type.extension);

    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, order)) {
        if (!filter.isEmpty() && !entry.fileName().toLower().contains(filter))
            continue;
        auto* button = new QToolButtonContextMenu(entry.absoluteFilePath().toStdString(), buttonHolder, false, false);
        button->setFixedSize(kButtonSize);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setText(Elided(entry.fileName(), kButtonTextWidth));
        button->setToolTip(entry.fileName());
        button->setIcon(QIcon(kFolderIcon));
        button->setIconSize(kTypeIconSize);
        // Entering clears the grid, this button with it, so the path must not be read from the button.
        connect(button, &QToolButton::clicked, this, [this, path = button->path] { EnterDirectory(path); });
        buttons.emplace_back(button);
    }

    for (const QFileInfo& entry : folder.entryInfoList(nameFilters, QDir::Files, order)) {
        if (!filter.isEmpty() && !entry.absoluteFilePath().toLower().contains(filter))
            continue;
        const std::string path = entry.absoluteFilePath().toStdString();
        // For a family this can be the button that an earlier file made, so the icon set below is
        // that of the latest file.
        QToolButton* button = AddFileButton(path, LoadArdelFamilyInformation(path));
        if (const std::vector<char> preview = LoadPreviewImage(path); !preview.empty()) {
            // Preview bytes that do not load leave the button as AddFileButton made it; the type's
            // picture is for files without any.
            if (const QPixmap pixmap = LoadPng(preview); !pixmap.isNull()) {
                button->setIcon(FitToButton(pixmap, devicePixelRatioF()));
                // Previews may be larger than the button, which the type's picture is not.
                button->setIconSize(pixmap.size().boundedTo(kVariantIconSize));
            }
        } else {
            button->setIconSize(kTypeIconSize);
            // The lookup gets the suffix in lower case, so "plan.STL" is found as "stl".
            button->setIcon(QIcon(":/Images/Thumbnails/" +
                                  TypeThumbnail(types.FindFromExtension(entry.suffix().toLower().toStdString()))));
        }
    }
    LayoutButtons();

    // Done after all files are listed, so the entry stands once in each family's menu, below its
    // types. The path is copied because `families` may be cleared before the click.
    for (const auto& [name, family] : families)
        family.button->GetMenu()->addAction(QIcon(":/Images/Toolbars/button_folder20@2x.png"),
                                            UIStyle::ShowInExplorerText(),
                                            [path = family.path] { Utils::ShowFileInExplorer(path); });
}

QToolButton* ContentLibraryWidget::AddFileButton(const std::string& path, const ArdelFamilyInformation& family) {
    // An empty name means that the file belongs to no family and gets a button of its own.
    const std::string name = GetFamilyBaseName(family.familyReference);
    if (name.empty()) {
        QToolButton* button = CreateFileButton(QFileInfo(QString::fromStdString(path)).baseName(), path);
        connect(button, &QToolButton::clicked, this, [this, path] { OnFileBtnClicked(path); });
        return button;
    }
    ArdelFamilyButton* button = AddFamilyButton(path, family);
    // Replaces the path at each file, so the menu entry that ListDirectory adds shows the family's
    // last listed file.
    families[name] = {path, button};
    return button;
}

QToolButton* ContentLibraryWidget::CreateFileButton(const QString& label, const std::string& path) {
    auto* button = new QToolButtonContextMenu(path, buttonHolder, true, false);
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    button->setFixedSize(kButtonSize);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setText(Elided(label, kButtonTextWidth));
    button->setToolTip(label);
    buttons.emplace_back(button);
    return button;
}

ArdelFamilyButton* ContentLibraryWidget::AddFamilyButton(const std::string& path,
                                                         const ArdelFamilyInformation& family) {
    // The name must not be empty, which AddFileButton has checked; otherwise unrelated files would
    // share one button.
    const std::string name = GetFamilyBaseName(family.familyReference);
    ArdelFamilyButton* button = GetFamilyButton(name, path);
    const QString typeName = QString::fromStdString(family.familyType);
    // For a family "Door" with the type "90x210" the button reads "Door 90x210" and the menu just
    // "90x210".
    const QString label = QString::fromStdString(name + " ") + typeName;
    auto* variant = new QAction(typeName, button);
    variant->setIconText(Elided(label, kVariantTextWidth));
    variant->setToolTip(label);
    variant->setIcon(VariantIcon(LoadPreviewImage(path), devicePixelRatioF()));
    connect(variant, &QAction::triggered, this, [this, button, variant, path] {
        button->setDefaultAction(variant);
        OnFileBtnClicked(path);
    });
    button->AddVariant(variant);
    return button;
}

void ContentLibraryWidget::LayoutButtons() {
    if (!buttonHolder || buttons.empty())
        return;
    const int columns = GetColumnCount(scrollArea->width(), grid->spacing());
    // A button that is gone still counts in the index, so its cell stays empty and the others keep
    // their places.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]) {
            // After a change of width the button moves to its new cell instead of being in the
            // grid twice. With 5 columns, index 7 goes to row 1, column 2.
            grid->removeWidget(buttons[i]);
            grid->addWidget(buttons[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
        }
    // The scroll area takes ownership of the holder; setting the same widget again does nothing.
    scrollArea->setWidget(buttonHolder);
}
