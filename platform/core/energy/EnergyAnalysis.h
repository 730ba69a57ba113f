#pragma once

#include <cstdint>
#include <string>

/// The state of the sketch's energy analysis on the Climora service. Callable from any thread.
namespace Velmo::Analysis::CLM {

enum Status { Idle = 0, Running = 1, Complete = 2 };

int GetAnalysisStatus();
void SetAnalysisStatus(int status);

/// The service's id of the project that the analysis runs in; -1 when there is none.
std::int64_t GetProjectId();
void SetProjectId(std::int64_t id);

/// The token by which the service knows the uploaded model. With `renew` a new one replaces it first.
std::string GetClientToken(bool renew);
/// The token that opens the results page. With `renew` a new one replaces it first.
std::string GetDashboardToken(bool renew);

/// Forgets the project and its tokens, and returns the status to idle.
void ResetDashboardData();

} // namespace Velmo::Analysis::CLM

namespace Velmo {

struct Area;

namespace Analysis::CLM {
/// Keeps the project and its tokens in the document.
Area GetArea();
} // namespace Analysis::CLM

/// Writes what the energy service analyses, as a native file: the visible closed solids outside groups of a category
/// other than Mass, with the levels, the location and the project. The document keeps its path and modified state.
/// False, with the reason shown, when the file cannot be written.
bool SaveFileForEnergyAnalysis(const std::string& path);

} // namespace Velmo
