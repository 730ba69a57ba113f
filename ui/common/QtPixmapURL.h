#pragma once

#include "ui/common/TextIcon.h"

#include <QIcon>
#include <QObject>
#include <QPixmap>

#include <functional>
#include <string>

/// A pixmap from a file, a resource or the web. It is a lettered placeholder until, or unless, there is an image.
class QtPixmapURL final : public QObject, public QPixmap {
    Q_OBJECT

public:
    enum class Kind { Local, Web, NoImage, Unset };

    QtPixmapURL() = default;
    QtPixmapURL(Kind kind, QString url, TextIconSpec spec, QString text);

    /// The current image, rotated. The first call loads it, or starts its download.
    QIcon GetPixmap(float degrees = 0);

    /// Has the function run from the event loop whenever an image arrives.
    void ConnectPixmapReady(std::function<void()> function);

    void SetPlaceholderIcon(const QString& placeholderText, const TextIconSpec& placeholderSpec);

    /// Fetches the image. A failure leaves the pixmap as it is.
    void Download(const std::string& address);
    void SetURL(const QString& address);

Q_SIGNALS:
    void QPixmapReady();

private:
    Kind kind = Kind::Unset;
    QString url;
    TextIconSpec spec;
    QString text;
    bool hasImage = false;
};
