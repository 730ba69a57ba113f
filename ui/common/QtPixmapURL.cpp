/*
 * Holds an image that can be replaced while others use the object. The first GetPixmap loads a
 * file or draws a placeholder, and for the web also starts a download; when that succeeds, the new
 * image is swapped in and QPixmapReady is emitted.
 */
#include "ui/common/QtPixmapURL.h"

#include "core/messages/GuiThread.h"
#include "syndral/Request.h"

#include <QPointer>
#include <QUrl>

QtPixmapURL::QtPixmapURL(Kind kind, QString url, TextIconSpec spec, QString text)
    : kind(kind), url(std::move(url)), spec(spec), text(std::move(text)) {}

QIcon QtPixmapURL::GetPixmap(float degrees) {
    // The flag is also set by a placeholder or a finished download, after which this call loads
    // nothing.
    if (!std::exchange(hasImage, true)) {
        if (kind == Kind::Local && !url.isEmpty())
            load(url);
        else
            SetPlaceholderIcon(text, spec);
        if (kind == Kind::Web)
            SetURL(url);
    }
    return QPixmap::fromImage(RotateImage(toImage(), degrees));
}

void QtPixmapURL::ConnectPixmapReady(std::function<void()> function) {
    connect(this, &QtPixmapURL::QPixmapReady, this, std::move(function), Qt::QueuedConnection);
}

void QtPixmapURL::SetPlaceholderIcon(const QString& placeholderText, const TextIconSpec& placeholderSpec) {
    QPixmap placeholder(placeholderSpec.size, placeholderSpec.size);
    DrawTextIcon(placeholderText, placeholderSpec.fontSize, placeholderSpec.colour, &placeholder);
    swap(placeholder);
    hasImage = true;
}

void QtPixmapURL::Download(const std::string& address) {
    if (address.empty())
        return;
    web::utils::request(web::utils::kGet, address, {}, [self = QPointer(this)](const std::string& bytes) {
        // A QPixmap belongs to the GUI thread, so the bytes are decoded there. By then the object
        // may be gone, which the QPointer reveals.
        Velmo::PostToGuiThread([self, bytes] {
            QPixmap image;
            if (!self || !image.loadFromData(QByteArray::fromStdString(bytes)))
                return;
            self->swap(image);
            self->hasImage = true;
            Q_EMIT self->QPixmapReady();
        });
    });
}

void QtPixmapURL::SetURL(const QString& address) {
    // Encodes the address for the request: a space becomes %20.
    Download(QUrl(address).toEncoded().toStdString());
}
