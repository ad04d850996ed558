/*
 * Runs JobQueue on real worker threads and checks that each job runs once, that reports are in
 * before waiting ends, and that a stop keeps later jobs from beginning; both tests call Start,
 * loop on Wait until it returns false, then Join before reading results.
 */
#include "cli/JobQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

constexpr std::chrono::milliseconds kInterval{5};

TEST(JobQueueTest, EveryJobRunsOnceAndEveryReportIsSeenBeforeTheWaitEnds) {
    constexpr std::size_t kJobs = 200;
    constexpr std::size_t kWorkers = 4;
    std::vector<std::atomic<int>> runs(kJobs);
    std::atomic<bool> slotsInRange = true;
    std::size_t reported = 0;
    std::size_t seen = 0;
    JobQueue queue(kJobs, kWorkers);
    const auto job = [&](std::size_t slot, std::size_t index) {
        if (slot >= kWorkers) slotsInRange = false;
        ++runs[index];
        // A plain counter is enough here because only reported callbacks and Wait's callback touch
        // it, unlike the atomics above.
        queue.Report([&] { ++reported; });
    };
    ASSERT_EQ(queue.Start(job, nullptr), kWorkers);
    while (queue.Wait(kInterval, [&] { seen = reported; })) {
    }
    queue.Join();
    EXPECT_EQ(seen, kJobs);
    EXPECT_TRUE(slotsInRange);
    for (std::size_t index = 0; index < kJobs; ++index) EXPECT_EQ(runs[index], 1) << index;
}

TEST(JobQueueTest, AStopLeavesTheJobsAfterItNotBegun) {
    std::vector<std::size_t> done;
    JobQueue queue(10, 1);
    ASSERT_EQ(
        queue.Start([&](std::size_t, std::size_t index) { queue.Report([&] { done.push_back(index); }); },
                    [&] { return done.size() == 3; }),
        1u);
    while (queue.Wait(kInterval, [] {})) {
    }
    queue.Join();
    EXPECT_EQ(done, (std::vector<std::size_t>{0, 1, 2}));
}

}  // namespace
