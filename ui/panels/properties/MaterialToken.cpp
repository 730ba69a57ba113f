/*
 * Draws a material swatch and tells a click from a double click with a timer. A press starts the
 * timer; if it runs out, the paint tool starts, while a double click stops it first and opens an
 * editor instead. Hovering changes only the frame that is drawn around the swatch.
 */
#include "ui/panels/properties/MaterialToken.h"

#include "core/graphics/Graphics.h"
#include "core/materials/MaterialProvider.h"
#include "core/tools/PaintTool.h"
#include "ui/common/InputDialogs.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/materials/MaterialEditorDialog.h"
#include "ui/view/ColorConversion.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>

using namespace Velmo;

MaterialToken::MaterialToken(QWidget* parent) : QLabel(parent) {
    setObjectName("MaterialToken");
    setCursor(QCursor(QPixmap(":/Images/Cursors/edit_paintbrush.png"), 1, 26));
    clickTimer.setSingleShot(true);
    clickTimer.setInterval(QApplication::doubleClickInterval());
    // The material is read when the timer fires, so the one that the panel sets after construction
    // counts.
    connect(&clickTimer, &QTimer::timeout, this, [this] { ToolUI::Paintbrush(materialId, false, false); });
}

void MaterialToken::mousePressEvent(QMouseEvent* event) {
    // A further press within the interval does not restart the wait, so the tool is not put off by
    // repeated clicks.
    if (!clickTimer.isActive())
        clickTimer.start();
    QLabel::mousePressEvent(event);
}

void MaterialToken::mouseDoubleClickEvent(QMouseEvent* event) {
    if (clickTimer.isActive())
        clickTimer.stop();
    // The panel rebuilds while the editor changes the material, which deletes this token: only copies of its
    // members are used from here on.
    const QPointer<MaterialToken> self(this);
    Edit();
    if (self)
        QLabel::mouseDoubleClickEvent(event);
}

void MaterialToken::Edit() {
    const std::uint64_t id = materialId;
    if (id != kNoMaterial) {
        Materials::MaterialData data;
        if (!MaterialProvider::GetMaterialData(kSketchLibrary, id, data))
            return;
        // The dialog works on the local `data`, which outlives exec(), and the result is stored
        // only when it is accepted.
        MaterialEditorDialog editor(GetMainWindow(), &data, id, false);
        if (editor.exec() == QDialog::Accepted)
            MaterialProvider::SetMaterialData(kSketchLibrary, id, data);
        return;
    }
    const QColor colour = Utils::GetColor(GryphColorToQColor(Graphics::GetFaceFrontDefault()));
    // An invalid colour means that none was chosen, and the default stays as it was.
    if (colour.isValid())
        Graphics::SetFaceFrontDefault(QColorToGryphColor(colour));
}

void MaterialToken::enterEvent(QEvent* event) {
    hovered = true;
    update();
    QLabel::enterEvent(event);
}

void MaterialToken::leaveEvent(QEvent* event) {
    hovered = false;
    update();
    QLabel::leaveEvent(event);
}

void MaterialToken::paintEvent(QPaintEvent*) {
    int width = 1, inset = 0;
    QColor colour(70, 118, 169);
    if (hovered) {
        width = 2;
        inset = 1;
        const Gryph::Color selection = Graphics::GetDefaultSelectionColor();
        colour = QColor(selection.r, selection.g, selection.b);
    }
    // The frame leaves room for the pen. In a widget 90 pixels wide, the plain frame is 89 wide
    // from 0, and the hovered one 88 wide from 1, so its 2 pixel pen reaches from 0 to 90.
    const QRect frame(inset, inset, this->width() - width, height() - width);
    QPainter painter(this);
    // The last argument is the part of the pixmap to take: for the plain frame of 89 pixels, the
    // 87 from pixel 1 on, stretched slightly to fill the frame.
    painter.drawPixmap(frame, pixmap(Qt::ReturnByValue), frame.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(colour, width));
    painter.drawRect(frame);
}
