/*
 * Lists the images of the edited history that are not hidden as rows of thumbnails, and turns
 * clicks and drops into calls to the core. Fill() runs once, from the constructor, and stores the
 * object id in each row; RowID() reads it back when a click sets the selection or a drop restacks
 * the image.
 */
#include "ui/panels/properties/DragDropTreeWidget.h"

#include "core/groupedit/GroupEdit.h"
#include "core/images/ImageManager.h"
#include "core/selection/Selection.h"
#include "gryph/Utils.h"
#include "ui/panels/common/TreeRows.h"

#include <QHash>
#include <QPixmapCache>
#include <QScopedValueRollback>

using namespace Velmo;
using namespace Velmo::Panels;

namespace {

constexpr int kThumbnailSize = 90;
constexpr int kMinimumHeight = 300;

/// From the embedded picture, as its file may be gone. Decoding a large plan takes too long to repeat on each rebuild.
QPixmap Thumbnail(const ImageData& image) {
    // The key is made from the content, so images with the same bytes share one thumbnail and
    // changed bytes get a new one.
    const QString key =
        QString("image:%1:%2").arg(qHashBits(image.bytes.data(), image.bytes.size())).arg(image.bytes.size());
    QPixmap thumbnail;
    if (QPixmapCache::find(key, &thumbnail))
        return thumbnail;
    const QImage picture =
        QImage::fromData(reinterpret_cast<const uchar*>(image.bytes.data()), static_cast<int>(image.bytes.size()));
    // Twice the icon size leaves detail for high-density screens. The proportions are kept: 400 x
    // 200 pixels become 180 x 90.
    thumbnail = QPixmap::fromImage(
        picture.scaled(2 * kThumbnailSize, 2 * kThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    QPixmapCache::insert(key, thumbnail);
    return thumbnail;
}

} // namespace

DragDropTreeWidget::DragDropTreeWidget(QWidget* parent, bool& busyFlag)
    : DropTreeWidget(parent), history(GroupEdit::GetEditingHistoryID()), busyFlag(busyFlag) {
    setObjectName("ImageTreeWidget");
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIconSize({kThumbnailSize, kThumbnailSize});
    setMinimumHeight(kMinimumHeight);
    Fill();
    // Qt emits itemClicked for mouse clicks, not for setCurrentItem(), so choosing the initial row
    // in Fill() does not set the core's selection again.
    connect(this, &QTreeWidget::itemClicked, this,
            [](const QTreeWidgetItem* row) { Selection::SetSelections({GroupEdit::GetPathInContext(RowID(row))}); });
}

Gryph::ObjectHistoryID DragDropTreeWidget::SelectedImage() const {
    const QTreeWidgetItem* row = OnlySelectedRow(this);
    return {history, row ? RowID(row) : Gryph::INVALID_ID};
}

void DragDropTreeWidget::startDrag(Qt::DropActions actions) {
    // The flag stays up for the whole base call and then gets back the value it had before, even
    // if that was already true.
    const QScopedValueRollback guard(busyFlag, true);
    DropTreeWidget::startDrag(actions);
}

void DragDropTreeWidget::DropSelectedRows(QTreeWidgetItem* target) {
    // The index of the row that the image is to stand before. Dropping row 3 above row 1 gives 1
    // and passes 3 - 1 = 2; dropping row 0 below row 2 gives 3 and passes -3. Positive thus means
    // towards the top.
    const int successor = indexOfTopLevelItem(target) + (dropIndicatorPosition() == BelowItem ? 1 : 0);
    ImageManager::SetImagePosition(history, SelectedImage().object,
                                   indexOfTopLevelItem(OnlySelectedRow(this)) - successor);
}

void DragDropTreeWidget::Fill() {
    const Gryph::ObjectHistoryID selected = Selection::GetFirstSelectedObject().GetFinalObjectHistoryID();
    for (const auto& [id, image] : ImageManager::GetAllImages(history, SortOrder::TopFirst)) {
        if (Gryph::Utils::IsObjectHidden(id.history, id.object))
            continue;
        auto* row = new QTreeWidgetItem(this);
        // Without Qt::ItemIsDropEnabled, Qt offers the places between rows for a drop, not a row
        // itself.
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
        row->setIcon(0, Thumbnail(image));
        row->setToolTip(0, QString::fromStdString(image.name).toHtmlEscaped());
        SetRowID(row, id.object);
        if (id == selected)
            setCurrentItem(row);
    }
}
