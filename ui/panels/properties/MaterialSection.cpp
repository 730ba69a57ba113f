// The material row of objects, instances, faces and meshes.

#include "core/materials/SketchMaterials.h"
#include "lingvel/I18N.h"
#include "ui/materials/MaterialSwatch.h"
#include "ui/panels/properties/MaterialToken.h"
#include "ui/panels/properties/PropertiesPanel.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Velmo;

namespace {

constexpr int kSwatchSize = 90;

} // namespace

void PropertiesPanel::AddMaterialSection(bool backSide, std::uint64_t historyId, std::uint64_t materialId,
                                         bool multiple) {
    auto* box = new QVBoxLayout;
    box->setSizeConstraint(QLayout::SetMinimumSize);
    // The row joins the form before it is filled, so the early return below still leaves a
    // complete row, only without a Remove button.
    contentLayout->addRow(backSide ? QTr("Back Material") : QTr("Material"), box);
    // The material of solids is found with their measures.
    if (measuring)
        return box->addWidget(new QLabel(QTr("Measuring...")));
    if (multiple) {
        box->addWidget(new QLabel(QTr("Multiple")));
    } else {
        // A material ID counts within its own history, while the token paints with and edits
        // sketch materials, so it is translated first. The default material has no counterpart to
        // look up and passes through as it is.
        const MaterialID material = materialId == kNoMaterial
                                        ? kNoMaterial
                                        : SketchMaterials::GetSketchMaterialFromGryphMaterial(historyId, materialId);
        QString name, tooltip;
        QPixmap swatch;
        CreateMaterialSwatch(material, kSwatchSize, backSide, false, 0, 0, &name, &tooltip, &swatch);
        auto* token = new MaterialToken;
        token->materialId = material;
        token->setPixmap(swatch);
        // The token draws its pixmap across its whole area, so a fixed size keeps the layout from
        // stretching the swatch.
        token->setFixedSize(swatch.width(), swatch.height());
        auto* label = new QLabel;
        // Without this, QLabel would guess the format, and a name with tags in it could be shown
        // as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setText(name);
        label->setWordWrap(true);
        label->setObjectName("MaterialPropertiesLabel");
        if (label->sizeHint().isValid())
            label->setMinimumSize(label->sizeHint());
        box->addWidget(token);
        box->addSpacing(0);
        box->addWidget(label);
    }
    if (materialId != kNoMaterial) {
        auto* remove = new QPushButton(QTr("Remove"));
        // The handler runs long after this call and so copies its values. The invalid ID stands
        // for no material, and `backSide` keeps the removal to the side that this row shows.
        connect(remove, &QPushButton::pressed, this, [historyId, backSide] {
            ApplyMaterialToSelection({historyId, Gryph::INVALID_ID}, backSide);
        });
        box->addSpacing(5);
        box->addWidget(remove);
    }
}
