/*
 * Checks path handling, safe writing, number parsing and the service settings against the real
 * file system and the application's own QSettings. Tests that touch files share a fixture that
 * gives them a temporary folder. Several cases need a POSIX system, since they use `fork`, "/proc"
 * and "/dev/null".
 */
#include "core/system/FileSystem.h"
#include "core/system/Numbers.h"
#include "core/system/SafeFile.h"
#include "core/system/Services.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

using namespace Velmo;
using namespace Velmo::FileSystem;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so every test starts with an empty folder,
// which is deleted with the object.
class Folder : public testing::Test {
protected:
    // `In("")` names the folder itself.
    std::string In(const std::string& name) const { return PathJoin({folder.path().toStdString(), name}); }

    QTemporaryDir folder;
};

TEST(Paths, OnlyTheFileNameHasAnExtension) {
    // The dot in "/a.b" belongs to a folder and must not be taken for the start of an extension.
    EXPECT_EQ(GetFileExtension("/a.b/model"), "");
    EXPECT_EQ(GetFileExtension("/a.b/model.v2.VMD"), "VMD");
    EXPECT_EQ(ReplaceExtension("/a.b/model", "vmd"), "/a.b/model.vmd");
    // Empty parts add nothing, and slashes that meet at a joint become one.
    EXPECT_EQ(PathJoin({"/a/", "", "/b", "c.txt"}), "/a/b/c.txt");
}

// The kind is compared without regard to case, and the result is sorted: "a.JSON" comes first
// although "b.json" was made before it. The folder "d.json" must not appear among the files.
TEST_F(Folder, ListsByKind) {
    for (const char* name : {"b.json", "a.JSON", "c.txt"})
        ASSERT_TRUE(WriteFileSafely(In(name), ""));
    CreateDirectories(In("d.json"));
    EXPECT_EQ(GetContentsOfDirectory(In(""), "json"), (std::vector<std::string>{"a.JSON", "b.json"}));
    EXPECT_EQ(GetContentsOfDirectory(In(""), kDirectoryKind), std::vector<std::string>{"d.json"});
    // A folder that does not exist gives an empty list rather than an exception.
    EXPECT_TRUE(GetContentsOfDirectory(In("none")).empty());
}

TEST_F(Folder, AFailedWriteLeavesTheOldFileAndNoDraft) {
    const std::string path = In("model.vmd");
    ASSERT_TRUE(WriteFileSafely(path, "old"));
    // The writer puts "half" into the stream and then returns false, because `!` of a good stream
    // is false. This is a failure after some bytes have already gone out.
    EXPECT_FALSE(WriteStreamSafely(path, [](std::ostream& stream) { return !(stream << "half"); }));
    // An exception from the writer must reach the caller, with the old content still in place.
    EXPECT_THROW((void)ReplaceFileSafely(path, [](const std::string&) -> bool { throw std::runtime_error(""); }),
                 std::runtime_error);
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(GetContentsOfDirectory(In("")).size(), 1u);
    EXPECT_NE(WriteFileSafely(In("none/model.vmd"), "x").error, "");
    EXPECT_FALSE(WriteFileSafely(folder.path().toStdString(), "x"));
}

TEST_F(Folder, AFailedWriteSaysWhatTheUserCanMend) {
    ASSERT_TRUE(WriteFileSafely(In("notes.txt"), "text"));
    // Each path fails for a different reason. "notes.txt/model.vmd" treats a file as a folder, and
    // the long name has 304 characters, above the 255 bytes that common file systems allow.
    const std::pair<std::string, std::string> cases[] = {
        {In("none/model.vmd"), "The folder does not exist."},
        {In("notes.txt/model.vmd"), "The folder does not exist."},
        {"/proc/model.vmd", "No file can be made in this folder."},
        {In(std::string(300, 'a') + ".vmd"), "The name is too long."},
        {In(""), "That is a folder, not a file."},
        {"/dev/null", "That is no ordinary file, and cannot be replaced."},
    };
    for (const auto& [path, reason] : cases)
        EXPECT_EQ(WriteFileSafely(path, "x").error, reason) << path;
    // The writer itself reports failure here, with no more specific cause to tell, so the general
    // text is expected.
    EXPECT_EQ(ReplaceFileSafely(In("model.png"), [](const std::string&) { return false; }).error,
              "The file could not be written.");
}

TEST_F(Folder, ASaveRemovesTheDraftsThatEndedProcessesLeftThere) {
    // A process that has ended, as a killed save's has.
    const pid_t ended = fork();
    // The child leaves with `_exit` so that it runs none of the exit handlers and flushes none of
    // the buffers it got from the test process.
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    // Until it is waited for, an ended child still occupies its process id; only afterwards is the
    // id really gone.
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const std::string dead = ".velmo-" + std::to_string(ended) + "-42.vmd";
    const std::string alive = ".velmo-" + std::to_string(getpid()) + "-7.vmd";
    // Names that the clean-up must leave alone: a draft of this running process, then near misses
    // with no second number, with a process id that is no number and without the leading dot, and
    // last an ordinary file.
    const std::vector<std::string> kept = {alive, ".velmo-1234.vmd", ".velmo-x-1.vmd",
                                           "velmo-" + std::to_string(ended) + "-1.vmd", "notes.txt"};
    for (const std::string& name : kept)
        ASSERT_TRUE(WriteFileSafely(In(name), "keep"));
    // The litter is written with a plain stream, because a safe write would itself clean the
    // folder and could remove the first piece before the second exists.
    for (const std::string& name : {dead, dead + ".AbC123"})
        std::ofstream(In(name)) << "litter";

    // This one save has to clear away both pieces of litter.
    ASSERT_TRUE(WriteFileSafely(In("model.vmd"), "model"));
    std::vector<std::string> expected = kept;
    expected.push_back("model.vmd");
    std::vector<std::string> names;
    // The iterator gives names in no fixed order, so both lists are sorted before they are
    // compared.
    for (const auto& entry : fs::directory_iterator(In("")))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(expected);
    std::ranges::sort(names);
    EXPECT_EQ(names, expected);
}

TEST_F(Folder, WritingKeepsLinksAndPermissions) {
    ASSERT_TRUE(WriteFileSafely(In("model.vmd"), "old"));
    // Group write without group read is a combination that a newly made file would hardly get by
    // default, so finding it afterwards shows that the permissions were carried over.
    const fs::perms groupWritable = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write;
    fs::permissions(In("model.vmd"), groupWritable);
    fs::create_symlink(In("model.vmd"), In("link.vmd"));
    // Saving through the link must change the file it points to and leave the link a link.
    ASSERT_TRUE(WriteFileSafely(In("link.vmd"), "new"));
    EXPECT_TRUE(fs::is_symlink(In("link.vmd")));
    EXPECT_EQ(ReadFile(In("model.vmd")), "new");
    EXPECT_EQ(fs::status(In("model.vmd")).permissions(), groupWritable);
}

TEST_F(Folder, APlantedLinkDoesNotBecomeTheTemporaryFolder) {
    const std::string usual = GetTemporaryFolder();
    EXPECT_EQ(fs::status(usual).permissions(), fs::perms::owner_all);
    // For a path that ends in "/", `parent_path()` only drops the slash: "/tmp/x/" becomes
    // "/tmp/x". The link has to be made under that form of the name.
    const fs::path name = fs::path(usual).parent_path();
    fs::remove_all(name);
    fs::create_directory_symlink(In(""), name);

    const std::string standIn = GetTemporaryFolder();
    EXPECT_FALSE(fs::equivalent(standIn, In("")));
    EXPECT_TRUE(standIn.ends_with('/'));
    // Once another folder has been chosen, later calls must keep to it, or files of one run would
    // be scattered.
    EXPECT_EQ(GetTemporaryFolder(), standIn);
    // Removes only the link; the fixture's folder behind it stays.
    fs::remove(name);
}

TEST(Numbers, ReadBackExactlyAndRefuseAnythingElse) {
    // Formatting must give enough digits for parsing to return the very same double, also for very
    // small magnitudes.
    for (const double value : {0.1, -1234567.891, 1e-300, -2.2250738585072014e-308})
        EXPECT_EQ(Numbers::Parse(Numbers::Format(value)), value);
    EXPECT_EQ(Numbers::Parse(" +1.5\n"), 1.5);
    // Refused are blank text, a decimal comma, a trailing unit, values that are not finite, a
    // number too large for a double and a doubled sign.
    for (const char* text : {"", " ", "1,5", "1.5m", "nan", "inf", "1e999", "+-1"})
        EXPECT_FALSE(Numbers::Parse(text)) << text;
    EXPECT_FALSE(Numbers::ParseInteger("1.0"));
}

TEST(Services, ComeFromTheSettingsOfTheEnvironment) {
    using namespace Services;
    QSettings settings;
    // Relies on the settings holding no address for this service when the test starts.
    EXPECT_FALSE(GetAddress(Service::Maps));
    EXPECT_NE(DescribeMissingSetting(Service::Maps).find("\"Services/Maps\""), std::string::npos);

    settings.setValue("Services/Maps", "https://maps.example/");
    // The staging address must have no effect until the environment is switched below.
    settings.setValue("Services/Staging/Maps", "http://maps.example");
    // The setting ends in "/" and the path begins with one, yet the result has a single slash.
    EXPECT_EQ(GetUrl(Service::Maps, "/tile"), "https://maps.example/tile");
    EXPECT_NE(DescribeMissingSetting(Service::Maps).find("\"Services/MapsKey\""), std::string::npos);
    // 443 is the default port of HTTPS, so naming it changes nothing. The refused addresses below
    // differ in host, scheme or port, the first one sharing only the beginning of the host name.
    EXPECT_TRUE(IsServiceUrl(Service::Maps, "https://maps.example:443/x"));
    for (const char* url : {"https://maps.example.evil.example/", "http://maps.example/", "https://maps.example:1/"})
        EXPECT_FALSE(IsServiceUrl(Service::Maps, url)) << url;

    // The staging value now takes precedence, and being unusable it gives no address at all rather
    // than falling back to the general one.
    SetEnvironment(Environment::Staging);
    EXPECT_FALSE(GetAddress(Service::Maps)) << "plain HTTP to another machine";
    // The checks above are EXPECTs, which do not end the test, so this clean-up is reached even
    // when one of them fails.
    SetEnvironment(Environment::Production);
    settings.clear();
}
