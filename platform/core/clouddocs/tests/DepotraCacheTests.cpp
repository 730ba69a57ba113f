/*
 * Fills the cache of hubs, projects, folders and files by hand and reads it back, with no service
 * involved. Lookups hand out weak pointers: a test locks one to use the entry, and watches it
 * expire to learn that the cache has let go. An entry that a test holds by a shared pointer lives
 * on, so it matters which ones are held and which only watched. The tests share one cache
 * instance, hence the clearing around each.
 */
#include "core/clouddocs/DepotraCache.h"

#include <gtest/gtest.h>

using namespace Velmo;
using namespace Velmo::DepotraDocs;

namespace {

Tarsis::FileInfo File(const std::string& id, const std::string& name) {
    Tarsis::FileInfo file;
    file.id = id;
    file.name = name;
    return file;
}

Tarsis::FolderInfo Folder(const std::string& id, const std::string& name) {
    Tarsis::FolderInfo folder;
    folder.id = id;
    folder.type = "folders";
    folder.name = name;
    return folder;
}

// The id serves as the name too. A project "p" gets "p/root" as its root, the same id that
// ListRoot gives the root folder.
Tarsis::HubInfo Hub(const std::string& id, std::vector<std::string> projects) {
    Tarsis::HubInfo hub{id, id, "hubs", {}};
    for (const std::string& project : projects)
        hub.projects.push_back({project, project, project + "/root", "projects"});
    return hub;
}

class Cache : public testing::Test {
protected:
    void SetUp() override { cache.Clear(); }
    void TearDown() override { cache.Clear(); }

    /// The root of the project, listed with the given contents.
    std::shared_ptr<DepotraCacheFolder> ListRoot(const std::string& hub, const std::string& project,
                                                 const Tarsis::FolderContents& contents) {
        // The hub and the project must be cached already, as both lookups are dereferenced at
        // once.
        const auto cached = cache.FindHub(hub).lock()->FindProject(project).lock();
        cached->SetRootFolder(Folder(project + "/root", project));
        auto root = cached->GetRootFolder().lock();
        root->SetContents(contents);
        return root;
    }

    DepotraCache& cache = DepotraCache::Instance();
};

} // namespace

TEST_F(Cache, MatchesFilesByNameWithoutCaseAndFoldersById) {
    cache.AddOrUpdateHub(Hub("h", {"p"}));
    // The two file names differ only by the extension, so finding f2 for "plan" below shows that
    // the whole name has to match, not just its start.
    const auto root = ListRoot("h", "p", {{File("f1", "Plan.vmd"), File("f2", "Plan")}, {Folder("d1", "Plan")}});
    EXPECT_TRUE(root->IsContentsLoaded());
    EXPECT_TRUE(root->GetParentFolder().expired());

    // A file and a folder of one name: the name finds the file, and the file's id finds no folder.
    EXPECT_EQ(root->FindFileByName("plan").lock()->GetFileInfo().id, "f2");
    EXPECT_TRUE(root->FindFolder("f2").expired());
    const auto folder = root->FindFolder("d1").lock();
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->IsFolder());
    // A folder is known as soon as its parent is listed, but not yet listed itself. This flag
    // tells that state from a folder that is really empty.
    EXPECT_FALSE(folder->IsContentsLoaded());
    EXPECT_EQ(folder->GetParentFolder().lock(), root);
    EXPECT_TRUE(folder->GetContents().files.empty());

    // Equal to "Plan.vmd" but for case, so it takes the place of f1 at index 0 and the count stays
    // 2.
    Tarsis::FileInfo replaced = File("f1-new", "PLAN.VMD");
    root->AddOrUpdateFile(replaced);
    Tarsis::FolderContents contents = root->GetContents();
    ASSERT_EQ(contents.files.size(), 2u);
    EXPECT_EQ(contents.files[0].id, "f1-new");
    EXPECT_EQ(contents.files[0].name, "PLAN.VMD");
    ASSERT_EQ(contents.folders.size(), 1u);

    root->AddOrUpdateFile(File("f3", "New.vmd"));
    contents = root->GetContents();
    ASSERT_EQ(contents.files.size(), 3u);
    EXPECT_EQ(contents.files[2].name, "New.vmd");
    EXPECT_EQ(root->FindFileByName("new.VMD").lock()->GetParentFolder().lock(), root);
}

TEST_F(Cache, ListingAgainForgetsWhatWasListedBelow) {
    cache.AddOrUpdateHub(Hub("h", {"p"}));
    const auto root = ListRoot("h", "p", {{}, {Folder("d1", "Plans")}});
    const auto plans = root->FindFolder("d1").lock();
    plans->SetContents({{File("f1", "a.vmd")}, {Folder("d2", "Old")}});
    // Watched by weak pointers, so that the test does not keep them alive itself; only `plans` is
    // held.
    const std::weak_ptr<DepotraCacheFolder> old = plans->FindFolder("d2");
    const std::weak_ptr<DepotraCacheFile> file = plans->FindFileByName("a.vmd");

    root->SetContents({{}, {Folder("d1", "Plans")}});
    // As `plans` is still held, its address cannot be reused, and a different pointer does mean a
    // new folder, even though the id is the same.
    EXPECT_TRUE(root->FindFolder("d1").lock() != plans);
    EXPECT_FALSE(root->FindFolder("d1").lock()->IsContentsLoaded());
    // Only the old holder keeps them.
    EXPECT_FALSE(old.expired());
    plans->SetContents({});
    EXPECT_TRUE(old.expired());
    EXPECT_TRUE(file.expired());
}

TEST_F(Cache, UpdatingHubsKeepsWhatTheyStillName) {
    EXPECT_TRUE(cache.IsEmpty());
    EXPECT_TRUE(cache.GetHubs().empty());
    cache.UpdateHubs({Hub("a", {"p1", "p2"}), Hub("b", {"q"})});
    const auto root = ListRoot("a", "p2", {{}, {Folder("d", "Kept")}});
    const std::weak_ptr<DepotraCacheProject> dropped = cache.FindHub("a").lock()->FindProject("p1");
    const std::weak_ptr<DepotraCacheHub> gone = cache.FindHub("b");

    // Hub "a" loses p1, keeps p2 and gains p3, while "b" is no longer named. The new hub "c" is
    // passed ahead of "a" to show that the order of the argument does not move a kept hub.
    Tarsis::HubInfo a = Hub("a", {"p2", "p3"});
    a.name = "Renamed";
    a.projects[0].name = "Two";
    cache.UpdateHubs({Hub("c", {}), a});

    const std::vector<Tarsis::HubInfo> hubs = cache.GetHubs();
    ASSERT_EQ(hubs.size(), 2u);
    EXPECT_EQ(hubs[0].name, "Renamed"); // kept hubs keep their place; new ones come after
    EXPECT_EQ(hubs[1].id, "c");
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(dropped.expired());
    const auto hub = cache.FindHub("a").lock();
    const auto kept = hub->FindProject("p2").lock();
    EXPECT_EQ(kept->GetProjectInfo().name, "Two");
    // The very same folder object, so renaming the hub and the project has left the listed tree
    // alone.
    EXPECT_EQ(kept->GetRootFolder().lock(), root);
    EXPECT_FALSE(root->FindFolder("d").expired());
    EXPECT_FALSE(hub->FindProject("p3").lock()->HasRootFolder());
    EXPECT_TRUE(hub->FindProject("p1").expired());

    const std::weak_ptr<DepotraCacheFolder> folder = root->FindFolder("d");
    cache.UpdateHubs({});
    EXPECT_TRUE(cache.IsEmpty());
    EXPECT_TRUE(cache.FindHub("a").expired());
    EXPECT_FALSE(folder.expired()); // `root` still holds it
}
