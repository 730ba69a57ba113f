#include "ui/cloudservices/PixwellController.h"

#include "core/messages/GuiThread.h"
#include "core/notifications/UI.h"
#include "core/system/Services.h"
#include "lingvel/I18N.h"
#include "syndral/Request.h"

#include <QCoreApplication>
#include <QSettings>

#include <fstream>
#include <iostream>

namespace Velmo {

const std::string PixwellProductId = "velmo";
const std::string PixwellProductVersion = "Velmo 2017";

namespace {

/// Where the service would look for a scene before any render has started; it only ever sees it in price quotes.
constexpr char kPlaceholderFileUri[] = "https://render-scenes.invalid/velmo/scene.znr";

constexpr char kResolutionY[] = "Pixwell/RenderResolutionY";
constexpr char kResolutionX[] = "Pixwell/RenderResolutionX";
constexpr char kRatio[] = "Pixwell/Ratio";
constexpr char kImageFormat[] = "Pixwell/RenderImageFormat";
constexpr char kRenderQuality[] = "Pixwell/RenderQuality";
constexpr char kRenderingType[] = "Pixwell/RenderingType";
constexpr char kExposureType[] = "Pixwell/ExposureType";
constexpr char kEmailFlag[] = "Pixwell/EmailFlag";
constexpr char kSceneFile[] = "Pixwell/ZNRFileName";
constexpr char kAlpha[] = "Pixwell/Alpha";

constexpr int kOk = 200;

void Notify(const std::string& text, NotificationType type) {
    UI::ShowNotification(text, type, UI::kDefaultNotificationTime);
}

/// Runs `step` on the GUI thread, unless the controller has gone by then.
void OnGuiThread(const std::weak_ptr<PixwellController>& controller, std::function<void(PixwellController&)> step) {
    Velmo::PostToGuiThread([controller, step] {
        if (const std::shared_ptr<PixwellController> alive = controller.lock())
            step(*alive);
    });
}

std::string ReadString(const QSettings& settings, const char* key, const char* fallback) {
    return settings.value(key, fallback).toString().toStdString();
}

} // namespace

PixwellController::PixwellController(Pixwell::Connection connection) {
    SetDefaultSettings();
    client = std::make_shared<Pixwell::Client>(std::move(connection));
    LoadSettings();
}

PixwellController::~PixwellController() {
    SaveSettings();
}

void PixwellController::SetDefaultSettings() {
    userId.clear();
    emailFlag = false;
    userName.clear();
    sceneId.clear();
    fileUri = kPlaceholderFileUri;
    actions = {"Render"};
    ratio = 1;
    // A portrait image: 480 wide and 640 high.
    resolutionY = 640;
    resolutionX = 480;
    alpha = false;
    imageFormat = "TIFF";
    resultFileName.clear();
    renderQuality = "standard";
    cameraName = "perspective";
    renderingType = "image";
    exposureType = "Native";
    sceneFile.clear();
}

void PixwellController::ResetToDefaults() {
    SetDefaultSettings();
}

void PixwellController::LoadSettings() {
    const QSettings settings;
    resolutionY = settings.value(kResolutionY, 640).toInt();
    resolutionX = settings.value(kResolutionX, 480).toInt();
    ratio = settings.value(kRatio, 1.0).toFloat();
    imageFormat = ReadString(settings, kImageFormat, "TIFF");
    renderQuality = ReadString(settings, kRenderQuality, "standard");
    renderingType = ReadString(settings, kRenderingType, "image");
    exposureType = ReadString(settings, kExposureType, "Native");
    emailFlag = settings.value(kEmailFlag, true).toBool();
    sceneFile = settings.value(kSceneFile, QString()).toString();
    alpha = settings.value(kAlpha, false).toBool();
}

void PixwellController::SaveSettings() const {
    QSettings settings;
    settings.setValue(kResolutionY, resolutionY);
    settings.setValue(kResolutionX, resolutionX);
    settings.setValue(kRatio, ratio);
    settings.setValue(kImageFormat, QString::fromStdString(imageFormat));
    settings.setValue(kRenderQuality, QString::fromStdString(renderQuality));
    settings.setValue(kRenderingType, QString::fromStdString(renderingType));
    settings.setValue(kExposureType, QString::fromStdString(exposureType));
    settings.setValue(kEmailFlag, emailFlag);
    settings.setValue(kSceneFile, sceneFile);
    settings.setValue(kAlpha, alpha);
}

void PixwellController::SetUserInfo(const QString& id, const QString& name) {
    userId = id.toStdString();
    userName = name.toStdString();
}

void PixwellController::GetRenderStrings(std::string& quality, std::string& camera, std::string& type,
                                         std::string& exposure) const {
    quality = renderQuality;
    camera = cameraName;
    type = renderingType;
    exposure = exposureType;
}

void PixwellController::SetRenderStrings(const QString& quality, const QString& camera, const QString& type,
                                         const QString& exposure) {
    renderQuality = quality.toStdString();
    cameraName = camera.toStdString();
    renderingType = type.toStdString();
    exposureType = exposure.toStdString();
}

void PixwellController::GetResolution(int& x, int& y) const {
    x = resolutionX;
    y = resolutionY;
}

void PixwellController::SetResolution(int x, int y) {
    resolutionX = x;
    resolutionY = y;
}

std::string PixwellController::ImageFormatSent() const {
    // Only these two formats can carry an alpha channel.
    return alpha && (imageFormat == "PNG" || imageFormat == "TIFF") ? imageFormat + "_ALPHA" : imageFormat;
}

json PixwellController::BuildJob(const Scene& scene) const {
    const json imageInfo = {
        {"Actions", actions},
        {"ImageParams",
         {{"RenderImageFormat", ImageFormatSent()},
          {"RenderResolutionX", resolutionX},
          {"RenderResolutionY", resolutionY},
          {"ResultFileName", resultFileName}}},
        {"Render",
         {{"ExposureType", exposureType},
          {"RenderCameraName", cameraName},
          {"RenderQuality", renderQuality},
          {"RenderingType", renderingType}}},
    };
    return {
        {"ConsumerServiceKey", PixwellProductId},
        {"ProductVersion", PixwellProductVersion},
        {"UsesBonusJobs", false},
        {"UserInfo", {{"EmailFlag", emailFlag}, {"UserID", userId}, {"UserName", userName}}},
        {"Scenes", json::array({{
                       {"SceneInfo", {{"FileUri", scene.uri}, {"SceneId", scene.id}}},
                       {"Renderings", json::array({{{"ImageInfo", imageInfo}}})},
                   }})},
    };
}

void PixwellController::BuildJobJson(json& job) {
    SaveSettings();
    job = BuildJob({sceneId, sceneFile, fileUri});
}

void PixwellController::StartRender(const std::string& id, const std::string& sceneFilePath) {
    if (!client->IsLoggedIn()) {
        Notify(Tr("User not signed in."), NotificationType::Information);
        return;
    }
    sceneId = id;
    sceneFile = QString::fromStdString(sceneFilePath);
    if (sceneFile.isEmpty()) {
        Notify(Tr("Please select a ZNR file to render in the render panel."), NotificationType::Error);
        return;
    }
    if (!client->HasServiceAddress()) {
        Notify(Services::DescribeMissingSetting(Services::Service::Rendering), NotificationType::Error);
        return;
    }
    client->GetStorage([self = weak_from_this(), scene = Scene{sceneId, sceneFile, {}}](const std::string& uploadUrl,
                                                                                        const std::string& finalUrl) {
        OnGuiThread(self, [scene, uploadUrl, finalUrl](PixwellController& controller) {
            controller.OnStorage(scene, uploadUrl, finalUrl);
        });
    });
}

void PixwellController::OnStorage(const Scene& scene, const std::string& uploadUrl, const std::string& finalUrl) {
    if (uploadUrl.empty() || finalUrl.empty()) {
        Notify(Tr("Failed to retrieve Pixwell AWS render uri."), NotificationType::Error);
        return;
    }
    fileUri = finalUrl;
    Scene uploaded = scene;
    uploaded.uri = finalUrl;
    UploadFile(scene.file.toStdString(), uploadUrl, [self = weak_from_this(), uploaded](bool ok) {
        if (const std::shared_ptr<PixwellController> controller = self.lock(); controller && ok)
            controller->Submit(uploaded);
    });
}

void PixwellController::UploadFile(const std::string& path, const std::string& uploadUrl,
                                   std::function<void(bool)> onUploaded) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    if (bytes.empty() || !file.seekg(0).read(reinterpret_cast<char*>(bytes.data()), size)) {
        Notify(Tr("Failed to read ZRN file for upload."), NotificationType::Error);
        return;
    }
    file.close();

    const auto finish = [](int status, const std::function<void(bool)>& onUploaded) {
        if (status == web::utils::kNoAnswer)
            std::cerr << "S3 Save request failed: \"the storage gave no answer\"" << std::endl;
        if (status != kOk)
            Notify(Tr("Failed to upload file to S3."), NotificationType::Error);
        if (onUploaded)
            onUploaded(status == kOk);
    };
    const bool sent = client->Upload(uploadUrl, bytes, [self = weak_from_this(), finish, onUploaded](int status) {
        OnGuiThread(self, [finish, onUploaded, status](PixwellController&) { finish(status, onUploaded); });
    });
    if (!sent) {
        Notify(Tr("Failed to upload file to S3."), NotificationType::Error);
        if (onUploaded)
            onUploaded(false);
    }
}

void PixwellController::Submit(const Scene& scene) {
    SaveSettings();
    client->Submit(BuildJob(scene), [file = scene.file.toStdString()](bool accepted) {
        std::cout << "File " << file << (accepted ? " uploaded successfully :-)" : " failed to upload :(") << std::endl;
        if (accepted)
            Notify(Tr("File submitted for render successfully."), NotificationType::Information);
        else
            Notify(Tr("Failed to submit file."), NotificationType::Error);
    });
}

} // namespace Velmo
