#pragma once

#include "core/kinetra/Kinetra.h"
#include "ui/preferences/FolderListPage.h"

namespace Velmo {
extern const Message<> kContentLibraryLocationsChanged;
} // namespace Velmo

/// The folders that the Content Library panel shows.
class ConentLibraryPrefs final : public FolderListPage {
public:
    explicit ConentLibraryPrefs(QWidget* parent);
};

/// The folders in which the Kinetra panel looks for graphs.
class KinetraPrefs final : public FolderListPage {
public:
    explicit KinetraPrefs(QWidget* parent);
};

/// The folders that the Materials panel offers as sources.
class SampleMaterialsPrefs final : public FolderListPage {
public:
    explicit SampleMaterialsPrefs(QWidget* parent);
};
