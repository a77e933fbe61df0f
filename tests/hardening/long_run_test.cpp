// "Process" at the largest settings: 255 training frames and 63 iterations in
// each block mode, with "Extract and prune similar" + hoard and with random +
// centroid. Each run goes in a process of its own (long_run_probe) so that its
// peak resident size is its own; it must finish without error and stay within
// 250 MB. Under the sanitizers (VZ_SANITIZED, set by scripts/sanitize.sh) the
// runs take fewer iterations, and the resident size, which then includes the
// sanitizer's shadow memory and quarantine, is reported but not held to the budget.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <ostream>
#include <string>

namespace {

constexpr int kFrames = 255;
constexpr int kIterations = 63;
constexpr int kSanitizedIterations = 6;
constexpr long kResidentBudgetKb = 250 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBuiltWithAddressSanitizer = true;
#else
constexpr bool kBuiltWithAddressSanitizer = false;
#endif

// Under the sanitizers: set by scripts/sanitize.sh, or seen in this very build.
bool sanitized() { return kBuiltWithAddressSanitizer || std::getenv("VZ_SANITIZED") != nullptr; }

struct Combination {
    const char* name;
    int init;        // "Initial Codebook creation" combo index
    int clustering;  // "Clustering Algorithm" combo index
};
constexpr Combination kExtractHoard{"ExtractAndPruneWithHoard", 2, 1};
constexpr Combination kRandomCentroid{"RandomWithCentroid", 0, 0};

struct LongRun {
    int blockMode;
    Combination combination;
};

void PrintTo(const LongRun& run, std::ostream* os) {
    *os << "block mode " << run.blockMode << ", " << run.combination.name;
}

std::string PrintName(const ::testing::TestParamInfo<LongRun>& info) {
    static const char* const kModes[] = {"Chars8x8", "Blocks16x16", "Sprites24x21"};
    return std::string(kModes[info.param.blockMode]) + "_" + info.param.combination.name;
}

class LongRunTest : public ::testing::TestWithParam<LongRun> {};

TEST_P(LongRunTest, FinishesWithinTheMemoryBudget) {
    const LongRun& run = GetParam();
    const int iterations = sanitized() ? kSanitizedIterations : kIterations;
    const std::string command = std::string(LONG_RUN_PROBE) + " " + std::to_string(run.blockMode) + " " +
                                std::to_string(run.combination.init) + " " +
                                std::to_string(run.combination.clustering) + " " + std::to_string(iterations) + " " +
                                std::to_string(kFrames) + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) output += buf;
    const int status = ::pclose(pipe);

    ASSERT_TRUE(WIFEXITED(status)) << "the run was killed; output:\n" << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("status ok"), std::string::npos) << output;
    const std::size_t at = output.find("vmhwm_kb ");
    ASSERT_NE(at, std::string::npos) << output;
    const long peakKb = std::strtol(output.c_str() + at + 9, nullptr, 10);
    ASSERT_GT(peakKb, 0) << output;
    RecordProperty("peak_resident_kb", std::to_string(peakKb));
    if (!sanitized()) {
        EXPECT_LT(peakKb, kResidentBudgetKb) << "peak resident size " << peakKb / 1024 << " MB";
    }
}

INSTANTIATE_TEST_SUITE_P(LargestSettings, LongRunTest,
                         ::testing::Values(LongRun{0, kExtractHoard}, LongRun{1, kExtractHoard},
                                           LongRun{2, kExtractHoard}, LongRun{0, kRandomCentroid},
                                           LongRun{1, kRandomCentroid}, LongRun{2, kRandomCentroid}),
                         PrintName);

}  // namespace
