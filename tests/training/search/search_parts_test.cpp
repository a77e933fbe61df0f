// The pieces behind FindNearest: the batch search and its threads, the
// instruction-set kernels against each other, and the codebook cache that the
// search prunes with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "kernel_sets.h"
#include "photo_frames.h"
#include "search_fixtures.h"
#include "training/search/nearest_search.h"
#include "training/search/packed_codebook.h"
#include "training/search/simd_impl/search_kernels.h"

namespace vz {
namespace {

using search_fixtures::Rng;
using search_fixtures::uniform;

// Checks the nearest-codeword search by computing the same answer in several ways. The batch form
// is held against one search per block, the kernels against the generic one and the exhaustive
// loop, and the tables cached in PackedCodebook against values worked out again from its samples.
// The codebooks usually come from photoCodebook, which cuts 256 blocks at random positions out of
// a generated frame. Blocks, books and probes derive from fixed seeds, so a failing case repeats.
// The cache tests matter to the search tests too: the kernels read the view that PackedCodebook
// keeps, and update() has to keep it current.
PackedCodebook photoCodebook(BlockKind kind, std::uint32_t seed) {
    Rng rng(seed);
    const auto frame = test::SoftShapesFrame(seed);
    return PackedCodebook(kind, search_fixtures::CodebookPicture(
                                    kind, search_fixtures::RandomBlocks(frame, kind, kCodewordCount, rng)));
}

// --- FindNearestMany -----------------------------------------------------------

TEST(FindNearestMany, EqualsOneSearchPerBlockForAnyThreadCount) {
    for (BlockKind kind : kAllBlockKinds) {
        const PackedCodebook cb = photoCodebook(kind, 21);
        Rng rng(22);
        const auto frame = test::SoftShapesFrame(23, 2, 1);
        const auto blocks = search_fixtures::RandomBlocks(frame, kind, 1000, rng);
        // Thread counts include 0 and values above the block count, such as 16 threads for 5
        // blocks, so uneven shares of the work are covered along with an empty batch.
        for (int limit : {1, 17, 255})
            for (int count : {0, 1, 5, 64, 1000})
                for (int threads : {0, 1, 2, 3, 16}) {
                    // One slot more than the batch needs: it stays -1 in `expected`, so a result
                    // written past the end shows up as a mismatch. With count 5, that is slot 5.
                    std::vector<int> expected(count + 1, -1), got(count + 1, -1);
                    for (int n = 0; n < count; ++n)
                        expected[n] = FindNearest(blocks.data() + std::size_t(n) * cb.samples(), cb, limit);
                    FindNearestManyThreaded(blocks.data(), count, cb, limit, got.data(), threads);
                    EXPECT_EQ(got, expected) << "limit " << limit << " count " << count << " threads " << threads;
                }
    }
}

TEST(FindNearestMany, DefaultFormMatchesTheExhaustiveLoopOnAFrame) {
    for (BlockKind kind : kAllBlockKinds) {
        const PackedCodebook cb = photoCodebook(kind, 31);
        const auto blocks = search_fixtures::GridBlocks(test::SoftShapesFrame(32), kind);
        const int count = geometry(kind).cellCount();
        std::vector<int> got(count);
        FindNearestMany(blocks.data(), count, cb, 255, got.data());
        // Compared with the exhaustive loop and not with FindNearest, so an error common to the
        // batch and the single search cannot hide.
        for (int n = 0; n < count; ++n)
            ASSERT_EQ(got[n], FindNearestExhaustive(blocks.data() + std::size_t(n) * cb.samples(), cb, 255)) << n;
    }
}

// Callers that are threads themselves (a parallel training pass) share one
// codebook; each call must still give its own blocks' results.
TEST(FindNearestMany, CallsFromManyThreadsAtOnceAgree) {
    const BlockKind kind = BlockKind::Block16x16;
    const PackedCodebook cb = photoCodebook(kind, 35);
    const auto blocks = search_fixtures::GridBlocks(test::SoftShapesFrame(36), kind);
    const int count = geometry(kind).cellCount();
    std::vector<int> expected(count);
    for (int n = 0; n < count; ++n) expected[n] = FindNearestExhaustive(blocks.data() + std::size_t(n) * cb.samples(), cb, 255);
    // Each caller gets its own result row, allocated before the threads start so that the data()
    // pointers stay valid. The blocks and the codebook are shared and only read.
    std::vector<std::vector<int>> got(4, std::vector<int>(count, -1));
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&, t] { FindNearestManyThreaded(blocks.data(), count, cb, 255, got[t].data(), 3); });
    // The rows may be read only after the joins. Destroying a std::thread that is still joinable
    // would also end the process.
    for (std::thread& c : callers) c.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(got[t], expected) << "caller " << t;
}

// --- kernels -------------------------------------------------------------------

TEST(SearchKernels, ActiveSetIsTheWidestTheProcessorRuns) {
    // Null means that the kernel cannot run here. The conditional below picks the first one that
    // is not null, from widest to narrowest.
    const auto* avx512 = simd::Avx512SearchKernels();
    const auto* avx2 = simd::Avx2SearchKernels();
    // Addresses are compared, so these functions must hand out the same kernel object at each call
    // and not a copy.
    EXPECT_EQ(&simd::ActiveSearchKernels(), avx512 ? avx512 : avx2 ? avx2 : &simd::GenericSearchKernels());
    if (avx512) {
        EXPECT_NE(avx2, nullptr) << "the AVX-512 kernel is built with AVX2 too";
    }
}

// Each instruction-set kernel against the generic one, where it can run.
struct KernelCase {
    // Becomes the suffix of the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // A function and not a ready pointer, so the processor is asked when the test runs and not
    // while static objects are being set up. A null result makes the test skip.
    const simd::SearchKernels* (*kernels)();
    const char* missing;  // why it cannot run, when it cannot
};

// The emulated kernel comes as a reference, so a lambda turns it into the pointer the table needs.
// That pointer is not null, which is why its reason is left empty.
const KernelCase kKernelCases[] = {
    {"avx2", simd::Avx2SearchKernels, "no AVX2 on this processor or in this build"},
    {"avx512", simd::Avx512SearchKernels,
     "this processor has no AVX-512BW (with F and VL), or this build no AVX-512 kernel: "
     "that kernel's logic is checked through its emulated build (avx512_emulated) only"},
    {"avx512_emulated", [] { return &simd::EmulatedAvx512SearchKernels(); }, ""},
};

// GoogleTest finds this by argument-dependent lookup. Without it, failure output would show the
// raw bytes of the struct.
void PrintTo(const KernelCase& c, std::ostream* os) { *os << c.name; }

class KernelAgreesWithGeneric : public testing::TestWithParam<KernelCase> {};

TEST_P(KernelAgreesWithGeneric, OnDistancesAndSearches) {
    const simd::SearchKernels* k = GetParam().kernels();
    // A kernel that cannot run is reported as skipped together with its reason, so the log does
    // not count it as passed.
    if (!k) GTEST_SKIP() << GetParam().missing;
    const simd::SearchKernels& generic = simd::GenericSearchKernels();
    for (BlockKind kind : kAllBlockKinds) {
        Rng rng(41 + index(kind));
        for (int book = 0; book < 4; ++book) {
            // Alternate photo-like and noise codebooks, some samples at the extremes.
            PackedCodebook cb = photoCodebook(kind, 42 + book);
            // Odd books are overwritten codeword by codeword through update(), so the kernels also
            // read a cache that was changed in place 256 times.
            if (book % 2) {
                std::vector<Sample> cw(cb.samples());
                for (int i = 0; i < kCodewordCount; ++i) {
                    // About one sample in four becomes 0 or 255, with equal chance. Where such
                    // extremes meet, one sample adds up to 255 * 255 = 65025 to the distance, the
                    // largest term possible.
                    for (Sample& s : cw) s = Sample(uniform(rng, 0, 3) == 0 ? 255 * uniform(rng, 0, 1) : uniform(rng, 0, 255));
                    cb.update(i, cw.data());
                }
            }
            const CodebookView view = cb.view();
            for (int probe = 0; probe < 60; ++probe) {
                std::vector<Sample> block(cb.samples());
                // Every third probe copies a codeword, so an exact match at distance 0 exists in
                // the book, though for a small limit it may lie outside the searched part. The
                // other probes are noise.
                if (probe % 3 == 0)
                    std::copy_n(cb.codeword(uniform(rng, 0, 255)), cb.samples(), block.begin());
                else
                    for (Sample& s : block) s = Sample(uniform(rng, 0, 255));
                // Steps of 17 give 0, 17, ..., 255: sixteen codewords, with the first and the last
                // among them.
                for (int i = 0; i < kCodewordCount; i += 17) {
                    const int plain = SquaredDistance(block.data(), cb, i);
                    ASSERT_EQ(generic.squaredDistance(block.data(), view, i), plain);
                    ASSERT_EQ(k->squaredDistance(block.data(), view, i), plain);
                }
                for (int limit : {1, 2, 17, 128, 254, 255}) {
                    // All four searches must return the same index, not merely the same distance,
                    // so a kernel has to settle ties between equally near codewords just as the
                    // generic one does.
                    const int expected = generic.findNearest(block.data(), view, limit, -1);
                    ASSERT_EQ(k->findNearest(block.data(), view, limit, -1), expected) << "limit " << limit;
                    ASSERT_EQ(k->findNearestBruteForce(block.data(), view, limit), expected) << "limit " << limit;
                    ASSERT_EQ(generic.findNearestBruteForce(block.data(), view, limit), expected) << "limit " << limit;
                }
            }
        }
    }
}

// The generator puts the case name in place of a number, giving for example
// SearchKernels/KernelAgreesWithGeneric.OnDistancesAndSearches/avx2.
INSTANTIATE_TEST_SUITE_P(SearchKernels, KernelAgreesWithGeneric, testing::ValuesIn(kKernelCases),
                         [](const testing::TestParamInfo<KernelCase>& info) { return std::string(info.param.name); });

// The other kernels are compared with the generic one; this test ties the generic one to the
// exhaustive loop, so agreement between kernels also means a correct result.
TEST(SearchKernels, GenericAgreesWithExhaustive) {
    const simd::SearchKernels& generic = simd::GenericSearchKernels();
    for (BlockKind kind : kAllBlockKinds) {
        const PackedCodebook cb = photoCodebook(kind, 51);
        Rng rng(52);
        const auto blocks = search_fixtures::RandomBlocks(test::SoftShapesFrame(53), kind, 100, rng);
        for (int limit : {1, 16, 255})
            for (int n = 0; n < 100; ++n) {
                // Block n starts n * samples() into the buffer; the cast makes the multiplication
                // run in std::size_t.
                const Sample* b = blocks.data() + std::size_t(n) * cb.samples();
                ASSERT_EQ(generic.findNearest(b, cb.view(), limit, -1), FindNearestExhaustive(b, cb, limit));
            }
    }
}

// A block at the very end of an allocation: kernels may not read past its samples.
TEST(SearchKernels, ReadOnlyTheBlocksOwnSamples) {
    for (BlockKind kind : kAllBlockKinds) {
        const PackedCodebook cb = photoCodebook(kind, 61);
        // A stored codeword is followed by zero padding up to stride(); this copy drops it. A
        // kernel that loads whole strides from the block would leave the allocation, which a tool
        // such as AddressSanitizer reports.
        std::vector<Sample> exact(cb.codeword(9), cb.codeword(9) + cb.samples());  // sized exactly
        // Searched for and not assumed to be 9, because another codeword may hold the same
        // samples.
        const int expected = FindNearestExhaustive(exact.data(), cb, 255);
        EXPECT_EQ(FindNearest(exact.data(), cb, 255), expected);
        for (const auto* k : simd::RunnableSearchKernels()) {
            EXPECT_EQ(k->squaredDistance(exact.data(), cb.view(), 9), 0) << k->name;
            EXPECT_EQ(k->findNearest(exact.data(), cb.view(), 255, 9), expected) << k->name;
            EXPECT_EQ(k->findNearestBruteForce(exact.data(), cb.view(), 40), FindNearestExhaustive(exact.data(), cb, 40)) << k->name;
        }
    }
}

// --- PackedCodebook ------------------------------------------------------------

void expectSameCache(const PackedCodebook& a, const PackedCodebook& b) {
    // Comparing stride() samples includes the padding. A failing ASSERT leaves only this helper,
    // so a caller that wants to stop has to check HasFailure() itself.
    for (int i = 0; i < kCodewordCount; ++i) {
        ASSERT_TRUE(std::equal(a.codeword(i), a.codeword(i) + a.stride(), b.codeword(i))) << i;
        ASSERT_EQ(a.sum(i), b.sum(i)) << i;
        ASSERT_EQ(a.spread(i), b.spread(i)) << i;
    }
    // Runs from -1 to kCodewordCount inclusive, because the sum order has a readable sentinel at
    // either end.
    for (int k = -1; k <= kCodewordCount; ++k) {
        ASSERT_EQ(a.bySum()[k].sum, b.bySum()[k].sum) << k;
        ASSERT_EQ(a.bySum()[k].index, b.bySum()[k].index) << k;
    }
    const CodebookView va = a.view(), vb = b.view();
    ASSERT_TRUE(std::equal(va.groups, va.groups + kCodewordCount * a.stride(), vb.groups)) << "grouped samples";
    ASSERT_TRUE(std::equal(va.groupIndex, va.groupIndex + kCodewordCount, vb.groupIndex)) << "group lanes";
    // Both ranges start one group early and end one group late to include the sentinels: 256
    // codewords in groups of 8 make 32 groups, so 34 values from -1 to 32.
    ASSERT_TRUE(std::equal(va.groupLowSum - 1, va.groupLowSum + kGroupCount + 1, vb.groupLowSum - 1));
    ASSERT_TRUE(std::equal(va.groupHighSum - 1, va.groupHighSum + kGroupCount + 1, vb.groupHighSum - 1));
    ASSERT_TRUE(std::equal(va.groupBands, va.groupBands + kCodewordCount * kBands, vb.groupBands)) << "band sums";
    // The number of squares per codeword follows from the padded length, not from samples().
    const int norms = kCodewordCount * normChunks(a.stride());
    ASSERT_TRUE(std::equal(va.groupNorms, va.groupNorms + norms, vb.groupNorms)) << "chunk squares";
}

// The grouped copy the kernels read: group g holds the codewords at sum-order
// positions 8g..8g+7, each lane its codeword's samples, sums, bands and squares.
TEST(PackedCodebook, GroupsHoldTheCodewordsInSumOrder) {
    for (BlockKind kind : kAllBlockKinds) {
        const PackedCodebook cb = photoCodebook(kind, 75);
        const CodebookView v = cb.view();
        const int stride = cb.stride(), chunks = normChunks(stride);
        for (int k = 0; k < kCodewordCount; ++k) {
            // Position 19 in the sum order, for example, is lane 3 of group 2.
            const int g = k / kGroupWidth, lane = k % kGroupWidth;
            const int i = cb.bySum()[k].index;
            ASSERT_EQ(v.groupIndex[k], i);
            for (int s = 0; s < stride; ++s) ASSERT_EQ(cb.groupedSample(k, s), cb.codeword(i)[s]) << k << " " << s;
            for (int b = 0; b < kBands; ++b) {
                int sum = 0;
                // Multiplying before dividing makes neighbouring bands meet exactly and the last
                // one end at stride. If stride were 64 and there were 4 bands, band 1 would cover
                // samples 16 to 31.
                for (int s = b * stride / kBands; s < (b + 1) * stride / kBands; ++s) sum += cb.codeword(i)[s];
                // The eight lanes of one band lie side by side, then comes the next band, then the
                // next group. If there were 4 bands, group 2, band 1, lane 3 would be at (2 * 4 +
                // 1) * 8 + 3 = 75.
                ASSERT_EQ(v.groupBands[(g * kBands + b) * kGroupWidth + lane], sum);
            }
            int squares = 0;
            // Adds up one lane over all chunks. Only the total is compared here, not where one
            // chunk ends and the next begins.
            for (int h = 0; h < chunks; ++h) squares += v.groupNorms[(g * chunks + h) * kGroupWidth + lane];
            int expected = 0;
            for (int s = 0; s < cb.samples(); ++s) expected += cb.codeword(i)[s] * cb.codeword(i)[s];
            ASSERT_EQ(squares, expected);
        }
        for (int g = 0; g < kGroupCount; ++g) {
            // Sums ascend along the order, so a group's first lane holds its lowest sum and its
            // last lane its highest: positions 16 and 23 for group 2.
            EXPECT_EQ(v.groupLowSum[g], cb.bySum()[g * kGroupWidth].sum);
            EXPECT_EQ(v.groupHighSum[g], cb.bySum()[g * kGroupWidth + kGroupWidth - 1].sum);
        }
        // Block sums lie between 0 and samples() * 255, for example 16320 for 64 samples. The
        // group sentinels must fall outside that range on either side.
        EXPECT_LT(v.groupLowSum[-1], -cb.samples() * 255);
        EXPECT_GT(v.groupHighSum[kGroupCount], cb.samples() * 255);
    }
}

TEST(PackedCodebook, StatisticsAndOrderFollowTheSamples) {
    for (BlockKind kind : kAllBlockKinds) {
        const PackedCodebook cb = photoCodebook(kind, 71);
        for (int i = 0; i < kCodewordCount; ++i) {
            // 64 bits are needed: for 256 samples of 255, q is 16646400, and 256 * q is already
            // past the range of a 32-bit int.
            std::int64_t s = 0, q = 0;
            for (int n = 0; n < cb.samples(); ++n) {
                s += cb.codeword(i)[n];
                q += cb.codeword(i)[n] * cb.codeword(i)[n];
            }
            ASSERT_EQ(cb.sum(i), s);
            // This is the variance times n squared, which stays a whole number. Samples 1 and 3
            // give 2 * 10 - 4 * 4 = 4.
            ASSERT_EQ(cb.spread(i), cb.samples() * q - s * s);
            for (int n = cb.samples(); n < cb.stride(); ++n) ASSERT_EQ(cb.codeword(i)[n], 0) << "padding";
        }
        // With 256 positions, finding all 256 indices marked proves that none is missing and none
        // appears twice.
        std::vector<bool> seen(kCodewordCount, false);
        for (int k = 0; k < kCodewordCount; ++k) {
            const CodewordKey key = cb.bySum()[k];
            ASSERT_EQ(key.sum, cb.sum(key.index));
            seen[key.index] = true;
            if (k > 0) {
                const CodewordKey prev = cb.bySum()[k - 1];
                // Breaking equal sums by index leaves exactly one valid order. That is what lets
                // an updated codebook be compared entry by entry with a fresh one.
                ASSERT_TRUE(prev.sum < key.sum || (prev.sum == key.sum && prev.index < key.index)) << k;
            }
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kCodewordCount);
        // The sentinels lie so far from any block sum (0..255 n) that the walk, which
        // starts from a best distance of 2^30, stops before stepping past them.
        const std::int64_t maxSum = std::int64_t(cb.samples()) * 255;
        const std::int64_t below = 0 - std::int64_t(cb.bySum()[-1].sum);
        const std::int64_t above = std::int64_t(cb.bySum()[kCodewordCount].sum) - maxSum;
        // A squared distance is at least the squared difference of the sums divided by n, so a gap
        // whose square exceeds n * 2^30 rules out anything nearer than the starting best. For n =
        // 64 the gap must exceed 2^18 = 262144.
        EXPECT_GT(below * below, cb.samples() * (std::int64_t(1) << 30));
        EXPECT_GT(above * above, cb.samples() * (std::int64_t(1) << 30));
        // Real indices end at 255, so a sentinel cannot pass for a codeword.
        EXPECT_GT(cb.bySum()[-1].index, 255);
        EXPECT_GT(cb.bySum()[kCodewordCount].index, 255);
    }
}

TEST(PackedCodebook, UpdatesLeaveTheSameCacheAsAFreshPack) {
    for (BlockKind kind : kAllBlockKinds) {
        const BlockGeometry& g = geometry(kind);
        Rng rng(81 + index(kind));
        // The picture receives the same changes as the cache, so packing it afresh at the end
        // gives the state that 600 updates should have reached.
        std::vector<Sample> picture(g.codebookSamples());
        for (Sample& s : picture) s = Sample(uniform(rng, 0, 255));
        PackedCodebook cb(kind, picture);
        std::vector<Sample> block(g.samples);
        for (int step = 0; step < 600; ++step) {
            const int i = uniform(rng, 0, 255);
            // The four sorts of block take turns, 150 steps each. Each is built in a separate
            // buffer, so update() is not handed a pointer into the samples it is replacing.
            switch (step % 4) {
                case 0: std::fill(block.begin(), block.end(), Sample(uniform(rng, 0, 255))); break;  // any sum
                case 1: std::copy_n(cb.codeword(uniform(rng, 0, 255)), g.samples, block.begin()); break;  // equal sums
                case 2: std::copy_n(cb.codeword(i), g.samples, block.begin()); break;  // unchanged
                default: for (Sample& s : block) s = Sample(uniform(rng, 0, 255));
            }
            cb.update(i, block.data());
            for (int r = 0; r < g.height; ++r)
                for (int c = 0; c < g.width; ++c) picture[g.codewordBase(i) + r * g.codebookWidth + c] = block[r * g.width + c];
        }
        expectSameCache(cb, PackedCodebook(kind, picture));
    }
}

// The per-thread copy that encodes reuse: each call leaves what a fresh pack
// would, whatever this thread packed before (other codebooks, other kinds).
TEST(PackedCodebook, ThreadsCopyEqualsAFreshPackAfterOtherCodebooks) {
    Rng rng(83);
    for (int round = 0; round < 3; ++round)
        for (BlockKind kind : kAllBlockKinds) {
            std::vector<Sample> picture(geometry(kind).codebookSamples());
            // Round 1 draws only from 100 to 103, which crowds the sums together between two
            // rounds over the full range, so leftovers from a very different codebook would show.
            for (Sample& s : picture) s = Sample(uniform(rng, round == 1 ? 100 : 0, round == 1 ? 103 : 255));
            // Refers to storage that the next call on this thread packs again, so it has to be
            // compared before the loop goes on.
            const PackedCodebook& reused = PackedForThisThread(kind, picture);
            expectSameCache(reused, PackedCodebook(kind, picture));
            ASSERT_FALSE(HasFailure()) << "kind " << index(kind) << " round " << round;
        }
    // Another thread has its own copy: packing there leaves this one alone.
    const std::vector<Sample> zeros(geometry(BlockKind::Char8x8).codebookSamples(), 0);
    // The other thread packs the same kind with 255 throughout, so storage shared between threads
    // would turn these zeros into 255. The join makes sure that has happened before the
    // comparison.
    const PackedCodebook& mine = PackedForThisThread(BlockKind::Char8x8, zeros);
    std::thread([] {
        const std::vector<Sample> full(geometry(BlockKind::Char8x8).codebookSamples(), 255);
        PackedForThisThread(BlockKind::Char8x8, full);
    }).join();
    expectSameCache(mine, PackedCodebook(BlockKind::Char8x8, zeros));
}

// The sequential clustering pass: search, then move the chosen codeword, block after block.
TEST(PackedCodebook, SearchAfterEveryUpdateStaysExact) {
    for (BlockKind kind : kAllBlockKinds) {
        PackedCodebook cb = photoCodebook(kind, 91);
        const auto blocks = search_fixtures::GridBlocks(test::SoftShapesFrame(92, 4, 2), kind);
        std::vector<Sample> moved(cb.samples());
        for (int pass = 0; pass < 2; ++pass)
            for (int n = 0; n < geometry(kind).cellCount(); ++n) {
                const Sample* b = blocks.data() + std::size_t(n) * cb.samples();
                const int limit = pass ? 254 : 255;
                const int i = FindNearest(b, cb, limit);
                ASSERT_EQ(i, FindNearestExhaustive(b, cb, limit)) << "pass " << pass << " cell " << n;
                // Halfway to the block, rounded down: 10 and 13 give 23 >> 1 = 11. The next search
                // then depends on the sums, order and groups that update() has just changed.
                for (int s = 0; s < cb.samples(); ++s) moved[s] = Sample((cb.codeword(i)[s] + b[s]) >> 1);
                cb.update(i, moved.data());
            }
    }
}

}  // namespace
}  // namespace vz
