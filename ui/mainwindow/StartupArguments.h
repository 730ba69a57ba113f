#pragma once

#include "core/ardel/ImportFromArdelType.h"

#include <QStringList>

#include <string>

/// What the command line asks the main window to start with.
struct StartupArguments {
    std::string file;
    Velmo::Ardel::ImportFromArdelType linkMode = Velmo::Ardel::ImportFromArdelType::None;
};

/// Reads the arguments that follow the program's name. Values belong to the option before them.
StartupArguments ReadCommandLine(const QStringList& arguments);
