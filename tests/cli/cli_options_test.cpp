/*
 * Hands argument lists straight to parse() and checks the ParseResult, without starting the
 * program. The outcome is looked at first: a Run has its values in options, while an Error or the
 * help has its words in text. Most tests walk a table of accepted and refused values, often the
 * last good one and the first bad one. Where the wording is part of the behaviour the message is
 * compared too, so changing a message in the parser means changing it here. The test of two saves
 * into one file also needs real files and links on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/version.h"
#include "parse_args.h"
#include "temp_folder.h"

namespace vz::cli {
namespace {


TEST(CliOptions, DefaultsAreTheWindowsDefaults) {
    // No arguments at all is a valid run, and what is left in options is then purely the defaults.
    const ParseResult r = parse({});
    ASSERT_EQ(r.outcome, ParseOutcome::Run);
    const Options& o = r.options;
    EXPECT_EQ(o.sourceFrame, 1);
    EXPECT_EQ(o.frameCount, 1);
    EXPECT_EQ(o.codebookAmount, 256);
    EXPECT_EQ(o.blockMode, 0);
    EXPECT_EQ(o.ditherStrength, 2);
    EXPECT_EQ(o.initMethod, 2);
    EXPECT_EQ(o.clustering, 1);
    EXPECT_EQ(o.iterations, 16);
    EXPECT_EQ(o.pruneThreshold, 8);
    EXPECT_EQ(o.fps, 25);
    // No seed is a state of its own, not the number 0, which can be given as a seed.
    EXPECT_FALSE(o.seed.has_value());
}

// Checks which number each named choice is stored as. The numbers depend on the order of the
// choices, so reordering them in the parser would show up here.
TEST(CliOptions, NamedChoicesMapToControlIndices) {
    struct Row {
        std::vector<std::string> args;
        // A pointer to a member lets one table check different fields, as long as they are plain
        // ints.
        int Options::*field;
        int expected;
    };
    // Each row needs an option and a value, since the loop prints both. Two rows hold plain
    // numbers at a limit: 2 for the codebook amount and 2047 for the prune threshold. The next
    // test refuses 1 and 2048.
    const Row rows[] = {
        {{"--block-mode", "16x16"}, &Options::blockMode, 1},
        {{"--block-mode", "24x21"}, &Options::blockMode, 2},
        {{"--init", "random"}, &Options::initMethod, 0},
        {{"--init", "step"}, &Options::initMethod, 1},
        {{"--init", "ipr"}, &Options::initMethod, 3},
        {{"--init", "current"}, &Options::initMethod, 4},
        {{"--clustering", "centroid"}, &Options::clustering, 0},
        {{"--codebook-amount", "2"}, &Options::codebookAmount, 2},
        {{"--prune-threshold", "2047"}, &Options::pruneThreshold, 2047},
        {{"--video-standard", "both"}, &Options::videoStandard, 0},
        {{"--video-standard", "pal"}, &Options::videoStandard, 1},
        {{"--video-standard", "ntsc"}, &Options::videoStandard, 2},
        {{"--playback", "loop"}, &Options::playback, 0},
        {{"--playback", "once"}, &Options::playback, 1},
        {{"--playback", "ping-pong"}, &Options::playback, 2},
    };
    for (const Row& row : rows) {
        const ParseResult r = parse(row.args);
        ASSERT_EQ(r.outcome, ParseOutcome::Run) << row.args[0] << " " << r.text;
        EXPECT_EQ(r.options.*row.field, row.expected) << row.args[0] << " " << row.args[1];
    }
}

// Each list holds one option with one bad value and no picture, and the message must mention that
// option.
TEST(CliOptions, OutOfRangeValuesAreErrorsNamingTheOption) {
    // Many of the numbers lie one step outside the range: a codebook amount of 1 or 257 around 2
    // to 256, or $10000, the first address past 16 bits. The others are words the option does not
    // know.
    const std::vector<std::vector<std::string>> bad = {
        {"--source-frame", "256"}, {"--frame-count", "0"},   {"--codebook-amount", "1"},
        {"--codebook-amount", "257"}, {"--dither-strength", "4"}, {"--selected-codeword", "256"},
        {"--iterations", "-1"},   {"--prune-threshold", "2048"}, {"--fps", "51"},
        {"--video-standard", "secam"}, {"--playback", "bounce"}, {"--vic-bank", "4"}, {"--screen", "$10000"},
        {"--init", "kmeans"},     {"--clustering", "none"},  {"--seed", "abc"},
    };
    for (const auto& args : bad) {
        const ParseResult r = parse(args);
        EXPECT_EQ(r.outcome, ParseOutcome::Error) << args[0] << " " << args[1];
        EXPECT_NE(r.text.find(args[0]), std::string::npos) << r.text;
    }
}

// Pictures go into the frames "Source Image frame" reaches (1..255); a picture
// for frame 256 would land on frame 255 and overwrite the one before.
TEST(CliOptions, TooManyPicturesForTheFrameStoreAreRefused) {
    // Pictures take consecutive frames from the source frame on: from 254, two pictures fill 254
    // and 255. The third, added below, would need frame 256.
    std::vector<std::string> args = {"--source-frame", "254", "a.bmp", "b.bmp"};
    EXPECT_EQ(parse(args).outcome, ParseOutcome::Run);
    args.push_back("c.bmp");
    EXPECT_EQ(parse(args).outcome, ParseOutcome::Error);
    std::vector<std::string> many = {"--source-frame", "2"};
    // From frame 2 there is room for 254 pictures, 2 to 255; these 255 are one too many.
    many.insert(many.end(), 255, "p.bmp");
    for (const std::vector<std::string>& refused : {std::vector<std::string>{"--source-frame", "255", "a.bmp", "b.bmp"}, many}) {
        const ParseResult r = parse(refused);
        EXPECT_EQ(r.outcome, ParseOutcome::Error);
        EXPECT_NE(r.text.find("PICTURE"), std::string::npos) << r.text;
        // The message must name both sides of the conflict, as either fewer pictures or a lower
        // source frame would solve it.
        EXPECT_NE(r.text.find("--source-frame"), std::string::npos) << r.text;
    }
    // The last frame can still be used by a single picture.
    EXPECT_EQ(parse({"--source-frame", "255", "a.bmp"}).outcome, ParseOutcome::Run);
}

// `option text` gives `expected` in `field`, or (nothing expected) is refused
// in one line that starts with the option.
template <class T>
void expectTakenOrRefused(const char* option, const char* text, const std::optional<T>& expected,
                          std::optional<T> Options::*field) {
    SCOPED_TRACE(std::string(option) + " '" + text + "'");
    // A picture is always given, so the option's value is the one thing that can be wrong.
    const ParseResult r = parse({option, text, "p.bmp"});
    if (expected) {
        // A failing ASSERT leaves this helper alone; the loop that called it goes on to the next
        // value.
        ASSERT_EQ(r.outcome, ParseOutcome::Run) << r.text;
        // Compares optional with optional, so a field left unset fails even where the expected
        // value is 0.
        EXPECT_EQ(r.options.*field, expected);
    } else {
        EXPECT_EQ(r.outcome, ParseOutcome::Error);
        // With a start position of 0, rfind can match just at the beginning, which makes this a
        // test for a prefix.
        EXPECT_EQ(r.text.rfind(std::string(option) + ": ", 0), 0u) << r.text;
        EXPECT_EQ(r.text.find('\n'), std::string::npos) << r.text;
    }
}

// A seed is a decimal whole number from 0 to 2^64 - 1: nothing wraps,
// saturates or quietly means "no seed".
TEST(CliOptions, SeedIsTakenExactlyOrRefused) {
    // The largest value that fits is followed by the same number plus one. The signs and the
    // leading space are listed because strtoull accepts them, and it would turn "-1" into the
    // largest seed.
    const struct {
        const char* text;
        std::optional<unsigned long long> seed;  // nothing: refused
    } cases[] = {
        {"0", 0ull},
        {"42", 42ull},
        {"007", 7ull},
        {"18446744073709551615", 18446744073709551615ull},
        {"18446744073709551616", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {"", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
    };
    // The helper's type is deduced from both the table and the field, so the two must hold exactly
    // the same integer type.
    for (const auto& c : cases) expectTakenOrRefused("--seed", c.text, c.seed, &Options::seed);
}

// A load address is $hhhh or 0xhhhh (1 to 4 hex digits, either case) or
// decimal digits, 0 to 65535; nothing looser.
TEST(CliOptions, LoadAddressIsTakenExactlyOrRefused) {
    // The limit on hex is the number of digits, not the value: "0x00001" is refused although it is
    // 1, while the decimal "08192" may have a leading zero. The highest address is 65535, written
    // $FFFF in hex.
    const struct {
        const char* text;
        // A row with {} leaves this without a value, which the helper reads as "must be refused".
        std::optional<int> address;  // nothing: refused
    } cases[] = {
        {"$2000", 0x2000},  {"$0", 0},          {"$fFfF", 0xFFFF}, {"0x2000", 0x2000}, {"0XaB", 0xAB},
        {"0x0801", 0x0801}, {"8192", 8192},     {"0", 0},          {"65535", 65535},   {"08192", 8192},
        {"$ 2000", {}},     {"$+2000", {}},     {"0x+20", {}},     {"$0x20", {}},      {" 8192", {}},
        {"+8192", {}},      {"8192 ", {}},      {"-1", {}},        {"65536", {}},      {"$10000", {}},
        {"0x00001", {}},    {"$", {}},          {"0x", {}},        {"", {}},           {"$12G4", {}},
        {"0x-1", {}},       {"x20", {}},        {"20h", {}},       {"0b101", {}},      {"$$20", {}},
        {"99999999999", {}},
    };
    for (const auto& c : cases) expectTakenOrRefused("--bin-load-address", c.text, c.address, &Options::binLoadAddress);
}

// "--option=" gives the option no value: the next argument is not taken in
// its place (that would read "--look= pic.png" as the look "pic.png").
TEST(CliOptions, NothingAfterEqualsIsRefusedNamingTheOption) {
    // Kept by hand: an option added to the parser is not tested here until it is listed. --process
    // is in the list although it is also used without a value.
    const char* const options[] = {
        "--source-frame", "--frame-count", "--codebook-amount", "--block-mode", "--dither-strength",
        "--selected-codeword", "--init", "--clustering", "--iterations", "--prune-threshold", "--seed",
        "--look", "--dither", "--train-in", "--cell-colours", "--greys", "--fit", "--levels", "--video",
        "--load-codebook8x8", "--load-codebook16x16", "--dest-bmp", "--codebook8x8-bmp", "--codebook16x16-bmp",
        "--c64-bmp", "--vqcodebook", "--vqframe", "--vqcolours", "--prg", "--animation-prg", "--fps", "--d64",
        "--video-standard", "--playback", "--vic-bank", "--screen", "--charset", "--load-address", "--asm-player", "--asm", "--asm-syntax", "--bin-load-address", "--write-demo-picture", "--hires", "--process"};
    for (const char* option : options) {
        SCOPED_TRACE(option);
        // The next argument would be a valid value for most of these.
        const ParseResult r = parse({"--process", std::string(option) + "=", "2", "p.bmp"});
        EXPECT_EQ(r.outcome, ParseOutcome::Error);
        // The whole text is compared, so the parser must stop at this fault and not complain about
        // the "2" after it.
        EXPECT_EQ(r.text, std::string(option) + ": the value after '=' is empty");
    }
    // The counterpart: a value after '=' is taken, and the first '=' alone splits the argument, so
    // the file name here is "a=b".
    const ParseResult look = parse({"--look=best", "--vqframe=a=b", "p.bmp"});
    ASSERT_EQ(look.outcome, ParseOutcome::Run) << look.text;
    EXPECT_EQ(look.options.look, 1);
    EXPECT_EQ(look.options.vqframe, "a=b");
    // After "--" every argument is a picture, whatever its name.
    const ParseResult pictures = parse({"--", "--look=", "p.bmp"});
    ASSERT_EQ(pictures.outcome, ParseOutcome::Run) << pictures.text;
    // Both arguments arrive unchanged and in order, and the first is not refused although it looks
    // like an option without its value.
    EXPECT_EQ(pictures.options.pictures, (std::vector<std::string>{"--look=", "p.bmp"}));
    // An unknown option stays CLI11's error.
    EXPECT_EQ(parse({"--no-such=", "p.bmp"}).outcome, ParseOutcome::Error);
}

// An empty file name (an unset shell variable) names no file: refused with the
// option, never taken as "not given".
TEST(CliOptions, EmptyFileNamesAreRefusedNamingTheOption) {
    const char* const fileOptions[] = {"--video",        "--load-codebook8x8", "--load-codebook16x16",
                                       "--dest-bmp",     "--codebook8x8-bmp",  "--codebook16x16-bmp",
                                       "--c64-bmp",      "--vqcodebook",       "--vqframe",
                                       "--prg",          "--animation-prg",    "--write-demo-picture"};
    for (const char* option : fileOptions) {
        SCOPED_TRACE(option);
        const ParseResult r = parse({option, "", "p.bmp"});
        EXPECT_EQ(r.outcome, ParseOutcome::Error);
        EXPECT_EQ(r.text, std::string(option) + ": the file name is empty");
    }
    for (const std::vector<std::string>& pictures : {std::vector<std::string>{""}, {"a.bmp", ""}, {"", "a.bmp"}}) {
        const ParseResult r = parse(pictures);
        EXPECT_EQ(r.outcome, ParseOutcome::Error);
        EXPECT_EQ(r.text, "PICTURE: the file name is empty");
    }
    // An ordinary name passes with the same arguments otherwise, so the refusals above come from
    // the name.
    EXPECT_EQ(parse({"--vqframe", "out.vqframe", "p.bmp"}).outcome, ParseOutcome::Run);
}

// Two saves that would write one file, however it is named, are refused
// naming both options; different files are not.
TEST(CliOptions, TwoSavesIntoOneFileAreRefusedNamingBothOptions) {
    namespace fs = std::filesystem;
    test::TempFolder dir;
    const fs::path x = dir / "x.prg", y = dir / "y.prg";
    // x.prg and y.prg must exist before the links are made, as a hard link needs an existing file.
    std::ofstream(x) << "x";
    std::ofstream(y) << "y";
    fs::create_directory(dir / "sub");
    // A second name for the same file on disk. No tidying of the path can show this; the files
    // themselves have to be compared.
    fs::create_hard_link(x, dir / "hard.prg");
    fs::create_symlink(x, dir / "link.prg");
    // A relative target counts from the link's own folder, not from the current one.
    fs::create_symlink("x.prg", dir / "relative-link.prg");
    // new.prg is never created: the link leads to a file that a save would make, so the parser has
    // to follow it without finding anything there.
    fs::create_symlink(dir / "new.prg", dir / "dangling.prg");
    // Leads back to the same folder, so folder-link/new.prg and new.prg are one place.
    fs::create_directory_symlink(dir.path(), dir / "folder-link");
    const struct {
        const char* name;
        fs::path first, second;
        bool refused;
    } cases[] = {
        {"one spelling", x, x, true},
        {"with ./", x, dir / "." / "x.prg", true},
        {"through ..", x, dir / "sub" / ".." / "x.prg", true},
        {"a hard link", x, dir / "hard.prg", true},
        {"a symbolic link", dir / "link.prg", x, true},
        {"a relative symbolic link", x, dir / "relative-link.prg", true},
        {"a new file with ./", dir / "new.prg", dir / "." / "new.prg", true},
        {"a new file through a folder link", dir / "new.prg", dir / "folder-link" / "new.prg", true},
        {"a link to a new file", dir / "dangling.prg", dir / "new.prg", true},
        {"a new file in a missing folder", dir / "none" / "n.prg", dir / "none" / "." / "n.prg", true},
        {"two files", x, y, false},
        {"two new files", dir / "new.prg", dir / "other.prg", false},
        {"a file and a new one of its name in another folder", x, dir / "sub" / "x.prg", false},
        {"two new files in a missing folder", dir / "none" / "n.prg", dir / "none" / "m.prg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same two options are used for all pairs, with --prg first.
        const ParseResult r = parse({"--prg", c.first.string(), "--animation-prg", c.second.string(), "p.bmp"});
        if (!c.refused) {
            EXPECT_EQ(r.outcome, ParseOutcome::Run) << r.text;
            continue;
        }
        EXPECT_EQ(r.outcome, ParseOutcome::Error);
        // The option given later is the one blamed, and both paths appear as they were typed,
        // "/./" and ".." included, not in resolved form.
        EXPECT_EQ(r.text, "--animation-prg " + c.second.string() + ": --prg " + c.first.string() +
                              " already writes that file; two saves cannot write one file");
    }
    // Any two saves, and "-" with the file standard output writes.
    const ParseResult frame = parse({"--vqcodebook", x.string(), "--vqframe", x.string(), "p.bmp"});
    // Another pair of options meets the same check, so it is not special to --prg and
    // --animation-prg.
    EXPECT_EQ(frame.outcome, ParseOutcome::Error);
    EXPECT_EQ(frame.text.rfind("--vqframe " + x.string() + ": --vqcodebook " + x.string(), 0), 0u) << frame.text;
    // Left out where the system has no such path. For --vqframe "-" means standard output, which
    // /dev/stdout also names.
    if (fs::exists("/dev/stdout")) {
        const ParseResult out = parse({"--vqframe", "-", "--asm", "/dev/stdout", "p.bmp"});
        EXPECT_EQ(out.outcome, ParseOutcome::Error);
        EXPECT_EQ(out.text.rfind("--asm /dev/stdout: --vqframe - already writes", 0), 0u) << out.text;
    }
}

TEST(CliOptions, HelpIsNotAnError) {
    const ParseResult r = parse({"--help"});
    // Help has its own outcome, separate from both a run and an error, and its words come back in
    // text.
    EXPECT_EQ(r.outcome, ParseOutcome::ShowedHelp);
    EXPECT_NE(r.text.find("Usage"), std::string::npos);
}

TEST(CliOptions, VersionIsPrintedNotAnError) {
    const ParseResult r = parse({"--version"});
    // Shares the outcome of --help; the text alone tells them apart.
    EXPECT_EQ(r.outcome, ParseOutcome::ShowedHelp);
    // The line is compared whole, including its newline, and takes the number from kVersion, so a
    // new version needs no change here.
    EXPECT_EQ(r.text, "vezozu-cli " + std::string(kVersion) + "\n");
    EXPECT_NE(parse({"--help"}).text.find("--version"), std::string::npos);
}

}  // namespace
}  // namespace vz::cli
