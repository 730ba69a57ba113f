/*
 * Draws the legend card: a colour ramp with three labelled ticks, and text lines for unit, range,
 * method and address. Everything shown is read from the core in UpdateLegend, and nothing is kept
 * between calls. Change messages only set a flag, which the next timer tick turns into one redraw.
 */
#include "ui/view/sun/QtSolarAnalysisLegend.h"

#include "core/app/AppMessages.h"
#include "core/document/Model.h"
#include "core/sun/SunAndLocation.h"
#include "lingvel/I18N.h"
#include "ui/view/sun/QtSolarAnalysis.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Velmo;
using namespace Velmo::Analysis::Solar;

namespace {
constexpr QSize kPictureSize(300, 40);
}

QtSolarAnalysisLegend::QtSolarAnalysisLegend(QWidget* parent)
    : QtSolarAnalysisBase(parent), colourBar(new QLabel), unitLabel(new QLabel), rangeLabel(new QLabel),
      methodLabel(new QLabel), addressLabel(new QLabel) {
    colourBar->setFixedSize(kPictureSize);
    addressLabel->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Each inner list becomes one row of the card, from top to bottom.
    for (const QList<QLabel*>& labels : {QList{unitLabel, colourBar}, {rangeLabel, methodLabel}, {addressLabel}}) {
        auto* row = new QHBoxLayout;
        for (QLabel* label : labels)
            row->addWidget(label);
        layout->addLayout(row);
    }

    OnAny({&kSolarAnalysisResultTypeChanged, &kSolarAnalysisPeakMonthChanged, &kUnitTypeChanged},
          [this] { refreshPending = true; });
    // Clearing the flag while testing it means that several changes between two ticks cost a
    // single update.
    On(kTimerTicked, [this] {
        if (std::exchange(refreshPending, false))
            UpdateLegend();
    });
    UpdateLegend();
}

void QtSolarAnalysisLegend::UpdateLegend() {
    const bool peak = GetMethod();
    rangeLabel->setText(peak ? QTr("Range: Month - ") + QtSolarAnalysis::MonthName(GetPeakMonth())
                             : QTr("Range: Year"));
    methodLabel->setText(peak ? QTr("Method: Peak") : QTr("Method: Cumulative"));
    unitLabel->setText(QString::fromStdString(GetUnitString()));
    addressLabel->setText(QString::fromStdString(SunAndLocation::GetProjectAddress()));
    colourBar->setPixmap(DrawColourBar());
}

QPixmap QtSolarAnalysisLegend::DrawColourBar() const {
    constexpr int kInset = 20, kTickLength = 5, kDigits = 4;
    // The pixmap is made in device pixels and then told its ratio, so the drawing below keeps to
    // 300 by 40 units and stays sharp: at ratio 2 it holds 600 by 80 pixels.
    QPixmap picture(kPictureSize * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);

    // Leaves x from 20 to 279 and y from 0 to 19, with room below for ticks and numbers.
    const QRect bar = QRect(QPoint(), kPictureSize).adjusted(kInset, 0, -kInset, -kInset);
    QLinearGradient ramp(bar.topLeft(), bar.topRight());
    ramp.setStops({{0, Qt::blue}, {0.5, Qt::red}, {1, Qt::yellow}});
    painter.fillRect(bar, ramp);

    double minimum = 0, maximum = 0;
    GetLimits(minimum, maximum);
    // Applies the style first, so that the palette read next has the themed text colour.
    unitLabel->ensurePolished();
    painter.setPen(unitLabel->palette().color(QPalette::WindowText));
    const QRect strip(QPoint(bar.left(), bar.bottom() + kTickLength), QPoint(bar.right(), kPictureSize.height() - 1));
    for (const auto& [share, alignment] :
         {std::pair{0.0, Qt::AlignLeft}, {0.5, Qt::AlignHCenter}, {1, Qt::AlignRight}}) {
        // The middle tick falls at 149.5, cut to 149. With limits 0 and 1234.56, the labels read
        // 0, 617.3 and 1235.
        const int x = static_cast<int>(std::lerp(bar.left(), bar.right(), share));
        painter.drawLine(x, bar.bottom(), x, strip.top());
        painter.drawText(strip, alignment | Qt::AlignTop,
                         QString::number(std::lerp(minimum, maximum, share), 'g', kDigits));
    }
    return picture;
}
