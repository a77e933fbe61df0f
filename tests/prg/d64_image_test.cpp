// The disk image against an independent writer (cc1541), read back by an
// independent reader of the 1541 layout.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/commands/process.h"
#include "app/commands/save_prg.h"
#include "app/look_controls.h"
#include "c64/export/d64_image.h"
#include "external_tools.h"
#include "prg_test_support.h"
#include "temp_folder.h"

namespace vz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Track/sector offset from the 1541's zone table.
std::size_t offsetOf(int track, int sector) {
    // Indexed by track number, which starts at 1; entry 0 is a filler. The 35 tracks add up to 683
    // sectors.
    static const int zones[] = {0, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21,
                                19, 19, 19, 19, 19, 19, 19, 18, 18, 18, 18, 18, 18, 17, 17, 17, 17, 17};
    // Sums the tracks before the wanted one: track 18, sector 1 lies behind 17 * 21 + 1 = 358
    // sectors, at byte 91,648.
    std::size_t at = 0;
    for (int t = 1; t < track; ++t) at += zones[t] * 256u;
    return at + sector * 256u;
}

struct Entry {
    // Because the link is left out, offsets are two lower than in the 32-byte slot: type at 0,
    // start track and sector at 1 and 2, name from 3, block count at 28 and 29.
    Bytes raw;  // the 30 bytes after the link
    Bytes data;
};

// Directory entries in order, each with its file followed through the sector links.
std::vector<Entry> readDisk(const Bytes& d) {
    std::vector<Entry> out;
    // The directory chain begins at track 18, sector 1, and a link to track 0 ends it.
    int t = 18, s = 1;
    while (t != 0) {
        const std::size_t dir = offsetOf(t, s);
        for (int e = 0; e < 8; ++e) {
            const std::size_t at = dir + 32 * e;
            // A zero type byte marks an unused slot; later slots may still be in use, so the scan
            // goes on.
            if (d[at + 2] == 0) continue;
            Entry entry{Bytes(d.begin() + at + 2, d.begin() + at + 32), {}};
            int ft = d[at + 3], fs = d[at + 4], guard = 0;
            // A disk has 683 sectors, so a chain that reaches 700 runs in a circle; the guard ends
            // it and the data comparison then fails.
            while (ft != 0 && ++guard < 700) {
                const std::size_t sec = offsetOf(ft, fs);
                const int nt = d[sec], ns = d[sec + 1];
                // In a file's last sector the second link byte is the index of the last used byte.
                // Data starts at index 2, so 255 means 254 bytes and 2 means one.
                const std::size_t used = nt == 0 ? ns - 1u : 254u;
                entry.data.insert(entry.data.end(), d.begin() + sec + 2, d.begin() + sec + 2 + used);
                ft = nt;
                fs = ns;
            }
            out.push_back(entry);
        }
        const int nt = d[dir], ns = d[dir + 1];
        t = nt;
        s = ns;
    }
    return out;
}

struct Session {
    Workspace ws;
    NullDisplay display;
    Application app{ws, display};
    test::TempFolder dir;

    // Members are built in declaration order, so the workspace and display exist before the
    // application that is given them. The settings must name the frames just filled in before the
    // views refresh.
    explicit Session(int frames) {
        prgtest::FillCodebook(ws, 4);
        prgtest::FillFrames(ws, 1, frames, 6);
        ws.settings.FrameCount = frames;
        ws.settings.SourceLoaded = 1;
        app.views.ShowCodebook8x8();
        app.views.RefreshFromSource();
    }
};

class DiskImage : public ::testing::TestWithParam<int> {};

TEST_P(DiskImage, HoldsTheProgramsAsTheIndependentWriterPlacesThem) {
    const int frames = GetParam();
    auto s = std::make_unique<Session>(frames);
    const auto image = s->dir / "programs.d64";
    // The rate of 25 has to match the separate animation save below, or the two players could
    // differ.
    ASSERT_TRUE(SaveC64DiskImage(s->app, image, 25).ok);
    // The same programs saved on their own.
    ASSERT_TRUE(SaveC64Program(s->app, s->dir / "viewer.prg").ok);
    const Bytes viewer = prgtest::ReadFileBytes(s->dir / "viewer.prg");
    Bytes player;
    if (frames > 1) {
        ASSERT_TRUE(SaveC64Animation(s->app, s->dir / "player.prg", 25).ok);
        player = prgtest::ReadFileBytes(s->dir / "player.prg");
    }

    const Bytes ours = prgtest::ReadFileBytes(image);
    // 683 sectors of 256 bytes.
    ASSERT_EQ(ours.size(), 174'848u);
    const std::vector<Entry> entries = readDisk(ours);
    // A single frame has nothing to animate, so its disk carries the viewer alone.
    ASSERT_EQ(entries.size(), frames > 1 ? 2u : 1u);
    EXPECT_EQ(entries[0].data, viewer);
    EXPECT_EQ(entries[0].raw[0], 0x82);  // PRG, closed
    EXPECT_EQ(Bytes(entries[0].raw.begin() + 3, entries[0].raw.begin() + 9), Bytes({'V', 'I', 'E', 'W', 'E', 'R'}));
    if (frames > 1) {
        EXPECT_EQ(entries[1].data, player);
    }
    // BAM: free sectors counted right, disk name and ID.
    const std::size_t bam = offsetOf(18, 0);
    int freeSectors = 0;
    // Each track has four bytes in the BAM, the free count first. Track 18 holds the directory and
    // is left out: 683 - 19 = 664.
    for (int t = 1; t <= 35; ++t)
        if (t != 18) freeSectors += ours[bam + 4 * t];
    std::size_t blocks = 0;
    // The entry's own block count, low byte first, must account for exactly the sectors the BAM no
    // longer calls free.
    for (const Entry& e : entries) blocks += e.raw[28] | (e.raw[29] << 8);
    EXPECT_EQ(freeSectors, 664 - static_cast<int>(blocks));
    EXPECT_EQ(Bytes(ours.begin() + bam + 0x90, ours.begin() + bam + 0x96), Bytes({'V', 'E', 'Z', 'O', 'Z', 'U'}));
    EXPECT_EQ(ours[bam + 0xA2], 'V');
    EXPECT_EQ(ours[bam + 0xA3], 'Z');

    // Placed after the checks on our own image, so those still run where the tool is absent.
    if (!prgtest::ToolAvailable("cc1541")) GTEST_SKIP() << "cc1541 is not installed (Debian package cc1541)";
    // The file names are relative because RunTool changes into the session's folder first. The
    // order viewer, player must match ours, since entries are compared by position.
    std::string command = "cc1541 -q -n vezozu -i 'vz#a02a' -f viewer -w viewer.prg";
    if (frames > 1) command += " -f player -w player.prg";
    ASSERT_TRUE(prgtest::RunTool(s->dir.path(), command + " reference.d64")) << prgtest::ToolOutput(s->dir.path());
    const Bytes reference = prgtest::ReadFileBytes(s->dir / "reference.d64");
    const std::vector<Entry> theirs = readDisk(reference);
    ASSERT_EQ(theirs.size(), entries.size());
    for (std::size_t n = 0; n < entries.size(); ++n) {
        // The raw bytes include the start track and sector, so this compares placement as well as
        // name, type and size.
        EXPECT_EQ(theirs[n].raw, entries[n].raw) << "directory entry " << n;
        EXPECT_EQ(theirs[n].data, entries[n].data) << "file " << n;
    }
    // Both place the files alike, so the images agree byte for byte.
    EXPECT_TRUE(reference == ours);
}

INSTANTIATE_TEST_SUITE_P(Frames, DiskImage, ::testing::Values(1, 3, 40));

// In the best look (characters trained in C64 greys, each cell black or white)
// the disk holds the programs of that look: the very files the saves write,
// which the simulated C64 shows as the look's C64 view.
TEST(DiskImage, HoldsTheProgramsOfTheLook) {
    for (int frames : {1, 3}) {
        auto s = std::make_unique<Session>(frames);
        s->ws.settings.IterationCount = 2;
        // The look has to be set before processing, since the programs saved below are expected to
        // come from that look.
        ASSERT_TRUE(SetLookPreset(s->app, LookPreset::Best).ok);
        ASSERT_TRUE(Process(s->app).ok);
        ASSERT_TRUE(SaveC64DiskImage(s->app, s->dir / "look.d64", 25).ok);
        ASSERT_TRUE(SaveC64Program(s->app, s->dir / "viewer.prg").ok);
        const std::vector<Entry> entries = readDisk(prgtest::ReadFileBytes(s->dir / "look.d64"));
        ASSERT_EQ(entries.size(), frames > 1 ? 2u : 1u);
        EXPECT_EQ(entries[0].data, prgtest::ReadFileBytes(s->dir / "viewer.prg")) << frames;
        if (frames == 1) continue;
        ASSERT_TRUE(SaveC64Animation(s->app, s->dir / "player.prg", 25).ok);
        EXPECT_EQ(entries[1].data, prgtest::ReadFileBytes(s->dir / "player.prg"));
        // Not the classic programs.
        ASSERT_TRUE(SetLookPreset(s->app, LookPreset::Classic).ok);
        ASSERT_TRUE(SaveC64Program(s->app, s->dir / "classic.prg").ok);
        // Without this, saves that ignored the look altogether would pass the equalities above.
        EXPECT_NE(entries[0].data, prgtest::ReadFileBytes(s->dir / "classic.prg"));
    }
}

TEST(DiskImage, RefusesWhatDoesNotFit) {
    // A name of 17 characters, a name with an asterisk and a disk ID of one character are each
    // refused as bad arguments; running out of room below is a length error instead.
    EXPECT_THROW(c64::BuildD64Image("x", "vz", {{"seventeen letters", {1, 8}}}), std::invalid_argument);
    EXPECT_THROW(c64::BuildD64Image("x", "vz", {{"a*b", {1, 8}}}), std::invalid_argument);
    EXPECT_THROW(c64::BuildD64Image("x", "v", {}), std::invalid_argument);
    // 664 free sectors of 254 bytes.
    EXPECT_NO_THROW(c64::BuildD64Image("x", "vz", {{"big", Bytes(664 * 254, 7)}}));
    // 664 * 254 = 168,656 bytes fill the disk to the last sector; one byte more would need a
    // 665th.
    EXPECT_THROW(c64::BuildD64Image("x", "vz", {{"big", Bytes(664 * 254 + 1, 7)}}), std::length_error);
}

TEST(DiskImage, RefusedAsTheProgramSavesAre) {
    auto s = std::make_unique<Session>(3);
    s->ws.settings.BlockMode = BlockKind::Block16x16;
    EXPECT_FALSE(SaveC64DiskImage(s->app, s->dir / "x.d64", 25).ok);
    // Back to the accepted block size, so that the next refusal can come from the rate of 60
    // alone.
    s->ws.settings.BlockMode = BlockKind::Char8x8;
    EXPECT_FALSE(SaveC64DiskImage(s->app, s->dir / "x.d64", 60).ok);
    EXPECT_FALSE(std::filesystem::exists(s->dir / "x.d64"));
    // An empty path stands for a dialog the user closed, which counts as success.
    EXPECT_TRUE(SaveC64DiskImage(s->app, {}, 25).ok);  // cancelled
}

}  // namespace
}  // namespace vz
