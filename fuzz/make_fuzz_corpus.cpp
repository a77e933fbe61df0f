// Writes the seed corpus of every fuzzer: one folder per fuzzer under the
// given folder, each with small valid inputs (and a few near-misses) of the
// kinds the target reads.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/program_settings.h"
#include "app/project/save_project.h"
#include "sample_files.h"

namespace {

namespace fs = std::filesystem;
using vz::samples::Bytes;

// Creates the folder on demand, so callers need no order among themselves, and replaces a file of
// the same name. A failed open leaves the stream in its failed state, so the one test after the
// write covers both steps; the throw ends the run through the handler in main.
void write(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("could not write " + (folder / name).string());
}

// An argument list as the cli_options fuzzer reads it: arguments split by NUL.
Bytes argv(const std::vector<std::string>& args) {
    Bytes b;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The NUL goes before every argument but the first, so {"a", "bc"} becomes the four bytes
        // a, 0, b, c with none at the end. An argument must not hold a NUL itself, or it would
        // read as two.
        if (i) b.push_back(0);
        b.insert(b.end(), args[i].begin(), args[i].end());
    }
    return b;
}

// Runs for two folders, and one of them also receives codebookSeeds, so the file names here must
// stay different from the names used there.
void pictureSeeds(const fs::path& folder) {
    using namespace vz::samples;
    const vz::Picture small = PatternPicture(24, 16, 0);
    // In a 24-bit BMP a row of 37 pixels takes 111 bytes and is padded to 112, while 24 pixels
    // take 72 and need no padding. In the JPEG seeds 37 and 23 also leave partly filled blocks at
    // the edges.
    const vz::Picture odd = PatternPicture(37, 23, 2);
    write(folder, "bmp24_small.bmp", Bmp24(small));
    write(folder, "bmp24_odd.bmp", Bmp24(odd));
    write(folder, "bmp8.bmp", BmpPalette8(20, 12, false));
    write(folder, "bmp8_rle.bmp", BmpPalette8(20, 12, true));
    write(folder, "bmp1.bmp", BmpMono(19, 9));
    write(folder, "bmp32_bitfields.bmp", Bmp32BitFields(9, 7));
    write(folder, "bmp_claims_huge.bmp", BmpClaiming(100000, 100000));
    // 340 is wider than the 320 and 128 columns that two of the decode targets ask for but fits
    // the third's 512, so one seed meets both cases.
    write(folder, "bmp_wide_crop.bmp", Bmp24(PatternPicture(340, 4, 1)));
    write(folder, "grey.jpg", Jpeg(small, JpegKind::Grey));
    write(folder, "ycc420.jpg", Jpeg(odd, JpegKind::YCbCr420));
    write(folder, "ycc444.jpg", Jpeg(small, JpegKind::YCbCr444));
    write(folder, "progressive.jpg", Jpeg(odd, JpegKind::Progressive));
    write(folder, "rgb.jpg", Jpeg(small, JpegKind::Rgb));
    write(folder, "restarts.jpg", Jpeg(odd, JpegKind::Restarts));
    write(folder, "cmyk.jpg", Jpeg(small, JpegKind::Cmyk));
    write(folder, "wide_crop.jpg", Jpeg(PatternPicture(352, 8, 3), JpegKind::YCbCr420));
    write(folder, "twelve_bit.jpg", JpegTwelveBit(Jpeg(small, JpegKind::Grey)));
    write(folder, "png.png", Png(small));
    write(folder, "gif.gif", Gif(13, 7));
    write(folder, "bmp4_rle.bmp", BmpRunLength(4, 8, 2, {8, 0x12, 0, 0, 0, 3, 0x45, 0x60, 0, 2, 1, 0, 0, 1}));
    write(folder, "jpeg_many_scans.jpg", JpegOfManyScans());
}

void codebookSeeds(const fs::path& folder) {
    using namespace vz::samples;
    // Both sizes hold 256 codewords: 128x128 is 16 by 16 blocks of 8x8, and 512x128 is 32 by 8
    // blocks of 16x16.
    write(folder, "codebook8x8.bmp", Bmp24(PatternPicture(128, 128, 0)));
    write(folder, "codebook16x16.bmp", Bmp24(PatternPicture(512, 128, 1)));
    write(folder, "partial.bmp", BmpPalette8(40, 24, true));
    write(folder, "codebook.jpg", Jpeg(PatternPicture(128, 128, 2), JpegKind::YCbCr420, 60));
    write(folder, "codebook.png", Png(PatternPicture(64, 32, 3)));
}

void videoSeeds(const fs::path& folder) {
    using namespace vz::samples;
    write(folder, "raw_3_frames.avi", AviUncompressed(16, 12, 3));
    write(folder, "raw_odd.avi", AviUncompressed(7, 5, 2));
    write(folder, "mjpeg_2_frames.avi", AviMotionJpeg(16, 16, 2));
}

// Projects as "Save Project" writes them: an untouched one and one with a frame.
void projectSeeds(const fs::path& folder) {
    // SaveProject writes these files instead of write(), so the folder has to be made here first.
    fs::create_directories(folder);
    for (const bool withFrame : {false, true}) {
        vz::Workspace ws;
        vz::NullDisplay display;
        vz::Application app(ws, display);
        // Each sample is its column xor its row: i = 645 is column 5 of row 2 and gives 7.
        if (withFrame)
            for (int i = 0; i < vz::kFrameSamples; ++i) ws.frame(1)[i] = vz::Sample((i % 320) ^ (i / 320));
        const fs::path file = folder / (withFrame ? "frame.vezozu" : "empty.vezozu");
        if (const vz::Status st = vz::SaveProject(app, file); !st) throw std::runtime_error(st.message);
    }
    // One with the programs' settings and a tune (init and play return at once).
    vz::Workspace ws;
    vz::NullDisplay display;
    vz::Application app(ws, display);
    // A PSID header of 0x7C bytes, zero wherever nothing is set below. Its numbers are big-endian,
    // so a small value goes into the second byte of its pair: version 2 at 0x05, and at 0x07 the
    // data offset, which must equal this length.
    std::vector<std::uint8_t> tune(0x7C, 0);
    const char magic[] = "PSID";
    std::copy(magic, magic + 4, tune.begin());
    tune[0x05] = 2;
    tune[0x07] = 0x7C;
    // Init address 0x5000 and play address 0x5001.
    tune[0x0A] = tune[0x0C] = 0x50;
    tune[0x0D] = 0x01;
    tune[0x0F] = tune[0x11] = 1;
    // The header's load address stays zero, so the data begins with its own, low byte first:
    // 0x5000. The two RTS opcodes (0x60) then land on the init and play addresses; change these
    // together.
    tune.insert(tune.end(), {0x00, 0x50, 0x60, 0x60});
    std::shared_ptr<const vz::ChosenMusic> music;
    if (const vz::Status st = vz::ChooseMusic(tune, "tune.sid", 1, music); !st) throw std::runtime_error(st.message);
    vz::SetProgramMusic(app, music);
    vz::SetPlayback(app, vz::c64::Playback::PingPong);
    if (const vz::Status st = vz::SetProgramLayout(app, {.vicBank = 1}); !st) throw std::runtime_error(st.message);
    if (const vz::Status st = vz::SaveProject(app, folder / "program.vezozu"); !st) throw std::runtime_error(st.message);
}

void cliSeeds(const fs::path& folder) {
    write(folder, "empty", {});
    write(folder, "help", argv({"--help"}));
    write(folder, "picture", argv({"in.bmp"}));
    write(folder, "process", argv({"--block-mode", "16x16", "--iterations", "63", "--frame-count", "255", "--init",
                                   "random", "--clustering", "centroid", "--process", "a.bmp"}));
    write(folder, "saves", argv({"--vqframe", "f", "--vqcodebook", "c", "--dest-bmp", "d.bmp", "--c64-bmp", "e.bmp",
                                 "--codebook8x8-bmp", "x", "--codebook16x16-bmp", "y", "--prg", "p",
                                 "--animation-prg", "q", "--fps", "50"}));
    // Covers the "=" spelling of an option beside the two-argument one; the seed number is the
    // largest unsigned 64-bit value.
    write(folder, "settings", argv({"--source-frame=200", "--codebook-amount", "2", "--hires", "--two-colours",
                                    "--additive-dither", "--dither-strength", "3", "--selected-codeword", "255",
                                    "--prune-threshold", "2047", "--seed", "18446744073709551615"}));
    write(folder, "loads", argv({"--video", "v.avi", "--load-codebook8x8", "a", "--load-codebook16x16", "b",
                                 "--source-frame", "255", "p1", "p2"}));
    write(folder, "bad", argv({"--iterations", "64", "--block-mode", "9x9", "--unknown"}));
    write(folder, "demo", argv({"--write-demo-picture", "demo.bmp"}));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const fs::path out = argv[1];
        pictureSeeds(out / "decode_picture");
        codebookSeeds(out / "open_codebook");
        // Adds the general picture seeds to the codebook ones in the same folder.
        pictureSeeds(out / "open_codebook");
        videoSeeds(out / "open_video");
        projectSeeds(out / "open_project");
        cliSeeds(out / "cli_options");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_fuzz_corpus: %s\n", e.what());
        return 1;
    }
    return 0;
}
