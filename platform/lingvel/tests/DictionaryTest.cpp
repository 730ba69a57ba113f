/*
 * Checks loading, merging, fallback and dropping in one test, because the dictionary is shared by
 * the whole process and the steps build on each other.
 */
#include "lingvel/I18N.h"
#include "lingvel/L10nDictionary.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

bool Load(const char* pack) {
    QTemporaryFile file;
    file.open();
    file.write(pack);
    // Closing flushes the text to disk before the loader opens the file by name.
    file.close();
    return L10nDictionary::LoadLanguagePackFromFileName(file.fileName().toStdString(), false);
}

TEST(Dictionary, TranslatesByContextUntilThePacksAreDropped) {
    ASSERT_TRUE(Load(R"({"VelmoUI": {"Open": "Öffnen", "Close": ""}})"));
    ASSERT_TRUE(Load(R"({"VelmoUI": {"Save": "Speichern"}})"));
    // The number makes the whole pack fail, so "Auf" must not replace "Öffnen" below.
    EXPECT_FALSE(Load(R"({"VelmoUI": {"Open": "Auf", "Save": 5}})"));
    EXPECT_FALSE(Load("{"));

    EXPECT_EQ(QTr("Open"), QString::fromUtf8("Öffnen"));
    EXPECT_EQ(Tr("Save"), "Speichern");
    EXPECT_EQ(Tr("Close"), "Close");
    EXPECT_EQ(I18N::tr("Other", "Open"), "Open");

    L10nDictionary::SetNoFile(true);
    EXPECT_EQ(Tr("Open"), "Open");
}

} // namespace
