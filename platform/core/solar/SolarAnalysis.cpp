/*
 * Runs the radiation mode: it starts a run over the selection, polls it, and paints the result
 * over the model with a value at the pointer. One `state` holds the settings, the weather, the run
 * and its result. Entering the mode loads the weather; Analyze is then called repeatedly and moves
 * the state from run to result. Changing the method or month repaints from the same result, while
 * leaving the mode or changing the model drops it.
 */
#include "core/solar/SolarAnalysis.h"

#include "core/app/AppMessages.h"
#include "core/app/Area.h"
#include "core/cameras/Cameras.h"
#include "core/document/Model.h"
#include "core/graphics/Overlay.h"
#include "core/messages/MessageListener.h"
#include "core/notifications/UI.h"
#include "core/sections/SectionPlanes.h"
#include "core/selection/Selection.h"
#include "core/solar/RadiationRun.h"
#include "core/sun/SunAndLocation.h"
#include "core/system/FileSystem.h"
#include "core/system/Numbers.h"
#include "core/tools/ToolManager.h"
#include "core/tools/ToolMessages.h"
#include "core/tools/Tools.h"
#include "gryph/Measures.h"
#include "gryph/picking/Picking.h"
#include "lingvel/I18N.h"

#include <algorithm>
#include <ranges>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kSolarAnalysisModeChanged);
VELMO_DEFINE_MESSAGE(kSolarAnalysisFinishedRun);
VELMO_DEFINE_MESSAGE(kSolarAnalysisResultTypeChanged);
VELMO_DEFINE_MESSAGE(kSolarAnalysisPeakMonthChanged);
VELMO_DEFINE_MESSAGE(kSolarAnalysisWeatherDataNotAvailable);

namespace Analysis::Solar {
namespace {

// Two overlays, so that a pointer move replaces one label and leaves the coloured triangles alone.
constexpr char kOverlay[] = "SolarRadiation";
constexpr char kHoverOverlay[] = "SolarValue";
constexpr int kJune = 5;

// `analysed` is filled exactly while there is a run or a result, and `result` stays empty while a
// run goes on. DropResult clears the three together.
struct State {
    bool active = false;
    bool peak = true;
    int peakMonth = kJune;
    WeatherDataStatus weatherStatus = WeatherDataStatus::Unknown;
    Weather weather;
    /// What the run, or the result, is of.
    Gryph::GroupInstancePaths analysed;
    std::unique_ptr<RadiationRun> run;
    // Set by the progress display and acted on by the next Analyze, so the run is not destroyed
    // from within the callback.
    bool cancelRequested = false;
    RadiationMap result;
    std::unique_ptr<MessageListener> pointerListener;
} state;

// The yearly sum stays in kWh per square metre under either unit system.
bool InBtu() {
    return state.peak && Model::IsImperialUnitType(Model::GetUnitTypeCurrent());
}

// A peak of 500 Wh/m² shows as 500, or as about 158.5 in BTU per square foot; a yearly 1200000
// Wh/m² shows as 1200.
double ShownValue(const Radiation& radiation) {
    constexpr double kBtuPerSquareFoot = 0.316998; // in one Wh/m²
    if (!state.peak)
        return radiation.total / 1000;
    return radiation.peaks[state.peakMonth] * (InBtu() ? kBtuPerSquareFoot : 1);
}

/// Blue at 0, red at a half, yellow at 1.
Gryph::Color RampColor(double share) {
    // A share of 0.75 gives red 255, green 127 and blue 0, an orange. The clamp keeps the cast
    // within a byte.
    const auto channel = [](double value) { return static_cast<std::uint8_t>(255 * std::clamp(value, 0.0, 1.0)); };
    return {channel(2 * share), channel(2 * share - 1), channel(1 - 2 * share)};
}

// Without a pointer or a value the overlay is set empty, which takes the last label away.
void ShowValueAt(const std::shared_ptr<Gryph::IInputPoint>& pointer) {
    Graphics::Overlay overlay;
    if (pointer) {
        const Gryph::Point3d point = pointer->GetPoint3d();
        // Going through the screen gives the ray from the camera, so the value belongs to the
        // surface seen under the pointer.
        if (const auto value = GetValueAlong(Cameras::GetPickRay(Cameras::WorldToScreen(point))))
            overlay.AddLabel(point, Numbers::FormatFixed(*value, 1) + " " + GetUnitString(),
                             {.anchor = {0, 1}, .offset = {10, -6}});
    }
    Graphics::SetOverlay(kHoverOverlay, std::move(overlay));
}

/// What the three corners of the mesh's triangle that starts at `first` show. A buried corner shows what the others
/// show, so that the foot of a solid that stands on the surface casts no shadow beside it that the sky does not; a
/// triangle buried whole shows nothing.
std::optional<std::array<double, 3>> ShownCorners(std::size_t first) {
    // `first` must be a multiple of 3 within the triangle list.
    const std::uint32_t* samples = &state.result.mesh.triangles[first];
    std::array<double, 3> shown{};
    double sum = 0;
    int open = 0;
    for (int corner = 0; corner < 3; ++corner)
        if (const Radiation& value = state.result.values[samples[corner]]; !value.buried) {
            shown[corner] = ShownValue(value);
            sum += shown[corner];
            ++open;
        }
    if (open == 0)
        return std::nullopt;
    // With corners at 100, buried and 300, the buried one shows 200.
    for (int corner = 0; corner < 3; ++corner)
        if (state.result.values[samples[corner]].buried)
            shown[corner] = sum / open;
    return shown;
}

// Repaints from `state.result`, and must be called after a change of result, method or month. The
// hover label goes first, as its number may belong to the former setting.
void ShowResult() {
    Graphics::RemoveOverlay(kHoverOverlay);
    if (state.result.values.empty())
        return Graphics::RemoveOverlay(kOverlay);
    double least = 0, greatest = 0;
    GetLimits(least, greatest);
    // An evenly lit surface would otherwise show its rounding noise across the whole ramp.
    const double range = std::max({greatest - least, greatest / 100, Gryph::kTolerance});

    std::vector<Gryph::Point3d> points;
    std::vector<Gryph::Color> colors;
    const SampleMesh& mesh = state.result.mesh;
    for (std::size_t first = 0; first < mesh.triangles.size(); first += 3) {
        const auto shown = ShownCorners(first);
        for (int corner = 0; corner < 3 && shown; ++corner) {
            points.push_back(mesh.samples[mesh.triangles[first + corner]].corner);
            // Measured down from the greatest value, which therefore is always yellow. Between 200
            // and 1000, a value of 600 gets 1 - 400 / 800 = 0.5, which is red.
            colors.push_back(RampColor(1 - (greatest - (*shown)[corner]) / range));
        }
    }
    Graphics::Overlay overlay;
    overlay.AddTriangles(points, colors);
    // The colours lie on the model, and go where a section plane cuts the model away.
    overlay.GetContent().cutBySections = true;
    Graphics::SetOverlay(kOverlay, std::move(overlay));
}

/// The tool's prompt, which the status bar shows, follows the run and its result.
void RefreshPrompt() {
    ToolManager::Instance().Refresh();
}

// Destroying the run stops its tasks. The progress display is dismissed only if there was a run,
// so this may be called at any time.
void EndRun() {
    if (std::exchange(state.run, nullptr))
        kDismissProgressUI.Broadcast();
}

void DropResult() {
    state.analysed.clear();
    state.result = {};
    EndRun();
    // With the result empty, this removes both overlays.
    ShowResult();
    RefreshPrompt();
}

// Made-up sample weather stands in both when there is no file and when it cannot be parsed; the
// status tells the two apart, and the message is sent for either.
void LoadWeather() {
    const SunLocationData place = SunAndLocation::GetLocationDateTime();
    const auto text = FileSystem::ReadFile(FileSystem::GetWeatherFileForLocation(place.latitude, place.longitude));
    const std::optional<Weather> measured = text ? ParseWeather(*text) : std::nullopt;
    state.weather = measured ? *measured : MakeSampleWeather(place.latitude, place.longitude);
    state.weatherStatus = measured ? WeatherDataStatus::Good
                          : text   ? WeatherDataStatus::Faulty
                                   : WeatherDataStatus::Missing;
    if (!measured)
        kSolarAnalysisWeatherDataNotAvailable.Broadcast();
}

// The old result goes first, even if the selection then yields no samples. In that case
// `state.run` stays null, which Analyze reports as finished.
void StartRun(bool interactive) {
    DropResult();
    SampleMesh mesh = SampleSurfaces(Selection::GetSelections());
    if (mesh.samples.empty()) {
        UI::ShowNotification(Tr("Select faces or objects, then click Analyze."), NotificationType::Information);
        return;
    }
    const SunLocationData place = SunAndLocation::GetLocationDateTime();
    // Kept to tell later whether the selection still matches the result.
    state.analysed = Selection::GetSelections();
    // A cancel left over from an earlier run must not end this one.
    state.cancelRequested = false;
    state.run = std::make_unique<RadiationRun>(std::move(mesh), Sky(place.latitude, place.longitude, state.weather));
    if (interactive)
        kPresentProgressUI.Broadcast({Tr("Analyzing..."), [] { state.cancelRequested = true; }});
    RefreshPrompt();
}

// The result has to be taken before EndRun destroys the run. Listeners are told last, when the
// colours and the prompt are already up to date.
void FinishRun() {
    state.result = state.run->TakeResult();
    EndRun();
    ShowResult();
    RefreshPrompt();
    kSolarAnalysisFinishedRun.Broadcast();
}

/// The weights of a triangle's corners at a point, if the point lies on it.
std::optional<std::array<double, 3>> WeightsOn(const std::array<Gryph::Point3d, 3>& corners, const Gryph::Point3d& p) {
    constexpr double kSlack = 1e-3;
    const Gryph::Vector3d whole = (corners[1] - corners[0]).cross(corners[2] - corners[0]);
    // The distance of the point from the triangle's plane.
    if (std::abs(whole.normalized().dot(p - corners[0])) > kSlack)
        return std::nullopt;
    std::array<double, 3> weights{};
    // Each weight is the area that the point spans with the opposite edge, as a share of the
    // whole. The centroid gets a third for each corner, and corner 0 gets 1, 0, 0. Outside the
    // triangle at least one weight is negative.
    for (size_t i = 0; i < 3; ++i)
        weights[i] = (corners[(i + 1) % 3] - p).cross(corners[(i + 2) % 3] - p).dot(whole) / whole.lengthSquared();
    // The slack lets a point on the edge between two triangles be found despite rounding.
    return std::ranges::min(weights) >= -kSlack ? std::optional(weights) : std::nullopt;
}

} // namespace

bool CanAnalyze() {
    Gryph::Measurement measurement;
    return Gryph::APIMeasureReadOnly(Model::GetHistoryID(), Gryph::INVALID_ID, measurement) && measurement.area > 0;
}

bool IsInSolarAnalysisMode() {
    return state.active;
}

void EnterAnalysisMode() {
    // A second call changes nothing and sends no message.
    if (std::exchange(state.active, true))
        return;
    Tools::ClearTools();
    // Comes before the mode message, so that its listeners find the weather status set.
    LoadWeather();
    state.pointerListener = std::make_unique<MessageListener>();
    state.pointerListener->On(kInputPointChanged, ShowValueAt);
    kSolarAnalysisModeChanged.Broadcast(true);
}

void ExitAnalysisMode() {
    if (!std::exchange(state.active, false))
        return;
    // The listener goes before the overlays, so that no pointer move can put a label back.
    state.pointerListener.reset();
    DropResult();
    kSolarAnalysisModeChanged.Broadcast(false);
}

void ToggleAnalysisMode() {
    state.active ? ExitAnalysisMode() : EnterAnalysisMode();
}

// One step of the run, in a fixed order: start, cancel, collect, report. The helper carries the
// caller's side between calls, while the run itself lives in `state`.
void Analyze(SolarRadiationAnalysisProgressHelper& helper, bool interactive) {
    ++helper.calls;
    // The start is used up even when the mode is off; nothing begins then, and without a run the
    // helper is finished at once.
    if (std::exchange(helper.starting, false) && state.active)
        StartRun(interactive);
    // Checked before the wait, so a run that is cancelled just as it completes is dropped and not
    // shown.
    if (state.run && state.cancelRequested)
        DropResult();
    if (state.run && state.run->WaitFor(std::chrono::duration<double>(interactive ? 0 : helper.timeLimit)))
        FinishRun();

    // Also true after a cancel, or when there was nothing to analyse; progress is then 1.
    helper.finished = !state.run;
    helper.progress = state.run ? state.run->GetProgress() : 1;
    if (state.run && interactive)
        kPostProgressUpdate.Broadcast(static_cast<float>(helper.progress));
}

bool IsAnalysisInProgress() {
    return state.run != nullptr;
}

bool IsNewAnalysisEnabled() {
    // True during a run as well, since the result is empty until the run ends.
    return state.result.values.empty() || state.analysed != Selection::Selected();
}

std::string GetPrompt() {
    if (IsAnalysisInProgress())
        return Tr("Analyzing...");
    // Reached only without a run, so a false from IsNewAnalysisEnabled means that the colours
    // shown are those of the selection.
    if (Selection::HasSelections() && !IsNewAnalysisEnabled())
        return Tr("Hover over faces to see radiation values.");
    return Tr("Select faces or objects, then click Analyze.");
}

void ResetAnalysis() {
    DropResult();
    Selection::ClearSelections();
    kSolarAnalysisResultTypeChanged.Broadcast();
}

bool GetMethod() {
    return state.peak;
}

// Needs no new run, because each Radiation holds both the yearly sum and the monthly peaks.
void SetMethod(bool peak) {
    state.peak = peak;
    ShowResult();
    kSolarAnalysisResultTypeChanged.Broadcast();
}

int GetPeakMonth() {
    return state.peakMonth;
}

void SetPeakMonth(int month) {
    // Keeps the index within `peaks`: 12 becomes 11, and -1 becomes 0.
    state.peakMonth = std::clamp(month, 0, kMonths - 1);
    ShowResult();
    kSolarAnalysisPeakMonthChanged.Broadcast();
}

std::string GetUnitString() {
    return !state.peak ? Tr("kWh/sq m") : InBtu() ? Tr("BTU/sq ft") : Tr("Wh/sq m");
}

// Buried samples are left out, as their zeros would pull the minimum down. The limits follow the
// current method, month and unit.
void GetLimits(double& minimum, double& maximum) {
    minimum = maximum = 0;
    auto shown = state.result.values | std::views::filter([](const Radiation& value) { return !value.buried; }) |
                 std::views::transform(ShownValue);
    // Also covers a result in which each sample is buried; minmax must not be given an empty
    // range.
    if (shown.empty())
        return;
    const auto [least, greatest] = std::ranges::minmax(shown);
    minimum = least;
    maximum = greatest;
}

// Picks on the model and not on the mesh, so a surface in front that was not analysed hides the
// values behind it. The hit is then looked up by going through the triangles in turn.
std::optional<double> GetValueAlong(const Gryph::Line3d& ray) {
    const SampleMesh& mesh = state.result.mesh;
    // Parts cut away by a section plane are not hit, just as their colours are not shown.
    const Gryph::PickFilter shown{.includeLocked = true, .clipPlanes = SectionPlanes::GetClippingPlanes()};
    const auto hit = mesh.triangles.empty() ? std::nullopt : Gryph::PickSurface({ray}, shown);
    if (!hit)
        return std::nullopt;
    for (size_t i = 0; i < mesh.triangles.size(); i += 3) {
        const std::uint32_t* at = &mesh.triangles[i];
        const auto corner = [&](int index) { return mesh.samples[at[index]].corner; };
        const auto shown = ShownCorners(i);
        if (const auto weights = WeightsOn({corner(0), corner(1), corner(2)}, hit->point); weights && shown)
            return (*weights)[0] * (*shown)[0] + (*weights)[1] * (*shown)[1] + (*weights)[2] * (*shown)[2];
    }
    return std::nullopt;
}

WeatherDataStatus GetWeatherDataStatus() {
    return state.weatherStatus;
}

void SetWeatherDataStatus(WeatherDataStatus status) {
    state.weatherStatus = status;
}

Area GetArea() {
    // Assigning a fresh state ends a run and drops the listener without sending messages.
    return {.name = "solar",
            .terminate = [] { state = {}; },
            .closing = ExitAnalysisMode,
            .modelChanged =
                [](const Gryph::ModelChangeData&) {
                    // Nothing is running or shown, so an ordinary edit costs no repaint. Otherwise
                    // a run is dropped too, since its obstacles were taken from the model before
                    // the change.
                    if (state.analysed.empty())
                        return;
                    // The legend follows the colours, as after a reset.
                    DropResult();
                    kSolarAnalysisResultTypeChanged.Broadcast();
                }};
}

} // namespace Analysis::Solar
} // namespace Velmo
