// Runs the real vezozu-cli binary on generated pictures and holds every output
// file byte for byte against the independent reference model.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "reference_model.h"
#include "run_cli.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using refmodel::Image;
using refmodel::Model;
using refmodel::Rgb;

using vz::test::CliRun;

// Standard error only: the refusals are checked line by line.
CliRun runCli(const std::vector<std::string>& args) { return vz::test::runCli(args, vz::test::CliStreams::ErrorsOnly); }

// Photo-like: smooth shapes, edges, texture and noise; different per seed.
Image photoLike(int seed, int w = 320, int h = 200) {
    // The seed fixes the noise for a given standard library. Another library's
    // uniform_int_distribution may give other pixels, which does no harm because the binary and
    // the model are fed the same image.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-12, 12);
    // The remainder binds before the addition: seed 4 gives fx = 20 + 28 % 23 = 25 and fy = 13 +
    // 20 % 17 = 16, so the wave differs between seeds.
    const double fx = 20 + seed * 7 % 23, fy = 13 + seed * 5 % 17;
    Image img{w, h, std::vector<Rgb>(std::size_t(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = 128 + 80 * std::sin(x / fx + seed) * std::cos(y / fy);
            // A bright disc of radius 40 (1600 is 40 squared) whose centre moves 9 pixels to the
            // right per seed.
            if ((x - 100 - seed * 9) * (x - 100 - seed * 9) + (y - 90) * (y - 90) < 1600) v = 230;
            // Set after the disc, so the dark box wins where they overlap. With seed 7 the disc is
            // centred on x = 163 and reaches 202, while the box starts at 201.
            if (x > 200 && x < 260 && y > 40 + seed && y < 150) v = 30 + (x + y) % 16;
            // Each call draws new noise, so the three channels of a pixel vary separately. The
            // clamp is needed because the noise can push a value such as 250 past 255.
            auto c = [&](double t) { return std::clamp(int(t) + noise(rng), 0, 255); };
            // The channels differ on purpose of the formula: blue falls as red rises, so the
            // picture is truly coloured and the conversion to grey takes part in the test.
            img.pixels[y * w + x] = {c(v), c(v * 0.8 + 20), c(255 - v * 0.6)};
        }
    return img;
}

// Equal channels let a sample come back from the file as the same grey. s must hold at least w * h
// samples.
Image greyImage(const refmodel::Samples& s, int w, int h) {
    Image img{w, h, std::vector<Rgb>(std::size_t(w) * h)};
    for (int i = 0; i < w * h; ++i) img.pixels[i] = {s[i], s[i], s[i]};
    return img;
}

// The size is asserted before the loop, so a file of the wrong shape is reported once and never
// indexed. All three channels must equal the expected grey, though the message prints just the red
// one.
void expectBmpEquals(const fs::path& file, const refmodel::Samples& grey, int w, int h) {
    const Image img = refmodel::readBmp24(file.string());
    ASSERT_EQ(img.width, w) << file;
    ASSERT_EQ(img.height, h) << file;
    int mismatches = 0;
    // Stops after five mismatches, as a wrong output could otherwise report all 64000 pixels.
    for (int i = 0; i < w * h && mismatches < 5; ++i) {
        const Rgb& p = img.pixels[i];
        if (p.r != grey[i] || p.g != grey[i] || p.b != grey[i]) {
            ADD_FAILURE() << file << " pixel " << i % w << "," << i / w << " is " << p.r << " expected " << grey[i];
            ++mismatches;
        }
    }
}

// Compares lengths first, then reports the first differing byte and stops. The message gives the
// file's byte first and the expected one second.
void expectFileEquals(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    const auto got = refmodel::readFile(file.string());
    ASSERT_EQ(got.size(), bytes.size()) << file;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (got[i] != bytes[i]) {
            ADD_FAILURE() << file << " differs first at byte " << i << ": " << int(got[i]) << " vs " << int(bytes[i]);
            return;
        }
}

// GoogleTest builds a new fixture for each test, so every test, and every parameterised case,
// works in a folder of its own and may reuse file names.
class CliEndToEnd : public ::testing::Test {
protected:
    // Must be declared before dir: members are initialised in declaration order, and dir takes its
    // value from folder.
    const vz::test::TempFolder folder;
    const fs::path dir = folder.path();
};

// Describes one setup twice, as command line options and as model fields. A change to one side
// needs the same change to the other, or the comparison fails for a reason outside the program.
struct Case {
    // Becomes part of the test name, so it must be unique and use letters, digits and underscores.
    const char* name;
    std::vector<std::string> options;  // settings and --process; pictures and outputs are added
    int pictures = 1;
    // A plain function pointer; the lambdas in the table convert to it because they capture
    // nothing.
    void (*configure)(Model&);  // the same settings on the model
};

// The two sides use different units in places. An amount of 100 goes with a limit of 99 and 64
// with 63, one less each time, and a prune threshold of 20 goes with 2000. Named choices become
// numbers: step is 1, ipr is 3 and centroid is 0.
const Case kCases[] = {
    {"load_only", {}, 1, [](Model&) {}},
    {"process_defaults", {"--process"}, 1, [](Model&) {}},
    {"process_16x16_hires_strength3",
     {"--block-mode", "16x16", "--hires", "--dither-strength", "3", "--process"},
     1,
     [](Model& m) { m.blockMode = 1, m.hires = 1, m.strength = 3; }},
    {"process_24x21_additive_amount100",
     {"--block-mode", "24x21", "--additive-dither", "--codebook-amount", "100", "--process"},
     1,
     [](Model& m) { m.blockMode = 2, m.additive = 1, m.codebookLimit = 99; }},
    {"step_centroid_two_colours",
     {"--init", "step", "--clustering", "centroid", "--iterations", "5", "--hires", "--two-colours", "--process"},
     1,
     [](Model& m) { m.initMethod = 1, m.clustering = 0, m.iterationCount = 5, m.hires = 1, m.twoColours = 1; }},
    {"three_frames_from_frame4",
     {"--source-frame", "4", "--frame-count", "3", "--dither-strength", "0", "--iterations", "6", "--process"},
     3,
     [](Model& m) { m.sourceFrame = 4, m.frameCount = 3, m.strength = 0, m.iterationCount = 6; }},
    {"selected_codeword_prune",
     {"--selected-codeword", "10", "--prune-threshold", "20", "--iterations", "3", "--process"},
     1,
     [](Model& m) { m.selectedCodeword[0] = 10, m.pruneThreshold = 2000, m.iterationCount = 3; }},
    {"pair_reduction", {"--init", "ipr", "--iterations", "2", "--process"}, 1,
     [](Model& m) { m.initMethod = 3, m.iterationCount = 2; }},
    {"hoard_16x16_many_frames",
     {"--block-mode", "16x16", "--frame-count", "4", "--codebook-amount", "64", "--iterations", "4", "--process"},
     4,
     [](Model& m) { m.blockMode = 1, m.frameCount = 4, m.codebookLimit = 63, m.iterationCount = 4; }},
};

class CliCases : public CliEndToEnd, public ::testing::WithParamInterface<Case> {};

// Runs the binary once with all six outputs requested and drives the model through the same steps,
// then compares every output.
TEST_P(CliCases, OutputsMatchTheReferenceModel) {
    const Case& c = GetParam();
    Model model;
    // Must run before the pictures are loaded, because the loop below places them from
    // model.sourceFrame.
    c.configure(model);
    std::vector<std::string> args = c.options;
    // Picture n is drawn with seed n + 1 and goes to frame sourceFrame + n, so starting from frame
    // 4 three pictures land in frames 4, 5 and 6. The order of the file arguments has to match.
    for (int n = 0; n < c.pictures; ++n) {
        const Image img = photoLike(n + 1);
        const fs::path file = dir / ("picture" + std::to_string(n) + ".bmp");
        refmodel::writeBmp24(file.string(), img);
        args.push_back(file.string());
        model.loadPicture(img, model.sourceFrame + n);
    }
    // Looked up in the arguments so the model takes the same path as the binary. Without the
    // option there is no training, but the frame is still encoded, so the model encodes with its
    // current block mode.
    const bool process = std::find(args.begin(), args.end(), "--process") != args.end();
    if (process)
        model.process();
    else
        model.encode(model.blockMode);
    args.insert(args.end(), {"--dest-bmp", (dir / "dest.bmp").string(), "--codebook8x8-bmp",
                             (dir / "cb8.bmp").string(), "--codebook16x16-bmp", (dir / "cb16.bmp").string(),
                             "--c64-bmp", (dir / "c64.bmp").string(), "--vqcodebook",
                             (dir / "chars.vqcodebook").string(), "--vqframe", (dir / "screen.vqframe").string()});
    const CliRun run = runCli(args);
    // Stops here on failure, with the program's error text, since the outputs may then not exist.
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // The comparisons go from the grey picture through the codebooks to the C64 view and its
    // files, so the first failure is nearest to the stage that differs.
    expectBmpEquals(dir / "dest.bmp", model.dest, 320, 200);
    expectBmpEquals(dir / "cb8.bmp", model.codebook[0], 128, 128);
    expectBmpEquals(dir / "cb16.bmp", model.codebook[1], 512, 128);
    expectBmpEquals(dir / "c64.bmp", model.c64Picture(), 320, 200);
    expectFileEquals(dir / "chars.vqcodebook", model.charset());
    expectFileEquals(dir / "screen.vqframe", model.vqframe());
}

INSTANTIATE_TEST_SUITE_P(All, CliCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// There is no --process in this run, so the codebook used for encoding is the loaded one and the
// expected frame depends on its exact samples.
TEST_F(CliEndToEnd, LoadedCodebookPictureEncodesTheFrame) {
    // A codebook picture with exact greys, loaded instead of trained.
    Model model;
    // A pattern with no training behind it: each sample steps by 37 and each row adds 11 more,
    // modulo 256, which spreads the greys over the whole range.
    for (int i = 0; i < 128 * 128; ++i) model.codebook[0][i] = (i * 37 + (i / 128) * 11) % 256;
    const fs::path cbFile = dir / "codebook.bmp";
    refmodel::writeBmp24(cbFile.string(), greyImage(model.codebook[0], 128, 128));
    const Image img = photoLike(7);
    refmodel::writeBmp24((dir / "p.bmp").string(), img);
    model.loadPicture(img, 1);
    // Mirrors the --hires option given below; the model has to be told before it encodes.
    model.hires = 1;
    model.encode(0);
    const CliRun run = runCli({"--hires", "--load-codebook8x8", cbFile.string(), "--c64-bmp",
                               (dir / "c64.bmp").string(), "--vqcodebook", (dir / "c.vqcodebook").string(),
                               "--vqframe", (dir / "s.vqframe").string(), (dir / "p.bmp").string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    expectBmpEquals(dir / "c64.bmp", model.c64Picture(), 320, 200);
    expectFileEquals(dir / "c.vqcodebook", std::vector<std::uint8_t>(2048, 0));  // hires packs nothing
    expectFileEquals(dir / "s.vqframe", model.vqframe());
}

TEST_F(CliEndToEnd, SeededRandomRunsAreReproducible) {
    refmodel::writeBmp24((dir / "p.bmp").string(), photoLike(3));
    // Returns the trained codebook picture, the file the seeds are judged by. The lambda uses
    // EXPECT because ASSERT needs a function that returns void. Each run has its own output name,
    // so no result is overwritten.
    auto runWithSeed = [&](const std::string& seed, const std::string& out) {
        const CliRun r = runCli({"--init", "random", "--seed", seed, "--iterations", "2", "--process", "--vqframe",
                                 (dir / (out + ".vqframe")).string(), "--codebook8x8-bmp",
                                 (dir / (out + ".bmp")).string(), (dir / "p.bmp").string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return refmodel::readFile((dir / (out + ".bmp")).string());
    };
    const auto a = runWithSeed("42", "a");
    const auto b = runWithSeed("42", "b");
    const auto c = runWithSeed("43", "c");
    EXPECT_EQ(a, b);
    // That two seeds differ is a fact about 42 and 43 on this picture, not a rule for any pair. If
    // the training changes and both reach the same codebook, another seed may be needed.
    EXPECT_NE(a, c);
}

// A pipeline starts where another stopped: the project keeps the trained work
// and its settings, the options given change them, and a damaged one is
// refused in one line.
TEST_F(CliEndToEnd, ProjectsCarryTheWorkFromOneRunToTheNext) {
    refmodel::writeBmp24((dir / "p.bmp").string(), photoLike(5));
    const fs::path project = dir / "work.vezozu";
    // The settings here differ from a plain run, so the second run can match only if the project
    // carries them along with the trained data.
    const CliRun first = runCli({"--look", "best", "--hires", "--two-colours", "--iterations", "2", "--process",
                                 "--prg", (dir / "a.prg").string(), "--save-project", project.string(),
                                 (dir / "p.bmp").string()});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // Gives neither a picture nor a look: everything but the output name comes from the project,
    // and the two programs must be identical to the byte.
    const CliRun second = runCli({"--project", project.string(), "--prg", (dir / "b.prg").string()});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(refmodel::readFile((dir / "a.prg").string()), refmodel::readFile((dir / "b.prg").string()));

    // An option given changes the project's setting; the rest stay.
    const CliRun multicolour = runCli({"--project", project.string(), "--look", "classic", "--prg",
                                       (dir / "c.prg").string()});
    ASSERT_EQ(multicolour.exitCode, 0) << multicolour.output;
    EXPECT_NE(refmodel::readFile((dir / "a.prg").string()), refmodel::readFile((dir / "c.prg").string()));

    // A change of fit reads the project's last picture again: one gone is an
    // input that cannot be read (1), not a refused run.
    fs::remove(dir / "p.bmp");
    const CliRun gone = runCli({"--project", project.string(), "--fit", "contain", "--prg", (dir / "e.prg").string()});
    EXPECT_EQ(gone.exitCode, 1) << gone.output;
    EXPECT_NE(gone.output.find("p.bmp"), std::string::npos) << gone.output;
    EXPECT_FALSE(fs::exists(dir / "e.prg"));

    // Begins with the ZIP signature and then breaks off into text, so a check of the first bytes
    // alone would accept it. The temporary stream closes at the end of the statement, so the file
    // is complete when the program opens it.
    std::ofstream(dir / "damaged.vezozu", std::ios::binary) << "PK\3\4 not really";
    const CliRun damaged = runCli({"--project", (dir / "damaged.vezozu").string(), "--prg", (dir / "d.prg").string()});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.output.find("could not open " + (dir / "damaged.vezozu").string() + ": "), std::string::npos)
        << damaged.output;
    // Exactly one newline means the refusal takes one line. The count works because runCli here
    // captures standard error alone.
    EXPECT_EQ(std::count(damaged.output.begin(), damaged.output.end(), '\n'), 1) << damaged.output;
    EXPECT_FALSE(fs::exists(dir / "d.prg"));
}

// Separates two kinds of failure: 1 when a file cannot be read or written, 2 when the arguments
// themselves are refused. In both the message must name the culprit.
TEST_F(CliEndToEnd, FailuresGiveExitCodesAndName) {
    refmodel::writeBmp24((dir / "p.bmp").string(), photoLike(1));
    {
        const CliRun r = runCli({(dir / "missing.bmp").string()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.output.find("missing.bmp"), std::string::npos) << r.output;
    }
    {
        // The parent folder is not created, so the write fails although the settings and the
        // picture are good.
        const fs::path target = dir / "no-such-dir" / "out.vqframe";
        const CliRun r = runCli({"--vqframe", target.string(), (dir / "p.bmp").string()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.output.find("out.vqframe"), std::string::npos) << r.output;
    }
    {
        // An existing output survives a failed run before it.
        const fs::path keep = dir / "keep.vqframe";
        std::ofstream(keep) << "old";
        const CliRun r = runCli({"--vqframe", keep.string(), (dir / "missing.bmp").string()});
        EXPECT_EQ(r.exitCode, 1);
        // The three bytes are the "old" written above; a program that opened its output before
        // reading its input would have left the file empty.
        EXPECT_EQ(refmodel::readFile(keep.string()).size(), 3u);
    }
    // The offending option comes first in each list because bad[0] is what the message must
    // contain. Among the values, 70000 is past the 16-bit limit of 65535 and G is not a hex digit.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--source-frame", "0"}, {"--block-mode", "12x12"}, {"--dither-strength", "x"},
          {"--no-such-option"}, {"--iterations", "64"}, {"--bin-load-address", "70000"},
          {"--bin-load-address", "$12G4"}, {"--bin-load-address", "+8192"}, {"--asm-syntax", "tass"}}) {
        const CliRun r = runCli(bad);
        EXPECT_EQ(r.exitCode, 2) << bad[0];
        EXPECT_NE(r.output.find(bad[0]), std::string::npos) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

// Each case pairs settings with a C64 program output they cannot produce, and the text the refusal
// must mention.
TEST_F(CliEndToEnd, C64ProgramsTheSettingsCannotGiveAreRefusedBeforeAnyWork) {
    refmodel::writeBmp24((dir / "p.bmp").string(), photoLike(2));
    // Hides the file-level Case inside this test; the two are unrelated.
    struct Case {
        std::vector<std::string> settings;
        std::string output, says;
    };
    const Case cases[] = {
        {{"--block-mode", "16x16"}, "--prg", "--block-mode 8x8"},
        {{"--block-mode", "24x21"}, "--animation-prg", "--block-mode 8x8"},
        {{"--hires"}, "--prg", "--two-colours"},
        {{"--charset", "$1000"}, "--prg", "$1000"},  // where the VIC sees the character ROM
        {{"--vic-bank", "3", "--screen", "$C000", "--charset", "$D000"}, "--animation-prg", "$D000"},
        {{"--load-address", "$3000"}, "--d64", "$3000"},
    };
    for (const Case& c : cases) {
        const fs::path out = dir / "refused.prg";
        std::vector<std::string> args = c.settings;
        // A .vqframe is requested as well, although these settings do not rule it out. Its absence
        // afterwards shows that the run was refused as a whole, before any output was written.
        for (const std::string& a : {c.output, out.string(), std::string("--vqframe"), (dir / "f.vqframe").string(),
                                     (dir / "p.bmp").string()})
            args.push_back(a);
        const CliRun r = runCli(args);
        EXPECT_EQ(r.exitCode, 2) << c.settings[0];
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(dir / "f.vqframe"));  // nothing else ran either
    }
}

TEST_F(CliEndToEnd, C64ToolchainFiles) {
    refmodel::writeBmp24((dir / "p.bmp").string(), photoLike(4));
    // The same outputs without a load address, kept as the baseline for the files below.
    const CliRun plain = runCli({"--vqcodebook", (dir / "c.raw").string(), "--vqframe", (dir / "f.raw").string(),
                                 (dir / "p.bmp").string()});
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    // Three spellings of the same number, $2000 being 8192, so all three runs must give the same
    // files.
    for (const char* address : {"$2000", "0x2000", "8192"}) {
        const CliRun r = runCli({"--bin-load-address", address, "--vqcodebook", (dir / "c.bin").string(), "--vqframe",
                                 (dir / "f.bin").string(), "--d64", (dir / "p.d64").string(), "--asm",
                                 (dir / "p.s").string(), "--asm-syntax", "ca65", (dir / "p.bmp").string()});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        auto withAddress = [](std::vector<std::uint8_t> v) {
            // The address goes in front with its low byte first, as the C64 expects: $2000 becomes
            // 00 20.
            v.insert(v.begin(), {0x00, 0x20});
            return v;
        };
        EXPECT_EQ(refmodel::readFile((dir / "c.bin").string()), withAddress(refmodel::readFile((dir / "c.raw").string())));
        EXPECT_EQ(refmodel::readFile((dir / "f.bin").string()), withAddress(refmodel::readFile((dir / "f.raw").string())));
        // The size of a standard 35-track disk image: 683 sectors of 256 bytes.
        EXPECT_EQ(refmodel::readFile((dir / "p.d64").string()).size(), 174'848u);
        const auto text = refmodel::readFile((dir / "p.s").string());
        EXPECT_NE(std::string(text.begin(), text.end()).find("vz_charset:"), std::string::npos);
    }
}

TEST_F(CliEndToEnd, HelpListsTheRunOrderAndEveryOption) {
    // Calls the shared helper with its default streams, since this file's own runCli keeps
    // standard error alone and the help would be missing from it.
    const CliRun run = vz::test::runCli(std::vector<std::string>{"--help"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string help = run.output;
    // An option added to the program is not checked here until it is added to this list as well.
    // The search is for plain substrings, so --asm would also be found inside --asm-syntax.
    for (const char* opt : {"--source-frame", "--frame-count", "--codebook-amount", "--block-mode", "--hires",
                            "--two-colours", "--additive-dither", "--dither-strength", "--selected-codeword",
                            "--load-codebook8x8", "--load-codebook16x16", "--vqframe", "--vqcodebook", "--dest-bmp",
                            "--c64-bmp", "--codebook8x8-bmp", "--codebook16x16-bmp", "--process", "--init",
                            "--clustering", "--iterations", "--prune-threshold", "--seed", "--video", "--prg",
                            "--animation-prg", "--fps", "--video-standard", "--playback", "--vic-bank", "--screen",
                            "--charset", "--load-address", "--entry-points", "--asm-player", "--d64", "--asm", "--asm-syntax", "--bin-load-address",
                            "--look", "--dither", "--train-in", "--cell-colours", "--greys", "--fit", "--levels",
                            "--vqcolours", "--project", "--save-project"})
        EXPECT_NE(help.find(opt), std::string::npos) << opt;
    EXPECT_NE(help.find("in this order"), std::string::npos);
}

}  // namespace
