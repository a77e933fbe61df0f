// "Save C64 Cartridge" on the Workspace: the image it writes plays the
// training frames from the cartridge; what it refuses, it refuses before
// writing anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/commands/save_cartridge.h"
#include "cartridge_boot.h"
#include "file_bytes.h"
#include "prg_test_support.h"
#include "temp_folder.h"

namespace vz {
namespace {

struct Session {
    Workspace ws;
    NullDisplay display;
    Application app{ws, display};
    test::TempFolder dir;
    std::filesystem::path file = dir / "clip.crt";

    Session(int frames, bool noise) {
        prgtest::FillCodebook(ws, 21);
        if (noise)
            prgtest::FillNoiseFrames(ws, 1, frames, 4);
        else
            prgtest::FillFrames(ws, 1, frames, 4);
        ws.settings.FrameCount = frames;
        ws.settings.SourceLoaded = 1;
        app.views.ShowCodebook8x8();
        app.views.RefreshFromSource();
    }

    std::vector<prgtest::Screen> expectedScreens() { return prgtest::EncodedTrainingFrames(ws); }
};

// A tune at $C000 whose play call burns some 1,300 cycles (LDX #$FF, DEX,
// BNE back, RTS), its init the RTS.
c64::ProgramTune busyTune() {
    c64::ProgramTune t;
    t.loadAddress = 0xC000;
    t.playAddress = 0xC000;
    t.initAddress = 0xC004;
    t.data = {0xA2, 0xFF, 0xCA, 0xD0, 0xFD, 0x60};
    t.worstPlayCycles = 6 + 2 + 255 * 5 - 1 + 6;
    return t;
}

TEST(SaveC64Cartridge, PlaysTheTrainingFramesFromTheCartridge) {
    auto s = std::make_unique<Session>(6, false);
    const std::vector<Sample> destBefore = s->ws.DestImage;
    ASSERT_TRUE(SaveC64Cartridge(s->app, s->file, 25).ok);
    EXPECT_EQ(s->ws.DestImage, destBefore);
    prgtest::BootedCartridge b = prgtest::BootCartridge(test::ReadFileBytes(s->file));
    sim::C64Machine& m = *b.machine;
    while (m.d018Writes.size() < 14) ASSERT_FALSE(m.run(100'000));
    const std::vector<prgtest::Screen> expected = s->expectedScreens();
    for (std::size_t k = 0; k < 14; ++k) EXPECT_EQ(m.d018Writes[k].shown, expected[k % 6]) << k;
}

TEST(SaveC64Cartridge, RefusesBeforeWriting) {
    auto s = std::make_unique<Session>(12, true);
    EXPECT_TRUE(SaveC64Cartridge(s->app, {}, 25).ok);  // a cancelled dialog
    // Noise changes every character: built in time at 50 pictures per
    // second, but not beside a tune that takes 1,300 cycles of every frame.
    EXPECT_TRUE(CartridgeRefusal(s->app, 50).ok);
    s->app.programOptions.tune = busyTune();
    Status st = SaveC64Cartridge(s->app, s->file, 50);
    EXPECT_TRUE(st.refused);
    EXPECT_NE(st.message.find("change too much to be built in time"), std::string::npos) << st.message;
    EXPECT_NE(st.message.find("pictures per second or fewer"), std::string::npos) << st.message;
    EXPECT_EQ(CartridgeRefusal(s->app, 50).message, st.message);
    st = SaveC64Cartridge(s->app, s->file, 51);
    EXPECT_TRUE(st.refused);
    EXPECT_NE(st.message.find("between 1 and 50"), std::string::npos) << st.message;
    s->ws.settings.BlockMode = BlockKind::Block16x16;
    EXPECT_TRUE(SaveC64Cartridge(s->app, s->file, 25).refused);
    EXPECT_FALSE(std::filesystem::exists(s->file));
    s->ws.settings.BlockMode = BlockKind::Char8x8;
    EXPECT_TRUE(CartridgeRefusal(s->app, 12).ok);
}

}  // namespace
}  // namespace vz
