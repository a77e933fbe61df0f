#pragma once
// The command-line tool's options: the window's controls under their names,
// the loads, "Process" and the saves.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/look_rules.h"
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
    int look = 0;  // a preset: classic, best, best-greys, best-interlaced, colour, colour-hires
    std::optional<int> dither, trainIn, cellColours, fit, levels, greys, palette, hiresCells, likeness,
        flatLevels;

    // A project to start from (before the other loads), and the setting
    // options given on the command line: over a project only those apply.
    std::string project;
    std::set<std::string, std::less<>> given;
    // The window: only the setting options given change what it starts with.
    bool onlyGiven = false;
    bool applies(std::string_view option) const { return (project.empty() && !onlyGiven) || given.contains(option); }

    std::vector<std::string> pictures;
    std::string video;
    std::string loadCodebook8x8, loadCodebook16x16;
    bool process = false;

    std::string destBmp, codebook8x8Bmp, codebook16x16Bmp, c64Bmp, vqcodebook, vqframe;
    std::string vqcolours;
    std::string registers;  // $D021, $D022, $D023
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
    std::string sid;   // a PSID tune for the programs
    int sidSong = 0;   // 0: the tune's start song
    std::string crt;   // an EasyFlash cartridge image
    int asmSyntax = 0;                      // index into acme, ca65, kickass
    std::optional<int> binLoadAddress;      // load address before the .vqcodebook/.vqframe bytes

    std::string saveProject;  // the last save

    std::string writeDemoPicture;
};

// The look the options ask for: the preset, then the single options over it.
LookSettings lookOf(const Options& o);
// The same over a project's look: the preset only when --look is given.
LookSettings lookOver(const Options& o, const LookSettings& projectLook);

// The first combination of the look and the mode in `s` that cannot act and
// is not `already` there (as a project may hold one), naming both options;
// empty when all of it acts.
std::string LookRefusal(const Options& o, const Settings& s, const std::vector<LookClash>& already);

enum class ParseOutcome { Run, ShowedHelp, Error };

struct ParseResult {
    ParseOutcome outcome = ParseOutcome::Run;
    Options options;
    std::string text;  // help text, or the one-line error
};

// Never exits or prints; the caller decides what to do with the result.
ParseResult parseOptions(int argc, const char* const* argv);

// The window's command line (without the program's name): the setting
// options as the tool takes them, then the files (in `pictures`), "--"
// ending the options. The tool's loads, saves and "--process" are refused,
// naming the option, as is any unknown option. Only the options given apply.
ParseResult parseSettingOptions(const std::vector<std::string>& args);
// The setting options' lines of --help, for the window's.
std::string SettingOptionsHelp();

}  // namespace vz::cli
