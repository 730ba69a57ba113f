#pragma once

#include "core/messages/MessageListener.h"
#include "syndral/RepeatTimer.h"

#include <QPointer>

class QtSolarAnalysis;
class QtSolarAnalysisLegend;
class QtSolarAnalysisWaitDialog;
class SunAndShadowsWidget;

/// The window's share of sun, location, site imagery and solar analysis.
struct SiteState {
    Velmo::MessageListener listener;
    SunAndShadowsWidget* sunFlyout = nullptr;

    web::utils::repeat_timer locationRetry;
    int locationRetryCount = 0;

    /// Replaced with the document. Downloads hold it weakly, and so learn that their answer is no longer wanted.
    std::shared_ptr<char> documentToken = std::make_shared<char>();

    // What the next tick has to do.
    bool solarLegendPending = false;
    bool solarWeatherWarningPending = false;
    bool solarAnalysisPending = false;

    bool weatherDownloadInProgress = false;
    bool solarWaitCancelled = false;
    QtSolarAnalysis* solarAnalysisPanel = nullptr;
    QtSolarAnalysisLegend* solarAnalysisLegend = nullptr;
    QtSolarAnalysisWaitDialog* solarWaitDialog = nullptr;
};
