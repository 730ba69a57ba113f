#pragma once

#include "ui/account/SignInManager.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

/// Plays the browser that the user signs in with, and counts the pages it was shown.
class SignInBrowser {
public:
    SignInBrowser() {
        SignInManager::SetPageOpener([this](const QUrl& page) {
            ++pages;
            QNetworkRequest request(page);
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
            QNetworkReply* reply = network.get(request);
            QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
            return true;
        });
    }
    ~SignInBrowser() {
        SignInManager::SetPageOpener([](const QUrl&) { return false; });
    }

    int pages = 0;

private:
    QNetworkAccessManager network;
};

/// Signs the user in to the production environment with an access token that a stored session holds for an hour.
inline void SignInWithStoredToken(const std::string& token) {
    SignInManager* manager = SignInManager::Instance();
    manager->SetEnvironment(Velmo::Services::Environment::Production);
    const std::string sessions = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    std::filesystem::create_directories(sessions + "/signin");
    std::ofstream(sessions + "/signin/Production.json")
        << nlohmann::json{{"accessToken", token}, {"expiry", std::time(nullptr) + 3600}}.dump();
    manager->Initialize();
}
