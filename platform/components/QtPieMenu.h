#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QAction;
class QPainterPath;

/// A ring of actions around the pointer, running clockwise from the top. It deletes itself when it closes.
class QtPieMenu : public QWidget {
    Q_OBJECT

public:
    QtPieMenu(QWidget* parent, unsigned innerRadius, unsigned outerRadius);

    /// Inserts a sector at `index`, or last for -1. A null action leaves its sector empty, so that the others keep
    /// their directions from one menu to the next.
    void insertItem(QAction* action, int index = -1);

    /// Opens the menu around a global position, moved as far as needed to stay on the screen.
    void popup(const QPoint& position);

    /// The action whose sector holds a position of this widget; null for none.
    QAction* actionAt(const QPoint& position) const;

protected:
    /// Draws what the hub says about the highlighted action.
    virtual void paintHub(QPainter& painter, const QRectF& hub, const QAction& action) const = 0;

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<int> sectorAt(const QPoint& position) const;
    QPainterPath sectorPath(int sector) const;
    bool isOffered(int sector) const;
    void paintSector(QPainter& painter, int sector) const;
    void highlight(std::optional<int> sector);
    void highlightNext(int step);
    void triggerHighlighted();

    int innerRadius;
    int outerRadius;
    std::vector<QPointer<QAction>> items;
    std::optional<int> highlighted;
    bool pressed = false;
};
