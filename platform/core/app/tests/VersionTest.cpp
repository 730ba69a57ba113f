/*
 * Runs FindLatestVersion() on a list that mixes good, versionless and malformed entries.
 */
#include "core/app/Version.h"

#include <gtest/gtest.h>

using namespace Velmo;

TEST(Version, ChoosesTheNewestEntryThatIsNotTooNew) {
    const json versions = json::parse(R"([{"path": "any"}, 7, {"version": {"major": "x"}},
        {"version": "2.10", "path": "b"}, {"version": {"major": 2, "minor": 9}, "path": "a"}, {"version": "3"}])");
    // Parts compare as numbers, so 2.10 beats 2.9; 3 is too new.
    EXPECT_EQ(FindLatestVersion(versions, {2, 10, 0})["path"], "b");
    EXPECT_EQ(FindLatestVersion(versions, {2, 9, 5})["path"], "a");
    EXPECT_EQ(FindLatestVersion(versions, {1, 0, 0})["path"], "any");
    // The default version stands for the running 1.0.0.
    EXPECT_TRUE(FindLatestVersion(json::parse(R"([{"version": "999"}])"), {}).is_null());
}
