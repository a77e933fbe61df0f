// The two commands on the Workspace: what they write, what they change, and
// when they refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/commands/save_prg.h"
#include "c64/charset.h"
#include "encoding/encode_frame.h"
#include "prg_test_support.h"
#include "temp_folder.h"
#include "c64_screen_parts.h"
#include "file_bytes.h"

namespace vz {
namespace {

// Where a C64 address lies in a program file that loads at $0801, after the two bytes of load
// address: $0801 is at 2 and $2000 at 2 + 6143 = 6145. The address must not be below $0801, or the
// result wraps to a huge offset.
constexpr std::size_t fileOffset(std::uint16_t address) { return 2 + (address - 0x0801); }

struct Session {
    Workspace ws;
    NullDisplay display;
    // Built from the workspace and the display, so it has to be declared after both: members are
    // initialized in the order of declaration.
    Application app{ws, display};
    test::TempFolder dir;

    Session() {
        prgtest::FillCodebook(ws, 8);
        prgtest::FillFrames(ws, 1, 3, 2);
        // The frames were written straight into the workspace, so the flag that a source is loaded
        // is set by hand before the views are refreshed.
        ws.settings.SourceLoaded = 1;
        app.views.ShowCodebook8x8();
        app.views.RefreshFromSource();
    }
};

TEST(SaveC64Program, WritesTheVqFrameScreenAndTheCodebookCharset) {
    auto s = std::make_unique<Session>();
    const auto file = s->dir / "pic";  // no extension added
    ASSERT_TRUE(SaveC64Program(s->app, file).ok);
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto prg = test::ReadFileBytes(file);
    // $2BE8 is one past the end, $2800 + 1000, which makes 9193 bytes. The check is fatal because
    // the iterators below are offset into the file without further bounds checks.
    ASSERT_EQ(prg.size(), fileOffset(0x2BE8));  // ends with the last screen byte, $2BE7

    Workspace& ws = s->ws;
    const auto programScreen = std::vector<std::uint8_t>(prg.begin() + fileOffset(0x2800), prg.end());
    // Copied before the reference encode, which writes DestImage and ScreenCodes again. Without
    // the copy the comparison would set the reference against itself.
    const std::vector<Sample> destAfter = ws.DestImage;
    EncodeFrame(ws, BlockKind::Char8x8);  // the reference: a fresh 8x8 encode
    EXPECT_EQ(destAfter, ws.DestImage);    // the save left the 8x8 reconstruction
    EXPECT_EQ(programScreen, std::vector<std::uint8_t>(ws.ScreenCodes.begin(), ws.ScreenCodes.end()));
    const CharsetBytes& charset = C64ScreenOf(ws).charset;
    EXPECT_TRUE(std::equal(charset.begin(), charset.end(), prg.begin() + fileOffset(0x2000)));
}

TEST(SaveC64Program, CancelChangesNothing) {
    auto s = std::make_unique<Session>();
    // A block mode that is refused when a path is given. The empty path of a cancelled dialog must
    // still return ok, so cancelling never shows the user a refusal.
    s->ws.settings.BlockMode = BlockKind::Sprite24x21;
    s->app.views.RefreshFromSource();
    const std::vector<Sample> dest = s->ws.DestImage;
    EXPECT_TRUE(SaveC64Program(s->app, {}).ok);
    EXPECT_TRUE(SaveC64Animation(s->app, {}, 25).ok);
    EXPECT_EQ(s->ws.DestImage, dest);
    EXPECT_TRUE(std::filesystem::is_empty(s->dir.path()));
}

TEST(SaveC64Program, FourLevelHiresIsRefusedWithAWayOut) {
    auto s = std::make_unique<Session>();
    // Hires with "2 Colors" off is the four-level combination. The message has to name both
    // settings, since changing either one is a way out.
    s->ws.settings.HiresMode = 1;
    s->ws.settings.TwoColours = 0;
    s->app.views.RefreshFromSource();
    const std::vector<Sample> dest = s->ws.DestImage;
    const auto file = s->dir / "x.prg";
    // Both commands run while the list is built, before the first pass of the loop, so the checks
    // after the loop cover the effects of both.
    for (const Status& st : {SaveC64Program(s->app, file), SaveC64Animation(s->app, file, 25)}) {
        EXPECT_FALSE(st.ok);
        EXPECT_TRUE(st.refused);  // a setting, not a file, is at fault
        EXPECT_NE(st.message.find("\"Hires C64\""), std::string::npos) << st.message;
        EXPECT_NE(st.message.find("\"2 Colors\""), std::string::npos) << st.message;
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(s->ws.DestImage, dest);
}

TEST(SaveC64Program, OtherBlockModesAreRefusedWithTheSwitchToMake) {
    for (BlockKind kind : {BlockKind::Block16x16, BlockKind::Sprite24x21}) {
        auto s = std::make_unique<Session>();
        s->ws.settings.BlockMode = kind;
        s->app.views.RefreshFromSource();
        const std::vector<Sample> dest = s->ws.DestImage;
        const auto file = s->dir / "x.prg";
        // This check looks at the block mode alone; the settings check below also covers the
        // colour levels. The end of the test tells the two apart.
        EXPECT_FALSE(C64ProgramBlockModeCheck(s->app).ok);
        for (const Status& st : {C64ProgramSettingsCheck(s->app), SaveC64Program(s->app, file),
                                 SaveC64Animation(s->app, file, 25)}) {
            EXPECT_FALSE(st.ok);
            EXPECT_NE(st.message.find("8x8"), std::string::npos) << st.message;
            EXPECT_NE(st.message.find("\"Block mode\""), std::string::npos) << st.message;
            EXPECT_NE(st.message.find("\"Disable\""), std::string::npos) << st.message;
        }
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(s->ws.DestImage, dest);
    }
    auto eight = std::make_unique<Session>();
    EXPECT_TRUE(C64ProgramBlockModeCheck(eight->app).ok);
    EXPECT_TRUE(C64ProgramSettingsCheck(eight->app).ok);
    eight->ws.settings.HiresMode = 1;
    EXPECT_TRUE(C64ProgramBlockModeCheck(eight->app).ok);  // four levels: refused, but not by the block mode
    EXPECT_FALSE(C64ProgramSettingsCheck(eight->app).ok);
}

TEST(SaveC64Program, ReplacesAnOldFileAndReportsAnUnwritableOne) {
    auto s = std::make_unique<Session>();
    const auto file = s->dir / "old.prg";
    // The temporary stream closes at the end of this statement, so the old contents are on disk
    // before the save.
    std::ofstream(file) << "old contents that are longer than nothing";
    ASSERT_TRUE(SaveC64Program(s->app, file).ok);
    // The exact size of a fresh program shows that nothing of the old file was kept in front or
    // behind.
    EXPECT_EQ(test::ReadFileBytes(file).size(), fileOffset(0x2BE8));
    const Status st = SaveC64Program(s->app, s->dir / "missing-dir" / "x.prg");
    EXPECT_FALSE(st.ok);
    // A path that cannot be written is a failure but not a refusal, which is kept for settings the
    // user can change.
    EXPECT_FALSE(st.refused);
    EXPECT_FALSE(st.message.empty());
}

TEST(SaveC64Animation, RefusesRatesOutside1To50) {
    auto s = std::make_unique<Session>();
    // 0 and 51 lie just outside the range; the limits 1 and 50 themselves are saved at the end of
    // the test.
    for (int fps : {0, 51, 100, -5}) {
        const Status st = SaveC64Animation(s->app, s->dir / "a.prg", fps);
        EXPECT_FALSE(st.ok) << fps;
        EXPECT_TRUE(st.refused) << fps;
        EXPECT_NE(st.message.find("1 and 50"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(s->dir / "a.prg"));
    EXPECT_TRUE(SaveC64Animation(s->app, s->dir / "a.prg", 50).ok);
    EXPECT_TRUE(SaveC64Animation(s->app, s->dir / "b.prg", 1).ok);
}

// Frames 5-8 in which every fourth character changes, frame to frame: the slowest to build.
std::unique_ptr<Session> slowFrames() {
    auto s = std::make_unique<Session>();
    s->ws.settings.SourceFrame = 5;
    // Frames count from 1 and slots from 0, so frame 5 starts four slots in. The offset has to
    // move together with SourceFrame.
    s->ws.settings.SourceFrameOffset = 4 * kFrameSlotSize;
    s->ws.settings.FrameCount = 4;
    for (int f = 0; f < 4; ++f) {
        Sample* frame = s->ws.frame(5 + f);
        for (int y = 0; y < kFrameHeight; ++y)
            for (int x = 0; x < kFrameWidth; ++x)
                frame[y * kFrameWidth + x] = ((x / 8) % 4 == 0) ? static_cast<Sample>((f * 61 + y * 3) & 255) : 128;
    }
    return s;
}

TEST(SaveC64Animation, FramesTooLargeForTheRateAreNamedWithTheRateThatHolds) {
    auto s = slowFrames();
    const auto file = s->dir / "fast.prg";
    const Status st = SaveC64Animation(s->app, file, 50);
    ASSERT_FALSE(st.ok);
    EXPECT_NE(st.message.find("At 50 pictures per second"), std::string::npos) << st.message;
    // The message counts as the workspace does, from the source frame, and not from 1 within the
    // clip.
    EXPECT_NE(st.message.find("frames 5, 6, 7 and 8"), std::string::npos) << st.message;
    EXPECT_NE(st.message.find("at 25 pictures per second or fewer"), std::string::npos) << st.message;
    EXPECT_FALSE(std::filesystem::exists(file));
    // The rate the message names is tried as well, so the advice is known to work for the same
    // frames.
    EXPECT_TRUE(SaveC64Animation(s->app, file, 25).ok);
}

TEST(SaveC64Animation, WithEntryPointsNoRateIsNamedForFramesTooLargeForOneFrame) {
    auto s = slowFrames();
    // With entry points each picture has to be built within one frame whatever the rate, so even 1
    // picture per second is refused and a slower rate would not help.
    s->app.programOptions.entryPoints = true;
    const auto file = s->dir / "slow.prg";
    const Status st = SaveC64Animation(s->app, file, 1);
    ASSERT_FALSE(st.ok);
    EXPECT_TRUE(st.refused);
    EXPECT_NE(st.message.find("frames 5, 6, 7 and 8"), std::string::npos) << st.message;
    EXPECT_NE(st.message.find("within one frame"), std::string::npos) << st.message;
    // Here the text must be absent: naming a rate would send the user to a setting that changes
    // nothing.
    EXPECT_EQ(st.message.find("pictures per second or fewer"), std::string::npos) << st.message;
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(SaveC64Animation, TooManyFramesSaysHowManyFit) {
    auto s = std::make_unique<Session>();
    // Noise changes every cell, so at one byte a cell 70 pictures come to 70,000 bytes, more than
    // the 65,536 a C64 can address.
    prgtest::FillNoiseFrames(s->ws, 1, 70, 3);
    s->ws.settings.FrameCount = 70;
    const auto file = s->dir / "long.prg";
    const Status st = SaveC64Animation(s->app, file, 25);
    ASSERT_FALSE(st.ok);
    EXPECT_TRUE(st.refused);
    EXPECT_FALSE(std::filesystem::exists(file));
    // The number it names is the largest that saves.
    const auto digitsAt = st.message.find("the first ") + 10;
    // The search position plus the ten characters of the phrase is where the number starts, and
    // stoi stops at the first character that is not a digit.
    const int fit = std::stoi(st.message.substr(digitsAt));
    EXPECT_GT(fit, 30);
    EXPECT_LT(fit, 70);
    EXPECT_NE(st.message.find("\"Amount of Frames\""), std::string::npos);
    // Saving with exactly this count and then with one more pins the number from both sides: a
    // cautious guess would fail the second check, an optimistic one the first.
    s->ws.settings.FrameCount = fit;
    EXPECT_TRUE(SaveC64Animation(s->app, file, 25).ok);
    s->ws.settings.FrameCount = fit + 1;
    EXPECT_FALSE(SaveC64Animation(s->app, file, 25).ok);
}

}  // namespace
}  // namespace vz
