// vezozu-cli on hostile inputs: a damaged input ends the run with exit code 1
// and one line naming the file and the reason, before any save: outputs that
// were asked for are not written, and files already under those names keep
// their bytes.
#include <gtest/gtest.h>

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
};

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
        EXPECT_NE(r.output.find(input.string() + ": "), std::string::npos) << "the file is not named: " << r.output;
        EXPECT_EQ(ReadAll(folder / "old.vqframe"), Bytes(1000, 0x5A)) << "an existing output changed";
        EXPECT_FALSE(fs::exists(folder / "new.vqcodebook")) << "an output was written after a failed load";
        EXPECT_EQ(ReadAll(input), run.bytes);
        EXPECT_EQ(FolderListing(folder.path()), (std::vector<std::string>{"input file ä.bin", "old.vqframe"}));
    }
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
