/*
 * Checks that a model file loads, matches a stored JSON summary and passes the validity check.
 * Each failure becomes a line of text, and a file passes when there are none. The summary
 * describes the currently open model, so the file must be opened before anything is compared.
 */
#include "core/testing/ModelSummary.h"

#include "core/document/Model.h"
#include "core/files/FileFormat.h"
#include "core/scripting/ConsoleLog.h"
#include "core/system/BoundedJson.h"
#include "core/system/FileSystem.h"
#include "gryph/Measures.h"
#include "gryph/Validity.h"
#include "gryph/model/Placements.h"

namespace Velmo::Testing {
namespace {

using Problems = std::vector<std::string>;

/// Allows for formats that store single precision.
constexpr double kRelativeTolerance = 1e-5;

bool Agree(const json& expected, const json& actual) {
    if (!expected.is_number() || !actual.is_number())
        return expected == actual;
    const double wanted = expected;
    // Integers must match exactly. For floats the tolerance grows with the expected value, 0.02
    // for 2000, but stays at 1e-5 for values below 1, so an expected 0 still allows rounding.
    const double tolerance = actual.is_number_float() ? kRelativeTolerance * std::max(1.0, std::abs(wanted)) : 0;
    return std::abs(actual.get<double>() - wanted) <= tolerance;
}

Problems CompareWith(const std::string& resultPath) {
    const json expected = ParseBoundedJson(FileSystem::ReadFile(resultPath).value_or(""));
    // An empty object is refused because it would compare nothing and pass.
    if (!expected.is_object() || expected.empty())
        return {"Unable to read the result file " + resultPath};

    const json wantedValues = expected.flatten();
    const json actualValues = GetModelSummary().flatten();
    Problems problems;
    // Only expected keys are compared; additional values in the model go unreported.
    for (const auto& [key, wanted] : wantedValues.items()) {
        // The summary omits types that don't occur, so a missing count reads as 0. Other missing
        // values become null and fail against a number.
        const json actual = actualValues.value(key, key.starts_with("/counts/") ? json(0) : json());
        if (!Agree(wanted, actual))
            problems.push_back(key.substr(1) + " is " + actual.dump() + ", expected " + wanted.dump());
    }
    return problems;
}

Problems FindProblems(const std::string& path, const std::string& suffix, const std::string& resultPath) {
    if (const Files::FileFormat* format = Files::FindFormat(suffix); !format || !format->read)
        return {"Files of the type \"" + suffix + "\" cannot be opened"};
    if (!OpenFile(path))
        return {"The file did not load"};

    // Without a result path, only loading and validity are checked.
    Problems problems = resultPath.empty() ? Problems() : CompareWith(resultPath);
    std::vector<Gryph::Result> faults;
    Gryph::Require(Gryph::APICheckHistoryValidityReadOnly(Model::GetHistoryID(), faults));
    for (const Gryph::Result& fault : faults)
        problems.push_back(fault.GetErrorString());
    return problems;
}

} // namespace

json GetModelSummary() {
    std::map<std::string, std::size_t> counts;
    // Counts span all reachable histories, while the box and measures below are requested for a
    // single one.
    for (const Gryph::History* history : Gryph::ReachableHistories(Gryph::CurrentModel().Root()))
        for (const Gryph::Record* record : history->Records())
            ++counts[Gryph::TypeName(record->type)];
    Gryph::Interval3d box;
    Gryph::Measurement measurement;
    Gryph::Require(Gryph::APIGetBoxReadOnly(Model::GetHistoryID(), Gryph::INVALID_ID, box));
    Gryph::Require(Gryph::APIMeasureReadOnly(Model::GetHistoryID(), Gryph::INVALID_ID, measurement));
    return {{"counts", counts}, {"box", box}, {"area", measurement.area}, {"volume", measurement.volume}};
}

bool LoadFileAndCompare(const std::string& path, const std::string& suffix, const std::string& resultPath) {
    const Problems problems = FindProblems(path, suffix, resultPath);
    for (const std::string& problem : problems)
        LogToConsolesWithCategory("FAIL", problem, path);
    return problems.empty();
}

} // namespace Velmo::Testing
