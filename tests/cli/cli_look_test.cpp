// The look options of vezozu-cli: names map to settings, presets set them all
// and single options override, bad values are exit 2 naming the option.
#include <gtest/gtest.h>

#include <fstream>

#include "parse_args.h"
#include "run_cli.h"
#include "temp_folder.h"

namespace vz::cli {
namespace {


// Calls the parser in-process. Each row pairs arguments with the one Options field they should
// fill, given as a pointer to member, so a single loop can check fields of different names.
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
        {{"--greys", "per-picture"}, &Options::greys, 1},
    };
    for (const Row& row : rows) {
        const ParseResult r = parse(row.args);
        ASSERT_EQ(r.outcome, ParseOutcome::Run) << row.args[0] << " " << r.text;
        // Must stop the test when the field is unset, because the next line reads the optional's
        // value.
        ASSERT_TRUE((r.options.*row.field).has_value());
        EXPECT_EQ(*(r.options.*row.field), row.expected) << row.args[0] << " " << row.args[1];
    }
    // look is a plain number rather than an optional: there is always a preset in force, 0 when
    // none is named.
    EXPECT_EQ(parse({"--look", "best-greys"}).options.look, 2);
    const Options defaults = parse({}).options;
    // Unset is not the same as 0: --greys classic stores 0, while no --greys leaves the field
    // empty. That difference lets a single option override a preset while options not given leave
    // it alone.
    EXPECT_EQ(defaults.look, 0);
    EXPECT_FALSE(defaults.dither || defaults.trainIn || defaults.cellColours || defaults.fit || defaults.levels ||
                 defaults.greys);
}

// Covers two kinds of refusal: a word that an option does not know, and options that are valid
// alone but clash with hires.
TEST(CliLook, UnknownValuesAndHiresFourLevelColoursAreRefused) {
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
    // The second row never mentions cell colours: the best preset brings them in, so the check has
    // to look at the combined settings and not only at the options typed.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--hires", "--cell-colours", "black-white"},
                                                                   {"--hires", "--look", "best"}}) {
        const ParseResult r = parse(args);
        EXPECT_EQ(r.outcome, ParseOutcome::Error);
        EXPECT_NE(r.text.find("four grey levels in hires"), std::string::npos) << r.text;
    }
    // Two colours, or the preset without cell colours, are fine in hires.
    EXPECT_EQ(parse({"--hires", "--two-colours", "--look", "best"}).outcome, ParseOutcome::Run);
    EXPECT_EQ(parse({"--hires", "--look", "best-greys"}).outcome, ParseOutcome::Run);
    // The single option replaces the preset's cell colours before the hires check, so the clash is
    // gone.
    EXPECT_EQ(parse({"--hires", "--look", "best", "--cell-colours", "black"}).outcome, ParseOutcome::Run);
}

using vz::test::CliRun;

// Keeps standard error only, which is where the refusals checked below are printed.
CliRun runCli(const std::vector<std::string>& args) { return vz::test::runCli(args, vz::test::CliStreams::ErrorsOnly); }

std::uintmax_t sizeOf(const std::filesystem::path& p) { return std::filesystem::file_size(p); }

// Runs the built program, where the tests above stop at the parser, so it also covers the step
// from parsed options to written files.
TEST(CliLook, TheBinaryWritesTheLooksFilesAndRefusesBadValues) {
    test::TempFolder dir;
    const auto demo = dir / "demo.bmp";
    // The program draws its own input picture, so nothing else here can run without it; hence the
    // ASSERT.
    ASSERT_EQ(runCli({"--write-demo-picture", demo.string()}).exitCode, 0);
    const CliRun best = runCli({"--look", "best", demo.string(), "--vqcolours", (dir / "c.bin").string(), "--vqframe",
                             (dir / "f.bin").string(), "--prg", (dir / "v.prg").string()});
    ASSERT_EQ(best.exitCode, 0) << best.output;
    // One byte for each character cell of the C64 screen: 40 columns by 25 rows make 1000.
    EXPECT_EQ(sizeOf(dir / "c.bin"), 1000u);
    EXPECT_EQ(sizeOf(dir / "f.bin"), 1000u);
    // Classic colours: every cell 8, as the viewer has always filled colour RAM.
    ASSERT_EQ(runCli({demo.string(), "--vqcolours", (dir / "classic.bin").string()}).exitCode, 0);
    std::ifstream in(dir / "classic.bin", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Comparing with a whole string checks the length and each byte at once.
    EXPECT_EQ(bytes, std::string(1000, '\x08'));

    const CliRun bad = runCli({"--fit", "stretch", demo.string()});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--fit"), std::string::npos) << bad.output;
}

}  // namespace
}  // namespace vz::cli
