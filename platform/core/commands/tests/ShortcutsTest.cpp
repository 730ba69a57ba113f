/*
 * Tests key sequences, rebinding and shortcut files against the real registry. The fixture loads
 * the bindings before it registers the commands, so each test also depends on a binding waiting
 * for its command. Actions append their name to `ran`, which shows both what ran and in which
 * order.
 */
#include "core/commands/ShortcutSettings.h"

#include "core/app/Settings.h"
#include "core/commands/Commands.h"
#include "testing/CoreFixture.h"

using namespace Velmo;
using namespace Velmo::ShortcutSettings;
using namespace std::chrono_literals;

class ShortcutsTest : public CoreFixture {
protected:
    ShortcutsTest() {
        RestoreShortcutsFromJSON(R"({"shortcuts": {"a": ["Z"], "b": ["Z A"], "c": ["ctrl+shift+del", "G G"]}})", false);
        for (const char* name : {"a", "b", "c"})
            Commands::Register(name, [this, name] { ran += name; });
    }

    // Moves a clock kept by the test, so pauses need no real waiting.
    bool Press(int key, std::chrono::milliseconds pause = 100ms) { return HandleKey({key}, now += pause); }

    std::string ran;
    std::chrono::steady_clock::time_point now;
};

TEST_F(ShortcutsTest, RunsOneAndTwoKeySequences) {
    Press('Z');
    Press('A');
    EXPECT_EQ(ran, "ab");
    Press('Z');
    // 600 ms exceeds the limit of 550, so `Z A` is not completed, and `A` alone has no binding.
    EXPECT_FALSE(Press('A', 600ms));
    EXPECT_EQ(ran, "aba");
    // The first and third presses are taken as possible starts, the second completes `G G`.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Press('G'));
    EXPECT_EQ(ran, "abac");

    SetKeyboardShortcutsEnabled(false);
    EXPECT_FALSE(Press('Z'));
}

TEST_F(ShortcutsTest, ReassigningAKeyTellsBothCommands) {
    std::string a;
    std::string c;
    RegisterShortcut("a", [&](const std::string& text) { a = text; });
    RegisterShortcut("c", [&](const std::string& text) { c = text; });
    EXPECT_EQ(c, "Ctrl+Shift+Delete");
    RegisterShortcut(*ParseKeySequence(c), *GetShortcuts().find({"a", {}}));
    RemoveShortcut(*ParseKeySequence("Z"));
    EXPECT_EQ(a, "Ctrl+Shift+Delete");
    EXPECT_EQ(c, "G G");
}

TEST_F(ShortcutsTest, FilesRoundTripMergeAndAreRefusedWhole) {
    const std::string before = GetShortcutsJSON();
    ASSERT_TRUE(SaveShortcuts(TempPath("keys.vsf")));
    // The third text has a valid `Q` before the unreadable `Ctrl+`, and must still change nothing.
    for (const char* bad : {"", "[]", R"({"shortcuts": {"a": ["Q"], "b": ["Ctrl+"]}})", R"({"shortcuts": {"a": 5}})"})
        EXPECT_FALSE(RestoreShortcutsFromJSON(bad, false)) << bad;
    EXPECT_EQ(GetShortcutsJSON(), before);

    // `a` already has a key, so `Q` is dropped; `Z` belongs to `a`, so `new` gets only `F5`.
    ASSERT_TRUE(RestoreShortcutsFromJSON(R"({"shortcuts": {"a": ["Q"], "new": ["Z", "F5"]}})", true));
    EXPECT_EQ(GetKeyboardStringForCommand("a"), "Z");
    EXPECT_EQ(GetKeyboardStringForCommand("new"), "F5");
    ASSERT_TRUE(RestoreShortcuts(TempPath("keys.vsf"), false));
    EXPECT_EQ(GetShortcutsJSON(), before);
}
