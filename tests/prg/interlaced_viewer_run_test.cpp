// The interlaced look run in the simulated C64: the viewer shows its two
// pictures in turn, one each frame, switched in the border; each is exactly
// what the saved set, screen and colour RAM hold, and the eye's mean of the
// two is the window's C64 view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/commands/save_c64.h"
#include "app/commands/save_colours.h"
#include "app/commands/save_prg.h"
#include "app/look_controls.h"
#include "c64_screen_parts.h"
#include "file_bytes.h"
#include "look/dither/light.h"
#include "prg_test_support.h"
#include "temp_folder.h"

namespace vz {
namespace {

using Picture = std::vector<std::uint8_t>;

// A multicolour screen decoded from the bytes a loader would read.
Picture decode(std::span<const std::uint8_t> charset, std::span<const std::uint8_t> screen,
               std::span<const std::uint8_t> colours, const BitPairGreys& greys) {
    Picture out(kFrameSamples);
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            const int cell = (y / 8) * 40 + x / 8;
            const int bits = charset[8 * screen[cell] + y % 8] >> (6 - 2 * ((x % 8) / 2)) & 3;
            out[y * kFrameWidth + x] = static_cast<std::uint8_t>(
                bits == 3 ? prgtest::GreyOfColour(colours[cell] & 7) : greys[std::size_t(bits)]);
        }
    return out;
}

struct Interlaced {
    std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
    NullDisplay display;
    Application app{*ws, display};
    test::TempFolder dir;

    Interlaced() {
        prgtest::FillCodebook(*ws, 3);
        prgtest::FillFrames(*ws, 1, 1, 4);
        ws->settings.SourceLoaded = 1;
        SetLookPreset(app, LookPreset::BestInterlaced);
        app.views.ShowCodebook8x8();
        app.views.RefreshFromSource();
    }
    std::vector<std::uint8_t> saved(Status (*save)(Application&, const std::filesystem::path&), const char* name) {
        EXPECT_TRUE(save(app, dir / name).ok) << name;
        return test::ReadFileBytes(dir / name);
    }
};

TEST(InterlacedViewerRun, ShowsBothPicturesInTurnEveryFrameAndTheirMeanIsTheView) {
    Interlaced w;
    const std::vector<std::uint8_t> sets = w.saved(SaveC64Codebook, "c.vqcodebook"),
                                    screens = w.saved(SaveC64VQFrame, "f.vqframe"),
                                    colours = w.saved(SaveC64Colours, "c.vqcolours"),
                                    prg = w.saved(SaveC64Program, "view.prg");
    // The second set and screen follow the first in the same file.
    ASSERT_EQ(sets.size(), 4096u);
    ASSERT_EQ(screens.size(), 2000u);
    ASSERT_EQ(colours.size(), 1000u);
    const C64Screen& shown = C64ScreenOf(*w.ws);
    ASSERT_TRUE(shown.alternate.has_value());
    const std::span<const std::uint8_t> setBytes(sets), screenBytes(screens);
    const Picture pictures[2] = {decode(setBytes.first(2048), screenBytes.first(1000), colours, shown.greys),
                                 decode(setBytes.subspan(2048), screenBytes.subspan(1000), colours, shown.greys)};
    EXPECT_NE(pictures[0], pictures[1]);

    const std::vector<Sample> view = C64ViewOf(*w.ws);
    int off = 0;
    for (int i = 0; i < kFrameSamples; ++i) {
        const double light = (dither::LightOf(pictures[0][i]) + dither::LightOf(pictures[1][i])) / 2;
        off += view[i] != std::lround(dither::GreyOfLight(light));
    }
    EXPECT_EQ(off, 0);

    sim::C64Machine m;
    ASSERT_EQ(m.load(prg), 0x0801);
    const auto sys = prgtest::SysAddressOfBasicLine(m);
    ASSERT_TRUE(sys.has_value());
    m.cpu.s = 0xF6;
    ASSERT_FALSE(m.sys(*sys, 0));
    while (m.d018Writes.size() < 12) ASSERT_FALSE(m.run(50'000));
    prgtest::Screen colourRam;
    for (int n = 0; n < 1000; ++n) colourRam[n] = m.peek(static_cast<std::uint16_t>(0xD800 + n)) & 15;
    for (int n = 0; n < 1000; ++n) ASSERT_EQ(colourRam[n], colours[n] & 15) << n;
    EXPECT_EQ(m.d018Writes[0].value, 0xA8);  // set-up: the first picture
    for (std::size_t k = 1; k < m.d018Writes.size(); ++k) {
        const sim::D018Write& sw = m.d018Writes[k];
        EXPECT_EQ(sw.value, k % 2 ? 0xEC : 0xA8) << k;
        EXPECT_TRUE(sw.rasterLine >= 251 || sw.rasterLine <= 50) << k << " at line " << sw.rasterLine;
        if (k >= 2) {
            EXPECT_EQ(sw.frame - m.d018Writes[k - 1].frame, 1u) << k;
        }
        const Picture seen = prgtest::RenderCharacterScreen(m, sw.value, sw.shown, colourRam);
        EXPECT_EQ(seen, pictures[k % 2]) << "switch " << k;
    }

    m.holdSpace(100'000);
    ASSERT_TRUE(m.run(2'000'000));  // a key: back to BASIC
    EXPECT_EQ(m.cpu.s, 0xF6);
    EXPECT_EQ(m.peek(0xD018), 0x15);
}

TEST(InterlacedViewerRun, AssemblerSourceAndDiskCarryTheSecondPicture) {
    Interlaced w;
    ASSERT_TRUE(SaveC64AssemblerSource(w.app, w.dir / "p.asm", c64::AsmSyntax::Acme).ok);
    const std::vector<std::uint8_t> text = test::ReadFileBytes(w.dir / "p.asm");
    const std::string source(text.begin(), text.end());
    EXPECT_NE(source.find("vz_alternate_charset"), std::string::npos);
    EXPECT_NE(source.find("vz_alternate_screen"), std::string::npos);
    const std::vector<std::uint8_t> prg = w.saved(SaveC64Program, "view.prg");
    ASSERT_TRUE(SaveC64DiskImage(w.app, w.dir / "d.d64", 25).ok);
    const std::vector<std::uint8_t> disk = test::ReadFileBytes(w.dir / "d.d64");
    // The viewer on the disk holds the second set: the first whole 254-byte
    // sector payload of the file that lies in it is on the disk.
    const std::size_t setStart = 2 + (0x3000 - 0x0801), payload = (setStart + 253) / 254 * 254;
    ASSERT_GE(prg.size(), payload + 254);
    const std::span<const std::uint8_t> secondSet(prg.data() + payload, 254);
    EXPECT_NE(std::search(disk.begin(), disk.end(), secondSet.begin(), secondSet.end()), disk.end());
}

// Every other look keeps its one set and screen.
TEST(InterlacedViewerRun, OtherLooksSaveOneSetAndScreen) {
    Interlaced w;
    SetLookPreset(w.app, LookPreset::Best);
    EXPECT_EQ(w.saved(SaveC64Codebook, "c.vqcodebook").size(), 2048u);
    EXPECT_EQ(w.saved(SaveC64VQFrame, "f.vqframe").size(), 1000u);
    EXPECT_FALSE(C64ScreenOf(*w.ws).alternate.has_value());
}

}  // namespace
}  // namespace vz
