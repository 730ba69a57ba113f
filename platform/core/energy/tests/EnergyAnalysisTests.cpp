/*
 * Checks that a token stays the same until it is renewed, and that a reset clears the status and
 * the project id.
 */
#include "core/energy/EnergyAnalysis.h"

#include <gtest/gtest.h>

namespace Energy = Velmo::Analysis::CLM;

TEST(EnergyAnalysis, RenewsTokensOnRequestAndForgetsThemOnReset) {
    // The state is shared by the whole process, so the test starts from a reset.
    Energy::ResetDashboardData();
    EXPECT_EQ(Energy::GetClientToken(false), "");
    const std::string client = Energy::GetClientToken(true);
    const std::string dashboard = Energy::GetDashboardToken(true);
    EXPECT_FALSE(client.empty());
    EXPECT_NE(client, dashboard);
    EXPECT_EQ(Energy::GetClientToken(false), client);
    EXPECT_NE(Energy::GetClientToken(true), client);

    // Zero counts as a real id, so the reset has to change it to -1.
    Energy::SetProjectId(0);
    Energy::SetAnalysisStatus(Energy::Complete);
    Energy::ResetDashboardData();
    EXPECT_EQ(Energy::GetAnalysisStatus(), Energy::Idle);
    EXPECT_EQ(Energy::GetProjectId(), -1);
    EXPECT_EQ(Energy::GetDashboardToken(false), "");
}
