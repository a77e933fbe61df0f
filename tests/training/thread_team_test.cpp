// The parallel loops' workers and team sizes: every item exactly once whatever
// the threads, no threads for small work, never more than the user allows or
// than cores are idle, and loops inside loops or beside each other stay correct.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "training/thread_team.h"

namespace vz {
namespace {

// The numbers go to ParallelFor in this order. A count of 0 is allowed and must leave the body
// uncalled, because the body demands begin < end and end <= count.
struct LoopCase {
    int count, chunk, threads;
};

TEST(ParallelFor, VisitsEveryItemOnce) {
    // Besides the empty loop, the cases cover a last chunk that is short (7 items in chunks of 3),
    // more threads than items (1 item, 8 threads) and a chunk larger than the whole loop (5 items,
    // chunk 100).
    const LoopCase cases[] = {{0, 4, 4}, {1, 1, 8}, {7, 3, 1}, {7, 3, 2}, {100, 1, 3}, {1000, 8, 4}, {1000, 8, 16}, {5, 100, 4}};
    for (const LoopCase& c : cases) {
        // Atomic counters, so that two threads given the same item by mistake add up to 2 instead
        // of racing.
        std::vector<std::atomic<int>> seen(c.count);
        ParallelFor(c.count, c.chunk, c.threads, [&](int begin, int end) {
            EXPECT_LE(0, begin);
            EXPECT_LT(begin, end);
            EXPECT_LE(end, c.count);
            for (int i = begin; i < end; ++i) seen[i]++;
        });
        for (int i = 0; i < c.count; ++i) ASSERT_EQ(seen[i], 1) << c.count << " " << c.chunk << " " << c.threads << " item " << i;
    }
}

TEST(ParallelFor, OneThreadRunsOnTheCaller) {
    const auto caller = std::this_thread::get_id();
    ParallelFor(50, 2, 1, [&](int, int) { EXPECT_EQ(std::this_thread::get_id(), caller); });
}

TEST(ParallelFor, LoopsInsideLoopsRunInline) {
    std::atomic<int> items{0};
    ParallelFor(16, 1, 4, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            // 2^40 units of work would repay a full team of 8, so the 1 comes from being inside a
            // loop body already.
            EXPECT_EQ(TeamSize(std::int64_t(1) << 40, 1, 8), 1);
            const auto outer = std::this_thread::get_id();
            ParallelFor(10, 1, 4, [&](int b, int e) {
                EXPECT_EQ(std::this_thread::get_id(), outer);
                items += e - b;
            });
        }
    });
    // 16 outer items times 10 inner items each.
    EXPECT_EQ(items, 160);
}

TEST(ParallelFor, CallersOnSeveralThreadsAllFinish) {
    std::vector<std::vector<int>> out(6, std::vector<int>(3000, 0));
    std::vector<std::thread> callers;
    for (int t = 0; t < 6; ++t)
        callers.emplace_back([&, t] {
            // The sums are plain ints: this holds only if ParallelFor returns after its last item
            // is done, or two rounds would add to the same element at once. Item 5 must end at 20
            // * 5 = 100.
            for (int round = 0; round < 20; ++round)
                ParallelFor(3000, 16, 4, [&](int begin, int end) {
                    for (int i = begin; i < end; ++i) out[t][i] += i;
                });
        });
    for (std::thread& c : callers) c.join();
    for (int t = 0; t < 6; ++t)
        for (int i = 0; i < 3000; ++i) ASSERT_EQ(out[t][i], 20 * i) << t;
}

TEST(TeamSize, SmallWorkRunsOnTheCallingThread) {
    EXPECT_EQ(TeamSize(0, 100, 8), 1);
    // 199 units at 100 per thread fall one short of repaying a second thread.
    EXPECT_EQ(TeamSize(199, 100, 8), 1);
    EXPECT_EQ(TeamSize(1'000'000, 0, 8), 1);
}

TEST(TeamSize, NeverMoreThanTheWorkTheLimitOrTheIdleCores) {
    EXPECT_GE(IdleCores(), 1);
    for (int limit : {1, 2, 3, 16}) {
        // The number of idle cores changes from run to run, so only the bounds are checked, not an
        // exact size.
        const int n = TeamSize(std::int64_t(1) << 40, 1, limit);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, limit);
    }
    EXPECT_LE(TeamSize(300, 100, 16), 3);
}

TEST(TeamSize, FollowsTheProcessThreadLimit) {
    SetMaxThreads(1);
    EXPECT_EQ(MaxThreads(), 1);
    EXPECT_EQ(TeamSize(std::int64_t(1) << 40, 1), 1);
    // The limit outlives this test, so the 1 must not stay in force for the tests after it.
    SetMaxThreads(0);
    EXPECT_GE(MaxThreads(), 1);
}

TEST(TeamSize, ForcedCountsIgnoreTheLoad) {
    // A forced count can be compared exactly, unlike the sizes above that depend on the load. It
    // has to be undone at the end for the same reason as the limit.
    ForceThreads(3);
    EXPECT_EQ(TeamSize(std::int64_t(1) << 40, 1), 3);
    EXPECT_EQ(TeamSize(250, 100), 2);  // still no more than the work repays
    ForceThreads(0);
}

TEST(ThreadCountFromText, ReadsTheFirstValueOfTheList) {
    EXPECT_EQ(ThreadCountFromText(nullptr), 0);
    EXPECT_EQ(ThreadCountFromText(""), 0);
    EXPECT_EQ(ThreadCountFromText("4"), 4);
    // Reading stops at the comma, while text that is not wholly a positive number gives 0: "3x" is
    // not taken as 3.
    EXPECT_EQ(ThreadCountFromText("2,1"), 2);
    EXPECT_EQ(ThreadCountFromText("0"), 0);
    EXPECT_EQ(ThreadCountFromText("-3"), 0);
    EXPECT_EQ(ThreadCountFromText("four"), 0);
    EXPECT_EQ(ThreadCountFromText("3x"), 0);
}

}  // namespace
}  // namespace vz
