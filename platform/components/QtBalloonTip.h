#pragma once

#include <QFrame>

#include <functional>

class QTimer;

/// A dark notification balloon over a widget, with a title, a rich text and a close button.
/// It deletes itself when it closes, and does not time out while the pointer rests on it.
class QtBalloonTip final : public QFrame {
    Q_OBJECT

public:
    /// Numbered as the core's notification types. Any other value gives a balloon without an icon.
    enum class Kind { Information = 1, Warning, Error, Success };

    using LinkHandler = std::function<void(const QString& link)>;

    /// Shows a balloon, which stays until closed if `milliseconds` is negative or its text holds a link. Without
    /// `onLink`, web links open in the browser. `onClosed` runs once, unless the balloon dies with its parent.
    /// A balloon that is moved onto an older one of the same parent slides below it, and those below one that closes
    /// move up into its place.
    static QtBalloonTip* create(QWidget* parent, Kind kind, const QString& title, const QString& text, int milliseconds,
                                LinkHandler onLink = {}, std::function<void()> onClosed = {});

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QtBalloonTip(QWidget* parent, Kind kind, const QString& title, const QString& text);

    void followLink(const QString& link);
    void closeRanks();

    QTimer* timer;
    LinkHandler onLink;
    std::function<void()> onClosed;
};
