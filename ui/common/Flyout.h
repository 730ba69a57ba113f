#pragma once

#include <QPointer>
#include <QWidget>

/// A popup that hangs from a tool button and reads as part of it. While it shows, the button has the property
/// "flyoutVisible" for the themes, and the keys that the popup has no use for go to the window it hangs from.
class Flyout : public QWidget {
public:
    /// Hands a key that a popup has left to the window the popup hangs from, as that window gets the keys its panels
    /// leave. Escape stays with the popup, which closes. Answers whether the key went on.
    static bool PassKeyToOwner(QWidget* popup, QKeyEvent* event);

    explicit Flyout(QWidget* parent);

protected:
    /// Shows the flyout below the button, left edges aligned as far as the screen allows.
    void ShowUnder(QWidget* button);

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void MarkAnchor(bool flyoutVisible);

    QPointer<QWidget> anchor;
};
