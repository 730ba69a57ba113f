/*
 * Sorts the command line into options with their values, then takes the file to open and the Ardel
 * link mode from them; when several groups name a file, the last one wins.
 */
#include "ui/mainwindow/StartupArguments.h"

#include "core/system/FileSystem.h"

#include <map>
#include <vector>

using Velmo::Ardel::ImportFromArdelType;

namespace {

struct ArgumentGroup {
    QChar option; ///< Null for values that follow none.
    QStringList values;
};

// Option a takes one value, and what follows starts a group without option: "-a x My House.vmd"
// gives a with "x", then "My" and "House.vmd". Something like "-5" counts as a value, since 5 is
// no letter.
std::vector<ArgumentGroup> GroupArguments(const QStringList& arguments) {
    std::vector<ArgumentGroup> groups;
    for (const QString& argument : arguments) {
        if (argument.size() == 2 && argument[0] == '-' && argument[1].isLetter())
            groups.push_back({argument[1].toLower(), {}});
        else if (groups.empty() || (groups.back().option == 'a' && !groups.back().values.isEmpty()))
            groups.push_back({{}, {argument}});
        else
            groups.back().values << argument;
    }
    return groups;
}

} // namespace

StartupArguments ReadCommandLine(const QStringList& arguments) {
    static const std::map<QChar, ImportFromArdelType> linkOptions = {{'v', ImportFromArdelType::Context},
                                                                     {'y', ImportFromArdelType::NewLink},
                                                                     {'x', ImportFromArdelType::EditingLink}};

    StartupArguments result;
    bool cameInPieces = false;
    for (const ArgumentGroup& group : GroupArguments(arguments)) {
        // Options v, y and x set the link mode and may carry the file; other options are skipped
        // with their values. "My" and "House.vmd" join to "My House.vmd".
        if (const auto link = linkOptions.find(group.option); link != linkOptions.end())
            result.linkMode = link->second;
        else if (!group.option.isNull())
            continue;
        result.file = group.values.join(' ').toStdString();
        cameInPieces = group.values.size() > 1;
    }
    // An unquoted path may have lost some of its blanks, but Ardel always exports to the same place.
    if (result.linkMode != ImportFromArdelType::None && cameInPieces)
        result.file = Velmo::FileSystem::GetTemporaryFolder() + "ArdelExport.vmd";
    return result;
}
