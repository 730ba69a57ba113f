#pragma once

#include "core/commands/ShortcutSettings.h"
#include "ui/preferences/PreferencesDialogWidget.h"

#include <map>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class ShortcutEdit;

/// Edits the key bindings. Changes are in force at once; a backup file lets Cancel take them back.
class Shortcutswidget final : public PreferencesDialogWidget {
public:
    explicit Shortcutswidget(QWidget* parent);

    void Apply() override;
    void Revert() override;

private:
    /// What a row shows. A command without keys has one row, with the empty sequence.
    struct Binding {
        Velmo::KeySequence sequence;
        Velmo::ShortcutSettings::ShortcutCommand command;
    };

    void SetupTree();
    QWidget* CreateEditor();
    QLayout* CreateFileButtons();
    void BuildShortcutTree();
    void OnCurrentItemChanged(const QTreeWidgetItem* current);
    void AssignShortcut();
    void RemoveShortcut();
    void ImportShortcuts();
    void ExportShortcuts();
    void ResetShortcuts();
    void DiscardBackup();

    std::map<const QTreeWidgetItem*, Binding> bindings;
    QLineEdit* filterBox;
    QTreeWidget* tree;
    ShortcutEdit* shortcutEdit;
    QWidget* editor; ///< what needs a current row
    std::string backupPath;
};
