#include "ui/mainwindow/ArdelProject.h"

#include "core/ardel/Broker.h"
#include "core/files/Files.h"
#include "core/notifications/UI.h"
#include "core/system/FileSystem.h"
#include "lingvel/I18N.h"

#include <QCoreApplication>
#include <QInputDialog>

#include <algorithm>

namespace Velmo::Utils {
namespace {

/// Says which step failed, and why; the sketch stays as it was.
bool Failed(const std::string& path, const std::string& reason) {
    UI::ShowError(QTr("Unable to open %1.").arg(QString::fromStdString(FileSystem::GetFileName(path))).toStdString() +
                  "\n" + reason);
    return false;
}

} // namespace

bool OpenArdelProject(QWidget* parent, const std::string& path) {
    const Ardel::Broker broker = Ardel::Broker::FromSettings();
    const std::string temporary = FileSystem::GetTemporaryFolder(true);
    const std::string viewsFile = temporary + "views.xml";
    const std::string output = temporary + FileSystem::GetFileName(path) + ".kvlx";
    // What an earlier project left must not pass for this one's.
    FileSystem::Remove(viewsFile);
    FileSystem::Remove(output);
    Ardel::StepResult done = broker.Init(QCoreApplication::applicationPid());
    if (done)
        done = broker.Open(path);
    if (done)
        done = broker.ListViews(path, viewsFile);
    if (!done)
        return Failed(path, done.failure);
    const std::vector<Ardel::ArdelView> views = Ardel::ReadViews(viewsFile);
    if (views.empty())
        return Failed(path, Tr("The Ardel broker listed no views of it."));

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
    // The core says itself why a translation that it cannot read does not open.
    if (const Ardel::StepResult translated = broker.Translate(path, output, view->id); !translated)
        return Failed(path, translated.failure);
    return OpenFile(output);
}

} // namespace Velmo::Utils
