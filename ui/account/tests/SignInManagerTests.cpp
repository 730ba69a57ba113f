#include "ui/account/SignInManager.h"

#include <QSettings>
#include <gtest/gtest.h>

TEST(SignInManager, TakesUpAndStoresTheEnvironment) {
    constexpr char kKey[] = "RemoveOnUninstall/QVSSOClientConfig";
    QSettings().setValue(kKey, "01client_env=S");
    SignInManager* manager = SignInManager::Instance();
    EXPECT_EQ(Velmo::Services::GetEnvironment(), SignInManager::Environment::Staging);
    EXPECT_FALSE(manager->IsLoggedIn());

    manager->SetEnvironment(SignInManager::Environment::Production);
    EXPECT_EQ(QSettings().value(kKey), "01client_env=P");
}
