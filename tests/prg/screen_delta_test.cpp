/*
 * Pins the byte format EncodeScreenDelta writes for turning one 1000-byte screen into another,
 * then checks that it decodes. A record is a series of runs, each an advance from the previous
 * run's start, a literal count plus one, and the literals; the pair 0, 0 ends it. Fixed cases
 * compare exact bytes, while the copy and random tests apply the record with ApplyRecord to a copy
 * of the old screen and expect the new one.
 */
#include <gtest/gtest.h>

#include <random>

#include "c64/prg/screen_delta.h"
#include "prg_test_support.h"

namespace vz::c64 {
namespace {

using prgtest::ApplyRecord;
using prgtest::Screen;

Screen filled(std::uint8_t v) {
    Screen s;
    s.fill(v);
    return s;
}

TEST(ScreenDelta, ExactRecordsForSmallCases) {
    struct Case {
        const char* name;
        std::vector<int> changed;  // positions set to 7 in the target (source is all 0)
        std::vector<std::uint8_t> record;
    };
    // An advance is one byte, so farther moves chain runs with count byte 1, which carry no
    // literals: 999 = 255 + 255 + 255 + 234. Bridging a gap of 2 costs two literals, the same as a
    // new run's two header bytes; a gap of 3 makes a new run shorter.
    const Case cases[] = {
        {"no change", {}, {0, 0}},
        {"first byte", {0}, {0, 2, 7, 0, 0}},
        {"last byte", {999}, {255, 1, 255, 1, 255, 1, 234, 2, 7, 0, 0}},
        {"advance of 255 fits one run", {255}, {255, 2, 7, 0, 0}},
        {"gap of 2 is merged", {10, 13}, {10, 5, 7, 0, 0, 7, 0, 0}},
        {"gap of 3 starts a new run, counted from the last start", {10, 14}, {10, 2, 7, 4, 2, 7, 0, 0}},
        {"a long run then a far one", {0, 1, 300}, {0, 3, 7, 7, 255, 1, 45, 2, 7, 0, 0}},
    };
    for (const Case& c : cases) {
        Screen to = filled(0);
        for (int p : c.changed) to[p] = 7;
        EXPECT_EQ(EncodeScreenDelta(filled(0), to), c.record) << c.name;
    }
}

TEST(ScreenDelta, FullChangeSplitsInto126ByteRuns) {
    const std::vector<std::uint8_t> record = EncodeScreenDelta(filled(0), filled(1));
    // (0,127) then six (126,127), then (126,119): 1000 literals, (0,0).
    ASSERT_EQ(record.size(), 8 * 2 + 1000 + 2);
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(record[1], 127);
    // A full run takes 2 + 126 = 128 bytes, so run k has its header at 128 * k. Seven full runs
    // cover 882 positions and leave 118, stored as 119.
    EXPECT_EQ(record[128], 126);
    EXPECT_EQ(record[129], 127);
    EXPECT_EQ(record[7 * 128], 126);
    EXPECT_EQ(record[7 * 128 + 1], 119);
    const auto runs = RecordRuns(record);
    ASSERT_EQ(runs.size(), 8u);
    EXPECT_EQ(runs.back().bytes, 118);
    EXPECT_FALSE(runs.front().copy);
}

TEST(ScreenDelta, CopiesBytesAlreadyInMemoryWhenTheyPay) {
    CopySource source;
    std::vector<std::uint8_t> placed(300);
    for (std::size_t n = 0; n < placed.size(); ++n) placed[n] = static_cast<std::uint8_t>(n * 7 + 1);
    source.add(0x3000, placed);
    // Mirrors what the source was told: 300 bytes from 0x3000 up to 0x312C. Other addresses read
    // as 0.
    auto memory = [&](std::uint16_t a) -> std::uint8_t { return a >= 0x3000 && a < 0x312C ? placed[a - 0x3000] : 0; };
    struct Case {
        const char* name;
        int at, from, length;  // the target repeats placed[from .. from + length) at screen position `at`
        bool copied;
    };
    const Case cases[] = {
        {"a long repeat", 100, 10, 40, true},
        {"just long enough", 500, 200, kMinCopy, true},
        {"too short", 600, 50, kMinCopy - 1, false},
        {"longer than one copy", 0, 0, kMaxCopy + 20, true},
    };
    for (const Case& c : cases) {
        Screen from = filled(0xEE), to = from;
        for (int k = 0; k < c.length; ++k) to[c.at + k] = placed[c.from + k];
        const auto record = EncodeScreenDelta(from, to, &source);
        bool anyCopy = false;
        for (const RecordRun& r : RecordRuns(record)) anyCopy = anyCopy || r.copy;
        EXPECT_EQ(anyCopy, c.copied) << c.name;
        if (c.copied) {
            EXPECT_LT(record.size(), static_cast<std::size_t>(c.length) + 4u) << c.name;  // literals take length + 4
        }
        // Starts from the old screen because the record leaves unchanged positions out.
        Screen unpacked = from;
        ASSERT_TRUE(ApplyRecord(record, unpacked, memory).has_value()) << c.name;
        EXPECT_EQ(unpacked, to) << c.name;
        EXPECT_EQ(EncodeScreenDelta(from, to), EncodeScreenDelta(from, to, nullptr)) << c.name;
    }
}

TEST(ScreenDelta, RandomChangesUnpackToTheTarget) {
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        Screen from, to;
        for (auto& b : from) b = static_cast<std::uint8_t>(rng());
        to = from;
        const int density = static_cast<int>(rng() % 1001);  // per mille of bytes changed
        // Adds 1 to 255 modulo 256, so a byte picked for change never keeps its old value.
        for (auto& b : to)
            if (static_cast<int>(rng() % 1000) < density) b = static_cast<std::uint8_t>(b + 1 + rng() % 255);
        const auto record = EncodeScreenDelta(from, to);
        Screen unpacked = from;
        const auto used = ApplyRecord(record, unpacked);
        ASSERT_TRUE(used.has_value()) << round;
        // The decoder must stop exactly at the end of the record, with no bytes left over.
        EXPECT_EQ(*used, record.size());
        EXPECT_EQ(unpacked, to) << round;
        // Never much worse than storing the screen whole.
        EXPECT_LE(record.size(), 1000u + 2u * 8u + 2u);
    }
}

}  // namespace
}  // namespace vz::c64
