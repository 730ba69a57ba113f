#pragma once

#include "core/messages/MessageListener.h"
#include "ui/common/Flyout.h"

class QCheckBox;
class QDateEdit;
class QLayout;
class QPushButton;
class QSlider;
class QTimeEdit;

/// The flyout of the "Sun + Shadows" button: shadows, date and time, and the way into solar analysis.
class SunAndShadowsWidget : public Flyout, public Velmo::MessageListener {
    Q_OBJECT

public:
    explicit SunAndShadowsWidget(QWidget* parent);

    void ShowFlyout(QWidget* anchor);
    /// Enters solar analysis, asking for a location first if the sketch has none.
    void StartSolarAnalysis();

private:
    QLayout* CreateDateAndTimeControls();
    void UpdateDateControls();
    void UpdateTimeControls();
    void AskForLocation();

    QCheckBox* shadowsCheckBox;
    QCheckBox* sunEditorCheckBox;
    QCheckBox* daylightSavingCheckBox;
    QDateEdit* dateEdit;
    QSlider* daySlider;
    QTimeEdit* timeEdit;
    QSlider* timeSlider;
    QPushButton* solarAnalysisButton;
};
