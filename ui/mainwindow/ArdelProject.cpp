#include "ui/mainwindow/ArdelProject.h"

#include "core/ardel/Broker.h"
#include "core/files/Files.h"
#include "core/system/FileSystem.h"
#include "lingvel/I18N.h"

#include <QCoreApplication>
#include <QInputDialog>

#include <algorithm>

namespace Velmo::Utils {

bool OpenArdelProject(QWidget* parent, const std::string& path) {
    const Ardel::Broker broker = Ardel::Broker::FromSettings();
    const std::string temporary = FileSystem::GetTemporaryFolder(true);
    const std::string viewsFile = temporary + "views.xml";
    const std::string output = temporary + FileSystem::GetFileName(path) + ".kvlx";
    // What an earlier project left must not pass for this one's.
    FileSystem::Remove(viewsFile);
    FileSystem::Remove(output);
    if (!broker.Init(QCoreApplication::applicationPid()) || !broker.Open(path) || !broker.ListViews(path, viewsFile))
        return false;
    const std::vector<Ardel::ArdelView> views = Ardel::ReadViews(viewsFile);
    if (views.empty())
        return false;

    QStringList names;
    for (const Ardel::ArdelView& view : views)
        names << QString::fromStdString(view.name);
    bool chosen = false;
    const std::string name =
        QInputDialog::getItem(parent, QTr("ARD File Dialog"), QTr("View:"), names, 0, true, &chosen).toStdString();
    if (!chosen)
        return false;
    // A typed name that is no view's stands for the first.
    auto view = std::ranges::find(views, name, &Ardel::ArdelView::name);
    if (view == views.end())
        view = views.begin();
    return broker.Translate(path, output, view->id) && OpenFile(output);
}

} // namespace Velmo::Utils
