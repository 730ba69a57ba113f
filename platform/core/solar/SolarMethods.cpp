/*
 * Publishes the solar analysis to scripts under Velmo.Analysis.Solar, so that a script can enter
 * the mode, run the analysis and read or change its settings.
 */
#include "core/solar/SolarAnalysis.h"
#include "gryph/scripting/ScriptInstance.h"

namespace Velmo::Scripting {

void RegisterVelmoCoreAnalysisSolarMethods(Gryph::ScriptInstance& instance) {
    using namespace Analysis::Solar;
    // Adds the common prefix, so GetMethod becomes Velmo.Analysis.Solar.GetMethod; inputs names
    // the arguments a script passes.
    const auto bind = [&](const std::string& name, const char* inputs, auto function) {
        instance.Bind("Velmo.Analysis.Solar." + name, inputs, function);
    };
    bind("CanAnalyze", "", CanAnalyze);
    bind("IsInSolarAnalysisMode", "", IsInSolarAnalysisMode);
    bind("EnterAnalysisMode", "", EnterAnalysisMode);
    bind("ExitAnalysisMode", "", ExitAnalysisMode);
    // Analyze may return before the run is over, so the loop calls it with the same helper until
    // finished is set. The script gets control back only then.
    bind("Analyze", "", [] {
        for (SolarRadiationAnalysisProgressHelper helper; !helper.finished;)
            Analyze(helper, false);
    });
    bind("IsNewAnalysisEnabled", "", IsNewAnalysisEnabled);
    bind("ResetAnalysis", "", ResetAnalysis);
    bind("GetMethod", "", GetMethod);
    bind("SetMethod", "peak", SetMethod);
    bind("GetPeakMonth", "", GetPeakMonth);
    bind("SetPeakMonth", "month", SetPeakMonth);
    bind("GetUnitString", "", GetUnitString);
    bind("GetLimits", "", GetLimits);
    bind("GetWeatherDataStatus", "", GetWeatherDataStatus);
}

} // namespace Velmo::Scripting
