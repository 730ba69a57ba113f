#pragma once

/// While set, the properties panel offers radii, areas and volumes for editing. It lasts only for the run.
inline bool EditGeometryEnabled = false;
