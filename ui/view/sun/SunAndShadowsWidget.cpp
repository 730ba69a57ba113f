/*
 * Lets the user set shadows, date and time of day, and start a solar analysis. Each control writes
 * to the core, and the sun-direction message leads back to two update methods that load the core's
 * state into the controls with signals blocked, so each field agrees with its slider without a
 * loop. The sliders count days of the year and quarter hours after sunrise, and their slots
 * convert these to dates and hours. Starting an analysis goes through sign-in where configured,
 * then checks geometry and address, and setting a location begins that sequence again.
 */
#include "ui/view/sun/SunAndShadowsWidget.h"

#include "core/app/Statistics.h"
#include "core/groupedit/GroupEdit.h"
#include "core/notifications/UI.h"
#include "core/solar/SolarAnalysis.h"
#include "core/styles/VisualStyles.h"
#include "core/sun/SunAndLocation.h"
#include "ui/common/QMessageBoxEx.h"
#include "ui/common/WebPages.h"
#include "ui/mainwindow/QtMainWindow.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

using namespace Velmo;
using namespace Velmo::SunAndLocation;

namespace {

constexpr int kFlyoutOpenedEvent = 1;
constexpr double kStepsPerHour = 4;

/// The time slider counts quarter hours from the one nearest to sunrise.
int FirstTimeStep() {
    // A sunrise at 6.4 hours gives 25.6, rounded to step 26, which is 6:30.
    return qRound(GetSunRiseAndSet().sunrise * kStepsPerHour);
}

// toggled also fires when code calls setChecked, so anything that loads a state into the box has
// to block its signals first.
QCheckBox* MakeCheckBox(const QString& text, const char* name, std::function<void(bool)> setter) {
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    QObject::connect(box, &QCheckBox::toggled, setter);
    return box;
}

/// A date or time field that takes typing as a user expects of one: a key typed where the caret stands, or over the
/// whole text, starts that section afresh, and the keys that follow go on with it. Qt's own field refuses a key that
/// does not fit the section as it stands.
template <class Field>
class TypedField : public Field {
protected:
    // Decides before Qt sees the key whether it begins a section afresh or goes on with it, and
    // afterwards notes where the caret went for the next key to compare.
    void keyPressEvent(QKeyEvent* event) override {
        // Shift, as for a colon, is part of the key that follows.
        if (const int key = event->key(); key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
                                          key == Qt::Key_Meta || key == Qt::Key_AltGr)
            return Field::keyPressEvent(event);
        const QString typed = event->text();
        // Shortcuts such as Ctrl+C carry text on some platforms, so a held modifier rules them out
        // as typing.
        const bool printable = !typed.isEmpty() && typed.front().isPrint() &&
                               !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const bool separator = printable && !typed.front().isLetterOrNumber();
        // A full section moves on by itself; the separator that the user types after it is already behind the caret.
        if (separator && std::exchange(movedOn, false))
            return event->accept();
        QLineEdit* text = this->lineEdit();
        const bool whole = text->hasSelectedText() && text->selectedText() == text->text();
        // The caret still stands where the last typed key left it, so this key belongs to the same
        // entry.
        const bool goingOn = !text->hasSelectedText() && text->cursorPosition() == typingAt;
        if (printable && whole)
            this->setCurrentSectionIndex(0);
        // Selecting the section makes the key replace it. With the caret clicked into the minutes
        // of 14:30, a typed 4 replaces the 30, and a 5 after it goes on to 45. A partial selection
        // is left alone, as the key replaces that anyway.
        if (printable && (whole || (!text->hasSelectedText() && !goingOn)))
            this->setSelectedSection(this->currentSection());
        // Taken before the key is handled, to see whether the key moved the field on. If 14 fills
        // the hours and the minutes become current, one colon typed next is swallowed; a second
        // one reaches the field.
        const int section = this->currentSectionIndex();
        Field::keyPressEvent(event);
        const bool continues = printable && !separator;
        typingAt = continues ? text->cursorPosition() : -1;
        movedOn = continues && this->currentSectionIndex() != section;
    }

    // A click ends the entry even if it lands on the same caret position, so the next key starts
    // the section afresh.
    void mousePressEvent(QMouseEvent* event) override {
        typingAt = -1;
        movedOn = false;
        Field::mousePressEvent(event);
    }

    // The same holds after leaving the field: old typing must not be continued on return.
    void focusOutEvent(QFocusEvent* event) override {
        typingAt = -1;
        movedOn = false;
        Field::focusOutEvent(event);
    }

private:
    /// Where the last key typed left the caret; -1 when no typing goes on.
    int typingAt = -1;
    /// Whether the last key typed filled its section, so that the field went on to the next.
    bool movedOn = false;
};

// While dragging, the slots pass false as the last argument of their setters, and the release
// makes up for it with one UpdateShadows call.
QSlider* MakeSlider(int minimum) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setMinimum(minimum);
    slider->setPageStep(1);
    slider->setTickInterval(1);
    QObject::connect(slider, &QSlider::sliderReleased, UpdateShadows);
    return slider;
}

} // namespace

SunAndShadowsWidget::SunAndShadowsWidget(QWidget* parent) : Flyout(parent) {
    setObjectName("SunAndShadowsWidget");
    setMinimumWidth(350);

    shadowsCheckBox = MakeCheckBox(Tr("Shadows"), "ShadowsCheckbox", VisualStyles::SetShadowsVisible);
    sunEditorCheckBox = MakeCheckBox(Tr("Sun Editor"), "SunEditorCheckbox", SetSunEditorEnabled);
    daylightSavingCheckBox =
        MakeCheckBox(Tr("Daylight Saving Time"), "DSTCheckbox", [](bool on) { SetDaylightSavingTime(on, true); });
    solarAnalysisButton = new QPushButton(Tr("Solar Analysis"));
    solarAnalysisButton->setObjectName("SolarAnalysisButton");
    connect(solarAnalysisButton, &QPushButton::clicked, this, [this] {
        // The flyout closes before any message box or dialog can open.
        close();
        StartSolarAnalysis();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(shadowsCheckBox);
    layout->addWidget(sunEditorCheckBox);
    layout->addLayout(CreateDateAndTimeControls());
    layout->addWidget(daylightSavingCheckBox);
    layout->addWidget(solarAnalysisButton);
    layout->addStretch(1);

    // The date part goes first because it sets the time slider's maximum. In the other order, a
    // late hour on a day that has grown longer would be cut to the old maximum.
    const auto updateControls = [this] {
        UpdateDateControls();
        UpdateTimeControls();
    };
    On(kSunDirectionChanged, updateControls);
    updateControls();
}

QLayout* SunAndShadowsWidget::CreateDateAndTimeControls() {
    dateEdit = new TypedField<QDateEdit>;
    dateEdit->setObjectName("SunAndShadowsDate");
    dateEdit->setCalendarPopup(true);
    dateEdit->calendarWidget()->setObjectName("SunAndShadowsWidgetCalendar");
    connect(dateEdit, &QDateEdit::dateChanged,
            [](QDate date) { SetDate(date.day(), date.month(), date.year(), true, true); });

    daySlider = MakeSlider(1);
    // The year is needed for the conversion: day 60 is 1 March in an ordinary year and 29 February
    // in a leap year.
    connect(daySlider, &QSlider::valueChanged, this, [this](int dayOfYear) {
        const int year = GetLocationDateTime().year;
        int month = 1, day = 1;
        GetMonthAndDayFromDayOfYear(year, dayOfYear, month, day);
        SetDate(day, month, year, true, !daySlider->isSliderDown());
    });

    timeEdit = new TypedField<QTimeEdit>;
    // The core takes hours as a fraction, so 14:45 is passed as 14.75.
    connect(timeEdit, &QTimeEdit::timeChanged,
            [](QTime time) { SetTimeOfDay(time.hour() + time.minute() / 60.0, true, true); });

    timeSlider = MakeSlider(0);
    timeSlider->setObjectName("TimeSlider");
    // With sunrise at step 26, slider step 10 means (26 + 10) / 4, or 9:00.
    connect(timeSlider, &QSlider::valueChanged, this, [this](int step) {
        SetTimeOfDay((FirstTimeStep() + step) / kStepsPerHour, true, !timeSlider->isSliderDown());
    });

    auto* timeLabel = new QLabel(Tr("Time of Day"));
    timeLabel->setObjectName("TimeLabel");
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Tr("Day of Year")), 0, 0, 1, 2);
    grid->addWidget(dateEdit, 1, 0);
    grid->addWidget(daySlider, 1, 1);
    grid->addWidget(timeLabel, 2, 0, 1, 2);
    grid->addWidget(timeEdit, 3, 0);
    grid->addWidget(timeSlider, 3, 1);
    return grid;
}

void SunAndShadowsWidget::ShowFlyout(QWidget* anchor) {
    Statistics::Log(kFlyoutOpenedEvent);
    // Checked at each opening, since group editing may have begun or ended since the last one.
    solarAnalysisButton->setVisible(!GroupEdit::IsEditingInContext());
    ShowUnder(anchor);
}

void SunAndShadowsWidget::UpdateDateControls() {
    // The time slider is blocked too: lowering its maximum can pull its value down, and the signal
    // would change the core's time.
    const QSignalBlocker blockers[]{QSignalBlocker(dateEdit), QSignalBlocker(daySlider), QSignalBlocker(timeSlider)};
    const SunLocationData now = GetLocationDateTime();
    const QDate date(now.year, now.month, now.day);
    // The maximum comes before the value, or day 366 of a leap year would be cut to 365.
    daySlider->setMaximum(date.daysInYear());
    daySlider->setValue(GetDayOfYear(now.year, now.month, now.day));
    const SunRiseData day = GetSunRiseAndSet();
    // Sunrise at 6.4 and sunset at 20.1 give 54.8, cut to 54 steps, so the last position is step
    // 26 + 54, or 20:00.
    timeSlider->setMaximum(static_cast<int>((day.sunset - day.sunrise) * kStepsPerHour));
    // Setting the value that is being typed would move the caret.
    if (dateEdit->date() != date)
        dateEdit->setDate(date);
}

void SunAndShadowsWidget::UpdateTimeControls() {
    const QSignalBlocker blockers[]{QSignalBlocker(shadowsCheckBox), QSignalBlocker(sunEditorCheckBox),
                                    QSignalBlocker(daylightSavingCheckBox), QSignalBlocker(timeSlider),
                                    QSignalBlocker(timeEdit)};
    shadowsCheckBox->setChecked(VisualStyles::GetShadowsVisible());
    sunEditorCheckBox->setChecked(GetSunEditorEnabled());
    daylightSavingCheckBox->setChecked(GetDaylightSavingTime());

    const double hours = GetLocationDateTime().timeOfDay;
    // Reverses the slider's slot: 9.0 hours is step 36, less 26 gives 10. A time before sunrise is
    // negative and stops at 0, while the core keeps its own time because signals are blocked.
    timeSlider->setValue(qRound(hours * kStepsPerHour) - FirstTimeStep());
    // Works in whole minutes, so 885 becomes 14:45; QTime wraps at midnight, so 1440 would show as
    // 00:00.
    const QTime time = QTime(0, 0).addSecs(60 * GetMinuteOfDay(hours));
    if (timeEdit->time() != time)
        timeEdit->setTime(time);
}

// An empty address counts as no location. In that case the run goes on only through
// AskForLocation, whose callback calls this method again, so all checks are repeated.
void SunAndShadowsWidget::StartSolarAnalysis() {
    GetMainWindow()->RunWithSignInIfConfigured([this] {
        if (!Analysis::Solar::CanAnalyze()) {
            QMessageBoxEx box;
            box.setWindowTitle(Tr("No Geometry In Scene"));
            box.setText(Tr("Add geometry to the scene to run Solar Analysis."));
            box.addButton(QMessageBox::Ok)->setText(Tr("OK"));
            box.exec();
        } else if (GetProjectAddress().empty()) {
            AskForLocation();
        } else {
            GetMainWindow()->EnsureSolarWeatherData();
        }
    });
}

void SunAndShadowsWidget::AskForLocation() {
    UI::ShowConfirmationDialog(Tr("No Location Set"),
                               Tr("Solar Analysis requires a location and weather station data.  Please set these "
                                  "before continuing with Solar Analysis."),
                               Tr("Set Location"), Tr("Cancel"), [this] {
                                   UseWebPages([this](const WebPages& pages) {
                                       // The dialog is parented to the flyout's parent, as the
                                       // flyout itself may be closed by now.
                                       pages.RunLocationDialog(parentWidget(), [this] { StartSolarAnalysis(); });
                                   });
                               });
}
