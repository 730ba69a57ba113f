/*
 * Pins down the forms in which values are stored or passed in: the recent file list as a QVariant
 * stream, folder lists in QSettings, and the command line. Two helpers take a list to bytes and
 * back, and the tests compare those bytes or feed in damaged ones.
 */
#include "core/system/FileSystem.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/mainwindow/RecentFile.h"
#include "ui/mainwindow/StartupArguments.h"

#include <QDataStream>
#include <QSettings>
#include <gmock/gmock.h>

using namespace Velmo;
using testing::IsEmpty;

namespace {

// Streaming through a QVariant puts the type name ahead of the list, so renaming the type would
// make lists already stored unreadable.
QByteArray Serialise(const QList<RecentFile>& files) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << QVariant::fromValue(files);
    return bytes;
}

QList<RecentFile> Deserialise(const QByteArray& bytes) {
    QVariant value;
    QDataStream stream(bytes);
    stream >> value;
    return value.value<QList<RecentFile>>();
}

TEST(RecentFile, ACloudEntryIsStoredInItsFixedOrder) {
    // The texts differ from one another, so two swapped fields change the bytes, and those marked
    // unstored must not turn up in the expected ending.
    const Tarsis::FileInfo file{{"1", "2", "3", "4", "5", {}}, "6", "7", "8", "9", "10", "11", "12"};
    const RecentFile entry({"h1", "h2", "h3", {{"q1", "q2", "q3", "unstored"}}}, {"p1", "p2", "p3", "unstored"}, file);

    QByteArray expected;
    QDataStream stream(&expected, QIODevice::WriteOnly);
    stream << false;
    for (const QString& text : QString("h2/p2/3 11 5 6 1 8 4 3 9 12 10 2 7 p1 p2 p3 h1 h2 h3").split(' '))
        stream << text;
    stream << qint32(1) << QString("q1") << QString("q2") << QString("q3");

    // The cloud entry goes last so that endsWith covers all its bytes without spelling out the
    // header or the first entry.
    const QByteArray stored = Serialise({RecentFile("/plans/Häuser.vmd"), entry});
    EXPECT_TRUE(stored.contains("QList<RecentFile>"));
    EXPECT_TRUE(stored.endsWith(expected));
    EXPECT_EQ(Serialise(Deserialise(stored)), stored);
}

TEST(RecentFile, ADamagedListReadsAsEmpty) {
    const QByteArray stored = Serialise({RecentFile("a"), RecentFile("b")});
    EXPECT_EQ(Deserialise(stored).size(), 2);
    EXPECT_TRUE(Deserialise(stored.chopped(1)).isEmpty());
    // An empty list ends in its four-byte count, and the replacement claims 2147483647 entries
    // with none following.
    EXPECT_TRUE(Deserialise(Serialise({}).chopped(4) + "\x7f\xff\xff\xff").isEmpty());

    QSettings().setValue("recentFileList", "nonsense");
    EXPECT_TRUE(ReadRecentFiles().isEmpty());
}

TEST(FolderLists, KeepTheirPathsAndSurviveDamage) {
    const std::vector<std::string> folders = {"/plans/Häuser", "back\\slash \"quoted\""};
    QtMainWindow::SetContentLibraryDirs(folders);
    EXPECT_EQ(QtMainWindow::GetContentLibraryDirs(), folders);
    EXPECT_THAT(QtMainWindow::GetKinetraFileDirs(), IsEmpty());

    // An unclosed array, an array holding a number and an object in place of an array each give no
    // folders.
    for (const char* damaged : {"[\"open", "[1]", "{\"a\":\"b\"}"}) {
        QSettings().setValue("contentLibraryDirs", damaged);
        EXPECT_THAT(QtMainWindow::GetContentLibraryDirs(), IsEmpty()) << damaged;
    }
}

TEST(ReadCommandLine, FindsTheFileAndTheLinkMode) {
    using enum Ardel::ImportFromArdelType;
    const std::tuple<QString, std::string, Ardel::ImportFromArdelType> cases[] = {
        {"", "", None},
        {"house.vmd", "house.vmd", None},
        {"my house.vmd", "my house.vmd", None},
        {"-a DEU house.vmd", "house.vmd", None},
        {"-w house.vmd", "", None},
        {"-X tower.vmd", "tower.vmd", EditingLink},
        {"house.vmd -y site.vmd", "site.vmd", NewLink},
        {"-v my tower.vmd", FileSystem::GetTemporaryFolder() + "ArdelExport.vmd", Context},
    };
    // The line is split at spaces, so "my house.vmd" arrives as two arguments and has to be joined
    // again by ReadCommandLine.
    for (const auto& [line, file, mode] : cases) {
        const StartupArguments arguments = ReadCommandLine(line.split(' ', Qt::SkipEmptyParts));
        EXPECT_EQ(arguments.file, file) << line.toStdString();
        EXPECT_EQ(arguments.linkMode, mode) << line.toStdString();
    }
}

} // namespace
