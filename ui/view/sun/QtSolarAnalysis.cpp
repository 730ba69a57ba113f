/*
 * Builds the control card for a solar radiation run and keeps it in step with the core. The inputs
 * write the method and month straight to the core, and UpdatePanel reads them back, so the widgets
 * only mirror settings that the core holds. "Analyze" just creates a progress record, which the
 * timer ticks then hand to the core until it is finished. Progress messages fill a few fields, and
 * the tick turns those into a visible bar. Shadows go off in the constructor and come back in
 * Dismiss, so that is the way to close the panel.
 */
#include "ui/view/sun/QtSolarAnalysis.h"

#include "components/QtActionButton.h"
#include "core/app/AppMessages.h"
#include "core/document/Model.h"
#include "core/selection/Selection.h"
#include "core/styles/VisualStyles.h"
#include "lingvel/I18N.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>

using namespace Velmo;
using namespace Velmo::Analysis::Solar;

namespace {

/// Shorter runs show no progress bar.
constexpr int kProgressDelayMilliseconds = 3000;
constexpr float kProgressStep = 0.01F;
// These follow the order in which CreateMethodRow adds the entries; change both together.
constexpr int kPeakIndex = 0, kCumulativeIndex = 1;

QFrame* MakeLine() {
    auto* line = new QFrame;
    line->setObjectName("SolarAnalysisLine");
    line->setFrameStyle(QFrame::HLine | int(QFrame::Sunken));
    line->setFixedHeight(10);
    return line;
}

} // namespace

// The shadow state is read in the initializer list, before the body turns shadows off. The rows
// are built before the subscriptions and the first UpdatePanel, because those use widget pointers
// that have no value until then.
QtSolarAnalysis::QtSolarAnalysis(QWidget* parent, const QPoint& position)
    : QtSolarAnalysisBase(parent), shadowsWereVisible(VisualStyles::GetShadowsVisible()) {
    helpText = new QLabel;
    helpText->setObjectName("SolarAnalysisHelpText");

    auto* layout = new QVBoxLayout(this);
    // The card follows the size of its contents, so it shrinks when the month row or the progress
    // row is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(CreateCommandRow());
    layout->addWidget(MakeLine());
    layout->addLayout(CreateMethodRow());
    layout->addLayout(CreateMonthRow());
    layout->addWidget(MakeLine());
    layout->addWidget(helpText);
    layout->addLayout(CreateProgressRow());

    On(kTimerTicked, [this] { OnTick(); });
    // An edit drops the result, after which the same faces may be analysed again.
    OnAny({&kSelectionsChanged, &kSolarAnalysisFinishedRun, &kModelChanged}, [this] { UpdatePanel(); });
    // Starting the clock does not show the bar yet; OnTick does that once the delay has passed.
    On(kPresentProgressUI, [this](const ProgressRequest& request) {
        cancelAnalysis = request.cancel;
        progressStart.start();
        progress = shownProgress = 0;
        UpdatePanel();
    });
    On(kPostProgressUpdate, [this](float reported) { progress = reported; });
    // Invalidating the clock keeps OnTick from showing the bar again. Both parts go back to 0
    // together: with shownProgress left at 1, a new run's 0.2 would count as no gain and the bar
    // would stand still.
    On(kDismissProgressUI, [this] {
        cancelAnalysis = {};
        progressStart.invalidate();
        progress = shownProgress = 0;
        progressBar->setValue(0);
        ShowProgress(false);
        UpdatePanel();
    });

    VisualStyles::SetShadowsVisible(false);
    ShowProgress(false);
    UpdatePanel();
    move(position);
    show();
}

// Deletion waits for the event loop, so the subscriptions end here and no message reaches a panel
// that is already hidden. Shadows that were off before the panel opened stay off.
void QtSolarAnalysis::Dismiss() {
    hide();
    MessageBroadcaster::UnsubscribeFromAll(this);
    if (shadowsWereVisible)
        VisualStyles::SetShadowsVisible(true);
    deleteLater();
}

// A month outside 0 to 11 makes at() throw std::out_of_range. The table holds the untranslated
// names, and Tr is applied on each call.
QString QtSolarAnalysis::MonthName(int month) {
    static constexpr std::array kNames{TrNoop("Jan"), TrNoop("Feb"), TrNoop("Mar"), TrNoop("Apr"),
                                       TrNoop("May"), TrNoop("Jun"), TrNoop("Jul"), TrNoop("Aug"),
                                       TrNoop("Sep"), TrNoop("Oct"), TrNoop("Nov"), TrNoop("Dec")};
    return Tr(kNames.at(month));
}

QLayout* QtSolarAnalysis::CreateCommandRow() {
    auto* icon = new QLabel;
    icon->setObjectName("SolarAnalysisIcon");
    icon->setPixmap(QPixmap(":/Images/Toolbars/button_solaranalysis@2x.png"));
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addStretch();

    const auto addButton = [&](const char* name, const QIcon& picture, const QString& text, const QString& tip,
                               std::function<void()> run) {
        auto* action = new QAction(picture, text, this);
        action->setStatusTip(tip);
        connect(action, &QAction::triggered, this, run);
        auto* button = new QtActionButton(action, false, this);
        button->setObjectName(name);
        row->addWidget(button);
        return button;
    };
    endButton = addButton("SolarAnalysisFinishButton", QIcon(":/Images/Toolbars/button_confirm@2x.png"),
                          Tr("End Solar Analysis"), Tr("Stop analyzing solar radiation on faces"), ExitAnalysisMode);
    resetButton = addButton("SolarAnalysisResetButton", {}, Tr("Reset Solar Analysis"),
                            Tr("Reset the solar analysis and deselect all faces."), ResetAnalysis);
    // The action was made with the longer text; the button itself gets a short label, as "Analyze"
    // does below.
    resetButton->setText(Tr("Reset"));
    // The click only sets up a fresh record and returns; the work starts at the next tick.
    analyzeButton = addButton("PrimaryActionButton", {}, Tr("Perform Solar Analysis"),
                              Tr("Perform a solar analysis of all selected faces and display the result."),
                              [this] { progressRecord.emplace(); });
    analyzeButton->setText(Tr("Analyze"));
    return row;
}

QLayout* QtSolarAnalysis::CreateMethodRow() {
    methodCombo = new QComboBox;
    methodCombo->addItems({QTr("Month Peak"), QTr("Year Cumulative")});
    methodCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // A line spacing of 16 pixels gives a minimum height of 28.
    methodCombo->setMinimumHeight(static_cast<int>(methodCombo->fontMetrics().lineSpacing() * 1.75));
    // Connected after addItems, since adding the first entry already changes the current index.
    // The slot would then overwrite the core's method and reach for a month slider that does not
    // exist yet.
    connect(methodCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &QtSolarAnalysis::onMethodChanged);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Tr("Range/Method:")));
    row->addWidget(methodCombo);
    return row;
}

QLayout* QtSolarAnalysis::CreateMonthRow() {
    monthLabel = new QLabel;
    // Reserves room for three wide letters, which limits how far the slider shifts as month names
    // change.
    monthLabel->setMinimumWidth(monthLabel->fontMetrics().horizontalAdvance("MMM"));
    monthSlider = new QSlider(Qt::Horizontal);
    monthSlider->setRange(0, 11);
    monthSlider->setPageStep(1);
    monthSlider->setTickInterval(1);
    connect(monthSlider, &QSlider::sliderReleased, this, &QtSolarAnalysis::ApplyMonth);
    // During a drag only the label follows, and sliderReleased applies the month once. Changes by
    // key or wheel come with the slider not held down, so they are applied at once.
    connect(monthSlider, &QSlider::valueChanged, this, [this](int month) {
        monthLabel->setText(MonthName(month));
        if (!monthSlider->isSliderDown())
            ApplyMonth();
    });
    auto* row = new QHBoxLayout;
    row->addWidget(monthLabel);
    row->addWidget(monthSlider);
    return row;
}

QLayout* QtSolarAnalysis::CreateProgressRow() {
    progressBar = new QProgressBar;
    progressBar->setObjectName("AnalysisProgressBar");
    progressBar->setValue(0);
    cancelButton = new QPushButton(QIcon(":/Images/Toolbars/button_cancel@2x.png"), {});
    cancelButton->setObjectName("CancelAnalysisButton");
    // The function is empty between runs, and calling an empty std::function would throw.
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        if (cancelAnalysis)
            cancelAnalysis();
    });
    auto* row = new QHBoxLayout;
    row->addWidget(progressBar);
    row->addWidget(cancelButton);
    return row;
}

void QtSolarAnalysis::onMethodChanged(int index) {
    SetMethod(index == kPeakIndex);
    UpdatePanel();
}

void QtSolarAnalysis::ApplyMonth() {
    SetPeakMonth(monthSlider->value());
    UpdatePanel();
}

void QtSolarAnalysis::OnTick() {
    // The same record is passed on every tick until its finished flag is set; dropping it then
    // stops further calls.
    if (progressRecord) {
        Analyze(*progressRecord, true);
        if (progressRecord->finished)
            progressRecord.reset();
    }
    if (progressStart.isValid() && progressStart.hasExpired(kProgressDelayMilliseconds))
        ShowProgress(true);
    // The bar follows once a tick at most, and only a gain of more than a hundredth.
    if (progress - shownProgress > kProgressStep) {
        // With 0.50 shown, a report of 0.505 is passed over, while 0.525 sets the bar to 52 of its
        // default 100.
        progressBar->setValue(static_cast<int>(progress * 100));
        shownProgress = progress;
    }
}

void QtSolarAnalysis::ShowProgress(bool shown) {
    progressBar->setVisible(shown);
    cancelButton->setVisible(shown);
}

void QtSolarAnalysis::UpdatePanel() {
    // Without the blockers, loading the core's values would run the change slots, which write to
    // the core and call this method again.
    const QSignalBlocker blockers[]{QSignalBlocker(methodCombo), QSignalBlocker(monthSlider)};
    const bool peak = GetMethod();
    methodCombo->setCurrentIndex(peak ? kPeakIndex : kCumulativeIndex);
    monthSlider->setValue(GetPeakMonth());
    // Set by hand, because the blocked slider does not send the valueChanged that otherwise
    // updates the label.
    monthLabel->setText(MonthName(GetPeakMonth()));
    monthSlider->setVisible(peak);
    monthLabel->setVisible(peak);

    // Analyzing needs a selection and a new analysis to be enabled; resetting needs just the
    // selection, so a finished result can still be cleared.
    const bool busy = IsAnalysisInProgress(), selected = Selection::HasSelections(), fresh = IsNewAnalysisEnabled();
    endButton->setEnabled(!busy);
    analyzeButton->setEnabled(!busy && selected && fresh);
    resetButton->setEnabled(!busy && selected);
    methodCombo->setEnabled(!busy);
    monthSlider->setEnabled(!busy);
    helpText->setText(QString::fromStdString(GetPrompt()));
}
