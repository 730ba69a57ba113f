#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace Velmo::Utils {

/// A frameless popup with an explanation. It deletes itself when it closes.
class HelpBox final : public QWidget {
public:
    HelpBox(QWidget* parent, const QString& text);
};

/// A small information button that opens a HelpBox below itself.
QPushButton* CreateHelpButton(QWidget* parent, const QString& helpText);

/// A new row of the control, its help button and a stretch.
QHBoxLayout* CreateHelpButtonRow(QWidget* parent, const QString& helpText, QWidget* control);

} // namespace Velmo::Utils
