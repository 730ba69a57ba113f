#pragma once

#include "core/files/FileOptions.h"

#include <string>

/// The types that a local file dialog offers; the developers' formats too while their menu is shown.
Velmo::Files::FileOptionsList GetDialogFileTypes(Velmo::Files::Action action, Velmo::Files::ContentType content);

/// A file dialog's filter with one entry for each type.
std::string JoinFileFilters(const Velmo::Files::FileOptionsList& types);
