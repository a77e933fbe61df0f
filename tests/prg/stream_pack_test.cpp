#include <gtest/gtest.h>

#include <random>

#include "c64/prg/stream_pack.h"

namespace vz::c64 {
namespace {

TEST(StreamPack, RoundTripsAndShrinksWhatRepeats) {
    std::mt19937 rng(5);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> noise(3000), repeats(5000), runs(700, 9);
    for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
    for (std::size_t n = 0; n < repeats.size(); ++n) repeats[n] = static_cast<std::uint8_t>((n % 97) * 3 + (n / 1000));
    const Case cases[] = {{"empty", {}}, {"one byte", {42}}, {"noise", noise}, {"repeats", repeats}, {"a run", runs}};
    for (const Case& c : cases) {
        const auto packed = PackStream(c.bytes);
        const auto unpacked = UnpackStream(packed);
        ASSERT_TRUE(unpacked.has_value()) << c.name;
        EXPECT_EQ(*unpacked, c.bytes) << c.name;
        EXPECT_EQ(packed.back(), 0xFF) << c.name;
        // Literal blocks cost one byte in 128 at most.
        EXPECT_LE(packed.size(), c.bytes.size() + c.bytes.size() / 128 + 2) << c.name;
    }
    EXPECT_LT(PackStream(repeats).size(), repeats.size() / 4);
    EXPECT_LT(PackStream(runs).size(), 30u);
}

TEST(StreamPack, InPlaceOnlyWhenTheOutputStaysBehind) {
    std::vector<std::uint8_t> repeats(4000);
    for (std::size_t n = 0; n < repeats.size(); ++n) repeats[n] = static_cast<std::uint8_t>(n % 50);
    const auto packed = PackStream(repeats);
    const std::uint32_t end = 0xD000;
    // Right-aligned at the end of the output area: fine while the output stops
    // short of the end token, which is read last.
    const std::uint32_t at = end - static_cast<std::uint32_t>(packed.size());
    EXPECT_TRUE(UnpacksInPlace(packed, at, end - 4001));
    EXPECT_FALSE(UnpacksInPlace(packed, at, end - 4000));
    // Output starting past the stream's start would overwrite it.
    EXPECT_FALSE(UnpacksInPlace(packed, 0x3000, 0x3001));
    EXPECT_TRUE(UnpacksInPlace(packed, 0x3000, 0x2000));
    EXPECT_FALSE(UnpackStream(std::vector<std::uint8_t>{0x80, 5, 0, 0xFF}).has_value());  // reaches before the start
    EXPECT_FALSE(UnpackStream(std::vector<std::uint8_t>{0x05, 1, 2}).has_value());        // cut short
}

}  // namespace
}  // namespace vz::c64
