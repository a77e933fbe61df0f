#pragma once
// The command-line tool's options: the window's controls under their names,
// the loads, "Process" and the saves.
#include <optional>
#include <string>
#include <vector>

#include "workspace/look_settings.h"

namespace vz::cli {

struct Options {
    // Settings, in the order their handlers run.
    int sourceFrame = 1;
    int frameCount = 1;
    int codebookAmount = 256;
    int blockMode = 0;  // 0 8x8, 1 16x16, 2 24x21
    bool hires = false;
    bool twoColours = false;
    bool additiveDither = false;
    int ditherStrength = 2;
    int selectedCodeword = 0;
    int initMethod = 2;
    int clustering = 1;
    int iterations = 16;
    int pruneThreshold = 8;
    std::optional<unsigned long long> seed;
    // The look: --look sets all five, the single options then override it.
    int look = 0;  // classic, best, best-greys, best-interlaced
    std::optional<int> dither, trainIn, cellColours, fit, levels, greys;

    std::vector<std::string> pictures;
    std::string video;
    std::string loadCodebook8x8, loadCodebook16x16;
    bool process = false;

    std::string destBmp, codebook8x8Bmp, codebook16x16Bmp, c64Bmp, vqcodebook, vqframe;
    std::string vqcolours;
    std::string prg, animationPrg;
    int fps = 25;
    int videoStandard = 0;                  // index into both, pal, ntsc (c64::VideoStandards)
    int playback = 0;                       // index into loop, once, ping-pong (c64::Playback)
    int vicBank = 0;                        // the programs' layout (c64::ProgramLayout)
    std::optional<int> screen, charset;
    int loadAddress = 0x0801;
    bool entryPoints = false;
    std::string asmPlayer;
    std::string d64, asmFile;
    int asmSyntax = 0;                      // index into acme, ca65, kickass
    std::optional<int> binLoadAddress;      // load address before the .vqcodebook/.vqframe bytes

    std::string writeDemoPicture;
};

// The look the options ask for: the preset, then the single options over it.
LookSettings lookOf(const Options& o);

enum class ParseOutcome { Run, ShowedHelp, Error };

struct ParseResult {
    ParseOutcome outcome = ParseOutcome::Run;
    Options options;
    std::string text;  // help text, or the one-line error
};

// Never exits or prints; the caller decides what to do with the result.
ParseResult parseOptions(int argc, const char* const* argv);

}  // namespace vz::cli
