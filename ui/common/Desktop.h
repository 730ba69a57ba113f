#pragma once

#include <QString>

#include <string>

/// Showing things in the desktop's file browser.
namespace Velmo::Utils {

/// Opens the folder, if it exists.
void OpenDirectory(const std::string& path);

/// Shows the file selected in its folder, if the file exists; opens just the folder where the desktop cannot select.
void ShowFileInExplorer(const std::string& path);

/// Whether the path lies in one of the sample collections that are installed with Velmo.
bool IsSamplesPath(const QString& path);

} // namespace Velmo::Utils
