#pragma once

#include "core/messages/Message.h"
#include "gryph/Math.h"

#include <optional>
#include <string>

/// One run of Velmo::Analysis::Solar::Analyze, as its caller sees it.
struct SolarRadiationAnalysisProgressHelper {
    bool starting = true; ///< the next call begins a run
    double timeLimit = 1; ///< seconds that one call may wait for the run
    size_t calls = 0;
    bool finished = false; ///< the run needs no more calls
    double progress = 0;   ///< 0 to 1
};

namespace Velmo {

struct Area;

/// True on entering the mode.
extern const Message<bool> kSolarAnalysisModeChanged;
extern const Message<> kSolarAnalysisFinishedRun;
extern const Message<> kSolarAnalysisResultTypeChanged;
extern const Message<> kSolarAnalysisPeakMonthChanged;
extern const Message<> kSolarAnalysisWeatherDataNotAvailable;

/// A mode in which the selected faces are coloured by the sun's radiation on them.
namespace Analysis::Solar {

enum class WeatherDataStatus { Unknown = 0, Good = 1, Missing = 2, Faulty = 3 };

/// Whether the sketch has any surface.
bool CanAnalyze();

bool IsInSolarAnalysisMode();
void EnterAnalysisMode();
void ExitAnalysisMode();
void ToggleAnalysisMode();

/// Drives a run over the selection, which works on other threads: call it until `helper.finished`. An interactive
/// call shows progress and returns at once; any other waits up to the helper's time limit.
void Analyze(SolarRadiationAnalysisProgressHelper& helper, bool interactive);
bool IsAnalysisInProgress();

/// False while the result shown is that of the current selection.
bool IsNewAnalysisEnabled();

/// What the user may do next, which the panel and the status bar show while the mode is on.
std::string GetPrompt();

/// Drops the result and deselects everything.
void ResetAnalysis();

/// True for the highest hour of the peak month, false for the sum over the year. A run yields both.
bool GetMethod();
void SetMethod(bool peak);

/// 0 is January.
int GetPeakMonth();
void SetPeakMonth(int month);

/// The unit of the values under the current method and unit system.
std::string GetUnitString();

/// The least and greatest value shown; both 0 without a result.
void GetLimits(double& minimum, double& maximum);

/// The value shown where the ray first meets the model; nothing if that surface was not analysed.
std::optional<double> GetValueAlong(const Gryph::Line3d& ray);

WeatherDataStatus GetWeatherDataStatus();
void SetWeatherDataStatus(WeatherDataStatus status);

Area GetArea();

} // namespace Analysis::Solar
} // namespace Velmo
