#pragma once

#include "core/messages/MessageListener.h"
#include "core/solar/SolarAnalysis.h"
#include "ui/view/sun/QtSolarAnalysisBase.h"

#include <QElapsedTimer>

#include <optional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;

/// The panel of solar-analysis mode. It drives a run from the timer's ticks, and keeps shadows off while it is up.
class QtSolarAnalysis : public QtSolarAnalysisBase, public Velmo::MessageListener {
    Q_OBJECT

public:
    QtSolarAnalysis(QWidget* parent, const QPoint& position);

    /// Takes the panel down at once and deletes it later, since its own button asks for this.
    void Dismiss();

    /// 0 is "Jan".
    static QString MonthName(int month);

private:
    QLayout* CreateCommandRow();
    QLayout* CreateMethodRow();
    QLayout* CreateMonthRow();
    QLayout* CreateProgressRow();
    void onMethodChanged(int index);
    void ApplyMonth();
    void OnTick();
    void ShowProgress(bool shown);
    void UpdatePanel();

    QPushButton* endButton;
    QPushButton* resetButton;
    QPushButton* analyzeButton;
    QComboBox* methodCombo;
    QLabel* monthLabel;
    QSlider* monthSlider;
    QLabel* helpText;
    QProgressBar* progressBar;
    QPushButton* cancelButton;

    /// Set from "Analyze" until the run has ended.
    std::optional<SolarRadiationAnalysisProgressHelper> progressRecord;
    /// Valid while the core reports progress.
    QElapsedTimer progressStart;
    std::function<void()> cancelAnalysis;
    /// The run's last reported part done, from 0 to 1, and the part that the bar shows.
    float progress = 0;
    float shownProgress = 0;
    bool shadowsWereVisible;
};
