// vezozu-cli on command lines it refuses: nothing loaded to process or save,
// empty file names, a seed out of range, pictures past the last frame they can
// go to, workloads the tool does not take. Each ends with exit code 2 and one
// line that names the command-line options (never the window's controls),
// before any file is written: files already under the output names keep their
// bytes and no new file appears.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cli_process.h"
#include "file_helpers.h"
#include "sample_files.h"
#include "temp_folder.h"

namespace vz::hardening {
namespace {

using namespace vz::samples;
using vz::test::TempFolder;

// The fixtures of one run, and the names the cases refer to in braces.
class Fixtures {
public:
    Fixtures() {
        WriteAll(folder / "pic.bmp", Bmp24(PatternPicture(320, 200, 1)));
        WriteAll(folder / "cb8.bmp", Bmp24(PatternPicture(128, 128, 2)));
        WriteAll(folder / "cb16.bmp", Bmp24(PatternPicture(512, 128, 3)));
        WriteAll(folder / "old.vqframe", kOldBytes);
        before = FolderListing(folder.path());
    }

    // "{pic}", "{cb8}", "{cb16}": fixtures; "{old}": an existing output;
    // "{out}", "{out2}": outputs that do not exist yet; "{./old}", "{./out}":
    // the same files spelled another way.
    std::string expand(std::string text) const {
        const std::pair<const char*, const char*> names[] = {{"{pic}", "pic.bmp"},      {"{cb8}", "cb8.bmp"},
                                                             {"{cb16}", "cb16.bmp"},    {"{old}", "old.vqframe"},
                                                             {"{out}", "out.bin"},      {"{out2}", "out2.bin"},
                                                             {"{./old}", "./old.vqframe"}, {"{./out}", "./out.bin"}};
        for (const auto& [key, file] : names)
            for (std::size_t at; (at = text.find(key)) != std::string::npos;)
                text.replace(at, std::string(key).size(), (folder / file).string());
        return text;
    }
    std::vector<std::string> expand(const std::vector<std::string>& args) const {
        std::vector<std::string> out;
        for (const std::string& a : args) out.push_back(expand(a));
        return out;
    }

    // Nothing written, nothing replaced.
    void expectUntouched() const {
        EXPECT_EQ(FolderListing(folder.path()), before) << "an output was written";
        EXPECT_EQ(ReadFileBytes(folder / "old.vqframe"), kOldBytes) << "an existing output changed";
    }

    TempFolder folder;
    std::vector<std::string> before;
    const Bytes kOldBytes = Bytes(1000, 0x5A);
};

void expectOneRefusalLine(const CliRun& r) {
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_EQ(r.output.rfind("vezozu-cli: ", 0), 0u) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    for (const char* control : {"Hires C64", "2 Colors", "Amount of Frames", "IPR-Iterative"})
        EXPECT_EQ(r.output.find(control), std::string::npos) << "names a window control: " << r.output;
}

struct RefusedRun {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> says;  // parts of the message
};

void PrintTo(const RefusedRun& run, std::ostream* os) { *os << run.name; }

const RefusedRun kRefusedRuns[] = {
    // Nothing loaded: a black frame or codebook is not saved, nor trained on.
    {"ProcessWithNothingLoaded", {"--process"}, {"--process: ", "PICTURE", "--video"}},
    {"VqFrameWithNothingLoaded", {"--vqframe", "{old}"}, {"--vqframe: ", "PICTURE", "--video"}},
    {"DestBmpWithNothingLoaded", {"--dest-bmp", "{out}"}, {"--dest-bmp: "}},
    {"C64BmpWithNothingLoaded", {"--c64-bmp", "{out}"}, {"--c64-bmp: "}},
    {"PrgWithNothingLoaded", {"--prg", "{out}"}, {"--prg: "}},
    {"AnimationWithNothingLoaded", {"--animation-prg", "{out}"}, {"--animation-prg: "}},
    {"VqCodebookWithNothingLoaded", {"--vqcodebook", "{out}"}, {"--vqcodebook: ", "--load-codebook8x8"}},
    {"Codebook8x8BmpWithNothingLoaded", {"--codebook8x8-bmp", "{out}"}, {"--codebook8x8-bmp: ", "--load-codebook8x8"}},
    {"Codebook16x16BmpWithNothingLoaded",
     {"--codebook16x16-bmp", "{out}"},
     {"--codebook16x16-bmp: ", "--load-codebook16x16"}},
    {"CharsetFromOnlyA16x16Codebook",
     {"--load-codebook16x16", "{cb16}", "--vqcodebook", "{out}"},
     {"--vqcodebook: ", "--load-codebook8x8"}},
    {"ScreenFromOnlyACodebook",
     {"--load-codebook8x8", "{cb8}", "--vqcodebook", "{out2}", "--vqframe", "{out}"},
     {"--vqframe: "}},
    {"ProcessFromOnlyACodebook", {"--load-codebook8x8", "{cb8}", "--process", "--vqcodebook", "{out}"}, {"--process: "}},
    // Pictures past frame 255 would overwrite the one before.
    {"TwoPicturesFromFrame255",
     {"--source-frame", "255", "--vqframe", "{out}", "{pic}", "{pic}"},
     {"PICTURE: ", "--source-frame 255"}},
    // Seeds that used to wrap, saturate or mean "no seed".
    {"NegativeSeed", {"--init", "random", "--seed", "-1", "--process", "--vqframe", "{out}", "{pic}"}, {"--seed: "}},
    {"SeedPastTwoTo64", {"--seed", "18446744073709551616", "--vqframe", "{out}", "{pic}"}, {"--seed: "}},
    {"EmptySeed", {"--seed", "", "--vqframe", "{out}", "{pic}"}, {"--seed: "}},
    // Empty names, as an unset shell variable gives them.
    {"EmptyPictureName", {"--vqframe", "{out}", "{pic}", ""}, {"PICTURE: ", "empty"}},
    {"EmptyVideoName", {"--video", "", "--vqframe", "{out}", "{pic}"}, {"--video: ", "empty"}},
    {"EmptyVqFrameName", {"--vqcodebook", "{out}", "--vqframe", "", "{pic}"}, {"--vqframe: ", "empty"}},
    {"EmptyCodebookName", {"--load-codebook8x8", "", "--vqframe", "{out}", "{pic}"}, {"--load-codebook8x8: "}},
    // Two saves into one file would keep only the last.
    {"TwoProgramsIntoOneNewFile",
     {"--prg", "{out}", "--animation-prg", "{out}", "{pic}"},
     {"--animation-prg {out}: ", "--prg {out} already writes that file"}},
    {"CodebookAndFrameIntoOneFileSpelledTwoWays",
     {"--vqcodebook", "{old}", "--vqframe", "{./old}", "{pic}"},
     {"--vqframe {./old}: ", "--vqcodebook {old}"}},
    {"PreviewAndProgramIntoOneNewFileSpelledTwoWays",
     {"--c64-bmp", "{./out}", "--vqframe", "{out2}", "--d64", "{out}", "{pic}"},
     {"--d64 {out}: ", "--c64-bmp {./out}"}},
    // Workloads and settings the tool does not take.
    {"FourLevelHiresProgram",
     {"--hires", "--vqframe", "{out}", "--prg", "{out2}", "{pic}"},
     {"--prg {out2}: ", "--hires", "--two-colours"}},
    {"FourLevelHiresAnimation",
     {"--hires", "--process", "--vqframe", "{out}", "--animation-prg", "{out2}", "{pic}"},
     {"--animation-prg {out2}: ", "--hires", "--two-colours"}},
};

class CliRefusal : public ::testing::TestWithParam<RefusedRun> {};

TEST_P(CliRefusal, ExitsWithTwoBeforeWritingAnything) {
    const RefusedRun& run = GetParam();
    Fixtures fixtures;
    const CliRun r = runCli(fixtures.expand(run.args));
    expectOneRefusalLine(r);
    for (const std::string& part : run.says) EXPECT_NE(r.output.find(fixtures.expand(part)), std::string::npos) << r.output;
    fixtures.expectUntouched();
}

INSTANTIATE_TEST_SUITE_P(Runs, CliRefusal, ::testing::ValuesIn(kRefusedRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// The refusals are narrow: a codebook picture alone still converts to a
// character set, one picture still fits into frame 255, and hires two-colour
// programs still save.
TEST(CliRefusal, NeighbouringRunsStillSucceed) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* output;  // the file that must be written
    } runs[] = {
        {"charset from an 8x8 codebook", {"--load-codebook8x8", "{cb8}", "--vqcodebook", "{out}"}, "out.bin"},
        {"16x16 codebook picture from a 16x16 codebook",
         {"--load-codebook16x16", "{cb16}", "--codebook16x16-bmp", "{out}"},
         "out.bin"},
        {"one picture into frame 255", {"--source-frame", "255", "--vqframe", "{out}", "{pic}"}, "out.bin"},
        {"largest seed", {"--seed", "18446744073709551615", "--vqframe", "{out}", "{pic}"}, "out.bin"},
        {"hires two-colour program", {"--hires", "--two-colours", "--prg", "{out}", "{pic}"}, "out.bin"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        Fixtures fixtures;
        const CliRun r = runCli(fixtures.expand(run.args));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output, "");
        EXPECT_TRUE(fs::exists(fixtures.folder / run.output));
    }
}

// Whether an animation fits in the C64's memory shows only once the frames are
// trained; the refusal still comes before the first save and names
// --frame-count with a count checked by training over that many frames: the
// same run with it writes the player.
TEST(CliRefusal, AnimationThatDoesNotFitIsRefusedBeforeAnySave) {
    Fixtures fixtures;
    constexpr int kFrames = 70;
    std::vector<std::string> args{"--init", "random", "--seed", "3", "--iterations", "0", "--frame-count",
                                  std::to_string(kFrames), "--process", "--vqframe", "{out}", "--animation-prg",
                                  "{out2}"};
    std::mt19937 rng(11);
    for (int n = 0; n < kFrames; ++n) {
        Picture noise(320, 200);
        for (Colour& c : noise.pixels()) c = greyColour(int(rng() & 255));
        const std::string name = "noise" + std::to_string(n) + ".bmp";
        WriteAll(fixtures.folder / name, Bmp24(noise));
        args.push_back((fixtures.folder / name).string());
    }
    fixtures.before = FolderListing(fixtures.folder.path());
    const CliRun r = runCli(fixtures.expand(args));
    expectOneRefusalLine(r);
    EXPECT_NE(r.output.find(fixtures.expand("--animation-prg {out2}: ")), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("the first "), std::string::npos) << r.output;
    const std::string advice = "lower --frame-count to ";
    const std::size_t at = r.output.find(advice);
    ASSERT_NE(at, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Checked: --process over the first "), std::string::npos) << r.output;
    fixtures.expectUntouched();

    const int named = std::stoi(r.output.substr(at + advice.size()));
    EXPECT_GT(named, 1);
    EXPECT_LT(named, kFrames);
    args[std::find(args.begin(), args.end(), "--frame-count") - args.begin() + 1] = std::to_string(named);
    const CliRun again = runCli(fixtures.expand(args));
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(std::filesystem::exists(fixtures.folder / "out2.bin"));
}

}  // namespace
}  // namespace vz::hardening
