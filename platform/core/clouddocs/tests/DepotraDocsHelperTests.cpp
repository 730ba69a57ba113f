/*
 * Drives the docs helper against a test server with a small folder tree, in which the hub Studio
 * holds the project House. What the helper has to fetch arrives later, through the event loop, and
 * ends up in the shared cache; what is cached already is sent before the call returns. So a test
 * waits on a signal spy for the first kind and compares counts right after the call for the
 * second. Each test starts with its own server and an empty cache.
 */
#include "core/clouddocs/DepotraDocsHelper.h"
#include "core/clouddocs/DocsAccount.h"

#include "testing/DavServer.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Velmo;
using namespace Velmo::DepotraDocs;

namespace {

// Only an upper limit: a wait ends as soon as its signal comes, so the full time is spent only on
// a failure.
constexpr int kWaitMs = 30000;

class Helper : public testing::Test {
protected:
    void SetUp() override {
        server.AddFolder("Studio/House/Plans/Ground");
        server.AddFolder("Studio/Empty");
        server.AddFolder("previews");
        server.AddFile("Studio/House/site.vmd", "site");
        server.AddFile("Studio/House/Plans/first.vmd", "first");
        // The helper is a member and exists before SetUp runs, so the address has to be in place
        // before its first request, not before its construction.
        QSettings().setValue("Services/CloudPlatform", QString::fromStdString(server.GetUrl()));
        // The member is read on each call, so a test changes the credentials just by assigning
        // `bearer`.
        SetBearerSource([this] { return bearer; });
        DepotraCache::Instance().Clear();
    }
    void TearDown() override {
        // The source captures the fixture, so it must be gone before the fixture is.
        SetBearerSource({});
        DepotraCache::Instance().Clear();
    }

    /// Waits until the helper has sent the hubs, and returns the hub "Studio" with its project "House".
    std::pair<Tarsis::HubInfo, Tarsis::ProjectInfo> ListHubs() {
        // Needs an empty cache. With cached hubs the signal would come inside Refresh, before the
        // wait begins, and the wait would run into its limit.
        helper.Refresh();
        EXPECT_TRUE(hubs.wait(kWaitMs));
        const std::vector<Tarsis::HubInfo> listed = DepotraCache::Instance().GetHubs();
        for (const Tarsis::HubInfo& hub : listed)
            for (const Tarsis::ProjectInfo& project : hub.projects)
                if (hub.name == "Studio" && project.name == "House")
                    return {hub, project};
        ADD_FAILURE() << "no project House";
        return {};
    }

    /// The names of the folders and files of the last contents sent, each sorted.
    std::vector<std::string> LastContents() {
        const auto contents = contentsSent.last().at(0).value<Tarsis::FolderContents>();
        std::vector<std::string> names;
        for (const auto& folder : contents.folders)
            names.push_back(folder.name + "/");
        for (const auto& file : contents.files)
            names.push_back(file.name);
        std::sort(names.begin() + static_cast<long>(contents.folders.size()), names.end());
        return names;
    }

    // A signal received does not yet mean that the helper is idle. Steps that would be dropped
    // while it is busy, or that check IsBusy, need this first.
    void WaitUntilIdle() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !helper.IsBusy(); }, kWaitMs));
    }

    DavServer server{"good"};
    std::string bearer = "Bearer good";
    DepotraDocsHelper helper;
    // The spies come after the helper, as they connect to it when they are built.
    QSignalSpy hubs{&helper, &DepotraDocsHelper::SendHubsProjectsSignal};
    QSignalSpy contentsSent{&helper, &DepotraDocsHelper::SendFolderContentSignal};
    QSignalSpy messages{&helper, &DepotraDocsHelper::DisplayMessageSignal};
    QSignalSpy finished{&helper, &DepotraDocsHelper::RefreshFinishedSignal};
};

} // namespace

TEST_F(Helper, WalksFoldersAndAnswersFromTheCacheOnceListed) {
    const auto [hub, project] = ListHubs();
    WaitUntilIdle();
    EXPECT_EQ(hubs.count(), 1);
    EXPECT_EQ(contentsSent.count(), 0); // nothing selected yet
    EXPECT_FALSE(helper.HasSelection());

    // An empty folder id asks for the top level of the project.
    helper.RequestFolderContent(hub, project, "");
    ASSERT_TRUE(contentsSent.wait(kWaitMs));
    EXPECT_EQ(LastContents(), (std::vector<std::string>{"Plans/", "site.vmd"}));
    EXPECT_TRUE(helper.HasSelection());
    EXPECT_TRUE(helper.IsAtProjectRoot());
    const auto root = helper.GetCurrentFolder().lock();
    ASSERT_TRUE(root);
    // The project's top level allows what the service allows there; this one names no privileges, so all.
    EXPECT_EQ(root->GetFolderInfo().permissions, Tarsis::PermissionsInfo());

    const std::string plans = root->GetContents().folders.at(0).id;
    helper.RequestFolderContent(hub, project, plans);
    ASSERT_TRUE(contentsSent.wait(kWaitMs));
    EXPECT_EQ(LastContents(), (std::vector<std::string>{"Ground/", "first.vmd"}));
    const std::string ground = helper.GetCurrentFolder().lock()->GetContents().folders.at(0).id;
    helper.RequestFolderContent(hub, project, ground);
    ASSERT_TRUE(contentsSent.wait(kWaitMs));
    // The path runs from the project's root down to the current folder: House, Plans, Ground.
    const std::vector<Tarsis::FolderInfo> navigation = helper.GetNavigation();
    ASSERT_EQ(navigation.size(), 3u);
    EXPECT_EQ(navigation[0].name, "House");
    EXPECT_EQ(navigation[2].name, "Ground");
    WaitUntilIdle();

    // Up to the grandparent, and for an unknown id to the root: both listed, so answered at once.
    const int sent = contentsSent.count();
    // Hub and project may stay empty here, as the id names a folder above the current one.
    helper.RequestFolderContent({}, {}, root->GetFolderInfo().id);
    EXPECT_EQ(contentsSent.count(), sent + 1);
    EXPECT_TRUE(helper.IsAtProjectRoot());
    helper.RequestFolderContent(hub, project, plans);
    helper.RequestFolderContent(hub, project, "/nowhere/");
    // One answer for the root, one for Plans and one for the unknown id make three, all sent
    // without waiting.
    EXPECT_EQ(contentsSent.count(), sent + 3);
    EXPECT_TRUE(helper.IsAtProjectRoot());
    EXPECT_FALSE(helper.IsBusy());

    // Refresh sends the cached hubs and folder without asking the service.
    helper.RequestFolderContent(hub, project, plans);
    // Put on the server only, so its absence from the next contents proves that they came from the
    // cache, and its presence after the forced refresh that the service was asked.
    server.AddFile("Studio/House/Plans/second.vmd", "second");
    helper.Refresh();
    EXPECT_FALSE(helper.IsBusy());
    EXPECT_EQ(hubs.count(), 2);
    EXPECT_EQ(LastContents(), (std::vector<std::string>{"Ground/", "first.vmd"}));

    // A forced refresh asks it, and says when it is done.
    helper.ForceRefresh();
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_EQ(LastContents(), (std::vector<std::string>{"Ground/", "first.vmd", "second.vmd"}));
    // The forced refresh keeps the selection: the path is still House, Plans.
    EXPECT_EQ(helper.GetNavigation().size(), 2u);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(Helper, ASecondRequestWhileListingIsDropped) {
    const auto [hub, project] = ListHubs();
    helper.RequestFolderContent(hub, project, "");
    ASSERT_TRUE(contentsSent.wait(kWaitMs));
    const auto root = helper.GetCurrentFolder().lock();
    const std::string plans = root->GetContents().folders.at(0).id;

    helper.RequestFolderContent(hub, project, plans);
    ASSERT_TRUE(helper.IsBusy());
    // The root is cached, so if this were not dropped it would be answered at once and bring the
    // count below to 3 instead of 2.
    helper.RequestFolderContent(hub, project, "");
    ASSERT_TRUE(contentsSent.wait(kWaitMs));
    WaitUntilIdle();
    EXPECT_EQ(contentsSent.count(), 2);
    // The first listing went into the folder it listed.
    EXPECT_TRUE(root->FindFolder(plans).lock()->IsContentsLoaded());
}

TEST_F(Helper, FailuresAreReportedAndChangeNothing) {
    const auto [hub, project] = ListHubs();
    helper.RequestFolderContent(hub, project, "");
    ASSERT_TRUE(contentsSent.wait(kWaitMs));
    const auto root = helper.GetCurrentFolder().lock();
    const Tarsis::FolderInfo plans = root->GetContents().folders.at(0);

    // The cached root still names the folder, so the request gets as far as the service and fails
    // there.
    std::filesystem::remove_all(server.GetRoot() + "/Studio/House/Plans");
    helper.RequestFolderContent(hub, project, plans.id);
    ASSERT_TRUE(messages.wait(kWaitMs));
    EXPECT_EQ(messages.last().at(0).value<Tarsis::UI::Message>().text,
              Tarsis::UI::ConstructMessage(Tarsis::ErrorCode::ListingFailed).text);
    // The selection has moved to the folder that could not be listed; the listing of its parent
    // stays as it was.
    EXPECT_EQ(helper.GetCurrentFolder().lock()->GetFolderInfo().id, plans.id);
    EXPECT_TRUE(root->IsContentsLoaded());

    // A forced refresh that fails stays forced: the next refresh asks the service again.
    helper.RequestFolderContent(hub, project, "");
    bearer = "Bearer bad";
    helper.ForceRefresh();
    ASSERT_TRUE(messages.wait(kWaitMs));
    EXPECT_EQ(messages.last().at(0).value<Tarsis::UI::Message>().text,
              Tarsis::UI::ConstructMessage(Tarsis::ErrorCode::HubsFailed).text);
    // A refresh while the helper is still busy could be lost, so the failed one has to end first.
    WaitUntilIdle();
    bearer = "Bearer good";
    helper.Refresh();
    // Being busy shows that the service is asked; an ordinary refresh from the cache leaves the
    // helper idle.
    EXPECT_TRUE(helper.IsBusy());
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_FALSE(DepotraCache::Instance().IsEmpty());

    // A hub that is no longer cached is refused without a word.
    const int sent = contentsSent.count();
    Tarsis::HubInfo other = hub;
    other.id = "/Gone/";
    helper.RequestFolderContent(other, project, "");
    EXPECT_FALSE(helper.IsBusy());
    EXPECT_EQ(contentsSent.count(), sent);
}

TEST_F(Helper, SignedOutListsNothing) {
    bearer.clear();
    helper.Refresh();
    WaitUntilIdle();
    // Delivers signals still queued from the worker, so that a count of zero means none was sent
    // rather than none has arrived yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(hubs.count() + contentsSent.count() + messages.count(), 0);
    EXPECT_TRUE(DepotraCache::Instance().IsEmpty());
}
