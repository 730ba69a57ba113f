/*
 * Fills a temporary folder with files, has the cache built from it and checks what arrives there.
 * The first test follows one cache through its whole life: built, built again, described in
 * materials.json and cleared. The others check input that must change nothing: folders that give
 * no sketches, and an environment number out of range.
 */
#include "core/materials/SampleMaterialsCache.h"
#include "core/files/Files.h"
#include "core/materials/MaterialProvider.h"
#include "core/materials/MaterialServer.h"
#include "core/materials/SampleMaterialsDirectories.h"
#include "gryph/Json.h"
#include "testing/CoreFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>

using namespace Velmo;

namespace {

class SampleMaterialsCache : public CoreFixture {
protected:
    // QFile does not create folders, so the parents are made first; "walls/stone.vmd" needs that.
    // The file is closed when `file` goes out of scope, so its bytes are on disk before the cache
    // reads it.
    void Write(const QString& name, const char* text = "sketch") {
        const QString path = source.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    static QString Cached(const QString& name) {
        return QDir(QString::fromStdString(SampleMaterials::GetMaterialsCacheDirectory())).filePath(name);
    }

    // Asks for exactly one entry, so a directory that is listed twice fails just as a missing one
    // does.
    static bool IsLinked() {
        const std::string cache =
            QDir::cleanPath(QString::fromStdString(SampleMaterials::GetMaterialsCacheDirectory())).toStdString();
        return std::ranges::count(SampleMaterials::GetSampleMaterialsDirectories(), cache) == 1;
    }

    QTemporaryDir source;
};

TEST_F(SampleMaterialsCache, IsMadeOfTheSketchesOfAFolderListedAndCleared) {
    Materials::MaterialData oak;
    oak.name = "Oak";
    MaterialProvider::CreateMaterial(kSketchLibrary, oak);
    // This sketch is saved from a model that holds Oak, which is why its database entry names that
    // material below.
    ASSERT_TRUE(SaveFile(source.filePath("brick.vmd").toStdString()));
    Write("walls/stone.vmd", "stone sketch");
    Write("notes.txt");
    SampleMaterials::CreateCacheFromVMDFiles(source.path().toStdString());
    EXPECT_TRUE(QFile::exists(Cached("brick.vmd")));
    EXPECT_TRUE(QFile::exists(Cached("walls/stone.vmd")));
    EXPECT_FALSE(QFile::exists(Cached("notes.txt")));
    EXPECT_TRUE(IsLinked());
    // Made again, it is linked once.
    SampleMaterials::CreateCacheFromVMDFiles(source.path().toStdString());
    EXPECT_TRUE(IsLinked());

    SampleMaterials::CreateServerDB("");
    std::ifstream database(Cached("materials.json").toStdString());
    const json sketches = json::parse(database)["sketches"];
    ASSERT_EQ(sketches.size(), 2u);
    EXPECT_EQ(sketches[0]["file"], "brick.vmd");
    EXPECT_EQ(sketches[0]["materials"], json::array({"Oak"}));
    // The size is the 12 bytes of "stone sketch". That text is no real sketch, so its list of
    // materials is empty.
    EXPECT_EQ(sketches[1], json::parse(R"({"file": "walls/stone.vmd", "size": 12, "materials": []})"));

    SampleMaterials::ClearMaterialsCacheDirectory();
    EXPECT_FALSE(QDir(Cached("")).exists());
    EXPECT_FALSE(IsLinked());
}

TEST_F(SampleMaterialsCache, AFolderWithoutSketchesChangesNothing) {
    Write("notes.txt");
    SampleMaterials::CreateCacheFromVMDFiles(source.path().toStdString());
    SampleMaterials::CreateCacheFromVMDFiles(source.filePath("missing").toStdString());
    EXPECT_FALSE(IsLinked());
}

TEST(MaterialServer, KeepsOnlyTheFourEnvironments) {
    Materials::MaterialServer::SetEnvironment(Materials::MaterialServer::kLocalhost);
    // 7 is none of the four environments, so the value set before it must remain.
    Materials::MaterialServer::SetEnvironment(7);
    EXPECT_EQ(Materials::MaterialServer::GetEnvironment(), Materials::MaterialServer::kLocalhost);
    // The setting is static and outlives the test, so later tests in the process find production
    // and not localhost.
    Materials::MaterialServer::SetEnvironment(Materials::MaterialServer::kProduction);
}

} // namespace
