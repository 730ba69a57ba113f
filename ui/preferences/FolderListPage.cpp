/*
 * Fills a list from the library's getter, lets the user add and remove folders in it, and passes
 * the result to the library's setter when the dialog is accepted. What differs between libraries
 * comes in through the Library description, so the derived pages need no logic of their own. Edits
 * stay in the list widget and set a flag; until Apply runs, the stored folders are untouched.
 */
#include "ui/preferences/FolderListPage.h"

#include "lingvel/I18N.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

constexpr QSize kButtonIconSize(20, 20);

QPushButton* AddButton(QLayout* row, const QString& iconPath, const QString& tip) {
    auto* button = new QPushButton(QIcon(iconPath), QString());
    button->setObjectName("DirAddRemove");
    button->setToolTip(tip);
    button->setIconSize(kButtonIconSize);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter could then press
    // this one instead of OK.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

} // namespace

// The description is moved into the member, so the body must read library and not the parameter.
FolderListPage::FolderListPage(QWidget* parent, Library description)
    : PreferencesDialogWidget(parent), library(std::move(description)), directoryList(new QListWidget) {
    setObjectName(library.objectName);
    directoryList->setObjectName("listWidget");
    for (const std::string& folder : library.getFolders())
        if (!folder.empty())
            directoryList->addItem(QString::fromStdString(folder));

    auto* tabWidget = new QTabWidget;
    tabWidget->setObjectName("DirectoriesTabWidget");
    tabWidget->addTab(CreateTab(), Tr("Local"));
    tabWidget->setContentsMargins(0, library.listTopMargin, 0, 0);
    QSizePolicy grows(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grows.setVerticalStretch(1);
    tabWidget->setSizePolicy(grows);

    QFormLayout* rows = SetFrame(library.title);
    rows->addRow(CreateSectionTitle(Tr("Library Locations")));
    rows->addRow(CreateHelperText(library.explanation));
    rows->addRow(tabWidget);
}

QWidget* FolderListPage::CreateTab() {
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName("horizontalLayout");
    buttons->setAlignment(Qt::AlignLeft);
    QPushButton* addButton = AddButton(buttons, ":/Images/Layers/button_layer_add@2x.png", library.addTip);
    QPushButton* removeButton = AddButton(buttons, ":/Images/Toolbars/button_remove@2x.png", library.removeTip);
    buttons->addStretch();
    // No row is current at first. The connection below enables the button once there is a current
    // row and disables it when the last one is gone, as the signal then passes null.
    removeButton->setEnabled(false);
    connect(addButton, &QPushButton::clicked, this, &FolderListPage::AddLocation);
    connect(removeButton, &QPushButton::clicked, this, &FolderListPage::RemoveSelectedLocations);
    connect(directoryList, &QListWidget::currentItemChanged, removeButton,
            [removeButton](const QListWidgetItem* current) { removeButton->setEnabled(current); });

    auto* tab = new QWidget;
    tab->setObjectName("DirectoryTab");
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, layout->spacing(), 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(directoryList);
    return tab;
}

void FolderListPage::AddLocation() {
    // A cancelled choice counts as an edit too: OK then stores the list again and the panels reread it.
    if (const QString folder = QFileDialog::getExistingDirectory(this, {}, {}, QFileDialog::ShowDirsOnly);
        !folder.isEmpty())
        directoryList->addItem(folder);
    changed = true;
}

void FolderListPage::RemoveSelectedLocations() {
    // Deleting an item also takes it out of its list widget. The loop runs over a separate list of
    // pointers, which the deletions don't change.
    qDeleteAll(directoryList->selectedItems());
    changed = true;
}

void FolderListPage::Apply() {
    if (!changed)
        return;
    std::vector<std::string> folders;
    for (int row = 0; row < directoryList->count(); ++row)
        if (const QString folder = directoryList->item(row)->text(); !folder.isEmpty())
            folders.push_back(folder.toStdString());
    // Stored before the broadcast, because listeners reread the folders when the message arrives.
    library.setFolders(folders);
    library.changedMessage.Broadcast();
}
