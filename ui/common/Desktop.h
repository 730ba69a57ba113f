#pragma once

#include <QString>

#include <string>

/// Showing things in the desktop's file browser.
namespace Velmo::Utils {

/// Opens the folder, if it exists.
void OpenDirectory(const std::string& path);

/// Opens the folder that holds the file, if the file exists.
void ShowFileInExplorer(const std::string& path);

/// Whether the path lies in one of the sample collections that are installed with Velmo.
bool IsSamplesPath(const QString& path);

} // namespace Velmo::Utils
