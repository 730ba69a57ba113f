#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

/// The middle of the main window: the 3D view, with the navigation bars floating at its top right
/// and the tips at its top left.
class CentralWidget : public QWidget {
public:
    explicit CentralWidget(QWidget* parent);

    /// The child that fills the widget.
    void SetView(QWidget* widget);
    /// The children to stack down the right edge, from the top.
    void SetNavigationBars(const std::vector<QWidget*>& bars);
    /// Stacks the navigation bars again, after one of them or the view changed size.
    void UpdateOverlayPositions();
    /// Places a tip at the top left, below the tips that are showing.
    void PositionTip(QWidget* tip);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void StackNavigationBars(int margin);

    QPointer<QWidget> view;
    std::vector<QPointer<QWidget>> navigationBars;
    std::vector<QPointer<QWidget>> tips;
};
