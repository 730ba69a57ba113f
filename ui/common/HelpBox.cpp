/*
 * Builds a popup around a rich or plain text label, and the button that opens it. Each click
 * creates a new box, and nobody keeps a pointer to it.
 */
#include "ui/common/HelpBox.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace Velmo::Utils {

HelpBox::HelpBox(QWidget* parent, const QString& text)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {
    // Closing the box frees it, so it must be created with new, never on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* label = new QLabel(text, this);
    label->setObjectName("HelperTextWidgetLabel");
    label->setStyleSheet("QLabel { padding: 10px; background-color: white; border: 5px solid #C3E8F4; } ");
    label->setWordWrap(true);
    label->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
}

QPushButton* CreateHelpButton(QWidget* parent, const QString& helpText) {
    auto* button = new QPushButton(QIcon(":/Images/Information/information.png"), QString(), parent);
    button->setObjectName("HelpButton");
    button->setFlat(true);
    // In a dialog, push buttons are auto-default, and Enter could then open the help instead of
    // accepting.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [button, helpText] {
        auto* box = new HelpBox(nullptr, helpText);
        box->move(button->mapToGlobal(QPoint(0, button->height())));
        box->show();
    });
    return button;
}

// The row has no parent yet. The caller has to put it into a layout, which then owns it.
QHBoxLayout* CreateHelpButtonRow(QWidget* parent, const QString& helpText, QWidget* control) {
    auto* row = new QHBoxLayout;
    row->addWidget(control);
    row->addWidget(CreateHelpButton(parent, helpText));
    row->addStretch(1);
    return row;
}

} // namespace Velmo::Utils
