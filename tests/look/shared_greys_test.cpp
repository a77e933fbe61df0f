// The greys a picture may share: four of the C64's five, bit pair 11 black or
// white, chosen by what the eye sees; where the look cannot use them nothing
// changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "app/application.h"
#include "app/commands/save_c64.h"
#include "app/look_controls.h"
#include "app/look_rules.h"
#include "session.h"
#include "temp_folder.h"
#include "look/look_conversion.h"
#include "look/character_model.h"
#include "look/shared_greys.h"
#include "c64_screen_parts.h"

namespace vz {
namespace {



TEST(SharedGreys, TheChoicesAreFourOfTheFiveGreysWithBlackOrWhiteInColourRam) {
    const auto& choices = look::GreyChoices();
    EXPECT_EQ(choices[0], kClassicGreys);
    std::set<std::set<int>> sets;
    for (const BitPairGreys& g : choices) {
        const std::set<int> levels(g.begin(), g.end());
        EXPECT_EQ(levels.size(), 4u);
        for (int v : levels) EXPECT_TRUE(v == 0 || v == 68 || v == 108 || v == 149 || v == 255) << v;
        EXPECT_TRUE(g[3] == 0 || g[3] == 255) << "multicolour colour RAM holds black or white only";
        sets.insert(levels);
    }
    EXPECT_EQ(sets.size(), 5u);
}

struct Frame {
    std::vector<Sample> samples = std::vector<Sample>(kFrameSamples);
};

Frame flat(int grey) {
    Frame f;
    std::fill(f.samples.begin(), f.samples.end(), grey);
    return f;
}

Settings chooser() {
    Settings s;
    s.look = lookOfPreset(LookPreset::BestGreys);
    return s;
}

TEST(SharedGreys, AFrameTakesTheGreysThatServeItBest) {
    // White needed: every choice with white beats the classic four.
    const Frame bright = flat(250);
    const BitPairGreys b = look::ChooseGreys({bright.samples.data()}, chooser());
    EXPECT_NE(std::find(b.begin(), b.end(), 255), b.end());
    // A grey every choice holds: a tie, which the classic four keep.
    const Frame mid = flat(108);
    EXPECT_EQ(look::ChooseGreys({mid.samples.data()}, chooser()), kClassicGreys);
    // Black needed: the choices that leave black out lose.
    const Frame dark = flat(10);
    const BitPairGreys d = look::ChooseGreys({dark.samples.data()}, chooser());
    EXPECT_NE(std::find(d.begin(), d.end(), 0), d.end());
    // Over several frames the summed error decides: two bright frames outweigh a mid one.
    const BitPairGreys all = look::ChooseGreys({mid.samples.data(), bright.samples.data(), bright.samples.data()},
                                               chooser());
    EXPECT_NE(std::find(all.begin(), all.end(), 255), all.end());
}

TEST(SharedGreys, OnlyMulticolourWithOneColourAndTheLooksDithersChooses) {
    Settings s = chooser();
    EXPECT_TRUE(look::ChoosesGreys(s));
    Settings colours = s;
    colours.look.cellColours = CellColours::BlackWhite;
    Settings hires = s;
    hires.HiresMode = 1;
    hires.TwoColours = 1;
    Settings classicDither = s;
    classicDither.look.dither = DitherKind::Classic;
    Settings classicGreys = s;
    classicGreys.look.greys = SharedGreys::Classic;
    for (const Settings& x : {colours, hires, classicDither, classicGreys}) EXPECT_FALSE(look::ChoosesGreys(x));
}

// Every combination of the look's choices and the C64 mode either acts in the
// conversion or is refused by the rule, never taken and ignored; greys and an
// interlace that would act are never refused.
TEST(SharedGreys, EveryCombinationActsOrIsRefused) {
    for (int dither = 0; dither < 5; ++dither)
        for (CellColours colours : {CellColours::Black, CellColours::BlackWhite})
            for (SharedGreys greys : {SharedGreys::Classic, SharedGreys::PerPicture})
                for (TrainIn train : {TrainIn::Grey, TrainIn::C64})
                    for (Interlace interlace : {Interlace::Off, Interlace::On})
                        for (auto [hires, two] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}})
                        for (HiresCells cells : {HiresCells::Off, HiresCells::Among})
                        for (Likeness like : {Likeness::Off, Likeness::On}) {
                            Settings s;
                            s.look.hiresCells = cells;
                            s.look.likeness = like;
                            s.look.dither = DitherKind(dither);
                            s.look.cellColours = colours;
                            s.look.greys = greys;
                            s.look.trainIn = train;
                            s.look.interlace = interlace;
                            s.HiresMode = hires;
                            s.TwoColours = two;
                            const std::vector<LookClash> clashes = LookClashesOf(s);
                            // Refused for what `p` is set to itself; a clash that hires cells or
                            // the likeness bring in is theirs.
                            const auto refused = [&clashes](LookPart p) {
                                return std::any_of(clashes.begin(), clashes.end(), [p](const LookClash& c) {
                                    const bool theirs = c.part == LookPart::HiresCells || c.part == LookPart::Likeness;
                                    return theirs ? c.part == p : Involves(c, p);
                                });
                            };
                            const std::string where =
                                "dither " + std::to_string(dither) + " colours " + std::to_string(int(colours)) +
                                " greys " + std::to_string(int(greys)) + " train " + std::to_string(int(train)) +
                                " interlace " + std::to_string(int(interlace)) + " hires " + std::to_string(hires) +
                                " two " + std::to_string(two) + " hires cells " + std::to_string(int(cells)) +
                                " likeness " + std::to_string(int(like));
                            // In multicolour the two act exactly where they are not refused; in
                            // hires every cell is hires already and they give way to the mode.
                            const look::CharacterModel model = look::ModelFor(s);
                            if (cells == HiresCells::Among && hires == 0) {
                                EXPECT_NE(model.hiresCells, refused(LookPart::HiresCells)) << where;
                            }
                            if (like == Likeness::On && hires == 0) {
                                EXPECT_NE(model.likeness > 0, refused(LookPart::Likeness)) << where;
                            }
                            if (greys == SharedGreys::PerPicture) {
                                EXPECT_NE(look::ChoosesGreys(s), refused(LookPart::Greys)) << where;
                            }
                            if (colours == CellColours::BlackWhite && !look::ChoosesCellColours(s)) {
                                EXPECT_TRUE(refused(LookPart::CellColours)) << where;
                            }
                            if (interlace == Interlace::On) {
                                EXPECT_NE(look::Interlaces(s), refused(LookPart::Interlace)) << where;
                            }
                            if (greys == SharedGreys::Classic && colours == CellColours::Black &&
                                interlace == Interlace::Off && cells == HiresCells::Off && like == Likeness::Off) {
                                EXPECT_TRUE(clashes.empty()) << where;
                            }
                        }
}

// SetLook refuses a look that could not act and keeps the one it had.
TEST(SharedGreys, ALookThatCannotActIsRefusedAndNothingChanges) {
    test::Session<> s;
    Workspace& ws = s.ws;
    Application& app = s.app;
    s.loadSource([](int i) { return static_cast<Sample>((i * 7) % 256); });
    app.views.RefreshFromSource();
    const std::vector<Sample> view = C64ViewOf(ws);
    LookSettings look;
    look.greys = SharedGreys::PerPicture;  // with the classic dither
    const Status st = SetLook(app, look);
    EXPECT_FALSE(st.ok);
    EXPECT_TRUE(st.refused);
    EXPECT_NE(st.message.find("classic dither"), std::string::npos) << st.message;
    EXPECT_EQ(ws.settings.look, LookSettings{});
    EXPECT_EQ(C64ViewOf(ws), view);
    // Switched to hires after the greys were chosen: the other choices still change.
    ASSERT_TRUE(SetLook(app, lookOfPreset(LookPreset::BestGreys)));
    ws.settings.HiresMode = 1;
    EXPECT_TRUE(SetDither(app, DitherKind::Atkinson));
    EXPECT_FALSE(SetCellColours(app, CellColours::BlackWhite));
}

TEST(SharedGreys, TheRegistersAreNamed) {
    EXPECT_EQ(look::RegistersText(kClassicGreys),
              "$D021 = 15 (light grey), $D022 = 11 (dark grey), $D023 = 12 (grey), colour RAM = 8 (black)");
    EXPECT_EQ(look::RegistersText(look::GreyChoices()[1]),
              "$D021 = 15 (light grey), $D022 = 11 (dark grey), $D023 = 12 (grey), colour RAM = 9 (white)");
    EXPECT_EQ(look::RegistersText(look::GreyChoices()[4]),
              "$D021 = 1 (white), $D022 = 11 (dark grey), $D023 = 12 (grey), colour RAM = 8 (black)");
}

struct Notices final : Display {
    void pictureChanged(PictureId) override {}
    void progressChanged(int) override {}
    void statusMessage(const std::string& text) override { said.push_back(text); }
    std::vector<std::string> said;
};

// "Save C64 Codebook" says which registers show a set in chosen greys, and
// says nothing in the classic four.
TEST(SharedGreys, SavingTheSetNamesTheChosenRegisters) {
    for (SharedGreys greys : {SharedGreys::Classic, SharedGreys::PerPicture}) {
        test::Session<Notices> s;
        Workspace& ws = s.ws;
        Application& app = s.app;
        Notices& display = s.display;
        s.loadSource([](int) { return Sample(250); });
        LookSettings look = lookOfPreset(LookPreset::BestGreys);
        look.greys = greys;
        SetLook(app, look);
        app.views.ShowCodebook8x8();
        app.views.RefreshFromSource();
        display.said.clear();
        test::TempFolder dir;
        ASSERT_TRUE(SaveC64Codebook(app, dir / "set.vqcodebook"));
        if (greys == SharedGreys::Classic) {
            EXPECT_TRUE(display.said.empty());
        } else {
            ASSERT_EQ(display.said.size(), 1u);
            EXPECT_NE(display.said[0].find(look::RegistersText(C64ScreenOf(ws).greys)), std::string::npos)
                << display.said[0];
        }
    }
}

}  // namespace
}  // namespace vz
