// Every control and menu item, used the way a user would, does exactly what
// the matching application call does: each case runs the user's action on
// one window and the direct call on another window in the same state, and the
// two Workspaces must end up identical. Then the dialogs, messages and the
// typed-text behaviour of the spin fields.
#include <gtest/gtest.h>

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "app/commands/clear_codebook.h"
#include "app/commands/feedback.h"
#include "app/commands/process.h"
#include "app/controls.h"
#include "shell/file_commands.h"
#include "temp_folder.h"
#include "window_fixture.h"

namespace vz::shell::testing {
namespace {

// Fills a Workspace with samples and codebooks that vary with position, frame and block kind. On
// blank contents an action that did nothing, or worked on the wrong frame or codebook, could still
// leave both windows equal.
void Prepare(WindowUnderTest& t) {
    Workspace& ws = t.ws;
    for (int f = 1; f <= 3; ++f) {
        Sample* s = ws.frame(f);
        // The frame number enters the formula, so the frames differ: at x = 10, y = 4 frame 1 gets
        // 30 + 20 + 14 = 64 and frame 2 gets 40 + 20 + 28 = 88. The remainder keeps every sample
        // below 250.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) s[y * 320 + x] = Sample((x * (f + 2) + y * 5 + (x ^ y) * f) % 250);
    }
    for (BlockKind k : kAllBlockKinds) {
        auto& cb = ws.codebook(k);
        // The index of the block kind shifts the pattern, so no two codebooks are alike. Entry 7
        // of the kind with index 1 gets (259 + 11) % 251 = 19.
        for (std::size_t i = 0; i < cb.size(); ++i) cb[i] = Sample((i * 37 + index(k) * 11) % 251);
    }
    // Set directly, without a click. The outline tests below work out their pixel positions from
    // these cells.
    ws.selectionOf(BlockKind::Char8x8).SelectedCell = {5, 7};
    ws.selectionOf(BlockKind::Block16x16).SelectedCell = {6, 4};
    ws.selectionOf(BlockKind::Sprite24x21).SelectedCell = {3, 2};
    // Must come last: the samples and selections above were written behind the back of the
    // pictures, which would otherwise still show the old contents.
    t.app.views.RefreshFromSource();
}

// Flattens the settings into one vector, so that a mismatch prints both lists of numbers. Only
// what is listed here is compared; a new setting has to be added before ExpectSameState can notice
// a difference in it.
std::vector<int> SettingsOf(const Settings& s) {
    return {s.CodebookLimit, s.IterationCount, s.PruneThreshold, int(s.InitMethod), int(s.ClusteringMethod),
            index(s.BlockMode), s.SourceFrame, s.SourceFrameOffset, s.FrameCount, s.HiresMode,
            s.TwoColours,      s.AdditiveDither, s.DitherStrength, s.IncCodebookValue, s.SourceLoaded};
}

void ExpectSameState(const Workspace& a, const Workspace& b) {
    EXPECT_EQ(SettingsOf(a.settings), SettingsOf(b.settings));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(a.selection[k].SelectedCodeword, b.selection[k].SelectedCodeword) << k;
        EXPECT_EQ(a.selection[k].SelectedCell, b.selection[k].SelectedCell) << k;
    }
    // The large members are compared inside EXPECT_TRUE, so a failure prints only the expression
    // and not the contents of whole frames. The pictures are compared one by one to say which of
    // them differs.
    EXPECT_TRUE(a.FrameStore == b.FrameStore);
    EXPECT_TRUE(a.DestImage == b.DestImage);
    EXPECT_TRUE(a.Codebook == b.Codebook);
    EXPECT_TRUE(a.c64.inputs == b.c64.inputs);
    EXPECT_TRUE(a.c64.screen == b.c64.screen);
    EXPECT_TRUE(a.ScreenCodes == b.ScreenCodes);
    for (int p = 0; p < kPictureCount; ++p) EXPECT_TRUE(a.pictures[p] == b.pictures[p]) << "picture " << p;
}

// The cast is not checked, so the caller must name the class the control with this id really has.
template <typename W>
W* ControlAs(WindowUnderTest& t, int id) {
    return static_cast<W*>(t.window.control(id));
}

// Clicks 8 pixels in from the left edge at half height and not in the centre, because a check box
// reacts on its box and label, and a wide one may be empty in the middle.
void ClickControl(WindowUnderTest& t, int id) {
    const QRect r = t.window.control(id)->geometry();
    t.clickAt(r.x() + 8, r.center().y());
}

void Key(WindowUnderTest& t, int id, Qt::Key key) { QTest::keyClick(t.window.control(id), key); }

// One user action and the application call it must equal. setup runs on both windows, user on the
// first only and direct on the Application of the second; then the two Workspaces are compared.
struct WiringCase {
    const char* name;
    std::function<void(WindowUnderTest&)> setup;  // on both windows, before the action
    std::function<void(WindowUnderTest&)> user;
    std::function<void(Application&)> direct;
};

const auto kNoSetup = [](WindowUnderTest&) {};
// Leaves the second window as prepared, so a case using it states that the user's action changes
// nothing, for instance at the end of a range.
const auto kNothing = [](Application&) {};

// The numbers in the direct calls follow from the values a new window starts with: 256 codewords
// go down to 255, 16 iterations up to 17, and Page Up adds ten to a prune threshold of 8. Changing
// a starting value therefore means changing the cases that count from it.
const WiringCase kCases[] = {
    {"CodebookAmountDown", kNoSetup, [](auto& t) { Key(t, 8, Qt::Key_Down); },
     [](Application& a) { SetCodebookAmount(a, 255); }},
    {"CodebookAmountUpStopsAt256", kNoSetup, [](auto& t) { Key(t, 8, Qt::Key_Up); }, kNothing},
    {"IterationLoopUp", kNoSetup, [](auto& t) { Key(t, 9, Qt::Key_Up); },
     [](Application& a) { SetIterationLoop(a, 17); }},
    {"SourceImageFrameUp", kNoSetup, [](auto& t) { Key(t, 16, Qt::Key_Up); },
     [](Application& a) { SetSourceImageFrame(a, 2); }},
    {"SourceImageFrameDownStopsAt1", kNoSetup, [](auto& t) { Key(t, 16, Qt::Key_Down); }, kNothing},
    {"AmountOfFramesUp", kNoSetup, [](auto& t) { Key(t, 18, Qt::Key_Up); },
     [](Application& a) { SetAmountOfFrames(a, 2); }},
    {"DitherStrengthUp", kNoSetup, [](auto& t) { Key(t, 33, Qt::Key_Up); },
     [](Application& a) { SetDitherStrength(a, 3); }},
    {"DitherStrengthDownInMode2", [](auto& t) { SetBlockMode(t.app, 2); },
     [](auto& t) { Key(t, 33, Qt::Key_Down); }, [](Application& a) { SetDitherStrength(a, 1); }},
    {"PruneThresholdPageUp", kNoSetup, [](auto& t) { Key(t, 39, Qt::Key_PageUp); },
     [](Application& a) { SetPruneThreshold(a, 18); }},
    {"InitMethodDown", kNoSetup, [](auto& t) { Key(t, 25, Qt::Key_Down); },
     [](Application& a) { SetInitMethod(a, 3); }},
    {"ClusteringUp", kNoSetup, [](auto& t) { Key(t, 46, Qt::Key_Up); },
     [](Application& a) { SetClusteringMethod(a, 0); }},
    {"BlockModeDown", kNoSetup, [](auto& t) { Key(t, 56, Qt::Key_Down); },
     [](Application& a) { SetBlockMode(a, 1); }},
    {"BlockModeEnd", kNoSetup, [](auto& t) { Key(t, 56, Qt::Key_End); },
     [](Application& a) { SetBlockMode(a, 2); }},
    {"HiresC64", [](auto& t) { SetBlockMode(t.app, 2); }, [](auto& t) { ClickControl(t, 29); },
     [](Application& a) { SetHiresC64(a, true); }},
    {"AdditiveDither", kNoSetup, [](auto& t) { ClickControl(t, 32); },
     [](Application& a) { SetAdditiveDither(a, true); }},
    {"TwoColoursInHires", [](auto& t) { SetHiresC64(t.app, true); }, [](auto& t) { ClickControl(t, 38); },
     [](Application& a) { SetTwoColours(a, true); }},
    {"IncCodebookValue", kNoSetup, [](auto& t) { ClickControl(t, 37); },
     [](Application& a) { SetIncCodebookValue(a, true); }},
    {"SaveBlockX2HasNoEffect", kNoSetup, [](auto& t) { ClickControl(t, 30); }, kNothing},
    {"ClearCodebook8x8", kNoSetup, [](auto& t) { ClickControl(t, 35); },
     [](Application& a) { ClearCodebookCommand(a, BlockKind::Char8x8); }},
    {"ClearCodebook16x16", kNoSetup, [](auto& t) { ClickControl(t, 36); },
     [](Application& a) { ClearCodebookCommand(a, BlockKind::Block16x16); }},
    {"ClearCodebook24x21", kNoSetup, [](auto& t) { ClickControl(t, 58); },
     [](Application& a) { ClearCodebookCommand(a, BlockKind::Sprite24x21); }},
    {"DestToSource", kNoSetup, [](auto& t) { ClickControl(t, 51); }, [](Application& a) { DestToSource(a); }},
    {"C64DestToSource", [](auto& t) { SetBlockMode(t.app, 1); }, [](auto& t) { ClickControl(t, 52); },
     [](Application& a) { C64DestToSource(a); }},
    {"ProcessWithoutSourceDoesNothing", kNoSetup, [](auto& t) { ClickControl(t, 7); }, kNothing},
    {"ProcessWithSource",
     [](auto& t) {
         // Set by hand, since no file is opened here. Without it the click does nothing, as the
         // case before this one expects.
         t.ws.settings.SourceLoaded = 1;
         SetIterationLoop(t.app, 2);
     },
     [](auto& t) { ClickControl(t, 7); }, [](Application& a) { (void)Process(a); }},
    {"ProcessRereadsAmountOfFrames",
     [](auto& t) {
         t.ws.settings.SourceLoaded = 1;
         SetIterationLoop(t.app, 1);
         // With its signals blocked the field shows 3 while the setting keeps its old value. The
         // click on the button must then read the field itself; otherwise this window would
         // process one frame and the other one three.
         static_cast<QSpinBox*>(t.window.control(18))->blockSignals(true);
         static_cast<QSpinBox*>(t.window.control(18))->setValue(3);
         static_cast<QSpinBox*>(t.window.control(18))->blockSignals(false);
     },
     [](auto& t) { ClickControl(t, 7); },
     [](Application& a) {
         // Has to come before Process, which works with the amount of frames set at that moment.
         SetAmountOfFrames(a, 3);
         (void)Process(a);
     }},
};

class Wiring : public ::testing::TestWithParam<WiringCase> {};

TEST_P(Wiring, UserActionEqualsTheApplicationCall) {
    const WiringCase& c = GetParam();
    auto byUser = std::make_unique<WindowUnderTest>();
    auto direct = std::make_unique<WindowUnderTest>();
    for (WindowUnderTest* t : {byUser.get(), direct.get()}) {
        Prepare(*t);
        c.setup(*t);
        t->window.refreshControlStates();  // the setup changed the Workspace behind the window's back
    }
    c.user(*byUser);
    c.direct(direct->app);
    ExpectSameState(byUser->ws, direct->ws);
    EXPECT_TRUE(byUser->prompts.errors.empty());
    // No work may still be running, or the states compared above would have been taken halfway
    // through.
    EXPECT_FALSE(byUser->window.busy());
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores only, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Controls, Wiring, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Window : public ::testing::Test {
protected:
    std::unique_ptr<WindowUnderTest> t = std::make_unique<WindowUnderTest>();
    QSpinBox* spin(int id) { return ControlAs<QSpinBox>(*t, id); }
    // Selects the old text first, so that the typed text replaces it and is not added to it.
    // Nothing is committed here: the test itself presses Return or leaves the field.
    void type(int id, const QString& text) {
        QSpinBox* box = spin(id);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
};

TEST_F(Window, TypedNumbersCountOnlyOnceCommitted) {
    type(9, "12");
    EXPECT_EQ(t->ws.settings.IterationCount, 16);  // not yet: still typing
    QTest::keyClick(spin(9), Qt::Key_Return);
    EXPECT_EQ(spin(9)->value(), 12);
    EXPECT_EQ(t->ws.settings.IterationCount, 12);

    type(8, "100");
    QTest::keyClick(spin(8), Qt::Key_Enter);
    // The setting holds one less than the field shows, so a typed 100 is stored as 99.
    EXPECT_EQ(t->ws.settings.CodebookLimit, 99);
}

TEST_F(Window, TypedNumbersCommitWhenTheFieldIsLeft) {
    // Keyboard focus moves only within an active window. Without this wait the field might never
    // be told that it was left, and the typed number would not be committed.
    t->window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t->window));
    type(39, "3");
    // The setting is a hundred times the field: the 8 it started with is still in force as 800,
    // although "3" has been typed. Leaving the field makes it 300.
    EXPECT_EQ(t->ws.settings.PruneThreshold, 800);
    spin(9)->setFocus();  // leave the field
    QCoreApplication::processEvents();
    EXPECT_EQ(spin(39)->value(), 3);
    EXPECT_EQ(t->ws.settings.PruneThreshold, 300);
}

TEST_F(Window, TypedTextOutsideTheRangeIsReverted) {
    // Each case names a field, a text it must refuse and the value it had before: 1 is below the
    // codebook minimum of 2, 9 is above the dither maximum of 3, "abc" is no number and the last
    // text is empty.
    const struct {
        int id;
        const char* typed;
        int value;
    } cases[] = {{8, "1", 256}, {16, "0", 1}, {9, "abc", 16}, {33, "9", 2}, {18, "0", 1}, {39, "", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::vector<int> before = SettingsOf(t->ws.settings);
        type(c.id, c.typed);
        QTest::keyClick(spin(c.id), Qt::Key_Return);
        EXPECT_EQ(spin(c.id)->value(), c.value);
        // The text is checked besides the value, since a field could keep its old value and still
        // display what was refused.
        EXPECT_EQ(spin(c.id)->text(), QString::number(c.value));
        EXPECT_EQ(SettingsOf(t->ws.settings), before);
    }
}

TEST_F(Window, SpinArrowsStopAtTheRangeEnds) {
    const struct {
        int id, min, max;
    } cases[] = {{8, 2, 256}, {9, 0, 63}, {16, 1, 255}, {18, 1, 255}, {33, 0, 3}, {39, 0, 2047}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // At either end one more step must change nothing; in particular the field must not wrap
        // round from the maximum to the minimum.
        spin(c.id)->setValue(c.max);
        QTest::keyClick(spin(c.id), Qt::Key_Up);
        EXPECT_EQ(spin(c.id)->value(), c.max);
        spin(c.id)->setValue(c.min);
        QTest::keyClick(spin(c.id), Qt::Key_Down);
        EXPECT_EQ(spin(c.id)->value(), c.min);
    }
    // The loop leaves every field at its minimum, and the settings must have followed: 2 codewords
    // are stored as 1, a threshold of 0 stays 0, and source frame 1 has offset 0.
    EXPECT_EQ(t->ws.settings.CodebookLimit, 1);
    EXPECT_EQ(t->ws.settings.PruneThreshold, 0);
    EXPECT_EQ(t->ws.settings.SourceFrameOffset, 0);
}

TEST_F(Window, SourceFrameSpinShowsThatFrame) {
    Prepare(*t);
    spin(16)->setValue(3);
    EXPECT_EQ(t->ws.settings.SourceFrame, 3);
    // Frames lie 65536 samples apart although a picture fills only 64000, so frame 3 starts at (3
    // - 1) * 65536 = 131072.
    EXPECT_EQ(t->ws.settings.SourceFrameOffset, 131072);
    const Picture& src = t->ws.picture(PictureId::Source);
    // This point lies well outside the outline checked next, which covers 40 to 47 across and 56
    // to 63 down, so it shows the plain sample as a grey.
    EXPECT_EQ(src.pixel(100, 150), greyColour(t->ws.frame(3)[150 * 320 + 100]));
    EXPECT_TRUE(HasOutline(src, 40, 56, 8, 8));  // the 8x8 SelectedCell (5, 7)
}

TEST_F(Window, HiresOutlinesBothCellSizesInEveryMode) {
    Prepare(*t);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        SetBlockMode(t->app, mode);
        ClickControl(*t, 29);
        for (PictureId id : Workspace::kFramePictures) {
            EXPECT_TRUE(HasOutline(t->ws.picture(id), 40, 56, 8, 8));
            // Column 6 halved is 3 and 3 * 16 = 48; row 4 halved is 2 and 2 * 16 = 32. The 8x8
            // cell needs no halving: 5 * 8 = 40 and 7 * 8 = 56.
            EXPECT_TRUE(HasOutline(t->ws.picture(id), 48, 32, 16, 16));  // (6, 4) halved
        }
    }
}

TEST_F(Window, FileDialogsHaveTheirTitlesAndFiltersAndCancelChangesNothing) {
    using Mode = FileDialogRequest::Mode;
    const QStringList pictures{"Pictures (*.bmp *.jpg *.jpeg *.png *.gif)", "BMP (*.bmp)", "JPEG (*.jpg *.jpeg)",
                               "PNG (*.png)", "GIF (*.gif)", "All files (*)"};
    const QStringList codebooks{"Pictures (*.bmp *.jpg *.jpeg *.png *.gif)", "BMP (*.bmp)", "All files (*)"};
    const QStringList bmpAll{"BMP (*.bmp)", "All files (*)"};
    const QStringList videos{
        "Videos (*.avi *.mp4 *.m4v *.mkv *.mov *.webm *.mpg *.mpeg *.ts *.flv *.wmv *.ogv *.gif)", "AVI (*.avi)",
        "All files (*)"};
    const QStringList programs{"PRG (*.prg)", "All files (*)"};
    const struct {
        MenuItem item;
        Mode mode;
        const char* title;
        QStringList filters;
    } cases[] = {
        {MenuItem::OpenBitmap, Mode::Open, "Choose an image", pictures},
        {MenuItem::OpenAvi, Mode::Open, "Open AVI File", videos},
        {MenuItem::OpenCodebook8x8, Mode::Open, "Choose 8x8 Codebook", codebooks},
        {MenuItem::OpenCodebook16x16, Mode::Open, "Choose 16x16 Codebook", codebooks},
        {MenuItem::SaveConvertedBitmap, Mode::Save, "Choose Location to Save Bitmap", bmpAll},
        {MenuItem::SaveCodebook8x8, Mode::Save, "Choose Location to Save 8x8 Codebook", bmpAll},
        {MenuItem::SaveCodebook16x16, Mode::Save, "Choose Location to Save 16x16 Codebook", bmpAll},
        {MenuItem::SaveC64BitmapPreview, Mode::Save, "Choose Location to Save Bitmap", bmpAll},
        {MenuItem::SaveC64VQFrame, Mode::Save, "Select file to save", {"VQFRAME (*.vqframe)"}},
        {MenuItem::SaveC64Codebook, Mode::Save, "Select file to save", {"VQCBOOK (*.vqcodebook)"}},
        {MenuItem::SaveC64Program, Mode::Save, "Choose Location to Save C64 Program", programs},
        {MenuItem::SaveC64Animation, Mode::Save, "Choose Location to Save C64 Animation", programs},
        {MenuItem::SaveC64DiskImage, Mode::Save, "Choose Location to Save C64 Disk Image",
         {"D64 (*.d64)", "All files (*)"}},
        {MenuItem::SaveC64Cartridge, Mode::Save, "Choose Location to Save C64 Cartridge",
         {"CRT (*.crt)", "All files (*)"}},
    };
    Prepare(*t);
    // Prepared exactly like the window under test but never given a command, so it still shows the
    // state from before the dialogs.
    auto untouched = std::make_unique<WindowUnderTest>();
    Prepare(*untouched);
    // Set on both windows, since the comparison at the end includes this setting.
    for (WindowUnderTest* w : {t.get(), untouched.get()}) w->ws.settings.SourceLoaded = 1;  // the saves ask for a file
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        t->prompts.dialogs.clear();
        // The empty answer stands for the user cancelling the dialog.
        t->choose(c.item, std::nullopt);
        ASSERT_EQ(t->prompts.dialogs.size(), 1u);
        EXPECT_EQ(t->prompts.dialogs[0].mode, c.mode);
        EXPECT_EQ(t->prompts.dialogs[0].title, c.title);
        EXPECT_EQ(t->prompts.dialogs[0].filters, c.filters);
    }
    // Compared once after the loop, so it covers all the cancelled dialogs together; a failure
    // here does not tell which item caused the change.
    ExpectSameState(t->ws, untouched->ws);
    EXPECT_TRUE(t->prompts.errors.empty());
}

TEST_F(Window, FailedCommandsShowTheFileAndTheReason) {
    const vz::test::TempFolder dir;
    const std::filesystem::path missing = dir / "vezozu-no-such-picture.bmp";
    t->choose(MenuItem::OpenBitmap, missing);
    t->ws.settings.SourceLoaded = 1;  // as after an earlier load, so that the save goes ahead
    // The folder does not exist, so the write fails for every user. A mere lack of permission
    // would not stop a test run as root.
    const std::filesystem::path unwritable = "/nonexistent-dir/out.vqframe";
    t->choose(MenuItem::SaveC64VQFrame, unwritable);
    ASSERT_EQ(t->prompts.errors.size(), 2u);
    EXPECT_EQ(t->prompts.errors[0].first, QString::fromStdString(missing.string()));
    EXPECT_FALSE(t->prompts.errors[0].second.isEmpty());
    EXPECT_EQ(t->prompts.errors[1].first, QString::fromStdString(unwritable.string()));
    EXPECT_FALSE(t->prompts.errors[1].second.isEmpty());
    EXPECT_TRUE(t->prompts.messages.empty());
}

TEST_F(Window, C64ProgramSavesAreDisabledOutside8x8AndFourLevelHiresIsRefusedBeforeTheDialog) {
    Prepare(*t);
    t->ws.settings.SourceLoaded = 1;  // a picture is open: only the settings refuse
    const MenuItem programs[] = {MenuItem::SaveC64Program, MenuItem::SaveC64Animation, MenuItem::SaveC64DiskImage,
                                 MenuItem::SaveC64Cartridge};
    for (MenuItem item : programs) EXPECT_TRUE(t->window.menuAction(item)->isEnabled());
    // Changed through the control itself, as the window has to update the menu in answer to it.
    // The tool tip must then name the setting that stands in the way.
    Key(*t, 56, Qt::Key_Down);  // "Block mode" 16x16
    ASSERT_EQ(t->ws.settings.BlockMode, BlockKind::Block16x16);
    for (MenuItem item : programs) {
        QAction* action = t->window.menuAction(item);
        EXPECT_FALSE(action->isEnabled());
        EXPECT_TRUE(action->toolTip().contains("\"Block mode\"")) << action->toolTip().toStdString();
        EXPECT_TRUE(action->toolTip().contains("8x8"));
    }
    Key(*t, 56, Qt::Key_Up);  // back to "Disable" (8x8)
    for (MenuItem item : programs) EXPECT_TRUE(t->window.menuAction(item)->isEnabled());

    // Block mode is 8x8 again, so the items are enabled. Hires with four levels is refused in
    // another way: only when the item is chosen, with an error in place of the file dialog.
    SetHiresC64(t->app, true);
    SetTwoColours(t->app, false);
    for (MenuItem item : programs) {
        t->prompts.dialogs.clear();
        t->prompts.errors.clear();
        // Triggering a disabled action does nothing, so the one error expected below also shows
        // that the item could be chosen.
        t->window.menuAction(item)->trigger();
        EXPECT_TRUE(t->prompts.dialogs.empty());  // no file was asked for
        ASSERT_EQ(t->prompts.errors.size(), 1u);
        EXPECT_TRUE(t->prompts.errors[0].second.contains("\"2 Colors\""));
    }
}

TEST_F(Window, CreditsShowsTheAboutBox) {
    t->choose(MenuItem::Credits);
    EXPECT_TRUE(t->prompts.dialogs.empty());
    ASSERT_EQ(t->prompts.messages.size(), 1u);
    EXPECT_EQ(t->prompts.messages[0].first, "About");
    EXPECT_FALSE(t->prompts.messages[0].second.isEmpty());
    EXPECT_FALSE(t->prompts.messages[0].second.contains('\n'));
    EXPECT_TRUE(t->prompts.messages[0].second.contains("GPL-3.0-or-later"));
}

TEST_F(Window, ExitAndTheCloseBoxCloseTheWindowWithoutTouchingAnything) {
    Prepare(*t);
    // A copy and not a reference, so that it keeps the pictures as they were before the window
    // closed.
    const auto pictures = t->ws.pictures;
    t->choose(MenuItem::Exit);
    EXPECT_FALSE(t->window.isVisible());
    EXPECT_TRUE(t->prompts.dialogs.empty());
    EXPECT_TRUE(t->ws.pictures == pictures);

    // The first window is already closed, so the close box needs one that is still open. close()
    // returns true only if the window agreed to close.
    auto other = std::make_unique<WindowUnderTest>();
    EXPECT_TRUE(other->window.close());
    EXPECT_FALSE(other->window.isVisible());
}

}  // namespace
}  // namespace vz::shell::testing
