// vezozu-cli on hostile inputs: a damaged input ends the run with exit code 1
// and one line naming the file and the reason, before any save: outputs that
// were asked for are not written, and files already under those names keep
// their bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli_process.h"
#include "file_helpers.h"
#include "sample_files.h"

namespace vz::hardening {
namespace {

using namespace vz::samples;

struct HostileRun {
    std::string name;
    std::string option;  // how the file is given: "" for a picture, "--video", "--load-codebook8x8", ...
    Bytes bytes;
    std::string reason{};  // part of the message after the file name
};

Bytes text(const std::string& t) { return Bytes(t.begin(), t.end()); }

TEST(CliHostileInput, DamagedInputStopsTheRunBeforeAnySave) {
    const Bytes bmp = Bmp24(PatternPicture(320, 200, 1));
    const Bytes avi = AviUncompressed(32, 24, 2);
    const std::vector<HostileRun> runs{
        {"truncated BMP picture", "", Truncated(bmp, bmp.size() / 2)},
        {"CMYK JPEG picture", "", Jpeg(PatternPicture(32, 32), JpegKind::Cmyk)},
        {"BMP claiming 100000 x 100000", "", BmpClaiming(100000, 100000)},
        {"AVI cut in its headers", "--video", Truncated(avi, RiffChunkOffset(avi, "strf"))},
        {"empty codebook 8x8", "--load-codebook8x8", {}},
        {"12-bit JPEG codebook 16x16", "--load-codebook16x16",
         JpegTwelveBit(Jpeg(PatternPicture(32, 32), JpegKind::Grey))},
        {"PNG failing its data check", "", PngWithBadDataCheck(Png(PatternPicture(40, 30, 1))), "incorrect data check"},
        {"GIF with garbage picture data", "", GifDamaged(GifDamage::GarbageData), "damaged"},
        {"8-bit BMP without a palette", "--load-codebook8x8", BmpWithoutPalette(8, 16, 16), "palette"},
        {"RLE8 BMP running past its lines", "", BmpRunLength(8, 8, 2, {20, 1, 0, 1}), "past the end of line"},
        {"JPEG repeating a scan", "", JpegRepeatingLastScan(Jpeg(PatternPicture(32, 32), JpegKind::Progressive), 400),
         "scans"},
        {"concatenation list as a video", "--video", text("ffconcat version 1.0\nfile 'input file ä.bin'\n"),
         "concat"},
    };
    for (const HostileRun& run : runs) {
        SCOPED_TRACE(run.name);
        TempFolder folder;
        const fs::path input = folder / "input file ä.bin";
        WriteAll(input, run.bytes);
        WriteAll(folder / "old.vqframe", Bytes(1000, 0x5A));
        const std::string inputArg = (run.option.empty() ? "" : run.option + " ") + quoted(input);
        const CliRun r = runCli("--process --iterations 1 --vqframe " + quoted(folder / "old.vqframe") +
                             " --vqcodebook " + quoted(folder / "new.vqcodebook") + " " + inputArg);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("vezozu-cli: "), std::string::npos) << r.output;
        const std::size_t named = r.output.find(input.string() + ": ");
        EXPECT_NE(named, std::string::npos) << "the file is not named: " << r.output;
        if (named != std::string::npos) {
            EXPECT_NE(r.output.find(run.reason, named), std::string::npos) << "the reason is not given: " << r.output;
        }
        // The tool's line and nothing else: no library speaks on its own.
        EXPECT_EQ(r.output.rfind("vezozu-cli: ", 0), 0u) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_EQ(ReadFileBytes(folder / "old.vqframe"), Bytes(1000, 0x5A)) << "an existing output changed";
        EXPECT_FALSE(fs::exists(folder / "new.vqcodebook")) << "an output was written after a failed load";
        EXPECT_EQ(ReadFileBytes(input), run.bytes);
        EXPECT_EQ(FolderListing(folder.path()), (std::vector<std::string>{"input file ä.bin", "old.vqframe"}));
    }
}

// A video import says on standard error how many frames it read.
TEST(CliHostileInput, VideoImportSaysHowManyFramesItRead) {
    TempFolder folder;
    WriteAll(folder / "clip.avi", AviStating(AviUncompressed(32, 24, 3), 1));
    const CliRun r = runCli("--frame-count 10 --video " + quoted(folder / "clip.avi"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "vezozu-cli: read 3 frames from " + (folder / "clip.avi").string() +
                            " (10 asked for; training and the animation use the 3 read)\n");
}

// An output that cannot be written fails the run with its name and the reason,
// and the earlier outputs stay written.
TEST(CliHostileInput, UnwritableOutputIsNamed) {
    TempFolder folder;
    WriteAll(folder / "in.bmp", Bmp24(PatternPicture(320, 200, 2)));
    const fs::path missing = folder / "no such folder" / "out.vqframe";
    const CliRun r = runCli("--vqcodebook " + quoted(folder / "cb.vqcodebook") + " --vqframe " + quoted(missing) + " " +
                         quoted(folder / "in.bmp"));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(missing.string() + ": "), std::string::npos) << r.output;
    EXPECT_EQ(fs::file_size(folder / "cb.vqcodebook"), 2048u);
}

}  // namespace
}  // namespace vz::hardening
