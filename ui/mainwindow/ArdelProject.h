#pragma once

#include <string>

class QWidget;

namespace Velmo::Utils {

/// Opens one view of an Ardel project: Ardel's broker lists the project's views, the user chooses one, and the broker
/// translates it into a KVLX file, which then becomes the document. False when a step of the broker fails, the
/// project has no views, the user cancels, or the translation cannot be read.
bool OpenArdelProject(QWidget* parent, const std::string& path);

} // namespace Velmo::Utils
