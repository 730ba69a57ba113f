#pragma once

#include <QString>

/// The colour themes. Each is a style sheet under ":/Themes/" and a palette for what style sheets do not reach.
namespace Velmo::Theme {

inline constexpr char kLight[] = ":/Themes/Default/default.qss";
inline constexpr char kDark[] = ":/Themes/Dark/dark.qss";
inline constexpr char kBlue[] = ":/Themes/Blue/blue.qss";

/// Gives the application the theme's style sheet and palette. False, changing nothing, when it cannot be read.
bool Apply(const QString& styleSheetPath);

} // namespace Velmo::Theme
