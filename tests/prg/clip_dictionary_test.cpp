#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "c64/prg/clip_dictionary.h"

namespace vz::c64 {
namespace {

using Screen = std::array<std::uint8_t, 1000>;

bool holds(const std::vector<std::vector<std::uint8_t>>& blocks, std::span<const std::uint8_t> s) {
    return std::any_of(blocks.begin(), blocks.end(), [&](const std::vector<std::uint8_t>& b) {
        return std::search(b.begin(), b.end(), s.begin(), s.end()) != b.end();
    });
}

// Every changed row of every record can be copied whole from the dictionary;
// rows that a pan brings back a character on chain into one block per row.
TEST(ClipDictionary, HoldsEveryChangedRowAndChainsAPan) {
    std::mt19937 rng(4);
    std::vector<std::uint8_t> world(25 * 200);
    // Neighbours differ, so a row moved on by one changes in every byte.
    for (std::size_t k = 0; k < world.size(); ++k)
        do world[k] = static_cast<std::uint8_t>(rng());
        while (k > 0 && world[k] == world[k - 1]);
    constexpr int kFrames = 30;
    std::vector<Screen> screens(kFrames);
    for (int f = 0; f < kFrames; ++f)
        for (int n = 0; n < 1000; ++n) screens[f][n] = world[(n / 40) * 200 + n % 40 + f];
    std::vector<ScreenChange> changes;
    for (int f = 1; f < kFrames; ++f) changes.push_back({screens[f - 1], screens[f]});
    const auto blocks = BuildClipDictionary(changes);
    for (int f = 1; f < kFrames; ++f)
        for (int row = 0; row < 25; ++row)
            EXPECT_TRUE(holds(blocks, std::span(screens[f]).subspan(row * kRowBytes, kRowBytes))) << f << " " << row;
    std::size_t bytes = 0;
    for (const auto& b : blocks) bytes += b.size();
    EXPECT_EQ(blocks.size(), 25u);
    EXPECT_EQ(bytes, 25u * (kRowBytes + kFrames - 2));
}

TEST(ClipDictionary, LeavesOutUnchangedRowsAndChangesTooShortToCopy) {
    Screen from{}, to{};
    to[5] = 1;                                       // one byte: stays a literal
    for (int n = 80; n < 90; ++n) to[n] = static_cast<std::uint8_t>(n);  // row 2, ten bytes
    const ScreenChange change{from, to};
    const auto blocks = BuildClipDictionary(std::span(&change, 1));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0], std::vector<std::uint8_t>(to.begin() + 80, to.begin() + 90));
    const ScreenChange none{from, from};
    EXPECT_TRUE(BuildClipDictionary(std::span(&none, 1)).empty());
}

}  // namespace
}  // namespace vz::c64
