// A short clip processed and saved in a look whose cells choose their colours,
// played in the simulated C64: every picture the VIC shows (screen, character
// set and colour RAM together) is the tool's C64 view of that frame, pixel for
// pixel; the viewer of the same workspace shows the window's C64 view; and the
// assembler source, assembled by ACME, holds the bytes both programs show.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/commands/process.h"
#include "app/commands/save_prg.h"
#include "app/look_controls.h"
#include "look/look_conversion.h"
#include "look/shared_greys.h"
#include "external_tools.h"
#include "prg_test_support.h"
#include "temp_folder.h"
#include "look/c64_training.h"
#include "c64_screen_parts.h"
#include "file_bytes.h"

namespace vz {
namespace {

struct LookClipCase {
    const char* name;
    LookSettings look;
    int hires, twoColours, frames;
    // Frames from 1 on lifted into the light half, frame 0 (the picture the
    // viewer shows) pressed into the dark half: the clip and the picture may
    // then choose different greys.
    bool darkPictureLightClip = false;
};

void PrintTo(const LookClipCase& c, std::ostream* os) { *os << c.name; }

LookSettings greyTrainedColours() {
    LookSettings l;
    l.dither = DitherKind::FloydSteinberg;
    l.cellColours = CellColours::BlackWhite;
    return l;
}

// A case's workspace and run state once processed. Processing is most of each
// test's time; where a case's tests run in one process (the sanitizer run),
// the later ones start from a copy.
struct ProcessedCase {
    std::unique_ptr<const Workspace> ws;
    std::uint64_t randomSeed;
};

std::map<std::string, ProcessedCase>& processedCases() {
    static std::map<std::string, ProcessedCase> cases;
    return cases;
}

class LookAnimationRun : public ::testing::TestWithParam<LookClipCase> {
protected:
    void SetUp() override {
        const LookClipCase c = GetParam();
        if (const auto done = processedCases().find(c.name); done != processedCases().end()) {
            ws = *done->second.ws;
            app.randomSeed = done->second.randomSeed;
            return;
        }
        prgtest::FillCodebook(ws, 5);
        prgtest::FillFrames(ws, 1, c.frames, 9);
        if (c.darkPictureLightClip)
            for (int f = 0; f < c.frames; ++f)
                for (Sample* p = ws.frame(1 + f); p != ws.frame(1 + f) + kFrameSamples; ++p)
                    *p = static_cast<Sample>(f == 0 ? *p / 2 : 128 + *p / 2);
        ws.settings.SourceFrame = 1;
        ws.settings.SourceFrameOffset = 0;
        ws.settings.FrameCount = c.frames;
        ws.settings.SourceLoaded = 1;
        ws.settings.HiresMode = c.hires;
        ws.settings.TwoColours = c.twoColours;
        ws.settings.IterationCount = 2;
        ASSERT_TRUE(SetLook(app, c.look).ok);
        ASSERT_TRUE(Process(app).ok);
        processedCases()[c.name] = {std::make_unique<const Workspace>(ws), app.randomSeed};
    }

    // The C64 view of every training frame. Characters trained in greys: the
    // window's own view with that frame selected. Trained in C64 greys: one
    // character set serves the whole clip, trained over all its frames, and
    // each frame's cells and colours are matched against it.
    std::vector<std::vector<Sample>> expectedViews() {
        const Settings saved = ws.settings;
        std::vector<std::vector<Sample>> views;
        if (saved.look.trainIn == TrainIn::Grey) {
            for (int k = 0; k < saved.trainingFrameCount(); ++k) {
                ws.settings.SourceFrame = saved.SourceFrame + k;
                ws.settings.SourceFrameOffset = (ws.settings.SourceFrame - 1) * kFrameSlotSize;
                app.views.RefreshFromSource();
                views.push_back(C64ViewOf(ws));
            }
            ws.settings = saved;
            app.views.RefreshFromSource();
            return views;
        }
        const BitPairGreys greys = clipGreys();
        const look::CharacterModel model = look::ModelFor(saved, greys);
        std::vector<look::GreyFrame> frames, reduced;
        for (int k = 0; k < saved.trainingFrameCount(); ++k) {
            const Sample* f = ws.trainingFrame(k);
            const std::vector<Sample> r = look::ReduceForTraining(f, saved, greys, &ws.Dither4x4[0][0]);
            frames.emplace_back(f, f + kFrameSamples);
            reduced.emplace_back(r.begin(), r.end());
        }
        const auto chars = look::TrainC64Characters(frames, reduced, model, saved.CodebookLimit + 1);
        for (std::size_t k = 0; k < frames.size(); ++k) {
            const look::GreyFrame shown =
                look::RenderC64Screen(chars, look::MatchC64Cells(frames[k], reduced[k], chars, model), model);
            views.emplace_back(shown.begin(), shown.end());
        }
        return views;
    }

    // The greys the player shows the clip in: where the look chooses them, one
    // choice over all frames of these short clips; else the classic four.
    BitPairGreys clipGreys() const {
        if (!look::ChoosesGreys(ws.settings)) return kClassicGreys;
        std::vector<const Sample*> frames;
        for (int k = 0; k < ws.settings.trainingFrameCount(); ++k) frames.push_back(ws.trainingFrame(k));
        return look::ChooseGreys(frames, ws.settings);
    }

    Workspace ws;
    NullDisplay display;
    Application app{ws, display};
    test::TempFolder dir;
};

int differingPixels(const std::vector<std::uint8_t>& shown, const std::vector<Sample>& view) {
    int n = 0;
    for (int i = 0; i < kFrameSamples; ++i) n += shown[i] != view[i];
    return n;
}

TEST_P(LookAnimationRun, EveryPictureIsTheC64ViewOfItsFrame) {
    const int frames = GetParam().frames;
    ASSERT_TRUE(SaveC64Animation(app, dir / "anim.prg", 25).ok);
    const std::vector<std::vector<Sample>> views = expectedViews();
    ASSERT_EQ(static_cast<int>(views.size()), frames);

    auto m = std::make_unique<sim::C64Machine>();
    m->keyAfterCalls = ~0ull;
    m->load(test::ReadFileBytes(dir / "anim.prg"));
    const auto sys = prgtest::SysAddressOfBasicLine(*m);
    ASSERT_TRUE(sys.has_value());
    ASSERT_FALSE(m->sys(*sys, 0));
    // Two loops; each picture's colour RAM is complete by the next switch.
    const std::size_t switches = 2 * frames + 1;
    while (m->d018Writes.size() < switches + 1) ASSERT_FALSE(m->run(100'000));
    if (look::ChoosesGreys(ws.settings)) {
        // Only a clip in other greys than the classic four tells them apart.
        const BitPairGreys greys = clipGreys();
        ASSERT_NE(greys, kClassicGreys);
        EXPECT_EQ(m->peek(0xD021) & 15, look::ColourOfGrey(greys[0]));
        EXPECT_EQ(m->peek(0xD022) & 15, look::ColourOfGrey(greys[1]));
        EXPECT_EQ(m->peek(0xD023) & 15, look::ColourOfGrey(greys[2]));
    }
    for (std::size_t k = 0; k < switches; ++k) {
        const sim::D018Write& w = m->d018Writes[k];
        const auto shown = prgtest::RenderCharacterScreen(*m, w.value, w.shown, m->d018Writes[k + 1].colours);
        EXPECT_EQ(differingPixels(shown, views[k % frames]), 0) << "switch " << k;
    }
}

TEST_P(LookAnimationRun, TheViewerShowsTheWindowsC64View) {
    ASSERT_TRUE(SaveC64Program(app, dir / "view.prg").ok);
    auto m = std::make_unique<sim::C64Machine>();
    m->keyAfterCalls = 50;
    m->load(test::ReadFileBytes(dir / "view.prg"));
    const auto sys = prgtest::SysAddressOfBasicLine(*m);
    ASSERT_TRUE(sys.has_value());
    ASSERT_FALSE(m->sys(*sys, 0));
    ASSERT_TRUE(m->runUntilGetinCalls(10, 1'000'000));
    EXPECT_EQ(differingPixels(prgtest::RenderCharacterScreen(*m), C64ViewOf(ws)), 0);
}

TEST_P(LookAnimationRun, TheAssemblerSourceHoldsWhatTheProgramsShow) {
    if (!prgtest::ToolAvailable("acme")) GTEST_SKIP() << "acme is not installed (Debian package acme)";
    const int frames = GetParam().frames;
    ASSERT_TRUE(SaveC64AssemblerSource(app, dir / "data.a", c64::AsmSyntax::Acme).ok);
    ASSERT_TRUE(SaveC64Program(app, dir / "view.prg").ok);
    ASSERT_TRUE(SaveC64Animation(app, dir / "anim.prg", 25).ok);
    std::ofstream(dir / "main.a") << "* = $4000\n!source \"data.a\"\n";
    ASSERT_TRUE(prgtest::RunTool(dir.path(), "acme -f plain -o out.bin -l syms.txt main.a"))
        << prgtest::ToolOutput(dir.path());
    const std::vector<std::uint8_t> out = test::ReadFileBytes(dir / "out.bin");
    const std::map<std::string, int> at = prgtest::AcmeSymbols(dir / "syms.txt");
    const auto bytesAt = [&](const std::string& label, std::size_t n) {
        const auto found = at.find(label);
        EXPECT_NE(found, at.end()) << label;
        if (found == at.end() || found->second - 0x4000 + n > out.size()) return std::vector<std::uint8_t>{};
        const auto from = out.begin() + (found->second - 0x4000);
        return std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(n));
    };
    // Colour RAM holds four bits a byte.
    const auto lowNybbles = [](std::vector<std::uint8_t> v) {
        for (auto& b : v) b &= 15;
        return v;
    };
    const auto memoryAt = [](const sim::C64Machine& m, int address, std::size_t n) {
        std::vector<std::uint8_t> v(n);
        for (std::size_t i = 0; i < n; ++i) v[i] = m.peek(static_cast<std::uint16_t>(address + i));
        return v;
    };

    // The viewer: character set and screen where $D018 points, colour RAM.
    auto viewer = std::make_unique<sim::C64Machine>();
    viewer->keyAfterCalls = 50;
    viewer->load(test::ReadFileBytes(dir / "view.prg"));
    ASSERT_FALSE(viewer->sys(*prgtest::SysAddressOfBasicLine(*viewer), 0));
    ASSERT_TRUE(viewer->runUntilGetinCalls(10, 1'000'000));
    const int bank = (3 - (viewer->peek(0xDD00) & 3)) * 0x4000;
    const int d018 = viewer->peek(0xD018);
    EXPECT_EQ(bytesAt("vz_charset", 2048), memoryAt(*viewer, bank + ((d018 >> 1) & 7) * 0x800, 2048));
    EXPECT_EQ(bytesAt("vz_screen", 1000), memoryAt(*viewer, bank + (d018 >> 4) * 0x400, 1000));
    EXPECT_EQ(lowNybbles(bytesAt("vz_colours", 1000)), memoryAt(*viewer, 0xD800, 1000));
    for (const auto& [name, address] : {std::pair{"vz_d016", 0xD016}, std::pair{"vz_d021", 0xD021},
                                        std::pair{"vz_d022", 0xD022}, std::pair{"vz_d023", 0xD023}}) {
        const int mask = address == 0xD016 ? 0xFF : 15;
        EXPECT_EQ(at.at(name), viewer->peek(static_cast<std::uint16_t>(address)) & mask) << name;
    }

    // The player: each picture's screen and colour RAM, and its characters.
    auto player = std::make_unique<sim::C64Machine>();
    player->keyAfterCalls = ~0ull;
    player->load(test::ReadFileBytes(dir / "anim.prg"));
    ASSERT_FALSE(player->sys(*prgtest::SysAddressOfBasicLine(*player), 0));
    while (player->d018Writes.size() < static_cast<std::size_t>(frames) + 1) ASSERT_FALSE(player->run(100'000));
    const bool ownColours = at.contains("vz_frame_colours_0");
    EXPECT_EQ(ownColours, look::ChoosesCellColours(ws.settings));
    // The frames' registers: their own when the clip's greys are not the screen's.
    const bool ownRegisters = at.contains("vz_frames_d021");
    EXPECT_EQ(ownRegisters, look::ChoosesGreys(ws.settings) && clipGreys() != C64ScreenOf(ws).greys);
    if (GetParam().darkPictureLightClip) {
        EXPECT_TRUE(ownRegisters);
    }
    EXPECT_EQ(ownRegisters, at.contains("vz_frames_colour_ram"));
    EXPECT_FALSE(ownRegisters && ownColours);
    const std::string registers = ownRegisters ? "vz_frames_d02" : "vz_d02";
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(at.at(registers + std::to_string(r)), player->peek(static_cast<std::uint16_t>(0xD020 + r)) & 15)
            << registers << r;
    const std::vector<std::uint8_t> sharedFill =
        ownRegisters ? std::vector<std::uint8_t>(1000, static_cast<std::uint8_t>(at.at("vz_frames_colour_ram") & 15))
                     : lowNybbles(bytesAt("vz_colours", 1000));
    for (int k = 0; k < frames; ++k) {
        const sim::D018Write& w = player->d018Writes[k];
        const std::string n = std::to_string(k);
        EXPECT_EQ(bytesAt("vz_frame_" + n, 1000), std::vector<std::uint8_t>(w.shown.begin(), w.shown.end())) << k;
        const auto& colours = player->d018Writes[k + 1].colours;
        EXPECT_EQ(ownColours ? lowNybbles(bytesAt("vz_frame_colours_" + n, 1000)) : sharedFill,
                  std::vector<std::uint8_t>(colours.begin(), colours.end()))
            << k;
    }
    const int playerBank = (3 - (player->peek(0xDD00) & 3)) * 0x4000;
    const int playerCharset = playerBank + ((player->d018Writes[0].value >> 1) & 7) * 0x800;
    EXPECT_EQ(bytesAt(at.contains("vz_frames_charset") ? "vz_frames_charset" : "vz_charset", 2048),
              memoryAt(*player, playerCharset, 2048));
}

INSTANTIATE_TEST_SUITE_P(
    Looks, LookAnimationRun,
    ::testing::Values(LookClipCase{"Best", lookOfPreset(LookPreset::Best), 0, 0, 4},
                      LookClipCase{"BestHiresTwoColours", lookOfPreset(LookPreset::Best), 1, 1, 3},
                      LookClipCase{"BestGreys", lookOfPreset(LookPreset::BestGreys), 0, 0, 3},
                      LookClipCase{"BestGreysClipOtherThanPicture", lookOfPreset(LookPreset::BestGreys), 0, 0, 3,
                                   true},
                      LookClipCase{"GreyTrainedColours", greyTrainedColours(), 0, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vz
