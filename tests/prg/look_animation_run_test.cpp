// A short clip processed and saved in a look whose cells choose their colours,
// played in the simulated C64: every picture the VIC shows (screen, character
// set and colour RAM together) is the tool's C64 view of that frame, pixel for
// pixel; and the viewer of the same workspace shows the window's C64 view.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/commands/process.h"
#include "app/commands/save_prg.h"
#include "app/look_controls.h"
#include "c64/look/look_conversion.h"
#include "prg_test_support.h"
#include "temp_folder.h"
#include "training/c64_training.h"

namespace vz {
namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct LookClipCase {
    const char* name;
    LookSettings look;
    int hires, twoColours, frames;
};

LookSettings greyTrainedColours() {
    LookSettings l;
    l.dither = DitherKind::FloydSteinberg;
    l.cellColours = CellColours::BlackWhite;
    return l;
}

class LookAnimationRun : public ::testing::TestWithParam<LookClipCase> {
protected:
    void SetUp() override {
        const LookClipCase c = GetParam();
        prgtest::FillCodebook(ws, 5);
        prgtest::FillFrames(ws, 1, c.frames, 9);
        ws.settings.SourceFrame = 1;
        ws.settings.SourceFrameOffset = 0;
        ws.settings.FrameCount = c.frames;
        ws.settings.SourceLoaded = 1;
        ws.settings.HiresMode = c.hires;
        ws.settings.TwoColours = c.twoColours;
        ws.settings.IterationCount = 2;
        ASSERT_TRUE(SetLook(app, c.look).ok);
        ASSERT_TRUE(Process(app).ok);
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
                views.push_back(ws.C64Image);
            }
            ws.settings = saved;
            app.views.RefreshFromSource();
            return views;
        }
        const look::CharacterModel model = look::ModelFor(saved);
        std::vector<look::GreyFrame> frames, reduced;
        for (int k = 0; k < saved.trainingFrameCount(); ++k) {
            const Sample* f = ws.trainingFrame(k);
            std::vector<Sample> r(kFrameSamples);
            look::ReducePicture(f, r.data(), kFrameWidth, kFrameHeight, saved, &ws.Dither4x4[0][0], 4);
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
    m->load(readFile(dir / "anim.prg"));
    const auto sys = prgtest::SysAddressOfBasicLine(*m);
    ASSERT_TRUE(sys.has_value());
    ASSERT_FALSE(m->sys(*sys, 0));
    // Two loops; each picture's colour RAM is complete by the next switch.
    const std::size_t switches = 2 * frames + 1;
    while (m->d018Writes.size() < switches + 1) ASSERT_FALSE(m->run(100'000));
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
    m->load(readFile(dir / "view.prg"));
    const auto sys = prgtest::SysAddressOfBasicLine(*m);
    ASSERT_TRUE(sys.has_value());
    ASSERT_FALSE(m->sys(*sys, 0));
    ASSERT_TRUE(m->runUntilGetinCalls(10, 1'000'000));
    EXPECT_EQ(differingPixels(prgtest::RenderCharacterScreen(*m), ws.C64Image), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, LookAnimationRun,
    ::testing::Values(LookClipCase{"Best", lookOfPreset(LookPreset::Best), 0, 0, 4},
                      LookClipCase{"BestHiresTwoColours", lookOfPreset(LookPreset::Best), 1, 1, 3},
                      LookClipCase{"GreyTrainedColours", greyTrainedColours(), 0, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vz
