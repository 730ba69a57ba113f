#pragma once

#include <QString>

/// The colour themes. Each is a style sheet under ":/Themes/" and a palette for what style sheets do not reach.
namespace Velmo::Theme {

/// Gives the application the theme's style sheet and palette. False, changing nothing, when it cannot be read.
bool Apply(const QString& styleSheetPath);

} // namespace Velmo::Theme
