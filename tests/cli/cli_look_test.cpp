// The look options of vezozu-cli: names map to settings, presets set them all
// and single options override, bad values are exit 2 naming the option.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "app/look_choices.h"
#include "app/project/open_project.h"
#include "file_bytes.h"
#include "parse_args.h"
#include "run_cli.h"
#include "session.h"
#include "temp_folder.h"

namespace vz::cli {
namespace {


TEST(CliLook, NamesMapToTheLookSettings) {
    struct Row {
        std::vector<std::string> args;
        std::optional<int> Options::*field;
        int expected;
    };
    const Row rows[] = {
        {{"--dither", "classic"}, &Options::dither, 0},
        {{"--dither", "bayer"}, &Options::dither, 1},
        {{"--dither", "blue-noise"}, &Options::dither, 2},
        {{"--dither", "floyd-steinberg"}, &Options::dither, 3},
        {{"--dither", "atkinson"}, &Options::dither, 4},
        {{"--train-in", "c64"}, &Options::trainIn, 1},
        {{"--cell-colours", "black-white"}, &Options::cellColours, 1},
        {{"--fit", "contain"}, &Options::fit, 1},
        {{"--fit", "cover"}, &Options::fit, 2},
        {{"--levels", "auto"}, &Options::levels, 1},
        {{"--greys", "classic"}, &Options::greys, 0},
        {{"--greys", "per-picture", "--dither", "bayer"}, &Options::greys, 1},
    };
    for (const Row& row : rows) {
        const ParseResult r = parse(row.args);
        ASSERT_EQ(r.outcome, ParseOutcome::Run) << row.args[0] << " " << r.text;
        ASSERT_TRUE((r.options.*row.field).has_value());
        EXPECT_EQ(*(r.options.*row.field), row.expected) << row.args[0] << " " << row.args[1];
    }
    EXPECT_EQ(parse({"--look", "best-greys"}).options.look, 2);
    const Options defaults = parse({}).options;
    EXPECT_EQ(defaults.look, 0);
    EXPECT_FALSE(defaults.dither || defaults.trainIn || defaults.cellColours || defaults.fit || defaults.levels ||
                 defaults.greys);
}

// The options are built from the table of look choices: each choice parses
// to its look, and --help shows each option with every name.
TEST(CliLook, EveryChoiceOfTheTableParsesToItsLookAndIsInTheHelp) {
    const std::string help = parse({"--help"}).text;
    for (const LookList& list : LookLists()) {
        EXPECT_NE(help.find(std::string(list.option) + " " + list.valueTextOrNames()), std::string::npos) << list.option;
        for (const LookChoice& c : list.choices) {
            EXPECT_NE(help.find(c.cliName), std::string::npos) << list.option << " " << c.cliName;
            std::vector<std::string> args{list.option, c.cliName};
            // Per-picture greys need one of the look's own dithers; a palette, a colour look.
            if (list.part == LookPart::Palette) args.insert(args.end(), {"--look", "colour"});
            else if (list.part == LookPart::HiresCells || list.part == LookPart::Likeness ||
                     list.part == LookPart::FlatLevels)
                args.insert(args.end(), {"--look", "best"});
            else if (list.part != LookPart::Dither && !list.isPresets()) args.insert(args.end(), {"--dither", "bayer"});
            const ParseResult r = parse(args);
            ASSERT_EQ(r.outcome, ParseOutcome::Run) << list.option << " " << c.cliName << ": " << r.text;
            const LookSettings look = lookOf(r.options);
            if (list.isPresets()) {
                EXPECT_EQ(r.options.look, c.value) << c.cliName;
                EXPECT_EQ(look.fit, lookOfPreset(LookPreset(c.value)).fit) << c.cliName;
            } else {
                EXPECT_EQ(list.current(look), c.value) << list.option << " " << c.cliName;
            }
        }
    }
}

TEST(CliLook, UnknownValuesAreRefused) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--look", "pretty"},
                                                                   {"--dither", "random"},
                                                                   {"--train-in", "c65"},
                                                                   {"--cell-colours", "red"},
                                                                   {"--fit", "stretch"},
                                                                   {"--levels", "high"},
                                                                   {"--greys", "five"}}) {
        const ParseResult r = parse(args);
        EXPECT_EQ(r.outcome, ParseOutcome::Error) << args[0];
        EXPECT_NE(r.text.find(args[0]), std::string::npos) << r.text;
    }
}

// A combination of the look and the mode either acts or is refused, naming
// both options; none is taken and then ignored.
TEST(CliLook, CombinationsThatCannotActAreRefusedNamingBothOptions) {
    struct Row {
        std::vector<std::string> args;
        const char* first;   // empty: the combination acts
        const char* second;
    };
    const Row rows[] = {
        {{"--look", "best", "--greys", "per-picture"}, "--greys per-picture", "--look best"},
        {{"--look", "best-greys", "--cell-colours", "black-white"}, "--look best-greys", "--cell-colours black-white"},
        {{"--greys", "per-picture"}, "--greys per-picture", "--dither classic"},
        {{"--look", "best-greys", "--dither", "classic"}, "--look best-greys", "--dither classic"},
        {{"--greys", "per-picture", "--dither", "blue-noise", "--cell-colours", "black-white"}, "--greys per-picture",
         "--cell-colours black-white"},
        {{"--greys", "per-picture", "--dither", "bayer", "--hires"}, "--greys per-picture", "--hires"},
        {{"--greys", "per-picture", "--dither", "bayer", "--hires", "--two-colours"}, "--greys per-picture", "--hires"},
        {{"--hires", "--look", "best-greys"}, "--look best-greys", "--hires"},
        {{"--hires", "--cell-colours", "black-white"}, "--cell-colours black-white", "--hires"},
        {{"--hires", "--look", "best"}, "--look best", "--hires"},
        {{"--look", "best-interlaced", "--train-in", "grey"}, "--look best-interlaced", "--train-in grey"},
        {{"--look", "best-interlaced", "--hires", "--two-colours"}, "--look best-interlaced", "--hires"},
        {{"--look", "best-interlaced", "--hires", "--cell-colours", "black"}, "--look best-interlaced", "--hires"},
        // The colour looks choose their mode, dots, colours and registers themselves.
        {{"--look", "colour", "--hires"}, "--look colour", "--hires"},
        {{"--look", "colour-hires", "--two-colours"}, "--look colour-hires", "--two-colours"},
        {{"--look", "colour", "--dither", "atkinson"}, "--dither atkinson", "--look colour"},
        {{"--look", "colour-hires", "--dither", "classic"}, "--dither classic", "--look colour-hires"},
        {{"--look", "colour", "--train-in", "grey"}, "--train-in grey", "--look colour"},
        {{"--look", "colour", "--cell-colours", "black-white"}, "--cell-colours black-white", "--look colour"},
        {{"--look", "colour", "--greys", "per-picture"}, "--greys per-picture", "--look colour"},
        {{"--palette", "colodore"}, "--palette colodore", "--look classic (the default)"},
        {{"--look", "best", "--palette", "colodore"}, "--palette colodore", "--look best"},
        // Hires cells and the likeness act in one screen trained in C64 greys, cells black or white, classic greys.
        {{"--hires-cells", "among"}, "--hires-cells among", "--train-in grey (the default)"},
        {{"--likeness", "on", "--dither", "bayer"}, "--likeness on", "--train-in grey (the default)"},
        {{"--look", "best", "--cell-colours", "black"}, "--look best", "--cell-colours black"},
        {{"--look", "best", "--cell-colours", "black", "--hires-cells", "off"}, "--look best cannot go with",
         "--cell-colours black: the likeness"},
        {{"--look", "best-greys", "--hires-cells", "among"}, "--hires-cells among", "--look best-greys"},
        {{"--look", "best-greys", "--likeness", "on"}, "--likeness on", "--look best-greys"},
        {{"--look", "best-interlaced", "--hires-cells", "among"}, "--hires-cells among", "--look best-interlaced"},
        {{"--look", "best-interlaced", "--likeness", "on"}, "--likeness on", "--look best-interlaced"},
        {{"--look", "colour", "--hires-cells", "among"}, "--hires-cells among", "--look colour"},
        {{"--look", "colour-hires", "--likeness", "on"}, "--likeness on", "--look colour-hires"},
        // Flat levels act in one screen of characters trained in C64 greys.
        {{"--flat-levels", "on", "--dither", "bayer"}, "--flat-levels on", "--train-in grey (the default)"},
        {{"--look", "best-interlaced", "--flat-levels", "on"}, "--flat-levels on", "--look best-interlaced"},
        {{"--look", "colour", "--flat-levels", "on"}, "--flat-levels on", "--look colour"},
        // These act.
        {{"--look", "colour"}, "", ""},
        {{"--look", "colour-hires", "--palette", "colodore", "--fit", "contain", "--levels", "auto"}, "", ""},
        {{"--look", "best"}, "", ""},
        {{"--look", "best-greys"}, "", ""},
        {{"--greys", "per-picture", "--dither", "atkinson"}, "", ""},
        {{"--look", "best-greys", "--greys", "classic", "--hires"}, "", ""},
        {{"--cell-colours", "black-white"}, "", ""},
        {{"--hires", "--two-colours", "--look", "best"}, "", ""},
        {{"--hires", "--look", "best", "--cell-colours", "black", "--hires-cells", "off", "--likeness", "off"}, "", ""},
        {{"--look", "best", "--cell-colours", "black", "--hires-cells", "off", "--likeness", "off"}, "", ""},
        {{"--look", "best", "--hires-cells", "off"}, "", ""},
        {{"--look", "best", "--likeness", "off"}, "", ""},
        {{"--look", "best", "--flat-levels", "off"}, "", ""},
        {{"--look", "best-greys", "--flat-levels", "on"}, "", ""},
        {{"--hires-cells", "among", "--likeness", "on", "--train-in", "c64", "--cell-colours", "black-white",
          "--dither", "atkinson"}, "", ""},
        {{"--look", "best-interlaced", "--dither", "classic"}, "", ""},
        {{"--look", "best-interlaced", "--greys", "per-picture", "--cell-colours", "black"}, "", ""},
    };
    for (const Row& row : rows) {
        const ParseResult r = parse(row.args);
        std::string line;
        for (const std::string& a : row.args) line += a + " ";
        if (*row.first == 0) {
            EXPECT_EQ(r.outcome, ParseOutcome::Run) << line << r.text;
            continue;
        }
        EXPECT_EQ(r.outcome, ParseOutcome::Error) << line;
        EXPECT_NE(r.text.find(row.first), std::string::npos) << line << r.text;
        EXPECT_NE(r.text.find(row.second), std::string::npos) << line << r.text;
    }
    EXPECT_NE(parse({"--hires", "--cell-colours", "black-white"}).text.find("four grey levels in hires"),
              std::string::npos);
}

using vz::test::CliRun;

// Keeps standard error only, which is where the refusals checked below are printed.
CliRun runCli(const std::vector<std::string>& args) { return vz::test::runCli(args, vz::test::CliStreams::ErrorsOnly); }

std::uintmax_t sizeOf(const std::filesystem::path& p) { return std::filesystem::file_size(p); }

TEST(CliLook, TheBinaryWritesTheLooksFilesAndRefusesBadValues) {
    test::TempFolder dir;
    const auto demo = dir / "demo.bmp";
    ASSERT_EQ(runCli({"--write-demo-picture", demo.string()}).exitCode, 0);
    const CliRun best = runCli({"--look", "best", demo.string(), "--vqcolours", (dir / "c.bin").string(), "--vqframe",
                             (dir / "f.bin").string(), "--prg", (dir / "v.prg").string()});
    ASSERT_EQ(best.exitCode, 0) << best.output;
    EXPECT_EQ(sizeOf(dir / "c.bin"), 1000u);
    EXPECT_EQ(sizeOf(dir / "f.bin"), 1000u);
    // Without cell colours every cell has the colour RAM the viewer fills in:
    // 8 (multicolour, black), in hires the foreground 1 (white).
    const std::pair<std::vector<std::string>, char> modes[] = {
        {{}, '\x08'}, {{"--hires", "--two-colours"}, '\x01'}, {{"--hires"}, '\x01'}};
    for (const auto& [mode, expected] : modes) {
        std::vector<std::string> args = mode;
        for (const std::string& a : {demo.string(), std::string("--vqcolours"), (dir / "classic.bin").string()})
            args.push_back(a);
        ASSERT_EQ(runCli(args).exitCode, 0);
        std::ifstream in(dir / "classic.bin", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, std::string(1000, expected)) << mode.size();
    }

    const CliRun bad = runCli({"--fit", "stretch", demo.string()});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--fit"), std::string::npos) << bad.output;

    // A look that cannot act: refused before anything is written.
    const CliRun clash = runCli({"--look", "best", "--greys", "per-picture", demo.string(), "--vqframe",
                                 (dir / "clash.bin").string()});
    EXPECT_EQ(clash.exitCode, 2);
    EXPECT_NE(clash.output.find("--greys per-picture cannot go with --look best"), std::string::npos) << clash.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "clash.bin"));
}

// A clip's frames share one character set and take no flat levels: a run
// that saves them says so on standard error (and still succeeds); one
// picture, or a look without flat levels, says nothing.
TEST(CliLook, AClipSavedWithFlatLevelsIsNotedAsDrawnWithoutThem) {
    test::TempFolder dir;
    const auto demo = dir / "demo.bmp";
    ASSERT_EQ(runCli({"--write-demo-picture", demo.string()}).exitCode, 0);
    const std::string asmFile = (dir / "clip.asm").string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool noted;
    } const cases[] = {
        {"best clip", {"--look", "best", "--frame-count", "2", demo.string(), demo.string(), "--asm", asmFile}, true},
        {"flat levels on", {"--look", "best", "--flat-levels", "on", "--frame-count", "2", demo.string(), demo.string(),
                            "--asm", asmFile}, true},
        {"one picture", {"--look", "best", demo.string(), "--asm", asmFile}, false},
        {"clip, no save of it", {"--look", "best", "--frame-count", "2", demo.string(), demo.string(), "--vqframe",
                                 (dir / "f.bin").string()}, false},
        {"flat levels off", {"--look", "best", "--flat-levels", "off", "--frame-count", "2", demo.string(),
                             demo.string(), "--asm", asmFile}, false},
        {"interlaced clip", {"--look", "best-interlaced", "--frame-count", "2", demo.string(), demo.string(), "--asm",
                             asmFile}, false},
    };
    for (const Case& c : cases) {
        const CliRun r = runCli(c.args);
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.output;
        const bool noted = r.output.find("note: flat levels act on one picture: the 2 frames") != std::string::npos;
        EXPECT_EQ(noted, c.noted) << c.name << ": " << r.output;
    }
}

// Over a project the options given meet the project's look and mode: a
// combination that could not act is refused as without one, naming the
// option given and the project's part, before anything is written.
TEST(CliLook, OverAProjectCombinationsThatCannotActAreRefusedNamingBothOptions) {
    test::TempFolder dir;
    const auto demo = dir / "demo.bmp";
    ASSERT_EQ(runCli({"--write-demo-picture", demo.string()}).exitCode, 0);
    const auto interlaced = dir / "interlaced.vezozu";
    ASSERT_EQ(runCli({"--look", "best-interlaced", demo.string(), "--save-project", interlaced.string()}).exitCode, 0);
    struct Row {
        std::vector<std::string> args;
        const char* refusal;  // empty: the combination acts
    };
    const Row rows[] = {
        {{"--hires", "--two-colours"}, "--look best-interlaced (the project's) cannot go with --hires"},
        {{"--hires"}, "--cell-colours black-white (the project's) cannot go with --hires"},
        {{"--train-in", "grey"}, "--look best-interlaced (the project's) cannot go with --train-in grey"},
        {{"--look", "best-interlaced", "--hires", "--two-colours"}, "--look best-interlaced cannot go with --hires"},
        {{"--greys", "per-picture"}, "--greys per-picture cannot go with --cell-colours black-white (the project's)"},
        // These act.
        {{"--look", "best", "--hires", "--two-colours"}, ""},
        {{"--dither", "classic"}, ""},
    };
    const auto out = dir / "out.vqframe";
    for (const Row& row : rows) {
        std::vector<std::string> args{"--project", interlaced.string(), "--vqframe", out.string()};
        args.insert(args.end(), row.args.begin(), row.args.end());
        std::string line;
        for (const std::string& a : row.args) line += a + " ";
        const CliRun r = runCli(args);
        if (*row.refusal == 0) {
            EXPECT_EQ(r.exitCode, 0) << line << r.output;
            std::filesystem::remove(out);
            continue;
        }
        EXPECT_EQ(r.exitCode, 2) << line << r.output;
        EXPECT_NE(r.output.find(row.refusal), std::string::npos) << line << r.output;
        EXPECT_FALSE(std::filesystem::exists(out)) << line;
    }
}

// Over a project in a look that sets the mode itself, a grey look given with
// "Hires C64" and "2 Colors" takes both: the mode waits for the look.
TEST(CliLook, OverAColourOrInterlacedProjectAGreyLookTakesTheModeGivenWithIt) {
    test::TempFolder dir;
    const auto demo = dir / "demo.bmp";
    ASSERT_EQ(runCli({"--write-demo-picture", demo.string()}).exitCode, 0);
    for (const char* look : {"colour", "best-interlaced"}) {
        const auto project = dir / "look.vezozu";
        const auto result = dir / "result.vezozu";
        ASSERT_EQ(runCli({"--look", look, demo.string(), "--save-project", project.string()}).exitCode, 0) << look;
        const CliRun r = runCli({"--project", project.string(), "--look", "best", "--hires", "--two-colours",
                                 "--save-project", result.string()});
        ASSERT_EQ(r.exitCode, 0) << look << ": " << r.output;
        test::Session<> s;
        ASSERT_TRUE(OpenProject(s.app, result)) << look;
        EXPECT_EQ(s.ws.settings.HiresMode, 1) << look;
        EXPECT_EQ(s.ws.settings.TwoColours, 1) << look;
        EXPECT_EQ(s.ws.settings.look, lookOfPreset(LookPreset::Best)) << look;
    }
}

// A run that saves nothing of the grey training leaves it out where the look's
// C64 screen is made from the source alone: every file it writes is the same as
// when the training runs (a save of DestImage makes it run).
TEST(CliLook, ProcessWithoutGreySavesWritesTheSameFiles) {
    test::TempFolder dir;
    const auto demo = dir / "demo.bmp";
    ASSERT_EQ(runCli({"--write-demo-picture", demo.string()}).exitCode, 0);
    const char* files[] = {"--c64-bmp", "--vqframe", "--vqcodebook", "--vqcolours", "--prg", "--asm"};
    for (const char* look : {"best", "best-interlaced", "classic"}) {
        std::map<std::string, std::vector<std::uint8_t>> written[2];
        for (int trained = 0; trained < 2; ++trained) {
            std::vector<std::string> args = {"--look", look, "--process", "--iterations", "2", demo.string()};
            for (const char* option : files) args.insert(args.end(), {option, (dir / (option + 2)).string()});
            if (trained) args.insert(args.end(), {"--dest-bmp", (dir / "dest.bmp").string()});
            const CliRun run = runCli(args);
            ASSERT_EQ(run.exitCode, 0) << run.output;
            for (const char* option : files) written[trained][option] = test::ReadFileBytes(dir / (option + 2));
        }
        EXPECT_EQ(written[0], written[1]) << look;
    }
}

}  // namespace
}  // namespace vz::cli
