// Every colour-search kernel this machine can run gives exactly what the
// plain one does (the same character, colour RAM and error, to the bit), on
// random tables in both character modes and at the ties; so does the AVX-512
// kernel's emulated build (SIMDe, linked into this test only).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "look/colour_kernels/colour_kernels.h"

namespace vz::simd {
namespace emulated {
extern const ColourKernels kAvx512ColourKernels;  // colour_search_avx512.cpp built with VZ_AVX512_EMULATED
}  // namespace emulated

namespace {

// The plain kernel is always in the list and the emulated one too, so a machine without AVX still
// compares two. The hardware kernels join only where their accessor returns a non-null pointer.
std::vector<const ColourKernels*> all() {
    std::vector<const ColourKernels*> k{&GenericColourKernels()};
    if (Avx2ColourKernels()) k.push_back(Avx2ColourKernels());
    if (Avx512ColourKernels()) k.push_back(Avx512ColourKernels());
    k.push_back(&emulated::kAvx512ColourKernels);
    return k;
}

// Leaves out the plain kernel, whose result is the reference. It is never empty, so a loop over it
// always compares something.
std::vector<const ColourKernels*> wide() {
    std::vector<const ColourKernels*> k;
    if (Avx2ColourKernels()) k.push_back(Avx2ColourKernels());
    if (Avx512ColourKernels()) k.push_back(Avx512ColourKernels());
    k.push_back(&emulated::kAvx512ColourKernels);
    return k;
}

// Value i of character g lies at i * stride + g. view() lends pointers into the vectors, so the
// Table must outlive the view and keep its vectors unresized.
struct Table {
    int count = 0, stride = 0;
    std::vector<std::int32_t> codes;
    std::vector<float> stats;
    ColourCharacters view() const { return {count, stride, codes.data(), stats.data()}; }
};

// `distinct` characters, repeated to `count`: repeats tie with their first.
Table randomTable(std::mt19937& rng, int count, int distinct) {
    Table t;
    t.count = count;
    // Rounds up to whole vectors: with 16 lanes, 23 characters give (23 + 15) / 16 * 16 = 32.
    // Lanes from count to stride keep the zeros assigned below, and a kernel must not let them
    // win.
    t.stride = (count + kColourLanes - 1) / kColourLanes * kColourLanes;
    t.codes.assign(std::size_t(kColourPairs) * t.stride, 0);
    t.stats.assign(std::size_t(kColourEdgeClasses) * kColourStats * t.stride, 0.0f);
    for (int g = 0; g < count; ++g) {
        // With 3 distinct characters, character 7 copies character 1. Columns fill in ascending
        // order, so the one copied from is already complete.
        const int from = g % distinct;
        for (int i = 0; i < kColourPairs; ++i)
            t.codes[i * t.stride + g] = from == g ? int(rng() % 4) : t.codes[i * t.stride + from];
        // Whole numbers up to 899 are exact in a float, so the table itself brings in no rounding.
        for (int s = 0; s < kColourEdgeClasses * kColourStats; ++s)
            t.stats[s * t.stride + g] = from == g ? float(rng() % 900) : t.stats[s * t.stride + from];
    }
    return t;
}

// The edge class is given per view rather than stored, so one cell can be measured in whichever
// class a test asks for. The view borrows these vectors, as the Table's does.
struct Cell {
    std::vector<float> pair, left, total, palette, gram;
    ColourCell view(int edgeClass) const {
        return {pair.data(), left.data(), total.data(), edgeClass, palette.data(), gram.data()};
    }
};

Cell randomCell(std::mt19937& rng) {
    std::uniform_real_distribution<float> light(-40.0f, 120.0f), colour(0.0f, 110.0f);
    Cell c;
    for (int i = 0; i < 3 * kColourPairs; ++i) c.pair.push_back(light(rng)), c.left.push_back(light(rng) / 2);
    for (int a = 0; a < 3; ++a) c.total.push_back(light(rng) * 64);
    for (int i = 0; i < 48; ++i) c.palette.push_back(colour(rng));
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
            const float* p = &c.palette[3 * i];
            const float* q = &c.palette[3 * j];
            // Entry 16 * i + j is the dot product of colours i and j. It is computed from the
            // palette just drawn, since the two must describe the same colours.
            c.gram.push_back(p[0] * q[0] + p[1] * q[1] + p[2] * q[2]);
        }
    return c;
}

void expectSame(const ColourChoice& want, const ColourChoice& got, const char* name, int round) {
    EXPECT_EQ(got.character, want.character) << name << " " << round;
    EXPECT_EQ(got.ram, want.ram) << name << " " << round;
    // Compares bits, not values: EXPECT_EQ on floats would accept 0.0 for -0.0.
    EXPECT_EQ(std::memcmp(&got.error, &want.error, sizeof(float)), 0) << name << " " << round;
}

TEST(ColourKernels, ChooseAsThePlainKernelDoes) {
    // The fixed seed makes a failing round repeat on the same build. Another standard library may
    // draw other floats, as it is free in how it implements uniform_real_distribution.
    std::mt19937 rng(11);
    const ColourMode modes[] = {{0, 11, 12, 8, true}, {6, 14, 3, 8, true}, {15, 0, 0, 16, false}};
    int round = 0;
    // 1, 5 and 23 leave padding lanes after the last character, while 16 and 256 leave none.
    for (int count : {1, 5, 16, 23, 256})
        for (const ColourMode& mode : modes)
            for (int k = 0; k < 12; ++k, ++round) {
                const Table t = randomTable(rng, count, count);
                const Cell c = randomCell(rng);
                const ColourCell cell = c.view(int(rng() % kColourEdgeClasses));
                const ColourChoice want = GenericColourKernels().bestChoice(t.view(), cell, mode);
                ASSERT_LT(want.character, count);
                for (const ColourKernels* kernels : wide()) expectSame(want, kernels->bestChoice(t.view(), cell, mode), kernels->name, round);
            }
    // The active kernel must be the widest the hardware offers; the emulated build is never
    // expected here.
    EXPECT_STREQ(ActiveColourKernels().name,
                 Avx512ColourKernels() ? "avx512" : Avx2ColourKernels() ? "avx2" : "generic");
}

TEST(ColourKernels, OnATieTakeTheFirstCharacter) {
    std::mt19937 rng(12);
    // With 1, all 256 characters tie and the answer must be 0. With 3, copies share a vector; with
    // 17, a copy falls in a later vector of 16 and one lane further on, as character 2 does at 19.
    for (int distinct : {1, 3, 17}) {
        // Characters repeat every `distinct`: the best always has a copy in a later lane.
        const Table t = randomTable(rng, 256, distinct);
        const Cell c = randomCell(rng);
        const ColourMode mode{0, 11, 12, 8, true};
        const ColourChoice want = GenericColourKernels().bestChoice(t.view(), c.view(4), mode);
        EXPECT_LT(want.character, distinct);
        for (const ColourKernels* kernels : wide()) expectSame(want, kernels->bestChoice(t.view(), c.view(4), mode), kernels->name, distinct);
    }
}

// One character against a block of cells, each in its own edge class and
// error map: each lane's error is that of the plain search over a table of
// that character alone.
TEST(ColourKernels, OneCharacterAgainstCellsAsThePlainSearch) {
    std::mt19937 rng(13);
    const ColourMode modes[] = {{0, 11, 12, 8, true}, {9, 2, 7, 8, true}, {15, 0, 0, 16, false}};
    for (int round = 0; round < 20; ++round) {
        const ColourMode& mode = modes[round % 3];
        const Table one = randomTable(rng, 1, 1);
        std::vector<std::int32_t> codes(kColourPairs);
        // The one-character table still has a full stride, so its values are picked out of lane 0
        // and packed together.
        for (int i = 0; i < kColourPairs; ++i) codes[i] = one.codes[i * one.stride];
        // No drawn statistic is negative, so a lookup in a column that belongs to no class would
        // show in the error.
        std::vector<float> stats(kColourStats * 16, -1.0f);
        // Turns the order round, to statistic first and class second, so that a lane finds its
        // value by its class: statistic 1 of class 3 goes to 1 * 16 + 3 = 19.
        for (int cls = 0; cls < kColourEdgeClasses; ++cls)
            for (int k = 0; k < kColourStats; ++k) stats[k * 16 + cls] = one.stats[(cls * kColourStats + k) * one.stride];
        std::vector<float> rows(std::size_t(kCellRows) * kColourLanes);
        std::vector<std::int32_t> classes(kColourLanes);
        std::vector<ColourChoice> want(kColourLanes);
        for (int lane = 0; lane < kColourLanes; ++lane) {
            const Cell c = randomCell(rng);
            classes[lane] = int(rng() % kColourEdgeClasses);
            // Writes one cell's values down a single lane: value k goes to row + k, and
            // neighbouring lanes hold other cells.
            const auto put = [&](int row, const std::vector<float>& v) {
                for (std::size_t k = 0; k < v.size(); ++k) rows[(row + k) * kColourLanes + lane] = v[k];
            };
            put(kCellPairRow, c.pair), put(kCellLeftRow, c.left), put(kCellTotalRow, c.total);
            put(kCellPaletteRow, c.palette), put(kCellGramRow, c.gram);
            // With one character in the table the search has only the colour RAM left to choose,
            // so its error is the one characterErrors must reach for this lane.
            want[lane] = GenericColourKernels().bestChoice(one.view(), c.view(classes[lane]), mode);
        }
        const ColourCellBlock block{rows.data(), classes.data()};
        // The plain kernel is tested here too, because the reference comes from bestChoice and not
        // from its own characterErrors.
        for (const ColourKernels* kernels : all()) {
            float errors[kColourLanes];
            kernels->characterErrors({codes.data(), stats.data()}, block, mode, errors);
            for (int lane = 0; lane < kColourLanes; ++lane)
                EXPECT_EQ(std::memcmp(&errors[lane], &want[lane].error, sizeof(float)), 0)
                    << kernels->name << " " << round << " lane " << lane;
        }
    }
}

// Error diffusion of sampled cells among two, three or four colours (a colour
// repeated: the first of equal ones), in pixels and pixel pairs: every wide
// kernel as the plain one, lane by lane.
TEST(ColourKernels, DitherTheSampledCellsAsThePlainKernel) {
    std::mt19937 rng(14);
    std::uniform_real_distribution<float> light(-5.0f, 110.0f);
    const std::vector<std::vector<int>> sets = {{0, 1}, {6, 14, 11}, {3, 3, 9, 12}, {15, 0, 2, 7}};
    for (int round = 0; round < 16; ++round) {
        std::vector<float> rows(std::size_t(kSampledRows) * kColourLanes);
        for (float& v : rows) v = light(rng);
        const std::vector<int>& colours = sets[round % sets.size()];
        const int unit = round % 2 ? 2 : 1;
        float want[kColourLanes];
        GenericColourKernels().ditheredErrors(rows.data(), colours.data(), int(colours.size()), unit, want);
        for (const ColourKernels* kernels : wide()) {
            float got[kColourLanes];
            kernels->ditheredErrors(rows.data(), colours.data(), int(colours.size()), unit, got);
            for (int lane = 0; lane < kColourLanes; ++lane) {
                // Without this, two kernels that both wrote zeros would pass as equal.
                EXPECT_GT(want[lane], 0.0f);
                EXPECT_EQ(std::memcmp(&got[lane], &want[lane], sizeof(float)), 0) << kernels->name << " " << round;
            }
        }
    }
}

}  // namespace
}  // namespace vz::simd
