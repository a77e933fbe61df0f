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

#include "training/pair_reduction.h"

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

struct ProbeResult {
    int exitCode = -1;
    std::string output;
    long peakKb = -1;
};

ProbeResult runProbe(int blockMode, int init, int clustering, int iterations, int frames) {
    const std::string command = std::string(LONG_RUN_PROBE) + " " + std::to_string(blockMode) + " " +
                                std::to_string(init) + " " + std::to_string(clustering) + " " +
                                std::to_string(iterations) + " " + std::to_string(frames) + " 2>&1";
    ProbeResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) r.output += buf;
    const int status = ::pclose(pipe);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (const std::size_t at = r.output.find("vmhwm_kb "); at != std::string::npos)
        r.peakKb = std::strtol(r.output.c_str() + at + 9, nullptr, 10);
    return r;
}

void expectWithinBudget(const ProbeResult& r) {
    ASSERT_GT(r.peakKb, 0) << r.output;
    ::testing::Test::RecordProperty("peak_resident_kb", std::to_string(r.peakKb));
    if (!sanitized()) {
        EXPECT_LT(r.peakKb, kResidentBudgetKb) << "peak resident size " << r.peakKb / 1024 << " MB";
    }
}

TEST_P(LongRunTest, FinishesWithinTheMemoryBudget) {
    const LongRun& run = GetParam();
    const int iterations = sanitized() ? kSanitizedIterations : kIterations;
    const ProbeResult r =
        runProbe(run.blockMode, run.combination.init, run.combination.clustering, iterations, kFrames);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("status ok"), std::string::npos) << r.output;
    expectWithinBudget(r);
}

// Pair reduction over all training cells: at the largest frame count (the
// whole clip, 255 frames) it finishes within the budget. Under the sanitizers,
// which slow it down many times, 32 frames stand in for the clip.
constexpr int kPairReduction = 3;
constexpr int kSanitizedPairReductionFrames = 32;

TEST(LongRunPairReduction, LargestFrameCountFinishesWithinTheBudget) {
    ASSERT_GE(vz::MaxPairReductionFrames(vz::BlockKind::Char8x8), kFrames);
    const int iterations = sanitized() ? kSanitizedIterations : kIterations;
    const int frames = sanitized() ? kSanitizedPairReductionFrames : kFrames;
    const ProbeResult r = runProbe(0, kPairReduction, 1, iterations, frames);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("status ok"), std::string::npos) << r.output;
    expectWithinBudget(r);
}

INSTANTIATE_TEST_SUITE_P(LargestSettings, LongRunTest,
                         ::testing::Values(LongRun{0, kExtractHoard}, LongRun{1, kExtractHoard},
                                           LongRun{2, kExtractHoard}, LongRun{0, kRandomCentroid},
                                           LongRun{1, kRandomCentroid}, LongRun{2, kRandomCentroid}),
                         PrintName);

}  // namespace
