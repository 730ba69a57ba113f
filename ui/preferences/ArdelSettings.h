#pragma once

/// The local port of the link to Ardel, stored as text; 0 lets the system choose one. Read when the link starts.
inline constexpr char kArdelPortKey[] = "ArdelPort";
