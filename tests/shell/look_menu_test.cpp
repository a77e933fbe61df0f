// The "Look" menu: presets and radio groups that store the look and convert
// at once, and "Save C64 Colours" in "File".
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <fstream>
#include <memory>

#include "../support/temp_folder.h"
#include "app/controls.h"
#include "app/look_choices.h"
#include "shell/control_help.h"
#include "shell/mnemonics.h"
#include "window_fixture.h"
#include "c64_screen_parts.h"

namespace vz::shell {
namespace {

using testing::WindowUnderTest;

// Finds an item by its visible label. The menu title is compared raw, ampersand included, while
// item texts go through PlainText, so "Fit: Contain (&2)" is found as "Fit: Contain" and changing
// an Alt letter breaks no test. The result is null when no item has the label.
QAction* lookAction(MainWindow& w, const QString& label) {
    for (QAction* menu : w.menuBar()->actions())
        if (menu->text() == "&Look")
            for (QAction* a : menu->menu()->actions())
                if (PlainText(a->text()) == label) return a;
    return nullptr;
}

// Puts a picture straight into the Workspace, with no file or dialog. The grey values form a
// diagonal ramp that wraps at 256: the pixel at x 200, y 100 gets 300 % 256 = 44. SourceLoaded is
// set by hand because nothing was opened, and the refresh comes last since it works from the
// finished frame.
void loadFrame(WindowUnderTest& t) {
    Sample* f = t.ws.sourceFrame();
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) f[y * kFrameWidth + x] = static_cast<Sample>((x + y) % 256);
    t.ws.settings.SourceLoaded = 1;
    t.app.views.RefreshFromSource();
}

TEST(LookMenu, PresetsAndRadioGroupsStoreTheLookAndConvertAtOnce) {
    auto t = std::make_unique<WindowUnderTest>();
    loadFrame(*t);
    // Taken before any item is triggered, as the picture that Best Look must differ from and
    // Classic Look must bring back exactly.
    const std::vector<Sample> classic = C64ViewOf(t->ws);
    // The lines below dereference what lookAction returns, so a missing label has to end the test
    // here, with its name.
    for (const char* label : {"Classic Look", "Best Look", "Best Look in Four Greys", "Dither: Classic",
                              "Dither: Bayer 8x8", "Dither: Blue Noise", "Dither: Floyd-Steinberg", "Dither: Atkinson",
                              "Train in Grey", "Train in C64 Greys", "Cell Colours: Black",
                              "Cell Colours: Black or White", "Fit: Cut", "Fit: Contain", "Fit: Cover",
                              "Levels: As Is", "Levels: Auto", "Greys: Classic Four", "Greys: Chosen per Picture",
                              "Hires Cells: Off", "Hires Cells: Among Multicolour", "Likeness: Off", "Likeness: On"})
        ASSERT_NE(lookAction(t->window, label), nullptr) << label;
    EXPECT_TRUE(lookAction(t->window, "Dither: Classic")->isChecked());

    // trigger() runs the connected slots before it returns, so the stored look, the converted
    // screen and the check marks can be read on the very next lines, without an event loop or a
    // press of Process.
    lookAction(t->window, "Best Look")->trigger();
    EXPECT_EQ(t->ws.settings.look, lookOfPreset(LookPreset::Best));
    EXPECT_NE(C64ViewOf(t->ws), classic);
    EXPECT_TRUE(lookAction(t->window, "Dither: Blue Noise")->isChecked());
    EXPECT_TRUE(lookAction(t->window, "Cell Colours: Black or White")->isChecked());
    EXPECT_TRUE(lookAction(t->window, "Hires Cells: Among Multicolour")->isChecked());
    EXPECT_TRUE(lookAction(t->window, "Likeness: On")->isChecked());
    // Black cells leave the hires cells and the likeness nothing to act on.
    EXPECT_FALSE(lookAction(t->window, "Cell Colours: Black")->isEnabled());

    // The two Best presets part here: Best Look keeps the classic four greys, the other one
    // chooses them per picture.
    EXPECT_TRUE(lookAction(t->window, "Greys: Classic Four")->isChecked());
    lookAction(t->window, "Best Look in Four Greys")->trigger();
    EXPECT_TRUE(lookAction(t->window, "Greys: Chosen per Picture")->isChecked());

    lookAction(t->window, "Dither: Atkinson")->trigger();
    EXPECT_EQ(t->ws.settings.look.dither, DitherKind::Atkinson);
    EXPECT_FALSE(lookAction(t->window, "Dither: Blue Noise")->isChecked());

    // The classic preset equals a default-constructed LookSettings, so nothing of the three looks
    // stored before it may remain, neither in the settings nor in the converted pixels.
    lookAction(t->window, "Classic Look")->trigger();
    EXPECT_EQ(t->ws.settings.look, LookSettings{});
    EXPECT_EQ(C64ViewOf(t->ws), classic);
}

// The menu is built from the table of look choices: its items are the
// table's labels in order, a group after each list, and each radio item is
// checked exactly when its choice is the look's.
TEST(LookMenu, ItemsAreTheTableOfLookChoicesInOrder) {
    auto t = std::make_unique<WindowUnderTest>();
    // The look is written past the menu's own actions, so lookChanged has to be emitted by hand
    // before the check marks can follow it.
    t->ws.settings.look = lookOfPreset(LookPreset::Best);
    emit t->window.lookChanged();
    // An empty string stands for a separator in both lists. One follows each list of choices, the
    // last included, so the menu is expected to end with a separator too.
    QStringList expected, shown;
    for (const LookList& list : LookLists()) {
        for (const LookChoice& c : list.choices) expected << QString::fromUtf8(c.menuLabel);
        if (list.isPresets()) expected << QStringLiteral("Custom");
        expected << QString();
    }
    // Holds the items without separators, so that one running index can walk it in step with the
    // table's choices.
    std::vector<const QAction*> items;
    for (QAction* menu : t->window.menuBar()->actions())
        if (menu->text() == "&Look")
            for (QAction* a : menu->menu()->actions()) {
                shown << (a->isSeparator() ? QString() : shell::PlainText(a->text()));
                if (!a->isSeparator()) items.push_back(a);
            }
    EXPECT_EQ(shown, expected);
    std::size_t i = 0;
    for (const LookList& list : LookLists()) {
        for (const LookChoice& c : list.choices) {
            // The comparison above lets the test go on after a mismatch, so the index is checked
            // before a shorter menu could be read past its end.
            ASSERT_LT(i, items.size());
            const QAction* a = items[i++];
            EXPECT_TRUE(a->isCheckable()) << c.menuLabel;
            // A preset is current only when the whole look equals it; a choice in another list is
            // current when its one setting has that value. With Best Look stored, a single changed
            // setting would uncheck the preset and leave the other groups' marks alone.
            const bool current = list.isPresets() ? t->ws.settings.look == lookOfPreset(LookPreset(c.value))
                                                  : list.current(t->ws.settings.look) == c.value;
            EXPECT_EQ(a->isChecked(), current) << c.menuLabel;
        }
        // "Custom" is in the menu but not in the table, so it is stepped over to reach the next
        // list's first item.
        if (list.isPresets()) ++i;  // "Custom"
    }
}

// The Look menu marks the preset the look is, or "Custom" when it is none;
// an undo moves the mark back.
TEST(LookMenu, TheActivePresetOrCustomIsMarked) {
    auto t = std::make_unique<WindowUnderTest>();
    loadFrame(*t);
    // The pointer is used until the end of the test, across triggers and an undo, so the menu must
    // update its items in place and not rebuild them.
    QAction* custom = lookAction(t->window, "Custom");
    ASSERT_NE(custom, nullptr);
    // "Custom" is a mark and not a choice: it stays disabled, as there is no look it could set.
    EXPECT_FALSE(custom->isEnabled());
    EXPECT_TRUE(lookAction(t->window, "Classic Look")->isChecked());
    EXPECT_FALSE(custom->isChecked());
    lookAction(t->window, "Best Look")->trigger();
    EXPECT_TRUE(lookAction(t->window, "Best Look")->isChecked());
    EXPECT_FALSE(lookAction(t->window, "Classic Look")->isChecked());
    // One setting away from Best Look is enough to match no preset.
    lookAction(t->window, "Dither: Atkinson")->trigger();
    EXPECT_TRUE(custom->isChecked());
    EXPECT_FALSE(lookAction(t->window, "Best Look")->isChecked());
    // Each trigger is an undo step of its own, so one undo takes back Atkinson and stops at Best
    // Look.
    t->window.undoAction()->trigger();
    EXPECT_TRUE(lookAction(t->window, "Best Look")->isChecked());
    EXPECT_FALSE(custom->isChecked());
}

// A choice that could not act in the current look and mode is disabled, its
// tooltip naming the setting in the way and why; the others stay enabled.
TEST(LookMenu, ChoicesThatCouldNotActAreDisabledSayingWhy) {
    auto t = std::make_unique<WindowUnderTest>();
    loadFrame(*t);
    const auto item = [&t](const char* label) { return lookAction(t->window, QString::fromUtf8(label)); };
    // The second argument is a fragment of the tooltip, most often the quoted label of the
    // blocking setting, so the wording around it may change freely.
    const auto disabledBy = [&](const char* label, const char* inTheWay) {
        QAction* a = item(label);
        EXPECT_FALSE(a->isEnabled()) << label;
        EXPECT_TRUE(a->toolTip().contains(QString::fromUtf8(inTheWay))) << label << ": " << a->toolTip().toStdString();
    };
    const auto enabled = [&](std::initializer_list<const char*> labels) {
        for (const char* label : labels) EXPECT_TRUE(item(label)->isEnabled()) << label;
    };
    disabledBy("Greys: Chosen per Picture", "\"Dither: Classic\": the classic dither");
    // "Best Look in Four Greys" is enabled although its greys are disabled as a single choice: a
    // preset replaces the whole look, including the classic dither that is in the way.
    enabled({"Classic Look", "Best Look", "Best Look in Four Greys", "Dither: Classic", "Cell Colours: Black or White"});

    item("Best Look")->trigger();
    disabledBy("Greys: Chosen per Picture", "\"Cell Colours: Black or White\"");
    // The preset sets greys, dither and cell colours together. The block now works the other way
    // round: the chosen greys rule out the settings that ruled them out before.
    item("Best Look in Four Greys")->trigger();
    disabledBy("Dither: Classic", "\"Greys: Chosen per Picture\"");
    disabledBy("Cell Colours: Black or White", "\"Greys: Chosen per Picture\"");
    enabled({"Greys: Chosen per Picture", "Dither: Bayer 8x8", "Best Look"});

    // Hires switched on after the greys were chosen: what hires cannot show is
    // disabled, the rest still changes.
    QTest::mouseClick(t->window.control(id::HiresC64), Qt::LeftButton, {}, QPoint(6, 10));
    ASSERT_EQ(t->ws.settings.HiresMode, 1);
    disabledBy("Greys: Chosen per Picture", "\"Hires C64\"");
    disabledBy("Best Look in Four Greys", "\"Hires C64\"");
    disabledBy("Best Look", "four grey levels in hires");
    enabled({"Classic Look", "Dither: Atkinson", "Greys: Classic Four"});
    item("Dither: Atkinson")->trigger();
    EXPECT_EQ(t->ws.settings.look.dither, DitherKind::Atkinson);
    // With two colours the hires screen no longer needs four grey levels, so the reason against
    // Best Look is gone.
    QTest::mouseClick(t->window.control(id::TwoColours), Qt::LeftButton, {}, QPoint(6, 10));
    enabled({"Best Look"});
    item("Classic Look")->trigger();
    enabled({"Greys: Classic Four", "Cell Colours: Black or White", "Dither: Classic"});
    disabledBy("Greys: Chosen per Picture", "\"Dither: Classic\"");

    // The two interlaced pictures are multicolour, trained in C64 greys.
    disabledBy("Best Look, Interlaced", "\"Hires C64\": the two interlaced pictures");
    disabledBy("Colour Look", "\"Hires C64\"");
    // "2 Colors" goes off first: it is enabled only in hires, and a click on a disabled widget
    // does nothing.
    QTest::mouseClick(t->window.control(id::TwoColours), Qt::LeftButton, {}, QPoint(6, 10));
    QTest::mouseClick(t->window.control(id::HiresC64), Qt::LeftButton, {}, QPoint(6, 10));
    ASSERT_EQ(t->ws.settings.HiresMode + t->ws.settings.TwoColours, 0);
    item("Best Look, Interlaced")->trigger();
    ASSERT_EQ(t->ws.settings.look, lookOfPreset(LookPreset::BestInterlaced));
    disabledBy("Train in Grey", "\"Best Look, Interlaced\": the two interlaced pictures are trained in C64 greys");
    disabledBy("Hires Cells: Among Multicolour", "\"Best Look, Interlaced\": the two interlaced pictures");
    disabledBy("Likeness: On", "\"Best Look, Interlaced\": the two interlaced pictures");
    enabled({"Dither: Classic", "Train in C64 Greys", "Best Look"});
    disabledBy("Palette: Colodore", "a grey look");

    // In a colour look what the colour training chooses itself is disabled.
    item("Colour Look")->trigger();
    // The reasons below quote the preset and not a single setting, so the stored look has to be
    // exactly this one.
    ASSERT_EQ(t->ws.settings.look, lookOfPreset(LookPreset::Colour));
    for (const char* label : {"Dither: Classic", "Dither: Atkinson", "Train in Grey", "Cell Colours: Black or White",
                              "Greys: Chosen per Picture", "Hires Cells: Among Multicolour", "Likeness: On"})
        disabledBy(label, "\"Colour Look\"");
    // The palette, disabled in a grey look, can act now, and the other presets stay enabled as the
    // way out.
    enabled({"Palette: Colodore", "Colour Look in Hires", "Best Look", "Fit: Contain", "Levels: Auto"});
    item("Colour Look in Hires")->trigger();
    disabledBy("Dither: Bayer 8x8", "\"Colour Look in Hires\"");
}

// "Hires C64" and "2 Colors" follow the same rule as the menu: where the look
// sets the mode itself they are disabled, saying why in the menu's words; in
// the grey looks they switch as ever, with their own tooltips.
TEST(LookMenu, ModeSwitchesTheLookSetsItselfAreDisabledSayingWhy) {
    auto t = std::make_unique<WindowUnderTest>();
    loadFrame(*t);
    QWidget* hires = t->window.control(id::HiresC64);
    QWidget* two = t->window.control(id::TwoColours);
    // The rows must keep the order of the LookPreset values, because a row's index is cast to its
    // preset: "Colour Look" is row 4 and so LookPreset(4).
    const struct {
        const char* preset;
        const char* why;  // nullptr: the switches act
    } cases[] = {
        {"Classic Look", nullptr},
        {"Best Look", nullptr},
        {"Best Look in Four Greys", nullptr},
        {"Best Look, Interlaced",
         "Not with \"Best Look, Interlaced\": the two interlaced pictures are multicolour screens"},
        {"Colour Look", "Not with \"Colour Look\": the colour looks set the character mode themselves"},
        {"Colour Look in Hires", "Not with \"Colour Look in Hires\": the colour looks set the character mode"},
    };
    // The loop variable has to be a reference into the array; the index is its address minus the
    // array's start, which a copy would not give.
    for (const auto& c : cases) {
        lookAction(t->window, QString::fromUtf8(c.preset))->trigger();
        ASSERT_EQ(t->ws.settings.look, lookOfPreset(LookPreset(&c - cases))) << c.preset;
        // Both switches must be off as each row starts. Each is 0 or 1, so a sum of 0 means both
        // are off, and 2 further down means both are on.
        ASSERT_EQ(t->ws.settings.HiresMode + t->ws.settings.TwoColours, 0) << c.preset;
        if (c.why) {
            for (QWidget* box : {hires, two}) {
                EXPECT_FALSE(box->isEnabled()) << c.preset;
                EXPECT_TRUE(box->toolTip().startsWith(QString::fromUtf8(c.why)))
                    << c.preset << ": " << box->toolTip().toStdString();
            }
            // Qt drops mouse clicks on a disabled widget, so the mode must stay as it was.
            QTest::mouseClick(hires, Qt::LeftButton, {}, QPoint(6, 10));
            EXPECT_EQ(t->ws.settings.HiresMode, 0) << c.preset;
            continue;
        }
        EXPECT_TRUE(hires->isEnabled()) << c.preset;
        EXPECT_FALSE(two->isEnabled()) << c.preset;  // only in hires
        EXPECT_EQ(hires->toolTip(), ToolTipOf(id::HiresC64)) << c.preset;
        EXPECT_EQ(two->toolTip(), ToolTipOf(id::TwoColours)) << c.preset;
        QTest::mouseClick(hires, Qt::LeftButton, {}, QPoint(6, 10));
        // Stops here if hires did not enable the second switch, since the next click would then be
        // lost.
        ASSERT_TRUE(two->isEnabled()) << c.preset;
        QTest::mouseClick(two, Qt::LeftButton, {}, QPoint(6, 10));
        EXPECT_EQ(t->ws.settings.HiresMode + t->ws.settings.TwoColours, 2) << c.preset;
        // Switched off in reverse order, while "2 Colors" is still enabled, which leaves the next
        // row the state it asserts.
        QTest::mouseClick(two, Qt::LeftButton, {}, QPoint(6, 10));
        QTest::mouseClick(hires, Qt::LeftButton, {}, QPoint(6, 10));
    }
}

TEST(LookMenu, SaveC64ColoursWritesTheColourRam) {
    auto t = std::make_unique<WindowUnderTest>();
    loadFrame(*t);
    vz::test::TempFolder dir;
    t->prompts.answers.push_back(dir / "screen.vqcolours");
    ASSERT_NE(t->window.saveColoursAction(), nullptr);
    t->window.saveColoursAction()->trigger();
    ASSERT_EQ(t->prompts.dialogs.size(), 1u);
    EXPECT_EQ(t->prompts.dialogs[0].filters, QStringList{"VQCOLOURS (*.vqcolours)"});
    // A C64 character screen has 40 x 25 = 1000 cells, and the file holds one byte for each, with
    // no header. Only the size is checked here, not the colours.
    EXPECT_EQ(std::filesystem::file_size(dir / "screen.vqcolours"), 1000u);
}

}  // namespace
}  // namespace vz::shell
