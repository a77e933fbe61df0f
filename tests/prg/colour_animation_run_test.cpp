// A colour clip saved in the colour looks, played in the simulated C64: one
// character set and one set of shared colours for the clip, each picture the
// VIC shows (screen, set and colour RAM together) exactly the colour look's
// picture of its frame, at the rate asked on PAL and NTSC; the assembler
// source holds what the player shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/commands/save_cartridge.h"
#include "app/commands/save_prg.h"
#include "app/look_controls.h"
#include "cartridge_boot.h"
#include "external_tools.h"
#include "file_bytes.h"
#include "input/grey_capture.h"
#include "look/colour/colour_training.h"
#include "photo_frames.h"
#include "prg_test_support.h"
#include "temp_folder.h"

namespace vz {
namespace {

constexpr int kClipFrames = 4, kPanningRows = 6;

class ColourAnimationRun : public ::testing::TestWithParam<LookPreset> {
protected:
    void SetUp() override { makeClip(3); }

    // The camera pans `pixels` a frame over one wider colour picture in the
    // top kPanningRows character rows; the rest stands still.
    void makeClip(int pixels, int rows = kPanningRows) {
        const Picture wide = test::ColourPhotoLike(kFrameWidth + pixels * kClipFrames, kFrameHeight, 7);
        for (int k = 0; k < kClipFrames; ++k) {
            Picture frame(kFrameWidth, kFrameHeight);
            for (int y = 0; y < kFrameHeight; ++y)
                for (int x = 0; x < kFrameWidth; ++x)
                    frame.setPixel(x, y, wide.pixel(x + (y < 8 * rows ? pixels * k : 0), y));
            ws->settings.SourceFrameOffset = k * kFrameSlotSize;
            for (int i = 0; i < kFrameSamples; ++i)
                ws->frame(1 + k)[i] = Sample(greyOf(frame.pixel(i % kFrameWidth, i / kFrameWidth)));
            ColourCapture(*ws, frame, 0);
        }
        ws->settings.SourceFrame = 1;
        ws->settings.SourceFrameOffset = 0;
        ws->settings.FrameCount = kClipFrames;
        ws->settings.SourceLoaded = 1;
        ASSERT_TRUE(SetLookPreset(app, GetParam()));
    }

    ColourLook mode() const { return ws->settings.look.colour; }

    // The clip as the colour look makes it from the frames' colour.
    look::colour::ColourClip expectedClip() const {
        std::vector<const std::uint8_t*> frames;
        for (int k = 0; k < kClipFrames; ++k) frames.push_back(ws->colourFrames.colourOf(1 + k, ws->frame(1 + k)));
        return look::colour::ConvertInColour(frames, mode(), ws->settings.look.palette,
                                             ws->settings.CodebookLimit + 1);
    }

    // The colour number of each pixel of frame k of the clip.
    std::vector<std::uint8_t> pictureOf(const look::colour::ColourClip& clip, int k) const {
        std::vector<std::uint8_t> out(kFrameSamples);
        for (int i = 0; i < kFrameSamples; ++i) {
            const int x = i % kFrameWidth, y = i / kFrameWidth, n = (y / 8) * 40 + x / 8;
            out[i] = std::uint8_t(look::colour::PixelColour(clip.glyphs[clip.codes[k][n]], x % 8, y % 8,
                                                            clip.colourRam[k][n], clip.registers, mode()));
        }
        return out;
    }

    std::unique_ptr<sim::C64Machine> started(const std::filesystem::path& prg) {
        auto m = std::make_unique<sim::C64Machine>();
        m->keyAfterCalls = ~0ull;
        m->load(test::ReadFileBytes(prg));
        const auto sys = prgtest::SysAddressOfBasicLine(*m);
        EXPECT_TRUE(sys.has_value());
        if (sys) {
            EXPECT_FALSE(m->sys(*sys, 0));
        }
        return m;
    }

    // Each of the first `switches` pictures the VIC showed (its screen, and
    // colour RAM complete by the next switch) is the look's picture of its
    // frame, each at the frame the rate gives it (the first comes with the start).
    void expectPlaysTheClip(const sim::C64Machine& m, std::size_t switches) const {
        const look::colour::ColourClip clip = expectedClip();
        const std::vector<int> durations =
            prgtest::DurationsAtRate(25, static_cast<int>(switches), m.timing());
        for (std::size_t k = 0; k < switches; ++k) {
            const sim::D018Write& w = m.d018Writes[k];
            const std::vector<std::uint8_t> shown =
                prgtest::RenderCharacterColours(m, w.value, w.shown, m.d018Writes[k + 1].colours);
            const std::vector<std::uint8_t> want = pictureOf(clip, int(k % kClipFrames));
            int differences = 0;
            for (int i = 0; i < kFrameSamples; ++i) differences += shown[i] != want[i];
            EXPECT_EQ(differences, 0) << "switch " << k;
            if (k >= 2) {
                EXPECT_EQ(w.frame - m.d018Writes[k - 1].frame, static_cast<std::uint64_t>(durations[k - 1]))
                    << "switch " << k;
            }
        }
    }

    std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
    NullDisplay display;
    Application app{*ws, display};
    test::TempFolder dir;
};

TEST_P(ColourAnimationRun, EveryPictureIsTheColourLooksPictureOfItsFrame) {
    const Status saved = SaveC64Animation(app, dir / "anim.prg", 25);
    ASSERT_TRUE(saved.ok) << saved.message;
    const look::colour::ColourClip clip = expectedClip();
    auto m = started(dir / "anim.prg");
    // Two loops, one picture every two PAL frames.
    const std::size_t switches = 2 * kClipFrames + 1;
    while (m->d018Writes.size() < switches + 1) ASSERT_FALSE(m->run(100'000));
    EXPECT_EQ(m->peek(0xD021) & 15, clip.registers.d021);
    if (mode() == ColourLook::Multicolour) {
        EXPECT_EQ(m->peek(0xD022) & 15, clip.registers.d022);
        EXPECT_EQ(m->peek(0xD023) & 15, clip.registers.d023);
    }
    expectPlaysTheClip(*m, switches);
}

// Twice the pan's speed over more rows (as many as a .prg still writes the
// colours of ahead of the beam): nearly every cell of them changes its
// character and its colours each picture; played from the banks at 25 fps on
// either machine as from a .prg, never torn.
TEST_P(ColourAnimationRun, PlaysAFastPanAtItsRateFromTheCartridge) {
    makeClip(6, mode() == ColourLook::Multicolour ? 16 : 15);
    ASSERT_TRUE(SetLookPreset(app, GetParam()));
    const Status saved = SaveC64Cartridge(app, dir / "clip.crt", 25);
    ASSERT_TRUE(saved.ok) << saved.message;
    EXPECT_TRUE(SaveC64Animation(app, dir / "anim.prg", 25).ok);
    for (const sim::VideoTiming& timing : {sim::kPal, sim::kNtsc}) {
        SCOPED_TRACE(timing.linesPerFrame);
        prgtest::BootedCartridge b = prgtest::BootCartridge(test::ReadFileBytes(dir / "clip.crt"), timing);
        const std::size_t switches = 3 * kClipFrames + 1;
        while (b.machine->d018Writes.size() < switches + 1) ASSERT_FALSE(b.machine->run(100'000));
        expectPlaysTheClip(*b.machine, switches);
        EXPECT_TRUE(prgtest::WritesOnDisplayedLines(*b.machine, 0).empty());
        // A picture takes more than a frame to build: the interrupt between
        // came while a record was unpacked, through the KERNAL's entry.
        EXPECT_GT(b.machine->kernalInterrupts, 0u);
    }
}

TEST_P(ColourAnimationRun, KeepsTheRateOnPalAndNtscAndGoesOnTheDisk) {
    // The default standards: the player's checks answer for both machines.
    const Status fast = SaveC64Animation(app, dir / "anim.prg", 50);
    EXPECT_TRUE(fast.ok) << fast.message;
    const Status disk = SaveC64DiskImage(app, dir / "clip.d64", 25);
    EXPECT_TRUE(disk.ok) << disk.message;
    EXPECT_TRUE(std::filesystem::exists(dir / "clip.d64"));
}

TEST_P(ColourAnimationRun, TheAssemblerSourceHoldsWhatThePlayerShows) {
    if (!prgtest::ToolAvailable("acme")) GTEST_SKIP() << "acme is not installed (Debian package acme)";
    ASSERT_TRUE(SaveC64AssemblerSource(app, dir / "data.a", c64::AsmSyntax::Acme).ok);
    ASSERT_TRUE(SaveC64Animation(app, dir / "anim.prg", 25).ok);
    std::ofstream(dir / "main.a") << "* = $4000\n!source \"data.a\"\n";
    ASSERT_TRUE(prgtest::RunTool(dir.path(), "acme -f plain -o out.bin -l syms.txt main.a"))
        << prgtest::ToolOutput(dir.path());
    const std::vector<std::uint8_t> out = test::ReadFileBytes(dir / "out.bin");
    const std::map<std::string, int> at = prgtest::AcmeSymbols(dir / "syms.txt");
    const auto bytesAt = [&](const std::string& label, std::size_t n, std::uint8_t mask = 0xFF) {
        const auto found = at.find(label);
        EXPECT_NE(found, at.end()) << label;
        std::vector<std::uint8_t> v;
        if (found == at.end() || found->second - 0x4000 + n > out.size()) return v;
        for (std::size_t i = 0; i < n; ++i) v.push_back(out[found->second - 0x4000 + i] & mask);
        return v;
    };
    auto m = started(dir / "anim.prg");
    while (m->d018Writes.size() < kClipFrames + 1) ASSERT_FALSE(m->run(100'000));
    // The clip's registers: the frames' own where they differ from the picture's.
    const std::string registers = at.contains("vz_frames_d021") ? "vz_frames_d02" : "vz_d02";
    const int named = mode() == ColourLook::Multicolour ? 3 : 1;
    for (int r = 1; r <= named; ++r)
        EXPECT_EQ(at.at(registers + std::to_string(r)), m->peek(static_cast<std::uint16_t>(0xD020 + r)) & 15)
            << registers << r;
    const int bank = (3 - (m->peek(0xDD00) & 3)) * 0x4000;
    std::vector<std::uint8_t> charset(2048);
    for (int i = 0; i < 2048; ++i)
        charset[i] = m->peek(static_cast<std::uint16_t>(bank + ((m->d018Writes[0].value >> 1) & 7) * 0x800 + i));
    EXPECT_EQ(bytesAt(at.contains("vz_frames_charset") ? "vz_frames_charset" : "vz_charset", 2048), charset);
    for (int k = 0; k < kClipFrames; ++k) {
        const std::string n = std::to_string(k);
        const sim::D018Write& w = m->d018Writes[k];
        EXPECT_EQ(bytesAt("vz_frame_" + n, 1000), std::vector<std::uint8_t>(w.shown.begin(), w.shown.end())) << k;
        const auto& colours = m->d018Writes[k + 1].colours;
        EXPECT_EQ(bytesAt("vz_frame_colours_" + n, 1000, 15), std::vector<std::uint8_t>(colours.begin(), colours.end()))
            << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, ColourAnimationRun, ::testing::Values(LookPreset::Colour, LookPreset::ColourHires),
                         [](const auto& info) { return info.param == LookPreset::Colour ? "Colour" : "ColourHires"; });

}  // namespace
}  // namespace vz
