#include "ui/common/Theme.h"

#include "core/system/FileSystem.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMetaEnum>
#include <QPainter>
#include <QProxyStyle>
#include <QRegularExpression>

namespace Velmo::Theme {
namespace {

/// Fades disabled icons. Qt's own greying makes them stand out on a dark theme.
class FadingStyle final : public QProxyStyle {
public:
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption*) const override {
        constexpr double kDisabledOpacity = 0.35;
        if (mode != QIcon::Disabled || pixmap.isNull())
            return pixmap;
        QPixmap faded = pixmap;
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(kDisabledOpacity);
        painter.drawPixmap(0, 0, pixmap);
        painter.end();
        return faded;
    }
};

/// Installs the style, and returns the palette that the desktop had given the application.
QPalette TakeOverFromDesktop() {
    const QPalette palette = QApplication::palette();
    QApplication::setStyle(new FadingStyle);
    return palette;
}

/// A style sheet names its palette in a comment, as "@Role #rrggbb"; "@Disabled" is the colour of disabled text.
QPalette ReadPalette(const QString& styleSheet, QPalette palette) {
    static const QRegularExpression kEntry(R"(@(\w+) (#[0-9a-fA-F]{6}))");
    for (auto entries = kEntry.globalMatch(styleSheet); entries.hasNext();) {
        const QRegularExpressionMatch entry = entries.next();
        const QColor colour(entry.captured(2));
        const int role = QMetaEnum::fromType<QPalette::ColorRole>().keyToValue(qPrintable(entry.captured(1)));
        if (role >= 0)
            palette.setColor(static_cast<QPalette::ColorRole>(role), colour);
        else if (entry.captured(1) == "Disabled")
            for (const auto textRole : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                palette.setColor(QPalette::Disabled, textRole, colour);
    }
    return palette;
}

} // namespace

bool Apply(const QString& styleSheetPath) {
    static const QPalette desktopPalette = TakeOverFromDesktop();
    const std::optional<std::string> content = FileSystem::ReadFile(styleSheetPath.toStdString());
    if (!content)
        return false;
    const QString styleSheet = QString::fromStdString(*content);
    // Restyling every widget is slow.
    if (styleSheet == qApp->styleSheet())
        return true;
    // Widgets keep the palette that they had when the old sheet styled them, unless it is taken off first.
    qApp->setStyleSheet({});
    QApplication::setPalette(ReadPalette(styleSheet, desktopPalette));
    qApp->setStyleSheet(styleSheet);
    // A view keeps the row heights that it measured while the sheet was off, which clips the widgets in its rows.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = qobject_cast<QAbstractItemView*>(widget))
            view->doItemsLayout();
    return true;
}

} // namespace Velmo::Theme
