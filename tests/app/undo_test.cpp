// Undo and redo of every command that changes frames or codebooks, without a
// window: after an undo the Workspace is byte for byte what it was before the
// command, after a redo what the command made of it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/commands/clear_codebook.h"
#include "app/commands/feedback.h"
#include "app/commands/open_bitmap.h"
#include "app/commands/open_codebook.h"
#include "app/commands/open_video.h"
#include "app/commands/process.h"
#include "app/commands/save_c64.h"
#include "app/commands/save_colours.h"
#include "app/controls.h"
#include "app/edits.h"
#include "app/look_controls.h"
#include "app/picking.h"
#include "app_fixture.h"
#include "file_bytes.h"
#include "input/grey_capture.h"
#include "picture_writers.h"
#include "temp_folder.h"
#include "video_fixture.h"
#include "workspace_snapshot.h"

namespace vz {
namespace {

using testing::AppFixture;

// Everything a command could touch, settings included, by name.
void ExpectSameWorkspace(const Workspace& now, const Workspace& expected) {
    // The comparison gives back a text that is empty when nothing differs, so a failing test
    // prints the differences themselves.
    EXPECT_EQ(hardening::WorkspaceSnapshot(expected).differencesFrom(now), "");
}

// The shift moves the red ramp sideways, so different shifts give different pictures of the same
// size. Channels wrap at 256: with shift 9 the pixel (10, 130) has red 19, green 4 and blue 136.
Picture Gradient(int w, int h, int shift) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.setPixel(x, y, rgbColour((x + shift) % 256, (y * 2) % 256, (x ^ y) % 256));
    return p;
}

// The setup runs before the first snapshot, so what it changes belongs to the state that an undo
// has to return to. The command runs inside RunEdit and is the one step under test. The folder
// passes files from the one to the other.
struct EditCase {
    const char* name;
    std::function<void(Application&, const vz::test::TempFolder&)> setup;
    Edit edit;
    std::function<Status(Application&, const vz::test::TempFolder&)> command;
};

const auto kNoSetup = [](Application&, const vz::test::TempFolder&) {};

// Each row names the Edit it is run as, and the test expects that name on the undo step. Commands
// that return nothing are wrapped to report success, so that all rows share one signature.
const EditCase kEditCases[] = {
    {"Process", [](Application& a, auto&) { SetIterationLoop(a, 2); }, Edit::Process,
     [](Application& a, auto&) { return Process(a); }},
    {"ProcessPairReduction16x16",
     [](Application& a, auto&) {
         SetBlockMode(a, 1);
         SetInitMethod(a, 3);
         SetIterationLoop(a, 1);
     },
     Edit::Process, [](Application& a, auto&) { return Process(a); }},
    {"ClearCodebook8x8", kNoSetup, Edit::ClearCodebook,
     [](Application& a, auto&) { ClearCodebookCommand(a, BlockKind::Char8x8); return Status::success(); }},
    {"ClearCodebook24x21", [](Application& a, auto&) { SetBlockMode(a, 2); }, Edit::ClearCodebook,
     [](Application& a, auto&) { ClearCodebookCommand(a, BlockKind::Sprite24x21); return Status::success(); }},
    {"DestToSource", kNoSetup, Edit::DestToSource, [](Application& a, auto&) { DestToSource(a); return Status::success(); }},
    {"C64DestToSourceOnFrame3", [](Application& a, auto&) { SetSourceImageFrame(a, 3); }, Edit::C64DestToSource,
     [](Application& a, auto&) { C64DestToSource(a); return Status::success(); }},
    {"PickBlockWithInc", [](Application& a, auto&) { SetIncCodebookValue(a, true); }, Edit::PickBlock,
     [](Application& a, auto&) { PickAtPointer(a, 20 + 100, 90 + 50); return Status::success(); }},
    {"OpenBitmap",
     [](Application&, const vz::test::TempFolder& dir) {
         vz::test::WriteFileBytes(dir / "p.bmp", vz::test::MakeBmp24(Gradient(320, 200, 9)));
     },
     Edit::OpenBitmap, [](Application& a, const vz::test::TempFolder& dir) { return OpenBitmap(a, dir / "p.bmp"); }},
    {"OpenCodebook16x16",
     [](Application&, const vz::test::TempFolder& dir) {
         vz::test::WriteFileBytes(dir / "c.bmp", vz::test::MakeBmp24(Gradient(512, 128, 3)));
     },
     Edit::OpenCodebook, [](Application& a, const vz::test::TempFolder& dir) { return OpenCodebook16x16(a, dir / "c.bmp"); }},
    {"OpenVideoOfThreeFrames",
     [](Application& a, const vz::test::TempFolder& dir) {
         // Frame and amount are set here and not in the command, so the undo has to put the frames
         // back without touching these two settings.
         SetSourceImageFrame(a, 2);
         SetAmountOfFrames(a, 3);
         vz::test::WriteVideo(dir / "v.avi", {}, {Gradient(320, 200, 1), Gradient(320, 200, 50), Gradient(320, 200, 99)});
     },
     Edit::OpenVideo, [](Application& a, const vz::test::TempFolder& dir) { return OpenVideo(a, dir / "v.avi"); }},
};

class Undo : public AppFixture, public ::testing::WithParamInterface<EditCase> {};

TEST_P(Undo, PutsBackTheWorkspaceByteForByteAndRedoTheResult) {
    const EditCase& c = GetParam();
    vz::test::TempFolder dir;
    c.setup(app, dir);
    // The whole Workspace is copied, since an undo is judged on every buffer and not just on those
    // the command is known to write. The copy lives on the heap because an object with all the
    // frames in it is large for a stack.
    const auto before = std::make_unique<Workspace>(ws);
    // The setup calls the controls directly, outside RunEdit, and that must not count as a change
    // to the work.
    EXPECT_FALSE(app.history.modified());

    ASSERT_TRUE(RunEdit(app, c.edit, [&] { return c.command(app, dir); }));
    const auto after = std::make_unique<Workspace>(ws);
    // One command makes exactly one step, even when it changes several buffers or frames, so a
    // single undo is enough to take it all back.
    ASSERT_EQ(app.history.undoSteps(), 1);
    EXPECT_EQ(app.history.undoName(), EditName(c.edit));
    EXPECT_TRUE(app.history.modified());

    ASSERT_TRUE(UndoEdit(app));
    ExpectSameWorkspace(ws, *before);
    // Back at the starting state the work counts as unmodified again, although commands have run
    // in between.
    EXPECT_FALSE(app.history.modified());
    EXPECT_FALSE(app.history.canUndo());
    EXPECT_TRUE(app.history.canRedo());

    // The redo has to reproduce the result byte for byte. It is compared with the copy taken right
    // after the command.
    ASSERT_TRUE(RedoEdit(app));
    ExpectSameWorkspace(ws, *after);
    EXPECT_TRUE(app.history.modified());
    EXPECT_FALSE(app.history.canRedo());
}

// The names become part of the test names, so GoogleTest needs them to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Commands, Undo, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Under every look: open, save, open another, undo, save again gives the same
// files (the look's chosen greys and cell colours come back with the rest).
struct LookCase {
    const char* name;
    LookPreset preset;
};

// GoogleTest finds this function by the argument type and prints the name of the look instead of
// the raw bytes of the struct.
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

const LookCase kLookCases[] = {
    {"Classic", LookPreset::Classic},
    {"Best", LookPreset::Best},
    {"BestGreys", LookPreset::BestGreys},
    {"Colour", LookPreset::Colour},
    {"ColourHires", LookPreset::ColourHires},
};

class UndoUnderLook : public AppFixture, public ::testing::WithParamInterface<LookCase> {
protected:
    // Writes the three files under the given tag and returns their bytes in the order codebook,
    // frame, colours, which the test relies on when it indexes the result. The checks are EXPECT
    // and not ASSERT because a fatal assertion can only be used in a function returning void.
    std::vector<std::vector<std::uint8_t>> saved(const vz::test::TempFolder& dir, const std::string& tag) {
        const auto codebook = dir / (tag + ".vqcodebook"), frame = dir / (tag + ".vqframe"),
                   colours = dir / (tag + ".vqcolours");
        EXPECT_TRUE(SaveC64Codebook(app, codebook));
        EXPECT_TRUE(SaveC64VQFrame(app, frame));
        EXPECT_TRUE(SaveC64Colours(app, colours));
        return {vz::test::ReadFileBytes(codebook), vz::test::ReadFileBytes(frame), vz::test::ReadFileBytes(colours)};
    }
};

TEST_P(UndoUnderLook, OpenSaveOpenAnotherUndoSaveWritesTheSameFiles) {
    vz::test::TempFolder dir;
    ASSERT_TRUE(SetLookPreset(app, GetParam().preset));
    vz::test::WriteFileBytes(dir / "light.bmp", vz::test::MakeBmp24(Gradient(320, 200, 9)));
    // A dark picture: the greys chosen for it differ from the light one's.
    Picture dark = Gradient(320, 200, 40);
    // A quarter of the grey leaves nothing brighter than 63.
    for (Colour& c : dark.pixels()) c = greyColour(greyOf(c) / 4);
    vz::test::WriteFileBytes(dir / "dark.bmp", vz::test::MakeBmp24(dark));

    ASSERT_TRUE(RunEdit(app, Edit::OpenBitmap, [&] { return OpenBitmap(app, dir / "light.bmp"); }));
    const auto before = saved(dir, "before");
    // Taken after the saves and not before them, because saving the frame encodes again and can
    // write to the screen codes and DestImage. The undo returns to the state just before the
    // second open, which includes that.
    const auto light = std::make_unique<Workspace>(ws);
    ASSERT_TRUE(RunEdit(app, Edit::OpenBitmap, [&] { return OpenBitmap(app, dir / "dark.bmp"); }));
    // A single undo takes back the dark picture only; the step for the light one stays in the
    // history.
    ASSERT_TRUE(UndoEdit(app));
    EXPECT_TRUE(ws.document() == light->document());
    EXPECT_TRUE(ws.colourFrames == light->colourFrames);
    const auto after = saved(dir, "after");
    // Comparing inside EXPECT_TRUE keeps a failure to one short message instead of a dump of both
    // files.
    EXPECT_TRUE(before[0] == after[0]) << "the character set differs";
    EXPECT_TRUE(before[1] == after[1]) << "the screen differs";
    EXPECT_TRUE(before[2] == after[2]) << "the colours differ";
}

INSTANTIATE_TEST_SUITE_P(Looks, UndoUnderLook, ::testing::ValuesIn(kLookCases),
                         [](const auto& info) { return std::string(info.param.name); });

class History : public AppFixture {
protected:
    // Runs the clear as the user would, through RunEdit, so that it is recorded. The command alone
    // would change the codebook without leaving a step.
    void clear(BlockKind k) {
        RunEdit(app, Edit::ClearCodebook, [&] { ClearCodebookCommand(app, k); });
    }
};

TEST_F(History, ACommandThatChangesNothingOrFailsLeavesNoStep) {
    clear(BlockKind::Char8x8);
    ASSERT_EQ(app.history.undoSteps(), 1);
    // The second clear runs in full, but the buffers are the same before and after it, so no step
    // is added.
    clear(BlockKind::Char8x8);  // already clear
    EXPECT_EQ(app.history.undoSteps(), 1);

    vz::test::TempFolder dir;
    // Neither file exists. The failure has to reach the caller through RunEdit, and the step from
    // the first clear must stay the only one.
    EXPECT_FALSE(RunEdit(app, Edit::OpenBitmap, [&] { return OpenBitmap(app, dir / "missing.bmp"); }));
    EXPECT_FALSE(RunEdit(app, Edit::OpenVideo, [&] { return OpenVideo(app, dir / "missing.avi"); }));
    EXPECT_EQ(app.history.undoSteps(), 1);
}

TEST_F(History, APickThatOnlyMovesTheSelectionIsNoChange) {
    // The block at cell (0, 0) is codeword 0 of the fixture's codebook already.
    app.views.ShowCodebook8x8();  // the fixture filled the buffers without showing them
    app.views.RefreshFromSource();
    // The source picture starts at 20, 90 in the window, so this point lies three pixels inside
    // cell (0, 0).
    RunEdit(app, Edit::PickBlock, [&] { PickAtPointer(app, 20 + 3, 90 + 3); });
    EXPECT_FALSE(app.history.canUndo());
    EXPECT_FALSE(app.history.modified());
}

// Three steps are recorded: clear 8x8, destination to source, clear 16x16. Two undos lead back to
// the state called one and a third to start. After one redo, two steps are still waiting to be
// redone; the new clear drops both and becomes the second undo step.
TEST_F(History, StepsUndoInTurnAndANewCommandDropsTheRedoSteps) {
    const auto start = std::make_unique<Workspace>(ws);
    clear(BlockKind::Char8x8);
    const auto one = std::make_unique<Workspace>(ws);
    RunEdit(app, Edit::DestToSource, [&] { DestToSource(app); });
    clear(BlockKind::Block16x16);
    ASSERT_EQ(app.history.undoSteps(), 3);

    ASSERT_TRUE(UndoEdit(app));
    ASSERT_TRUE(UndoEdit(app));
    ExpectSameWorkspace(ws, *one);
    ASSERT_TRUE(UndoEdit(app));
    ExpectSameWorkspace(ws, *start);
    // With nothing left to undo the call reports failure, and the three redo steps remain.
    EXPECT_FALSE(UndoEdit(app));
    EXPECT_EQ(app.history.redoSteps(), 3);

    ASSERT_TRUE(RedoEdit(app));
    ExpectSameWorkspace(ws, *one);
    clear(BlockKind::Sprite24x21);
    EXPECT_FALSE(app.history.canRedo());
    EXPECT_EQ(app.history.undoSteps(), 2);
}

TEST_F(History, KeepsAtLeastTwentyStepsAndDropsTheOldestPastItsLimits) {
    // Twenty-five different blocks picked into a cleared codebook.
    ClearCodebookCommand(app, BlockKind::Char8x8);
    // Cell i of the top row is copied into codeword i, so each pick fills a codeword that was
    // still clear. The clear above was not run through RunEdit and is no step, which leaves
    // exactly 25.
    for (int i = 0; i < 25; ++i) {
        ws.selectionOf(BlockKind::Char8x8).SelectedCodeword = i;
        RunEdit(app, Edit::PickBlock, [&] { PickAtPointer(app, 20 + 8 * i + 3, 90 + 3); });
    }
    EXPECT_EQ(app.history.undoSteps(), 25);
    // The bound is 256 MiB, for all the steps together.
    EXPECT_LT(app.history.bytes(), std::size_t(256) << 20);

    Application small(ws, display);
    // Three steps are allowed, and the byte limit of 1 GiB is far away, so it is the step count
    // that decides. The clears and the copy to the source together make more than three edits, and
    // the oldest has to go.
    small.history = UndoHistory({.maxSteps = 3, .maxBytes = std::size_t(1) << 30});
    for (BlockKind k : kAllBlockKinds) RunEdit(small, Edit::ClearCodebook, [&] { ClearCodebookCommand(small, k); });
    RunEdit(small, Edit::DestToSource, [&] { DestToSource(small); });
    EXPECT_EQ(small.history.undoSteps(), 3);

    // A bound below one step's size keeps nothing rather than grow past it.
    small.history = UndoHistory({.maxSteps = 50, .maxBytes = 1000});
    SetSourceImageFrame(small, 2);  // a frame that the cleared codebook does not reproduce
    RunEdit(small, Edit::DestToSource, [&] { DestToSource(small); });
    EXPECT_EQ(small.history.undoSteps(), 0);
    // The edit took place even though no step for it could be kept, so the work still counts as
    // changed.
    EXPECT_TRUE(small.history.modified());
}

TEST_F(History, ModifiedFollowsSavesThroughUndoAndRedo) {
    EXPECT_FALSE(app.history.modified());
    clear(BlockKind::Char8x8);
    EXPECT_TRUE(app.history.modified());
    // The saved state is a position in the history: leaving it in either direction counts as
    // modified, and coming back to it clears the flag again.
    app.history.markSaved();
    EXPECT_FALSE(app.history.modified());
    UndoEdit(app);
    EXPECT_TRUE(app.history.modified());  // the saved state was the cleared codebook
    RedoEdit(app);
    EXPECT_FALSE(app.history.modified());
}

TEST_F(History, UndoAfterASettingChangedRedrawsUnderTheNewSetting) {
    // A copy from before the clear, to show that the undo restores the samples even though a
    // setting has changed since.
    const auto codebooks = ws.Codebook;
    clear(BlockKind::Char8x8);
    // Changed outside RunEdit, so it is no step of its own and the undo below still applies to the
    // clear.
    SetHiresC64(app, true);
    ASSERT_TRUE(UndoEdit(app));
    EXPECT_TRUE(ws.Codebook == codebooks);
    // What a plain refresh under hires draws from the restored buffers.
    auto expected = std::make_unique<Workspace>(ws);
    // A second application repaints a copy of the undone Workspace from its buffers. If the undo
    // had put back pictures drawn before the switch to hires, this copy would no longer match.
    Application fresh(*expected, display);
    for (BlockKind k : kAllBlockKinds) {
        fresh.views.ShowCodebook(k);
        fresh.views.MarkSelectedCodeword(k);
    }
    fresh.views.RefreshFromSource();
    // Marked last, in the same order as a normal refresh, because painting the views would cover
    // the outlines.
    fresh.views.MarkSelection();
    ExpectSameWorkspace(ws, *expected);
}

}  // namespace
}  // namespace vz
