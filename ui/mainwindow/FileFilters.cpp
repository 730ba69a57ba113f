/*
 * Lists the formats for local file dialogs and joins their descriptions into Qt filter strings,
 * with ";;" between entries.
 */
#include "ui/mainwindow/FileFilters.h"

#include "ui/mainwindow/QtMainWindow.h"

using namespace Velmo;

Files::FileOptionsList GetDialogFileTypes(Files::Action action, Files::ContentType content) {
    return Files::GetSupportedFilesList(action, content, QtMainWindow::IsDotMenuShown(), UI::VelmoDialogBox::Local);
}

std::string JoinFileFilters(const Files::FileOptionsList& types) {
    std::string filter;
    for (const Files::FileOptions& type : types)
        filter += (filter.empty() ? "" : ";;") + type.description;
    return filter;
}

std::string QtMainWindow::BuildFileDialogFilter(const Files::FileOptionsList& types) {
    std::string patterns;
    for (const Files::FileOptions& type : types)
        patterns += (patterns.empty() ? "*." : " *.") + type.extension;
    return Tr("All Supported Formats (") + patterns + ");;" + JoinFileFilters(types);
}
