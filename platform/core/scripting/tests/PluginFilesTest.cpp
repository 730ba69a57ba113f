#include "core/scripting/PluginFiles.h"
#include "core/scripting/AddIns.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Velmo;

TEST(PluginFiles, ResolvesThePlaceholderAndRelativePages) {
    const std::string location = "https://host.example/p/1.0";
    const std::tuple<const char*, bool, std::string> cases[] = {
        {"PLUGINLOCATION/a.js", false, location + "/a.js"},
        {"x PLUGINLOCATION PLUGINLOCATION", false, "x " + location + " " + location},
        {"panel.html", false, "panel.html"},
        {"panel.html", true, location + "/panel.html"},
        {"http://other.example/panel.html", true, "http://other.example/panel.html"},
        {"PLUGINLOCATION/panel.html", true, location + "/panel.html"},
    };
    for (const auto& [text, prefix, expected] : cases) {
        std::string resolved = text;
        Plugins::ResolvePluginLocation(location, resolved, prefix);
        EXPECT_EQ(resolved, expected) << text;
    }
    // A location that holds the placeholder itself is not expanded again.
    std::string text = "PLUGINLOCATION/a";
    Plugins::ResolvePluginLocation("PLUGINLOCATION", text, false);
    EXPECT_EQ(text, "PLUGINLOCATION/a");
}

TEST(PluginFiles, TellsPluginAddressesAndUnprotectedOnes) {
    const std::tuple<const char*, bool, bool> cases[] = {
        {"https://host.example/p", true, false},
        {"http://127.0.0.1:8080/p", true, true},
        {"http://localhost/p", true, true},
        {"http://host.example/p", true, true},
        {"ftp://host.example/p", false, false},
        {"host.example/p", false, false},
        {"http://", false, true},
        {"https://host.example/p/", true, false},
    };
    for (const auto& [url, isPlugin, isUnprotected] : cases) {
        EXPECT_EQ(Plugins::IsPluginUrl(url), isPlugin) << url;
        EXPECT_EQ(Plugins::IsUnprotectedUrl(url), isUnprotected) << url;
    }
}

TEST(PluginFiles, KeepsTheInstalledListSortedAndReadsOnlyArraysOfTexts) {
    QSettings().clear();
    EXPECT_TRUE(Plugins::GetInstalledPluginList().empty());
    Plugins::SetInstalledPluginList({"https://b.example", "https://a.example"});
    EXPECT_EQ(QSettings().value("Plugins/InstalledPlugins").toString(), R"(["https://a.example","https://b.example"])");
    EXPECT_EQ(Plugins::GetInstalledPluginList().size(), 2u);
    for (const char* stored : {"[]", "", "not json", R"(["https://a.example", 3])", R"({"a": 1})"}) {
        QSettings().setValue("Plugins/InstalledPlugins", stored);
        EXPECT_TRUE(Plugins::GetInstalledPluginList().empty()) << stored;
    }
    EXPECT_EQ(Plugins::ReadUrlList(json::parse(R"("[\"https://a.example\"]")")).size(), 1u);
    EXPECT_EQ(Plugins::ReadUrlList(json::parse(R"(["https://a.example", "https://b.example"])")).size(), 2u);

    EXPECT_EQ(Plugins::GetPluginCacheType(), 0);
    Plugins::SetPluginCacheType(7);
    EXPECT_EQ(Plugins::GetPluginCacheType(), 7);
    QSettings().clear();
}

TEST(AddIns, ReplaceTheFileByRenamingAndRefuseOtherFolders) {
    QTemporaryDir folder;
    const std::string path = AddIns::SaveAddInFile(folder.path().toStdString(), "tool.so", "first");
    ASSERT_FALSE(path.empty());
    QFile kept(QString::fromStdString(path));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(AddIns::SaveAddInFile(folder.path().toStdString(), "tool.so", "second"), path);
    // The open file keeps its bytes: the new ones went to a new file under the name.
    EXPECT_EQ(kept.readAll(), "first");
    QFile replaced(QString::fromStdString(path));
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(replaced.readAll(), "second");

    for (const char* name : {"", "../tool.so", "sub/tool.so", ".."})
        EXPECT_EQ(AddIns::SaveAddInFile(folder.path().toStdString(), name, "x"), "") << name;
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"tool.so"});
    EXPECT_EQ(AddIns::SaveAddInFile(folder.path().toStdString() + "/missing", "tool.so", "x"), "");
}

TEST(AddIns, LoadNothingFromFilesThatAreNoAddIns) {
    QTemporaryDir folder;
    const std::string path = AddIns::SaveAddInFile(folder.path().toStdString(), "fake.so", "not a library");
    int dummy = 0;
    auto* instance = reinterpret_cast<IScriptInstance*>(&dummy);
    EXPECT_FALSE(AddIns::LoadAddInFile(path, nullptr));
    EXPECT_FALSE(AddIns::LoadAddInFile(folder.path().toStdString() + "/none.so", instance));
    EXPECT_FALSE(AddIns::LoadAddInFile(path, instance));
}
