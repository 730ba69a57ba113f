/*
 * Broadcasts numbered connection changes as a session would and reads back what the guest sees:
 * the status label, the balloon text and whether the sketch counts as modified.
 */
#include "core/collaboration/Collaboration.h"
#include "testing/WindowFixture.h"

#include <regex>

using namespace Velmo;
using namespace testing;

namespace {

using Sharing = WindowFixture;

// A missing label reads as an empty string, so the check made before the first broadcast holds
// whether the label is absent or blank.
std::string StatusText(QtMainWindow& window) {
    const auto* label = window.findChild<QLabel*>("CollaborationStatus");
    return label ? label->text().toStdString() : "";
}

} // namespace

TEST_F(Sharing, EachEndOfASessionSaysWhyAndLeavesAGuestWithANewSketch) {
    EXPECT_EQ(StatusText(*window), "");
    const std::pair<std::size_t, std::string> reasons[] = {
        {1, "Information\nThe server disconnected you from the session."},
        {2, "Information\nYou have been disconnected from the session."},
        {3, "Error\nThe connection was lost due to a network error."},
        {4, "Information\nThe sharing host ended the session."},
        {5, "Information\nThe sharing host removed you from the session."},
        {6, "Information\nThe session ID you provided was invalid."},
        {7, "Error\nThe connection was not established due to a network error."},
    };
    for (const auto& [reason, balloon] : reasons) {
        SCOPED_TRACE(reason);
        // Code 0 connects again, so each reason ends a live session and not one already ended by
        // the round before.
        kCollabConnectionChange.Broadcast(0);
        EXPECT_EQ(StatusText(*window), "Connected");
        AddBox();
        kCollabConnectionChange.Broadcast(reason);
        EXPECT_EQ(StatusText(*window), "Disconnected");
        // The style block is cut out because its rules would otherwise mix with the text being
        // compared.
        EXPECT_THAT(std::regex_replace(BalloonTexts(), std::regex("<style>[^<]*</style>"), ""), HasSubstr(balloon));
        EXPECT_EQ(Model::IsModified(), false) << "a guest's model is replaced";
    }
}
