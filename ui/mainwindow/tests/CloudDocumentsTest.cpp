#include "core/clouddocs/DepotraDocsHelper.h"
#include "core/clouddocs/DocsAccount.h"
#include "core/files/Files.h"
#include "core/system/FileSystem.h"
#include "gryph/Objects.h"
#include "testing/DavServer.h"
#include "testing/LoopbackServer.h"
#include "testing/WindowFixture.h"
#include "ui/mainwindow/DocumentState.h"
#include "ui/mainwindow/FileMenu.h"
#include "ui/mainwindow/RecentFile.h"
#include "ui/mainwindow/WindowControls.h"

#include <QSignalSpy>
#include <QTest>

using namespace Velmo;
using namespace Velmo::DepotraDocs;
using namespace testing;

namespace {

constexpr int kWaitMs = 60000;

class CloudDocuments : public WindowFixture {
protected:
    CloudDocuments() {
        server.AddFolder("Studio/House/Plans");
        server.AddFolder("previews");
        QSettings().setValue("Services/CloudPlatform", QString::fromStdString(server.GetUrl()));
        SetBearerSource([this] { return bearer; });
        DepotraCache::Instance().Clear();
        ChooseFolder("Plans");
    }
    ~CloudDocuments() override {
        SetBearerSource({});
        DepotraCache::Instance().Clear();
    }

    /// Makes the folder of the project "House" the docs helper's, as the save dialog does.
    void ChooseFolder(const std::string& name) {
        DepotraDocsHelper* helper = window->GetDocsHelper();
        QSignalSpy hubs(helper, &DepotraDocsHelper::SendHubsProjectsSignal);
        QSignalSpy contents(helper, &DepotraDocsHelper::SendFolderContentSignal);
        helper->Refresh();
        ASSERT_TRUE(hubs.wait(kWaitMs));
        const Tarsis::HubInfo hub = DepotraCache::Instance().GetHubs().at(0);
        helper->RequestFolderContent(hub, hub.projects.at(0), "");
        ASSERT_TRUE(contents.wait(kWaitMs));
        const Tarsis::FolderContents top = helper->GetCurrentFolder().lock()->GetContents();
        const auto folder = std::find_if(top.folders.begin(), top.folders.end(),
                                         [&](const Tarsis::FolderInfo& found) { return found.name == name; });
        ASSERT_NE(folder, top.folders.end());
        helper->RequestFolderContent(hub, hub.projects.at(0), folder->id);
        ASSERT_TRUE(contents.wait(kWaitMs));
    }

    /// Uploads and waits for the outcome; true when it succeeded.
    bool Upload(const std::string& name, DepotraDocsActionType action, const Files::FileOptions* options = nullptr) {
        QSignalSpy finished(window.get(), &QtMainWindow::FinishedUploadProcessSignal);
        window->UploadToDepotraDocs(name, action, SaveOptions::All, options);
        return WaitForUpload(finished);
    }

    static bool WaitForUpload(QSignalSpy& finished) {
        if (finished.isEmpty() && !finished.wait(kWaitMs))
            ADD_FAILURE() << "The upload did not finish";
        // Where the window hears of it.
        QCoreApplication::sendPostedEvents();
        return !finished.isEmpty() && finished.last().at(0).toBool();
    }

    std::string Served(const std::string& path) const {
        return FileSystem::ReadFile(server.GetRoot() + "/" + path).value_or("");
    }

    const CurrentFileState& File() const { return window->GetDocument().file; }

    DavServer server{"good"};
    std::string bearer = "Bearer good";
};

} // namespace

TEST_F(CloudDocuments, SaveAsMakesACloudDocumentThatSavesInPlace) {
    AddBox();
    ASSERT_TRUE(Model::IsModified());
    ASSERT_TRUE(Upload("House.vmd", DepotraDocsActionType::SaveAs));

    const std::string first = Served("Studio/House/Plans/House.vmd");
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(Model::IsModified());
    EXPECT_TRUE(File().IsCloudDocument());
    EXPECT_EQ(File().GetFileInfo().name, "House.vmd");
    EXPECT_EQ(File().GetHubInfo().name, "Studio");
    EXPECT_THAT(Title(), HasSubstr("Studio/House/House.vmd"));
    EXPECT_THAT(Title(), Not(HasSubstr("*")));
    // The copy that was sent is gone, and the service has its picture.
    EXPECT_FALSE(FileSystem::FileExists(File().GetFilePath()));
    EXPECT_EQ(Tarsis::CreateThumbNailDerivative(bearer, File().GetFileInfo()), Tarsis::ErrorCode::Success);
    EXPECT_THAT(BalloonTexts(), HasSubstr(Tarsis::UI::ConstructMessage(Tarsis::ErrorCode::Saved).text));
    ASSERT_FALSE(ReadRecentFiles().isEmpty());
    EXPECT_FALSE(ReadRecentFiles().first().isLocal);
    const auto folder = window->GetDocsHelper()->GetCurrentFolder().lock();
    EXPECT_FALSE(folder->FindFileByName("house.VMD").expired());

    AddBox({20, 0, 0}, {30, 10, 10});
    ASSERT_TRUE(Model::IsModified());
    ASSERT_TRUE(Upload(File().GetFileName(), DepotraDocsActionType::Save));
    EXPECT_NE(Served("Studio/House/Plans/House.vmd"), first);
    EXPECT_FALSE(Model::IsModified());
    EXPECT_EQ(folder->GetContents().files.size(), 1u);

    // The recent files open it again from the service.
    ASSERT_TRUE(NewFile(true));
    const auto entries = window->GetControls().fileMenu->actions();
    const auto recent = std::find_if(entries.begin(), entries.end(), [](const QAction* entry) {
        return entry->text().contains("Studio/House/House.vmd");
    });
    ASSERT_NE(recent, entries.end());
    (*recent)->trigger();
    EXPECT_TRUE(File().IsCloudDocument());
    EXPECT_THAT(Title(), HasSubstr("Studio/House/House.vmd"));
    Gryph::ObjectIDs bodies;
    EXPECT_TRUE(Gryph::APIGetAllObjectsByTypeReadOnly(Model::GetHistoryID(), Gryph::nObjectType::Body, bodies));
    EXPECT_EQ(bodies.size(), 2u);
}

TEST_F(CloudDocuments, ExportsAndFailuresLeaveTheDocumentAsItWas) {
    AddBox();
    const std::string title = Title();
    const Files::ObjExportOptions obj;
    ASSERT_TRUE(Upload("Tower.obj", DepotraDocsActionType::Export, &obj));
    EXPECT_THAT(Served("Studio/House/Plans/Tower.obj"), HasSubstr("v "));
    EXPECT_TRUE(Model::IsModified());
    EXPECT_FALSE(File().IsCloudDocument());
    EXPECT_TRUE(File().IsPathEmpty());
    EXPECT_EQ(Title(), title);
    EXPECT_THAT(BalloonTexts(), HasSubstr(Tarsis::UI::ConstructMessage(Tarsis::ErrorCode::Exported).text));

    bearer = "Bearer refused";
    EXPECT_FALSE(Upload("House.vmd", DepotraDocsActionType::SaveAs));
    EXPECT_TRUE(Model::IsModified());
    EXPECT_FALSE(File().IsCloudDocument());
    EXPECT_EQ(Title(), title);
    EXPECT_THAT(BalloonTexts(), HasSubstr(Tarsis::UI::ConstructMessage(Tarsis::ErrorCode::SaveFailed).text));
    // A refused create is told without the refusal, a refused replace with it.
    const std::string refusal = Tarsis::UI::ConstructMessage(Tarsis::ErrorCode::NoPermission).text;
    EXPECT_THAT(BalloonTexts(), Not(HasSubstr(refusal)));
    ExpectQuestion("already exists", "OK");
    EXPECT_FALSE(Upload("Tower.obj", DepotraDocsActionType::Export, &obj));
    EXPECT_THAT(BalloonTexts(), HasSubstr(refusal));
    EXPECT_FALSE(FileSystem::FileExists(server.GetRoot() + "/Studio/House/Plans/House.vmd"));

    // A name that would lead out of the temporary folder is refused before anything is written.
    bearer = "Bearer good";
    window->UploadToDepotraDocs("../House.vmd", DepotraDocsActionType::SaveAs, SaveOptions::All, nullptr);
    EXPECT_FALSE(FileSystem::FileExists(FileSystem::GetTemporaryFolder(false) + "../House.vmd"));
}

TEST_F(CloudDocuments, ANameInUseIsReplacedOnlyWhenTheUserAgrees) {
    AddBox();
    ASSERT_TRUE(Upload("House.vmd", DepotraDocsActionType::SaveAs));
    const std::string first = Served("Studio/House/Plans/House.vmd");

    // The cache knows the name: the user is asked. Cancel opens the same command again, with that name.
    AddBox({20, 0, 0}, {30, 10, 10});
    const Files::ObjExportOptions obj;
    for (const auto& [action, command] :
         {std::pair{DepotraDocsActionType::SaveAs, &QtMainWindow::SaveAsToDepotraDocsSignal},
          {DepotraDocsActionType::Export, &QtMainWindow::ExportToDepotraDocsSignal}}) {
        // Heard here instead of opening the dialog.
        QObject::disconnect(window.get(), command, nullptr, nullptr);
        QObject listener;
        std::vector<std::string> reopened;
        QObject::connect(window.get(), command, &listener,
                         [&reopened](const I18nString& name) { reopened.push_back(name); });
        ExpectQuestion("already exists", "Cancel");
        EXPECT_FALSE(Upload("house.vmd", action, action == DepotraDocsActionType::Export ? &obj : nullptr));
        EXPECT_THAT(reopened, ElementsAre("house.vmd"));
        EXPECT_EQ(Served("Studio/House/Plans/House.vmd"), first);
    }
    ExpectQuestion("already exists", "OK");
    ASSERT_TRUE(Upload("house.vmd", DepotraDocsActionType::SaveAs));
    EXPECT_NE(Served("Studio/House/Plans/House.vmd"), first);
    EXPECT_FALSE(FileSystem::FileExists(server.GetRoot() + "/Studio/House/Plans/house.vmd"));

    // Only the service knows it: the folder is listed again, and then the user is asked.
    server.AddFile("Studio/House/Plans/Late.vmd", "someone else's");
    ExpectQuestion("already exists", "OK");
    QSignalSpy finished(window.get(), &QtMainWindow::FinishedUploadProcessSignal);
    window->UploadToDepotraDocs("Late.vmd", DepotraDocsActionType::SaveAs, SaveOptions::All, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2; }, kWaitMs));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(finished.at(1).at(0).toBool());
    EXPECT_NE(Served("Studio/House/Plans/Late.vmd"), "someone else's");
    EXPECT_EQ(File().GetFileInfo().name, "Late.vmd");
}

TEST_F(CloudDocuments, AnUploadFinishingAfterNewLeavesTheNewSketchAlone) {
    AddBox();
    QSignalSpy finished(window.get(), &QtMainWindow::FinishedUploadProcessSignal);
    window->UploadToDepotraDocs("House.vmd", DepotraDocsActionType::SaveAs, SaveOptions::All, nullptr);
    ASSERT_TRUE(NewFile(true));
    EXPECT_FALSE(WaitForUpload(finished));
    EXPECT_FALSE(Served("Studio/House/Plans/House.vmd").empty());
    EXPECT_FALSE(File().IsCloudDocument());
    EXPECT_TRUE(File().IsPathEmpty());

    // Closing waits for an upload on its way.
    AddBox();
    window->UploadToDepotraDocs("Closing.vmd", DepotraDocsActionType::SaveAs, SaveOptions::All, nullptr);
    window.reset();
    Restart();
}

TEST_F(CloudDocuments, TheConversionServiceMakesASketchToImport) {
    AddBox();
    const std::string sketch = TempPath("converted.vmd");
    ASSERT_TRUE(SaveFile(sketch));
    const std::string converted = *FileSystem::ReadFile(sketch);
    std::string request;
    bool answer = true;
    LoopbackServer converter([&](const std::string& received) -> std::optional<LoopbackServer::Reply> {
        request = received;
        return LoopbackServer::Reply{answer ? 200 : 500, answer ? converted : ""};
    });
    QSettings().setValue("Services/Converter", QString::fromStdString(converter.GetUrl()));
    const std::string source = TempPath("Tower Plan.obj");
    std::ofstream(source) << "v 0 0 0\n";

    const std::string path = window->UploadForConversion(source);
    EXPECT_THAT(request, StartsWith("POST /v1/converter "));
    EXPECT_THAT(request, HasSubstr("name=\"srcfile\"; filename=\"Tower Plan.obj\""));
    EXPECT_THAT(request, HasSubstr("v 0 0 0"));
    EXPECT_THAT(request, ContainsRegex("name=\"targetextension\"\r\n\r\n\\.vmd\r\n"));
    EXPECT_THAT(path, EndsWith("/velmoCloudImport.vmd"));
    EXPECT_EQ(FileSystem::ReadFile(path), converted);

    answer = false;
    EXPECT_EQ(window->UploadForConversion(source), "");
    QSettings().remove("Services/Converter");
    EXPECT_EQ(window->UploadForConversion(source), "");
    EXPECT_THAT(BalloonTexts(), HasSubstr("Converter"));
}
