// A project saved and opened in a fresh application holds the same work:
// every buffer, every setting, and every export written from it, in each look.
#include <gtest/gtest.h>

#include <cstdlib>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/c64_screen.h"
#include "app/commands/process.h"
#include "app/commands/save_c64.h"
#include "app/commands/save_cartridge.h"
#include "app/commands/save_colours.h"
#include "app/commands/save_pictures.h"
#include "app/commands/save_prg.h"
#include "app/controls.h"
#include "app/look_controls.h"
#include "app/project/open_project.h"
#include "app/project/save_project.h"
#include "app_fixture.h"
#include "file_bytes.h"
#include "input/grey_capture.h"
#include "photo_frames.h"
#include "temp_folder.h"

namespace vz {
namespace {

using Export = std::function<Status(Application&, const std::filesystem::path&)>;

// The name does double duty: it ends the file name in the temporary folder and labels a failed
// comparison in the test output.
struct NamedExport {
    const char* name;
    Export write;
};

// The list is built on the first call and shared after that. The lambdas bind the extra argument
// of some commands, 25 or the Acme syntax, so that each entry fits the two-argument Export. A new
// export is covered by the round trip once it has a row here.
const std::vector<NamedExport>& exports() {
    static const std::vector<NamedExport> list{
        {"dest.bmp", SaveConvertedBitmap},
        {"codebook8x8.bmp", SaveCodebook8x8},
        {"codebook16x16.bmp", SaveCodebook16x16},
        {"c64.bmp", SaveC64BitmapPreview},
        {"frame.vqcodebook", SaveC64Codebook},
        {"frame.vqframe", SaveC64VQFrame},
        {"frame.vqcolours", SaveC64Colours},
        {"viewer.prg", SaveC64Program},
        {"player.prg", [](Application& a, const std::filesystem::path& f) { return SaveC64Animation(a, f, 25); }},
        {"disk.d64", [](Application& a, const std::filesystem::path& f) { return SaveC64DiskImage(a, f, 25); }},
        {"cartridge.crt", [](Application& a, const std::filesystem::path& f) { return SaveC64Cartridge(a, f, 25); }},
        {"source.asm",
         [](Application& a, const std::filesystem::path& f) { return SaveC64AssemblerSource(a, f, c64::AsmSyntax::Acme); }},
    };
    return list;
}

class ProjectRoundTrip : public testing::AppFixture, public ::testing::WithParamInterface<LookPreset> {};

TEST_P(ProjectRoundTrip, GivesTheSameBuffersAndExports) {
    // Every look goes through the same container; under the sanitizers
    // (VZ_SANITIZED) one grey and one colour look carry it, the slower
    // trained looks run in the plain build.
    const LookPreset preset = GetParam();
    // Only the presence of the variable counts, not its value, so setting it to 0 skips the other
    // looks as well.
    if (std::getenv("VZ_SANITIZED") && preset != LookPreset::Classic && preset != LookPreset::Colour)
        GTEST_SKIP() << "this look's row runs in the plain build";
    test::TempFolder folder;
    // Frames 1 to 3 in colour, as a picture load keeps them.
    for (int f = 1; f <= 3; ++f) {
        // The frame number is passed on to the picture generator, and the same picture then feeds
        // both the grey frame and the colour store, so the two describe one image.
        const Picture colour = test::ColourPhotoLike(kFrameWidth, kFrameHeight, std::uint32_t(f));
        // The grey samples are written directly into the frame, without going through an open
        // command, so this setup adds no undo step.
        for (int i = 0; i < kFrameSamples; ++i) ws.frame(f)[i] = Sample(greyOf(colour.pixels()[std::size_t(i)]));
        ColourCapture(ws, colour, (f - 1) * kFrameSlotSize);
    }
    SetAmountOfFrames(app, 3);
    SetIterationLoop(app, 2);
    // The look and the iteration count are set before Process, because the buffers compared below
    // have to be the ones trained under this look.
    ASSERT_TRUE(SetLookPreset(app, GetParam()));
    ASSERT_TRUE(Process(app));
    ws.selectionOf(BlockKind::Block16x16) = {17, {6, 4}};
    // The seed is larger than 32 bits can hold, so a file that stored only the low half would fail
    // the comparison below.
    app.randomSeed = 12345678901234ull;
    app.lastPicture = "/somewhere/picture.png";
    app.exports.record(ExportKind::C64Program, "/out/viewer.prg");
    app.exports.binLoadAddress = 0x2000;
    (void)C64ScreenOf(ws);

    const auto file = folder.path() / "work.vezozu";
    ASSERT_TRUE(SaveProject(app, file));
    // Saving also tells the history that the current state is on disk, so nothing counts as
    // modified any more.
    EXPECT_FALSE(app.history.modified());

    // The second application has its own Workspace and display, so whatever matches below can only
    // have come through the file.
    Workspace ws2;
    NullDisplay display2;
    Application app2(ws2, display2);
    app2.showFirstDisplay();
    const Status opened = OpenProject(app2, file);
    ASSERT_TRUE(opened) << opened.message;

    EXPECT_TRUE(ws2.FrameStore == ws.FrameStore);
    EXPECT_TRUE(ws2.colourFrames == ws.colourFrames);
    EXPECT_TRUE(ws2.document() == ws.document());
    EXPECT_TRUE(ws2.c64.inputs == ws.c64.inputs);
    EXPECT_TRUE(ws2.marks() == ws.marks());
    EXPECT_EQ(ws2.settings.look, ws.settings.look);
    EXPECT_EQ(ws2.settings.trainingFrameCount(), ws.settings.trainingFrameCount());
    EXPECT_EQ(ws2.settings.SourceFrameOffset, ws.settings.SourceFrameOffset);
    // Compares the raw bytes that lie in front of look, padding included. A member added before
    // look is covered without a new line here; one placed after it needs its own comparison, as
    // look has above.
    EXPECT_EQ(std::memcmp(&ws2.settings, &ws.settings, offsetof(Settings, look)), 0);
    EXPECT_EQ(app2.randomSeed, app.randomSeed);
    EXPECT_EQ(app2.lastPicture, app.lastPicture);
    EXPECT_EQ(app2.lastVideo, app.lastVideo);
    EXPECT_EQ(app2.codebook8x8Loaded, app.codebook8x8Loaded);
    EXPECT_TRUE(app2.exports == app.exports);
    EXPECT_TRUE(C64ScreenOf(ws2) == C64ScreenOf(ws));

    // The same project twice gives the same bytes.
    const auto again = folder.path() / "again.vezozu";
    // This save comes from the reopened application and goes to another file name. Equal bytes
    // therefore also mean that the file holds neither its own name nor anything that changes from
    // one save to the next.
    ASSERT_TRUE(SaveProject(app2, again));
    EXPECT_EQ(test::ReadFileBytes(again), test::ReadFileBytes(file));

    for (const NamedExport& e : exports()) {
        const auto a = folder.path() / (std::string("a-") + e.name), b = folder.path() / (std::string("b-") + e.name);
        // Both applications write before anything is compared, each to its own file, so neither
        // output can replace the other.
        const Status sa = e.write(app, a), sb = e.write(app2, b);
        // An export may refuse a look, as long as both applications refuse it with the same
        // message. The file contents are compared only after a success. A message that quoted its
        // path would differ here, because the paths start with a- and b-.
        EXPECT_EQ(sa.ok, sb.ok) << e.name;
        EXPECT_EQ(sa.message, sb.message) << e.name;
        if (sa.ok) {
            EXPECT_EQ(test::ReadFileBytes(a), test::ReadFileBytes(b)) << e.name;
        }
    }
    // Checked again after the exports: if one of them changed the document in only one of the two
    // workspaces, the difference would show here.
    EXPECT_TRUE(ws2.document() == ws.document());
}

INSTANTIATE_TEST_SUITE_P(EveryLook, ProjectRoundTrip,
                         ::testing::Values(LookPreset::Classic, LookPreset::Best, LookPreset::BestGreys,
                                           LookPreset::BestInterlaced, LookPreset::Colour, LookPreset::ColourHires));

// An empty path is how a cancelled file dialog reaches the command, and it has to come back as
// success so that no error is reported.
TEST(ProjectFile, EmptyNameIsACancelledDialog) {
    Workspace ws;
    NullDisplay display;
    Application app(ws, display);
    EXPECT_TRUE(SaveProject(app, {}));
}

}  // namespace
}  // namespace vz
