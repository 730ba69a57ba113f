/*
 * Runs the broker program once for each step as a child process and turns the way it ended into a
 * StepResult. Init, Open, ListViews and Translate only build argument lists; Run starts the
 * process, blocks the calling thread until it ends and makes a translated message of a failed
 * start, a crash or a non-zero code. ListViews leaves its answer in a file, which ReadViews parses
 * into the ids that Translate takes.
 */
#include "core/ardel/Broker.h"

#include "lingvel/I18N.h"

#include <QProcess>
#include <QSettings>
#include <QStringList>

#include <tinyxml2.h>

namespace Velmo::Ardel {
namespace {

constexpr char kProgramKey[] = "Ardel/BrokerProgram";
constexpr char kFolderKey[] = "Ardel/BrokerFolder";
constexpr char kDefaultFolder[] = "/opt/Quorva/Ardel Engine";
constexpr char kProgressOption[] = "/PROGRESS";

} // namespace

Broker Broker::FromSettings() {
    const QSettings settings;
    const QString folder = settings.value(kFolderKey, kDefaultFolder).toString();
    // The default program lies in the folder just read, so setting only the folder to
    // "/opt/engine" gives "/opt/engine/ArdelBroker".
    const QString program = settings.value(kProgramKey, folder + "/ArdelBroker").toString();
    return {program.toStdString(), folder.toStdString()};
}

Broker::Broker(std::string program, std::string folder) : program(std::move(program)), folder(std::move(folder)) {}

StepResult Broker::Init(long long processId) const {
    return Run({"init", folder, "/PID=" + std::to_string(processId)});
}

StepResult Broker::Open(const std::string& project) const {
    return Run({"open", project, kProgressOption});
}

StepResult Broker::ListViews(const std::string& project, const std::string& viewsFile) const {
    return Run({"views", project, viewsFile, kProgressOption});
}

StepResult Broker::Translate(const std::string& project, const std::string& output, int viewId) const {
    return Run({"translate", project, output, "/ViewId=" + std::to_string(viewId), kProgressOption});
}

StepResult Broker::Run(const std::vector<std::string>& arguments) const {
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    QProcess process;
    // Forwarded output goes straight to this process's own channels, so no pipe has to be read
    // while the wait blocks.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QString::fromStdString(program), list);
    const QString step = list.value(0);
    // The broker shows its own progress; a step takes as long as the project needs.
    if (!process.waitForStarted(-1))
        return {QTr("The Ardel broker %1 could not be started for the step \"%2\": %3")
                    .arg(QString::fromStdString(program), step, process.errorString())
                    .toStdString()};
    process.waitForFinished(-1);
    // The exit code means something only after a normal exit, so a crash is tested first.
    if (process.exitStatus() != QProcess::NormalExit)
        return {QTr("The Ardel broker crashed in the step \"%1\".").arg(step).toStdString()};
    if (process.exitCode() != 0)
        return {QTr("The Ardel broker failed in the step \"%1\": it ended with the code %2.")
                    .arg(step)
                    .arg(process.exitCode())
                    .toStdString()};
    return {};
}

std::vector<ArdelView> ReadViews(const std::string& path) {
    // The first argument decodes entities such as &amp;, and the second keeps the blanks around a
    // name.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS || !document.RootElement())
        return {};
    std::vector<ArdelView> views;
    for (const tinyxml2::XMLElement* entry = document.RootElement()->FirstChildElement("IdWithName"); entry;
         entry = entry->NextSiblingElement("IdWithName")) {
        const tinyxml2::XMLElement* id = entry->FirstChildElement("Id");
        const tinyxml2::XMLElement* name = entry->FirstChildElement("Name");
        ArdelView view;
        // GetText() is null for an element without text, so the pointer is tested before it is
        // read. An entry that fails is skipped and the rest still count.
        if (id && id->QueryIntText(&view.id) == tinyxml2::XML_SUCCESS && name && name->GetText() && *name->GetText()) {
            view.name = name->GetText();
            views.push_back(view);
        }
    }
    return views;
}

} // namespace Velmo::Ardel
