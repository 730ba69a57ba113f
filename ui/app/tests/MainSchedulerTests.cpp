/*
 * Checks that the main scheduler refuses work before its initialization and afterwards runs it in
 * order on the GUI thread.
 */
#include "core/messages/GuiThread.h"
#include "testing/TestApplication.h"
#include "ui/app/MainScheduler.h"

#include <gtest/gtest.h>

TEST(MainScheduler, RunsWorkOnTheGuiThreadInOrderOnceInitialized) {
    EXPECT_THROW(pplx_ext::GetMainScheduler()->schedule([](void*) {}, nullptr), pplx::task_canceled);
    pplx_ext::InitializeMainDispatcher();

    std::vector<int> order;
    std::thread([&] {
        for (const int number : {1, 2})
            pplx::create_task([&, number] { order.push_back(Velmo::IsGuiThread() ? number : 0); },
                              pplx::task_options(pplx_ext::GetMainScheduler()));
    }).join();
    // The GUI thread is still busy with this test, so both tasks must be waiting. A task run
    // elsewhere would record 0.
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(WaitFor([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector{1, 2}));
}
