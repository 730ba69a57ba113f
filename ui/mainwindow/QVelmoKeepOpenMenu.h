#pragma once

#include <QMenu>

/// A menu that stays open when an action whose data is `kKeepOpen` is clicked, for lists of toggles.
class QVelmoKeepOpenMenu : public QMenu {
public:
    static constexpr const char* kKeepOpen = "keepOpen";

    QVelmoKeepOpenMenu(const QString& title, QWidget* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
