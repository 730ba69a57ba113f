#pragma once

#include "gryph/Json.h"
#include "ui/cloudservices/PixwellClient.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmo {

extern const std::string PixwellProductId;
extern const std::string PixwellProductVersion;

/// The settings of a cloud render, kept under "Pixwell/" in the settings, the render-job document built from them,
/// and the render start: where the scene package goes, its upload and the job's submission, each step told to the
/// user. Owns the process's cloud-render client. Lives on the GUI thread, owned by a shared pointer.
class PixwellController : public std::enable_shared_from_this<PixwellController> {
public:
    explicit PixwellController(Pixwell::Connection connection = Pixwell::Connection::Default());
    ~PixwellController();

    PixwellController(const PixwellController&) = delete;
    PixwellController& operator=(const PixwellController&) = delete;

    void SetDefaultSettings();
    /// The defaults for everything, the user and the scene file included.
    void ResetToDefaults();
    void LoadSettings();
    void SaveSettings() const;

    void SetUserInfo(const QString& userId, const QString& userName);
    std::shared_ptr<Pixwell::Client> GetClient() const { return client; }

    void GetRenderStrings(std::string& quality, std::string& camera, std::string& type, std::string& exposure) const;
    void SetRenderStrings(const QString& quality, const QString& camera, const QString& type, const QString& exposure);
    std::string GetImageFormat() const { return imageFormat; }
    void SetImageFormat(const std::string& format) { imageFormat = format; }
    /// Height divided by width; 0 leaves the ratio free.
    float GetRatio() const { return ratio; }
    void SetRatio(float heightByWidth) { ratio = heightByWidth; }
    void GetResolution(int& x, int& y) const;
    void SetResolution(int x, int y);
    bool GetAlpha() const { return alpha; }
    void SetAlpha(bool on) { alpha = on; }
    bool GetEmailFlag() const { return emailFlag; }
    void SetEmailFlag(bool on) { emailFlag = on; }
    QString GetSceneFile() const { return sceneFile; }

    /// Saves the settings, then fills `job` with the render job of the latest scene.
    void BuildJobJson(json& job);

    /// Uploads the scene package at `sceneFilePath` to where the service says, then submits the job that renders
    /// scene `sceneId` from it. Each start follows its own scene to the end, whatever starts after it.
    void StartRender(const std::string& sceneId, const std::string& sceneFilePath);

    /// Reads the file and uploads it; `onUploaded` runs on the GUI thread with the outcome, unless the file cannot
    /// be read.
    void UploadFile(const std::string& path, const std::string& uploadUrl, std::function<void(bool)> onUploaded);

private:
    /// What one render start sends.
    struct Scene {
        std::string id;
        QString file;
        std::string uri;
    };

    json BuildJob(const Scene& scene) const;
    std::string ImageFormatSent() const;
    void OnStorage(const Scene& scene, const std::string& uploadUrl, const std::string& finalUrl);
    void Submit(const Scene& scene);

    std::string userId;
    bool emailFlag = false;
    std::string userName;
    std::string sceneId;
    /// Where the service finds the scene package: the final address of the latest storage reply.
    std::string fileUri;
    std::vector<std::string> actions;
    float ratio = 1;
    int resolutionY = 0;
    int resolutionX = 0;
    bool alpha = false;
    std::string imageFormat;
    std::string resultFileName;
    std::string renderQuality;
    std::string cameraName;
    std::string renderingType;
    std::string exposureType;
    QString sceneFile;
    std::shared_ptr<Pixwell::Client> client;
};

} // namespace Velmo
