#pragma once

#include "ui/common/ExWidgets.h"

#include <QComboBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>
#include <string>

/// The pieces that docked panels are put together from.
namespace Velmo::Panels {

inline constexpr char kAddIcon[] = ":/Images/Toolbars/button_add@2x.png";
inline constexpr char kRemoveIcon[] = ":/Images/Toolbars/button_remove@2x.png";
/// Marks the group being edited.
inline constexpr char kEditingIcon[] = ":/Images/Groups/group_tree_edit@2x.png";

/// How long a tree waits, in milliseconds, for the selection to settle before it follows.
inline constexpr int kSelectionDelay = 500;

/// Gives the panel a column without margins or spacing.
QVBoxLayout* MakePanelLayout(QWidget* panel);

/// A row of small buttons at the end of the panel's layout.
QToolBar* AddToolbar(QWidget* panel, const QString& objectName);
QAction* AddToolbarButton(QToolBar* toolbar, const QString& icon, const QString& toolTip,
                          const std::function<void()>& onTriggered, const QString& objectName = {});

/// Counts a use of the panel; for its enterEvent.
void ReportPanelUsage(const std::string& untranslatedTitle);

/// Gives the keyboard back to the 3D view, as Escape in a panel's field does; without a view the widget only lets go.
void GiveViewTheKeys(QWidget* from);

/// Calls `handler` whenever `parent`, if it is a dock, comes into view or leaves it.
void OnDockVisibility(QWidget* parent, QObject* context, const std::function<void(bool)>& handler);

/// True during a drag in the view and during a test run, when most panels leave their rows alone.
bool AreUpdatesSuspended();

/// The "Filter..." field above a list.
class FilterBox : public QLineEditEx {
public:
    explicit FilterBox(QWidget* parent);

    /// Whether the name contains the typed text, whatever the case of either.
    bool Matches(const std::string& name) const;
};

/// A drop-down list that fills its width, after a label if that has a text.
class Picker : public QWidget {
protected:
    Picker(QWidget* parent, const QString& objectName, const QString& labelText, const QString& labelName);

    QComboBox* combo;
};

} // namespace Velmo::Panels
