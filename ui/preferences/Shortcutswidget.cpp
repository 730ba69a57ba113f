/*
 * Shows the commands with their key sequences in a tree that can be filtered, and edits the shared
 * shortcut settings directly. BuildShortcutTree reads those settings into the rows and into
 * `bindings`, which leads from a row back to its command and keys. Add and Remove look up the
 * current row there, change the settings and build the tree again, as do a successful import and a
 * reset. The constructor saves a backup first; Revert restores it, while Apply stores the settings
 * for later sessions, and both then delete it.
 */
#include "ui/preferences/Shortcutswidget.h"

#include "core/notifications/UI.h"
#include "core/system/FileSystem.h"
#include "lingvel/I18N.h"
#include "lingvel/L10nDictionary.h"
#include "ui/common/QMessageBoxEx.h"
#include "ui/common/SaveDialog.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/mainwindow/WindowSettings.h"
#include "ui/preferences/ShortcutEdit.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>

using namespace Velmo;

namespace {

// The order is that of the header labels and of the strings given to each row.
enum TreeColumn { kCommandColumn, kSequenceColumn };
constexpr int kCommandColumnWidth = 400;

QString GetShownName(const std::string& command) {
    return QString::fromStdString(L10nDictionary::TranslationLookup(command));
}

QString GetShownKeys(const KeySequence& sequence) {
    return QString::fromStdString(ShortcutSettings::toString(sequence));
}

QString GetFileFilter() {
    return Tr("Velmo Shortcuts file (*.vsf)");
}

/// Whether the command's own name holds every word of the filter.
bool Matches(const std::string& command, const QString& filter) {
    // Outer blanks are dropped and inner runs collapse, so " ROOF solids " gives the words "ROOF"
    // and "solids". Both must occur in the name, in any order and any case.
    const QStringList words = filter.simplified().split(' ', Qt::SkipEmptyParts);
    const auto isInName = [name = QString::fromStdString(command)](const QString& word) {
        return name.contains(word, Qt::CaseInsensitive);
    };
    // An empty filter lets every command through, while one of blanks alone yields no words and
    // matches none.
    return filter.isEmpty() || (!words.isEmpty() && std::ranges::all_of(words, isInName));
}

void AddButton(QLayout* row, const char* objectName, const QString& text, Shortcutswidget* page,
               void (Shortcutswidget::*onClick)()) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    // Push buttons in a dialog are auto-default otherwise, and Enter in the filter box could then
    // click one of them.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, page, onClick);
    row->addWidget(button);
}

} // namespace

// Members are initialised in the order in which the header declares them. `shortcutEdit` has to
// stay ahead of `editor` there, because CreateEditor already uses it.
Shortcutswidget::Shortcutswidget(QWidget* parent)
    : PreferencesDialogWidget(parent), filterBox(new QLineEditEx), tree(new QTreeWidget),
      shortcutEdit(new ShortcutEdit), editor(CreateEditor()) {
    setObjectName("ShortcutPrefsWidget");
    filterBox->setObjectName("ShortcutsFilterQLineEdit");
    filterBox->setPlaceholderText(Tr("Filter..."));
    connect(filterBox, &QLineEdit::textChanged, this, &Shortcutswidget::BuildShortcutTree);
    SetupTree();

    QFormLayout* rows = SetFrame(Tr("SHORTCUTS"));
    rows->addRow(filterBox);
    rows->addRow(tree);
    rows->addRow(editor);
    rows->addRow(CreateFileButtons());
    BuildShortcutTree();

    // A folder of its own keeps the backup from other running instances.
    const std::string folder =
        FileSystem::GetTemporaryFolder() + "shortcuts-" + std::to_string(QCoreApplication::applicationPid());
    FileSystem::CreateDirectories(folder);
    backupPath = FileSystem::PathJoin({folder, "shortCutsBackup.vsf"});
    // Saved before the user can edit anything, so that Revert returns to the bindings that were in
    // force when the page was built.
    ShortcutSettings::SaveShortcuts(backupPath);
}

void Shortcutswidget::SetupTree() {
    tree->setObjectName("ShortcutsTreeWidget");
    tree->setHeaderLabels({QTr("Command"), QTr("Shortcut Sequence  (Key1 Key2)")});
    tree->setColumnWidth(kCommandColumn, kCommandColumnWidth);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    // Sorting moves rows away from the order in which they were added, which is why `bindings` is
    // keyed by item and not by row number.
    tree->setSortingEnabled(true);
    tree->sortByColumn(kCommandColumn, Qt::AscendingOrder);
    connect(tree, &QTreeWidget::currentItemChanged, this, &Shortcutswidget::OnCurrentItemChanged);
}

QWidget* Shortcutswidget::CreateEditor() {
    auto* instruction = new QLabel(Tr("Select a command, press keys in sequence, then hit Add:"));
    instruction->setObjectName("ShortcutsInstructionLabel");
    shortcutEdit->setObjectName("shortcutRecorder");
    auto* row = new QHBoxLayout;
    row->addWidget(shortcutEdit);
    AddButton(row, "PrimaryActionButton", Tr("Add"), this, &Shortcutswidget::AssignShortcut);
    AddButton(row, "ShortcutAddRemove", Tr("Remove"), this, &Shortcutswidget::RemoveShortcut);

    // One widget holds the recorder and both buttons, so that they are enabled and disabled
    // together.
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(instruction);
    layout->addLayout(row);
    return widget;
}

QLayout* Shortcutswidget::CreateFileButtons() {
    auto* row = new QHBoxLayout;
    AddButton(row, "Import", Tr("Import..."), this, &Shortcutswidget::ImportShortcuts);
    AddButton(row, "Export", Tr("Export..."), this, &Shortcutswidget::ExportShortcuts);
    AddButton(row, "Reset", Tr("Reset..."), this, &Shortcutswidget::ResetShortcuts);
    row->addStretch();
    return row;
}

void Shortcutswidget::BuildShortcutTree() {
    // Clearing the tree deletes its items, and the pointers that serve as keys in `bindings` must
    // go with them.
    tree->clear();
    bindings.clear();
    // This is a local copy. The lookup below may add an entry, and a blank sequence is put in for
    // a command without keys; neither reaches the settings.
    auto keys = ShortcutSettings::GetShortcutCommandKeys();
    QList<QTreeWidgetItem*> items;
    for (const ShortcutSettings::ShortcutCommand& command : ShortcutSettings::GetShortcuts()) {
        if (!ShortcutSettings::CommandForShortcutExists(command.name) || !Matches(command.name, filterBox->text()))
            continue;
        std::list<KeySequence>& sequences = keys[command.name];
        if (sequences.empty())
            sequences.emplace_back();
        // A command with two sequences gets two rows, each with a binding of its own.
        for (const KeySequence& sequence : sequences) {
            items << new QTreeWidgetItem({GetShownName(command.name), GetShownKeys(sequence)});
            bindings[items.last()] = {sequence, command};
        }
    }
    tree->addTopLevelItems(items);
    // No row is current after a rebuild, and Add and Remove fetch the current one with at(), which
    // throws for an unknown item. They stay disabled until a row is chosen.
    editor->setEnabled(false);
}

void Shortcutswidget::OnCurrentItemChanged(const QTreeWidgetItem* current) {
    if (current)
        shortcutEdit->setText(current->text(kSequenceColumn));
    editor->setEnabled(current);
}

void Shortcutswidget::AssignShortcut() {
    const KeySequence sequence = shortcutEdit->GetSequence();
    // Copied, because the rebuild below empties `bindings` while the name is still needed to find
    // the row again.
    const ShortcutSettings::ShortcutCommand command = bindings.at(tree->currentItem()).command;
    if (const std::string other = ShortcutSettings::ShortcutKeyAssignment(sequence); !other.empty()) {
        const QString question =
            QTr("Key is already assigned to ") + GetShownName(other) + QTr("\nReassign shortcut key?");
        // Any answer but Yes leaves the settings and the tree as they are.
        if (QMessageBoxEx::Warning(this, Tr("Warning"), question, QMessageBox::Yes | QMessageBox::No) !=
            QMessageBox::Yes)
            return;
    }
    ShortcutSettings::RegisterShortcut(sequence, command);
    BuildShortcutTree();
    // The old items are gone, so the row is looked up by its shown name. The first one is taken if
    // the command has several, and value(0) gives null, meaning no current row, if there is none.
    tree->setCurrentItem(tree->findItems(GetShownName(command.name), Qt::MatchExactly, kCommandColumn).value(0));
}

void Shortcutswidget::RemoveShortcut() {
    // Removes just the sequence of this row; other rows of the same command keep theirs. The
    // binding has to be read before the rebuild discards it.
    ShortcutSettings::RemoveShortcut(bindings.at(tree->currentItem()).sequence);
    BuildShortcutTree();
    shortcutEdit->clear();
}

void Shortcutswidget::ImportShortcuts() {
    const QString path = QFileDialog::getOpenFileName(this, Tr("Import Shortcuts"), {}, GetFileFilter());
    // The path is empty when the user cancels. The tree is rebuilt only if the file was restored.
    if (!path.isEmpty() && ShortcutSettings::RestoreShortcuts(path.toStdString(), false))
        BuildShortcutTree();
}

void Shortcutswidget::ExportShortcuts() {
    const QString path = Utils::GetSaveFileName(this, Tr("Export Shortcuts"), {}, GetFileFilter());
    if (!path.isEmpty())
        ShortcutSettings::SaveShortcuts(path.toStdString());
}

void Shortcutswidget::ResetShortcuts() {
    // Runs on confirmation. The rebuild follows the load because it reads the settings afresh.
    const auto reset = [this] {
        GetMainWindow()->LoadShortcuts(true);
        BuildShortcutTree();
    };
    UI::ShowConfirmationDialog(
        Tr("Reset Shortcuts"),
        Tr("This resets your Velmo shortcuts to defaults, and ensures you have the latest shortcuts when upgrading "
           "from a previous installation.\n\nAll custom shortcuts will be reset, and default shortcuts may change."),
        Tr("Reset"), Tr("Cancel"), reset, {}, ":/Images/Shortcuts/reset_shortcuts.png");
}

void Shortcutswidget::Apply() {
    // The bindings are in force already, so all that is left is to store them as JSON.
    QSettings().setValue(kShortcutsKey, QString::fromStdString(ShortcutSettings::GetShortcutsJSON()));
    DiscardBackup();
}

void Shortcutswidget::Revert() {
    // Once the page has been applied or reverted the backup is gone, and there is nothing to
    // restore.
    if (FileSystem::FileExists(backupPath))
        ShortcutSettings::RestoreShortcuts(backupPath, false);
    DiscardBackup();
}

void Shortcutswidget::DiscardBackup() {
    // Deletes the whole folder made by the constructor, not just the file: for process 4711 that
    // is "shortcuts-4711".
    FileSystem::DeleteDirectory(FileSystem::GetParentFolder(backupPath));
}
