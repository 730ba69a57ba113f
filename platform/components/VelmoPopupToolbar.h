#pragma once

#include <QPointer>
#include <QToolBar>

#include <concepts>
#include <vector>

class QToolButton;

/// A row of tool buttons, or any other content, that drops down from a toolbar's button.
/// It hides when one of its actions is triggered or the user clicks elsewhere.
class VelmoPopupToolbar final : public QToolBar {
    Q_OBJECT

public:
    template <std::derived_from<QAction> Action>
    VelmoPopupToolbar(QWidget* parent, const QString& title, const std::vector<Action*>& actions)
        : VelmoPopupToolbar(parent, title) {
        for (Action* action : actions)
            addAction(action);
    }

    /// Takes ownership of `content`.
    VelmoPopupToolbar(QWidget* parent, const QString& title, QWidget* content);

    /// Shows the popup where it has been moved to, kept on the button's screen.
    /// A plain `show()` opens it at the pointer instead.
    void showFrom(QToolButton* button);

    void setVisible(bool visible) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    VelmoPopupToolbar(QWidget* parent, const QString& title);

    QPointer<QToolButton> opener;
};
