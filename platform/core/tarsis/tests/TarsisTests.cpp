/*
 * Runs the cloud document calls against small HTTP servers on the local machine and checks both
 * the returned records and the files that end up on the server's disk. The Depotra fixture builds
 * one folder tree for each test and points the service setting at it; the other tests that send
 * requests start their own server and set the address themselves. Most tests follow the path of a
 * real session: list, take an id from the answer, and pass that id to the next call. The setting
 * is shared by the whole process, so it has to be set before the first call of a test.
 */
#include "core/tarsis/Tarsis.h"

#include "testing/DavServer.h"
#include "testing/LoopbackServer.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Velmo::Tarsis;

namespace {

// The part after "Bearer " has to match the token given to DavServer, or the requests are refused
// with NoPermission.
constexpr char kBearer[] = "Bearer good";

// A file that is missing or can't be opened reads as an empty string, so comparing with non-empty
// text also proves that the file exists.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The value outlives the test that wrote it. A test that makes requests therefore can't rely on
// what an earlier one left behind, which may be an address where nothing answers.
void UseService(const std::string& url) {
    QSettings().setValue("Services/CloudPlatform", QString::fromStdString(url));
}

// GoogleTest makes a new fixture object for each test, so uploads of one test don't show up in the
// next.
class Depotra : public testing::Test {
protected:
    // Gives two hubs, Studio with the projects "House Project" and "Empty", and Other without
    // projects. Names are written plainly here, whereas the ids in the tests are percent-encoded,
    // as in "/Studio/House%20Project/Plans/".
    void SetUp() override {
        server.AddFolder("Studio/House Project/Plans");
        server.AddFolder("Studio/Empty");
        server.AddFolder("previews");
        server.AddFolder("Other");
        server.AddFile("Studio/House Project/Plans/Ground floor.vmdf", "ground");
        server.AddFile("Studio/House Project/notes 100%.txt", "n");
        UseService(server.GetUrl());
    }

    DavServer server{"good"};
};

} // namespace

TEST_F(Depotra, ListsHubsProjectsAndFolders) {
    std::vector<HubInfo> hubs;
    ASSERT_EQ(GetHubsWithProjects(kBearer, hubs), ErrorCode::Success);
    ASSERT_EQ(hubs.size(), 2u); // "previews" is no hub
    // Sorting by name keeps the checks below independent of the order in which the server lists
    // its folders.
    std::sort(hubs.begin(), hubs.end(), [](const HubInfo& a, const HubInfo& b) { return a.name < b.name; });
    EXPECT_EQ(hubs[0].name, "Other");
    EXPECT_TRUE(hubs[0].projects.empty());
    const HubInfo& studio = hubs[1];
    EXPECT_EQ(studio.id, "/Studio/");
    // The empty folder counts as a project too; only the lookup by name tells the two apart.
    ASSERT_EQ(studio.projects.size(), 2u);
    const auto project = std::find_if(studio.projects.begin(), studio.projects.end(),
                                      [](const ProjectInfo& found) { return found.name == "House Project"; });
    ASSERT_NE(project, studio.projects.end());

    FolderContents top;
    ASSERT_EQ(GetTopFolders(kBearer, studio.id, project->id, top), ErrorCode::Success);
    // The root holds one folder and one file. The file inside Plans must not appear, since a
    // listing goes one level deep.
    ASSERT_EQ(top.folders.size(), 1u);
    EXPECT_EQ(top.folders[0].name, "Plans");
    EXPECT_EQ(top.folders[0].type, "folders");
    ASSERT_EQ(top.files.size(), 1u);
    // The space and the percent sign need encoding in a path, so this name only comes back intact
    // if it is decoded exactly once.
    EXPECT_EQ(top.files[0].name, "notes 100%.txt");
    EXPECT_EQ(top.files[0].extension, "txt");
    // Apache tells no privileges, so everything is allowed.
    EXPECT_EQ(top.files[0].permissions, PermissionsInfo());

    FolderContents plans;
    ASSERT_EQ(ListContents(kBearer, project->id, top.folders[0].id, plans), ErrorCode::Success);
    ASSERT_EQ(plans.files.size(), 1u);
    const FileInfo& ground = plans.files[0];
    EXPECT_EQ(ground.name, "Ground floor.vmdf");
    EXPECT_EQ(ground.folderId, top.folders[0].id);
    EXPECT_EQ(ground.projectId, project->id);
    // The size is held as text: "ground" has six bytes.
    EXPECT_EQ(ground.size, "6");
    std::string bytes;
    ASSERT_EQ(DownloadFile(kBearer, ground, bytes), ErrorCode::Success);
    EXPECT_EQ(bytes, "ground");
}

// With a path in the service address, ids still start below that path: the folder dav/Studio has
// the id "/Studio/", not "/dav/Studio/". Listing and downloading must put the path back in front.
TEST(DepotraBelowAPath, ListsAndDownloadsBelowTheAddress) {
    DavServer server{"good"};
    server.AddFolder("dav/Studio/House Project/Plans");
    server.AddFolder("dav/Other");
    server.AddFile("dav/Studio/House Project/Plans/Ground floor.vmdf", "ground");
    UseService(server.GetUrl() + "/dav/");
    std::vector<HubInfo> hubs;
    ASSERT_EQ(GetHubsWithProjects(kBearer, hubs), ErrorCode::Success);
    std::vector<std::string> names;
    for (const HubInfo& hub : hubs)
        names.push_back(hub.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Other", "Studio"})) << "the address's own folder is no hub";
    const auto studio = std::find_if(hubs.begin(), hubs.end(), [](const HubInfo& hub) { return hub.name == "Studio"; });
    ASSERT_NE(studio, hubs.end());
    EXPECT_EQ(studio->id, "/Studio/");
    ASSERT_EQ(studio->projects.size(), 1u);
    FolderContents top;
    ASSERT_EQ(GetTopFolders(kBearer, studio->id, studio->projects[0].id, top), ErrorCode::Success);
    ASSERT_EQ(top.folders.size(), 1u);
    FolderContents plans;
    ASSERT_EQ(ListContents(kBearer, studio->projects[0].id, top.folders[0].id, plans), ErrorCode::Success);
    ASSERT_EQ(plans.files.size(), 1u);
    std::string bytes;
    ASSERT_EQ(DownloadFile(kBearer, plans.files[0], bytes), ErrorCode::Success);
    EXPECT_EQ(bytes, "ground");
}

TEST_F(Depotra, CreatesWithoutReplacingAndKeepsThePicture) {
    const std::string folder = "/Studio/House%20Project/Plans/";
    FileInfo uploaded;
    ASSERT_EQ(UploadFile(kBearer, folder, "House.vmdf", "first", false, uploaded), ErrorCode::Success);
    EXPECT_EQ(ReadFile(server.GetRoot() + "/Studio/House Project/Plans/House.vmdf"), "first");
    EXPECT_EQ(uploaded.name, "House.vmdf");
    // The refused upload must leave the first content in place, which the file on disk shows; the
    // same call with replace set then overwrites it.
    EXPECT_EQ(UploadFile(kBearer, folder, "House.vmdf", "second", false, uploaded), ErrorCode::FileExists);
    EXPECT_EQ(ReadFile(server.GetRoot() + "/Studio/House Project/Plans/House.vmdf"), "first");
    ASSERT_EQ(UploadFile(kBearer, folder, "House.vmdf", "second", true, uploaded), ErrorCode::Success);
    EXPECT_EQ(ReadFile(server.GetRoot() + "/Studio/House Project/Plans/House.vmdf"), "second");

    // Busy comes first because no picture has been stored yet; the same question succeeds after
    // the upload.
    EXPECT_EQ(CreateThumbNailDerivative(kBearer, uploaded), ErrorCode::Busy);
    ASSERT_EQ(UploadThumbnail(kBearer, uploaded, "png bytes"), ErrorCode::Success);
    EXPECT_EQ(CreateThumbNailDerivative(kBearer, uploaded), ErrorCode::Success);
    // One folder a file, at the address whose image requests get the token.
    const std::string prefix = server.GetUrl() + "/previews/v1/items/";
    ASSERT_TRUE(uploaded.thumbnailUrl.starts_with(prefix));
    const std::string item = uploaded.thumbnailUrl.substr(prefix.size());
    // The first slash must be the one before "thumbnail.png", so the file's part is a single
    // folder name. For "abc/thumbnail.png" that is 17 - 14 = 3, the position of the slash; a
    // further slash inside the part would be found earlier.
    EXPECT_EQ(item.find('/'), item.size() - std::string("/thumbnail.png").size()) << item;
    EXPECT_EQ(ReadFile(server.GetRoot() + "/previews/v1/items/" + item), "png bytes");

    // The picture folder is no hub, even once it holds pictures.
    std::vector<HubInfo> hubs;
    ASSERT_EQ(GetHubsWithProjects(kBearer, hubs), ErrorCode::Success);
    EXPECT_EQ(hubs.size(), 2u);
}

TEST_F(Depotra, RefusesHostileNamesAndReportsFailures) {
    FileInfo uploaded;
    // From /Studio/Empty/, the name "../x.vmdf" would lead to /Studio/x.vmdf, which is why that
    // place is checked after the loop.
    for (const char* name : {"", ".", "..", "../x.vmdf", "a/b.vmdf"})
        EXPECT_EQ(UploadFile(kBearer, "/Studio/Empty/", name, "x", false, uploaded), ErrorCode::SaveFailed) << name;
    EXPECT_FALSE(std::filesystem::exists(server.GetRoot() + "/Studio/x.vmdf"));

    std::vector<HubInfo> hubs;
    // A refused token is reported as NoPermission rather than as the general failure of the call,
    // HubsFailed here and SaveFailed for the upload.
    EXPECT_EQ(GetHubsWithProjects("Bearer bad", hubs), ErrorCode::NoPermission);
    EXPECT_EQ(UploadFile("Bearer bad", "/Studio/Empty/", "a.vmdf", "x", false, uploaded), ErrorCode::NoPermission);
    FolderContents contents;
    EXPECT_EQ(ListContents(kBearer, "/Studio/Empty/", "/Studio/Missing/", contents), ErrorCode::ListingFailed);

    UseService("http://127.0.0.1:1");
    EXPECT_EQ(GetHubsWithProjects(kBearer, hubs), ErrorCode::NoConnection);
    UseService("");
    EXPECT_EQ(GetHubsWithProjects(kBearer, hubs), ErrorCode::NoConnection);
}

TEST(DepotraPermissions, ComeFromTheCurrentUsersPrivileges) {
    // Four entries: the listed folder itself, a file that may only be read, a folder that may only
    // be written to, and a folder with all privileges. The file's address is a full URL while the
    // others are plain paths.
    constexpr char kListing[] = R"(<?xml version="1.0"?>
<d:multistatus xmlns:d="DAV:">
 <d:response><d:href>/Hub/P/</d:href><d:propstat><d:prop><d:resourcetype><d:collection/></d:resourcetype>
  <d:current-user-privilege-set><d:privilege><d:read/></d:privilege></d:current-user-privilege-set>
  </d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
 <d:response><d:href>http://127.0.0.1/Hub/P/view.vmdf</d:href><d:propstat><d:prop>
  <d:current-user-privilege-set><d:privilege><d:read/></d:privilege></d:current-user-privilege-set>
  </d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
 <d:response><d:href>/Hub/P/drop/</d:href><d:propstat><d:prop><d:resourcetype><d:collection/></d:resourcetype>
  <d:current-user-privilege-set><d:privilege><d:write-content/></d:privilege></d:current-user-privilege-set>
  </d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
 <d:response><d:href>/Hub/P/mine/</d:href><d:propstat><d:prop><d:resourcetype><d:collection/></d:resourcetype>
  <d:displayname>Mine &lt;b&gt;</d:displayname>
  <d:current-user-privilege-set><d:privilege><d:all/></d:privilege></d:current-user-privilege-set>
  </d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
</d:multistatus>)";
    // Declared before the server, whose handler writes to it by reference, so that it is destroyed
    // after the server.
    std::string seen;
    LoopbackServer server([&](const std::string& request) -> std::optional<LoopbackServer::Reply> {
        seen = request;
        return LoopbackServer::Reply{207, kListing, "Content-Type: application/xml\r\n"};
    });
    UseService(server.GetUrl());
    FolderContents contents;
    ASSERT_EQ(ListContents(kBearer, "/Hub/P/", "/Hub/P/", contents), ErrorCode::Success);
    EXPECT_NE(seen.find("Authorization:Bearer good"), std::string::npos) << seen;
    // The privileges have to be named in the request, as a WebDAV server need not send them
    // unasked.
    EXPECT_NE(seen.find("current-user-privilege-set"), std::string::npos);
    ASSERT_EQ(contents.files.size(), 1u);
    EXPECT_TRUE(contents.files[0].permissions.IsViewAndDownloadOnly());
    // The full URL of the entry is cut down to its path, so ids look the same whichever form the
    // server uses.
    EXPECT_EQ(contents.files[0].id, "/Hub/P/view.vmdf");
    // Three of the entries are collections, but the listed folder's own entry is left out.
    ASSERT_EQ(contents.folders.size(), 2u);
    EXPECT_TRUE(contents.folders[0].permissions.IsUploadOnly());
    // The display name wins over the "mine" of the path, and its XML entities are decoded.
    EXPECT_EQ(contents.folders[1].name, "Mine <b>");
    EXPECT_EQ(contents.folders[1].permissions, PermissionsInfo());
}

TEST(DepotraPermissions, TheTokenGoesToTheConfiguredServiceAlone) {
    bool asked = false;
    LoopbackServer other([&](const std::string&) -> std::optional<LoopbackServer::Reply> {
        asked = true;
        return LoopbackServer::Reply{207, "<multistatus/>"};
    });
    UseService("https://cloud.invalid");
    FileInfo file;
    // The id carries the address of a second server. A request there would hand it the user's
    // token.
    file.storageId = "/../" + other.GetUrl();
    std::string bytes;
    EXPECT_NE(DownloadFile(kBearer, file, bytes), ErrorCode::Success);
    // This is the decisive check: the download fails anyway, because names under ".invalid" never
    // resolve.
    EXPECT_FALSE(asked);
}

TEST(DepotraMessages, NameTheFailureAndItsReason) {
    EXPECT_EQ(UI::ConstructMessage(ErrorCode::DownloadFailed).type, UI::MessageType::Error);
    EXPECT_FALSE(UI::ConstructMessage(ErrorCode::NoConnection).text.empty());
    const UI::Message message = UI::ConstructMessageWithReason(ErrorCode::SaveFailed, ErrorCode::NoPermission);
    EXPECT_EQ(message.text, UI::ConstructMessage(ErrorCode::SaveFailed).text + "<br>" +
                                UI::ConstructMessage(ErrorCode::NoPermission).text);
}

TEST_F(Depotra, DownloadsIntoAFolderOfTheFileAndNowhereElse) {
    server.AddFolder("Studio/House Project/Other");
    server.AddFile("Studio/House Project/Other/Ground floor.vmdf", "other");
    QTemporaryDir temporary;
    const std::string folder = temporary.path().toStdString();
    FolderContents plans;
    FolderContents other;
    // The folder id alone picks what is listed; the project id passed here is just the hub's path.
    ASSERT_EQ(ListContents(kBearer, "/Studio/", "/Studio/House%20Project/Plans/", plans), ErrorCode::Success);
    ASSERT_EQ(ListContents(kBearer, "/Studio/", "/Studio/House%20Project/Other/", other), ErrorCode::Success);
    std::string first;
    std::string second;
    ASSERT_EQ(DownloadToFolder(kBearer, plans.files.at(0), folder, first), ErrorCode::Success);
    ASSERT_EQ(DownloadToFolder(kBearer, other.files.at(0), folder, second), ErrorCode::Success);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.ends_with("/Ground floor.vmdf"));
    EXPECT_EQ(ReadFile(first), "ground");
    EXPECT_EQ(ReadFile(second), "other");

    // A copy of a real record, so the download itself works and only the name varies.
    FileInfo hostile = plans.files.at(0);
    std::string path;
    hostile.name = "../../escaped.vmdf";
    ASSERT_EQ(DownloadToFolder(kBearer, hostile, folder, path), ErrorCode::Success);
    EXPECT_TRUE(path.starts_with(folder + "/"));
    EXPECT_TRUE(path.ends_with("/escaped.vmdf"));
    // Taken literally, the name would climb from the file's own folder to the target folder and on
    // to its parent, so the file would land there.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder).parent_path() / "escaped.vmdf"));
    for (const char* name : {"", ".", "..", "a/.."}) {
        hostile.name = name;
        EXPECT_EQ(DownloadToFolder(kBearer, hostile, folder, path), ErrorCode::DownloadFailed) << name;
    }

    // A folder that cannot be written keeps nothing.
    hostile.name = "Ground floor.vmdf";
    // The name is valid again, so the failure comes from the folder: Linux lets nobody create
    // directories in /proc.
    EXPECT_EQ(DownloadToFolder(kBearer, hostile, "/proc/velmo", path), ErrorCode::DownloadFailed);
}
