/*
 * Draws one image slot and moves picture bytes between it, the disk and its owner. Bytes come in
 * through SetImageData or the file dialog, are kept undecoded beside a decoded thumbnail, and go
 * out through GetBytes or a save. SetImageData does not run changedCallback, so an owner can fill
 * a slot without being told of its own change. UpdateButtons has to follow a change of the bytes,
 * since it alone enables saving and deleting.
 */
#include "ui/materials/ImageChoiceButton.h"

#include "core/files/FileOptions.h"
#include "core/notifications/UI.h"
#include "lingvel/I18N.h"
#include "ui/common/SaveDialog.h"
#include "ui/mainwindow/DocumentState.h"
#include "ui/mainwindow/QtMainWindow.h"

#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace Velmo;

// Holds the whole path of the file, from which saveClicked takes the folder. It starts empty, and
// the other starting folders are tried until it is set.
QString ImageChoiceButton::lastSavedMapPath;

namespace {

constexpr char kButtonStyle[] = "QPushButton { margin: 1px; background-color: transparent; border: none; padding: "
                                ".25em; } QPushButton:hover { background-color: #C3E8F4; }";

/// The usual extension of the picture, from its content; empty when it is no picture that Qt knows.
QString ImageFileType(const QByteArray& bytes) {
    // QBuffer accepts new data only while closed, so setData comes before open. The format is
    // found from the content, so a wrong extension on the imported file does not matter here.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QString type = QString::fromLatin1(QImageReader::imageFormat(&buffer));
    return type == "jpeg" ? "jpg" : type;
}

} // namespace

ImageChoiceButton::ImageChoiceButton(QWidget* parent, const QString& label, const QString& toolTip,
                                     std::string materialName, bool enabled)
    : QWidget(parent), label(label), materialName(std::move(materialName)) {
    setObjectName("MaterialMapIndicator");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    topRow = new QWidget(this);
    topRow->setStyleSheet("QWidget {  padding: .1em; background-color: rgba(255, 255, 255, 0.0); border: none; }");
    auto* row = new QHBoxLayout(topRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    saveButton = new QPushButton(QIcon(":/Images/Toolbars/button_save_file.png"), QString(), topRow);
    deleteButton = new QPushButton(QIcon(":/Images/Toolbars/button_trash@2x.png"), QString(), topRow);
    // Both start disabled because a new slot has no bytes; UpdateButtons turns them on later.
    for (QPushButton* button : {saveButton, deleteButton}) {
        button->setStyleSheet(kButtonStyle);
        button->setEnabled(false);
        row->addWidget(button);
    }
    if (enabled) {
        saveButton->setToolTip(QTr("Click to save the map"));
        deleteButton->setToolTip(QTr("Click to delete the map"));
        setToolTip(toolTip);
    }
    connect(saveButton, &QPushButton::clicked, this, &ImageChoiceButton::saveClicked);
    connect(deleteButton, &QPushButton::clicked, this, &ImageChoiceButton::deleteClicked);
    layout->addWidget(topRow, 1, Qt::AlignTop);
    // A disabled parent keeps its children disabled even when UpdateButtons enables them, so a
    // slot built with enabled false shows its picture but offers no save or delete.
    setEnabled(enabled);
}

// Dropped before the members and child widgets are torn down, so that nothing happening meanwhile
// can call back into the owner.
ImageChoiceButton::~ImageChoiceButton() {
    changedCallback = nullptr;
}

// An empty vector still fills the slot: HasBytes is true afterwards, while the buttons stay
// disabled. Use ClearImage to leave the slot without bytes.
bool ImageChoiceButton::SetImageData(const std::vector<char>& data) {
    return SetImageData(QByteArray(data.data(), static_cast<int>(data.size())));
}

// Data that Qt cannot decode is kept all the same, with a null thumbnail, and the result is true
// for it too.
bool ImageChoiceButton::SetImageData(const QByteArray& data) {
    bytes = data;
    thumbnail = QImage::fromData(data);
    UpdateButtons();
    return true;
}

void ImageChoiceButton::ClearImage() {
    thumbnail = QImage();
    // Noted before the reset, so that clearing an empty slot does not report a change. The
    // callback comes last and finds the slot already empty.
    const bool had = bytes.has_value();
    bytes.reset();
    UpdateButtons();
    if (had && changedCallback)
        changedCallback();
}

std::vector<char> ImageChoiceButton::GetBytes() const {
    return bytes ? std::vector<char>(bytes->begin(), bytes->end()) : std::vector<char>();
}

void ImageChoiceButton::UpdateButtons() {
    const bool filled = bytes && !bytes->isEmpty();
    saveButton->setEnabled(filled);
    deleteButton->setEnabled(filled);
}

// While disabled, the tile leaves its events to QWidget, so it neither opens the import dialog nor
// shows the hover colour. Otherwise a press of any mouse button on the tile starts an import.
bool ImageChoiceButton::event(QEvent* event) {
    if (!isEnabled())
        return QWidget::event(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: editClicked(); return true;
    case QEvent::Enter:
    case QEvent::Leave:
        hovered = event->type() == QEvent::Enter;
        update();
        return true;
    default: return QWidget::event(event);
    }
}

void ImageChoiceButton::paintEvent(QPaintEvent*) {
    const int w = width(), h = height();
    QRect area(1, 1, w - 2, h - 2);
    if (bytes && thumbnail.width() >= 1 && thumbnail.height() >= 1) {
        // Fits the thumbnail into a square tile by shortening one side and centring the result.
        // With a tile of 101 by 101 and a picture of 200 by 100, ratio is 2, dw stays 100, dh
        // becomes 50 and y0 25, so the picture is drawn at (1, 26) with a size of 99 by 49. The
        // lower limit of 1.0 keeps a very long picture from shrinking to a side of 0.
        const double ratio = static_cast<double>(thumbnail.width()) / thumbnail.height();
        int dw = w - 1, dh = h - 1;
        if (ratio < 1)
            dw = static_cast<int>(std::max((w - 1) * ratio, 1.0));
        else
            dh = static_cast<int>(std::max((h - 1) / ratio, 1.0));
        const int x0 = static_cast<int>((w - 1 - dw) * 0.5), y0 = static_cast<int>((h - 1 - dh) * 0.5);
        area = QRect(x0 + 1, y0 + 1, dw - 1, dh - 1);
    }
    const QColor colour = !isEnabled() ? QColor(169, 169, 169) : hovered ? QColor(195, 232, 244) : QColor(70, 118, 169);
    QPainter painter(this);
    painter.setPen(QPen(colour, hovered ? 2 : 1));
    // The label stands only for a slot without bytes; bytes that gave no thumbnail leave the tile
    // blank inside its frame.
    if (bytes)
        painter.drawImage(area, thumbnail);
    else
        painter.drawText(area, Qt::AlignCenter, label);
    // The hovered frame is 2 wide instead of 1, so it moves in by one pixel to stay inside the
    // tile.
    const int k = hovered ? 1 : 0;
    painter.drawRect(k, k, w - 1 - k, h - 1 - k);
}

void ImageChoiceButton::editClicked() {
    std::string filter = QtMainWindow::BuildFileDialogFilter(
        Files::GetSupportedFilesList(Files::Action::Open, Files::ContentType::Image, false, UI::VelmoDialogBox::Local));
    const QString path =
        QFileDialog::getOpenFileName(this, QTr("Select image to import"), QString(), QString::fromStdString(filter));
    if (!path.isEmpty()) {
        thumbnail = QImage(path);
        QFile file(path);
        if (!thumbnail.isNull() && file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll();
            if (changedCallback)
                changedCallback();
        }
    }
    UpdateButtons();
    update();
}

void ImageChoiceButton::deleteClicked() {
    thumbnail = QImage();
    if (bytes) {
        bytes.reset();
        if (changedCallback)
            changedCallback();
    }
    UpdateButtons();
    repaint();
}

void ImageChoiceButton::saveClicked() {
    if (!bytes)
        return;
    // Bytes of no known picture format end the save here without a dialog, since neither the name
    // nor the filter could be given an extension.
    const QString extension = ImageFileType(*bytes);
    if (extension.isEmpty())
        return;
    // A material "Brick" with the label "Bump" and JPEG bytes is offered as "Brick-Bump.jpg".
    const QString name = QString::fromStdString(materialName) + "-" + label + "." + extension;
    // The folder of the last map saved, else the sketch's, else the documents folder where there is one.
    const QString sketch = GetMainWindow() ? GetMainWindow()->GetDocument().file.GetFilePathQString() : QString();
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QDir folder = !lastSavedMapPath.isEmpty() ? QFileInfo(lastSavedMapPath).dir()
                        : !sketch.isEmpty()         ? QFileInfo(sketch).dir()
                        : documents.exists()        ? documents
                                                    : QDir::home();
    const QString start = folder.absoluteFilePath(name);
    const QString path =
        Utils::GetSaveFileName(this, QTr("Specify texture file to save to..."), start, "*." + extension);
    if (path.isEmpty())
        return;
    // Written beside the old file and put in its place whole, so that a failure leaves the old one.
    QSaveFile file(path);
    // The order matters: commit is reached only once the file is open and every byte is written,
    // and commit alone replaces the target. After a short write the temporary file is dropped with
    // the QSaveFile.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        UI::ShowError(QTr("The map cannot be written to %1.").arg(QDir::toNativeSeparators(path)).toStdString());
    lastSavedMapPath = path;
}
