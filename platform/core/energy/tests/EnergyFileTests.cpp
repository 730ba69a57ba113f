/*
 * Saves an energy file from a sketch with one loose cube and two grouped ones, checks that the
 * sketch is unchanged, and opens the file to see what it holds.
 */
#include "core/energy/EnergyAnalysis.h"
#include "core/files/Files.h"
#include "core/notifications/UI.h"
#include "core/properties/FamilyInformation.h"
#include "testing/ModelFixture.h"

#include <gtest/gtest.h>

namespace Energy = Velmo::Analysis::CLM;
using namespace Velmo;

class EnergyFile : public ModelFixture {};

TEST_F(EnergyFile, HoldsTheSolidsOfMassGroupsAndTheProjectButLeavesTheDocumentAlone) {
    AddCube(1);
    // This group gets no category, yet its cube is expected in the file.
    AddGroup({AddCube(2, 10)});
    const Group furniture = AddGroup({AddCube(3, 20)});
    ArdelFamilyInformation info;
    info.familyCategory = "Furniture";
    ASSERT_TRUE(SetArdelFamilyInformation(furniture.history, info));
    Energy::SetProjectId(7);
    const std::string client = Energy::GetClientToken(true);
    const std::string dashboard = Energy::GetDashboardToken(true);
    const double volume = Volume();

    const std::string path = TempPath("energy.vmd");
    ASSERT_TRUE(SaveFileForEnergyAnalysis(path));
    EXPECT_EQ(GetCurrentFileName(), "");
    EXPECT_EQ(Volume(), volume);
    EXPECT_FALSE(SaveFileForEnergyAnalysis(TempPath("missing/energy.vmd")));

    // Installed after the failing save, so the list gathers just the messages shown from here on.
    std::vector<std::string> errors;
    UI::SetNativeShowNotification([&](const std::string& text, NotificationType, int, UI::LinkCallback) {
        errors.push_back(text);
        return NotificationHandle();
    });

    ASSERT_TRUE(OpenFile(path));
    // The cubes with edges 1 and 2 give 1 and 8. The one with edge 3 would add 27, but it is in
    // the Furniture group.
    EXPECT_EQ(Volume(), 1 + 8);
    EXPECT_EQ(Energy::GetProjectId(), 7);
    EXPECT_EQ(Energy::GetClientToken(false), client);
    EXPECT_EQ(Energy::GetDashboardToken(false), dashboard);
    // The callback refers to a local list, so it is removed before the test ends.
    UI::SetNativeShowNotification({});
    EXPECT_TRUE(errors.empty()) << errors.front();
}
