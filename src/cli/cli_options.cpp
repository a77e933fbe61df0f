/*
 * Turns command lines into Options, for the command-line tool through parseOptions and for the
 * window through parseSettingOptions. Both register the same setting options on a CLI11 app, whose
 * validators rewrite names and addresses as numbers before CLI11 stores them in the bound fields.
 * After the parse, noteGiven records which options were present, and checks that need more than
 * one option follow. Problems come back as text in a ParseResult instead of being printed here.
 * lookOf and lookOver then build the look from the preset and the single choices.
 */
#include "cli/cli_options.h"

#include "app/version.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/controls.h"
#include "app/look_choices.h"
#include "app/look_rules.h"
#include "app/program_choices.h"
#include "cli/option_text.h"
#include "cli/same_file.h"

namespace vz::cli {

namespace {

// Shown by --help. The steps and refusals told here are a promise to users, so a change to the run
// order or to the checks needs a change here too.
constexpr const char* kDescription =
    "vezozu-cli: turn pictures or video frames into a C64 character screen.\n"
    "\n"
    "The steps run in this order, as the window would run them:\n"
    "  1.  start-up with every setting at its default; with --project FILE, the\n"
    "      project's work and settings, before any other load;\n"
    "  2.  the settings, in the order listed below; each option whose value\n"
    "      differs from the current one runs its control's handler (over a\n"
    "      project, only the options given);\n"
    "  3.  the loads: each PICTURE through \"Open Bitmap\" into consecutive frames\n"
    "      from --source-frame (the source frame is set back afterwards), then\n"
    "      --video;\n"
    "  4.  the codebook loads (--load-codebook8x8, then --load-codebook16x16);\n"
    "  5.  \"Process\" when --process is given;\n"
    "  6.  the saves: --dest-bmp, --codebook8x8-bmp, --codebook16x16-bmp, --c64-bmp,\n"
    "      --vqcodebook, --vqframe, --vqcolours, --registers, --prg, --animation-prg,\n"
    "      --d64, --asm, --crt, then --save-project, which keeps the work, the\n"
    "      settings and these saves.\n"
    "\n"
    "A save's FILE of - writes standard output (one save at most).\n"
    "\n"
    "Exit codes: 0 success; 1 an input that cannot be read or an output that cannot\n"
    "be written; 2 bad options or a refused run, reported before any file is written:\n"
    "--process or a save with nothing loaded for it (a PICTURE or --video; for the\n"
    "codebook saves also that codebook's --load-codebook option), more training\n"
    "frames than --init ipr takes, a look that cannot act (--greys per-picture with\n"
    "--cell-colours black-white, the classic dither or --hires; --cell-colours\n"
    "black-white with --hires but not --two-colours; --look best-interlaced with\n"
    "--train-in grey or --hires), a C64 program in hires without --two-colours or\n"
    "in --block-mode 16x16 or 24x21, or an animation that does not fit in the\n"
    "C64's memory (with --crt: in the cartridge's 1 MiB) or cannot be built at its\n"
    "rate; a --sid tune the programs cannot play (RSID, timed by a CIA, never\n"
    "returning from play) or whose memory meets the program's.";

// A 16-bit address (see ParseAddress), taken as decimal.
CLI::Validator address() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            const std::optional<std::uint16_t> at = ParseAddress(value);
            if (!at) return "'" + value + "' is not an address from 0 to 65535: $hhhh or 0xhhhh (1 to 4 hex digits) or decimal digits";
            // CLI11 converts the text to the option's number only after this, so $0400 has to
            // become 1024 here. An empty return string tells CLI11 that the value is accepted.
            value = std::to_string(*at);
            return {};
        },
        "", "address");
}

// A choice among names, taking the name's index; the error lists the names.
CLI::Validator choice(std::vector<std::string> names) {
    std::string list;
    for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
    // The lambda takes copies of the names and the message because it runs during the parse, long
    // after this function has returned.
    return CLI::Validator(
        [names, list](std::string& value) -> std::string {
            for (std::size_t i = 0; i < names.size(); ++i)
                if (value == names[i]) {
                    // The position in the list is what gets stored, so the order of the names is
                    // part of their meaning: reordering them changes what the rest of the program
                    // receives.
                    value = std::to_string(i);
                    return {};
                }
            return value + " is not one of " + list;
        },
        "", "choice");
}

// A choice of one of the look's lists, taking the choice's value; the error
// lists the names.
CLI::Validator lookChoice(const LookList& list) {
    std::vector<std::string> names;
    for (const LookChoice& c : list.choices) names.emplace_back(c.cliName);
    std::string all;
    for (const auto& n : names) all += (all.empty() ? "" : ", ") + n;
    // The list is held by reference and looked up during the parse, so it must outlive the app.
    // Only the error text is copied.
    return CLI::Validator(
        [&list, all](std::string& value) -> std::string {
            const LookChoice* c = list.choiceNamed(value);
            if (!c) return value + " is not one of " + all;
            // The choice's own value is stored, not its position, so these lists may be reordered
            // without changing what an option means.
            value = std::to_string(c->value);
            return {};
        },
        "", "choice");
}

// Where the options keep each list's choice, given or not.
std::optional<int> Options::*givenIn(const LookList& list) {
    // Returns a pointer to the member, so one loop can register the lists and another can read
    // them back without naming each field. The optional stays empty when the option is not given,
    // which is how a given choice is told from a default.
    const std::string option = list.option;
    if (option == "--dither") return &Options::dither;
    if (option == "--train-in") return &Options::trainIn;
    if (option == "--cell-colours") return &Options::cellColours;
    if (option == "--greys") return &Options::greys;
    if (option == "--fit") return &Options::fit;
    if (option == "--palette") return &Options::palette;
    if (option == "--hires-cells") return &Options::hiresCells;
    if (option == "--likeness") return &Options::likeness;
    if (option == "--flat-levels") return &Options::flatLevels;
    // The last list is matched by elimination: a name not tested above also ends here, so a new
    // list needs its own line or it would share the field of levels.
    return &Options::levels;
}

// The option that set a part of the look: given itself, or by --look, or
// left at its default (over a project: as the project has it).
std::string lookOption(const Options& o, LookPart part, const LookSettings& look) {
    // Added to an option the user did not type, so that the message does not blame the command
    // line for a value that came from elsewhere.
    const std::string notGiven = o.project.empty() ? " (the default)" : " (the project's)";
    if (part == LookPart::Hires) {
        const std::string flag = o.hires ? "--hires" : "--two-colours";
        // Without a project the flag is named bare; over a project it gets the suffix unless it
        // was typed.
        return o.project.empty() || o.given.contains(flag) ? flag : flag + notGiven;
    }
    // Without a project, look 0 counts as the default even when --look named it. Over a project
    // the value cannot tell, since the project brings its own look, so the record of given options
    // decides.
    const bool byLook = o.project.empty() ? o.look != 0 : o.given.contains("--look");
    // From here the sources are tried in order of strength: the list's own option, then the
    // preset, then the default or the project. This matches lookOver, where a single choice
    // overrides the preset.
    const std::optional<HeldChoice> held = ChoiceHolding(part, look);
    // A part no list or preset holds in this look (the colour of a grey look):
    // the preset the look came from.
    if (!held) return "--look " + std::string(LookPresets().choiceOf(o.look)->cliName) + (byLook ? "" : notGiven);
    const std::string given = std::string(held->list->option) + " " + held->choice->cliName;
    // When the preset list itself holds the part, the name already reads as a --look choice, and
    // only the suffix is left to settle.
    if (held->list->isPresets()) return byLook ? given : given + notGiven;
    if (o.*givenIn(*held->list)) return given;
    if (byLook) return "--look " + std::string(LookPresets().choiceOf(o.look)->cliName);
    return given + notGiven;
}

}  // namespace

// Gives the first clash that is not in already, or an empty string when there is none. A caller
// can pass the clashes that were there before a change and so refuse only what the change brings
// in; an empty list refuses on any clash.
std::string LookRefusal(const Options& o, const Settings& s, const std::vector<LookClash>& already) {
    for (const LookClash& c : LookClashesOf(s))
        if (std::find(already.begin(), already.end(), c) == already.end())
            return lookOption(o, c.part, s.look) + " cannot go with " + lookOption(o, c.with, s.look) + ": " + c.why;
    return {};
}

namespace {

// A look that could not act in the mode is refused, naming both options.
std::string lookRefusal(const Options& o) {
    // Only the two mode flags and the look are filled in; the other settings keep their defaults.
    // This fits a run without a project, where nothing else has set the mode or the look.
    Settings s;
    s.HiresMode = o.hires ? 1 : 0;
    s.TwoColours = o.twoColours ? 1 : 0;
    s.look = lookOf(o);
    return LookRefusal(o, s, {});
}

// Shared by both parsers, so the tool and the window refuse this in the same words.
constexpr const char* kSidSongWithoutSid = "--sid-song: no --sid FILE is given to choose a song of";

constexpr const char* kSeedRange = "a whole number from 0 to 18446744073709551615";

// Decimal digits only: no sign, no base prefix, nothing that would wrap or saturate.
std::optional<unsigned long long> parseSeed(const std::string& text) {
    // The digit test comes first because it also turns away text such as "-1", "0x10" or " 5" as a
    // whole, with no partial reading.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    unsigned long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // 18446744073709551615 is accepted; one more makes from_chars report out of range, and the
    // result is empty instead of a clipped number.
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

using NamedFile = std::pair<const char*, const std::string*>;

// The options that name a file the run writes.
std::vector<NamedFile> saveFiles(const Options& o) {
    // The pointers lead into o, so the list must not outlive it. An empty string stands for a save
    // that was not asked for. The checks for empty names, for standard output and for clashing
    // files all read this list, so an option added here gets all three.
    return {
        {"--dest-bmp", &o.destBmp},
        {"--codebook8x8-bmp", &o.codebook8x8Bmp},
        {"--codebook16x16-bmp", &o.codebook16x16Bmp},
        {"--c64-bmp", &o.c64Bmp},
        {"--vqcodebook", &o.vqcodebook},
        {"--vqframe", &o.vqframe},
        {"--vqcolours", &o.vqcolours},
        {"--registers", &o.registers},
        {"--prg", &o.prg},
        {"--animation-prg", &o.animationPrg},
        {"--d64", &o.d64},
        {"--asm", &o.asmFile},
        {"--crt", &o.crt},
        {"--save-project", &o.saveProject},
        {"--write-demo-picture", &o.writeDemoPicture},
    };
}

// An option given with an empty value ("--vqframe ''", or an unset shell
// variable) names no file; taking it as "not given" would let a run that
// writes nothing succeed.
std::string emptyFileName(const CLI::App& app, const Options& o) {
    // Inputs are listed here only, since the checks on outputs do not concern them.
    std::vector<NamedFile> files = {
        {"--project", &o.project},
        {"--video", &o.video},
        {"--load-codebook8x8", &o.loadCodebook8x8},
        {"--load-codebook16x16", &o.loadCodebook16x16},
        {"--sid", &o.sid},
    };
    for (const NamedFile& save : saveFiles(o)) files.push_back(save);
    // The count tells "given but empty" from "not given", which look the same in the field. CLI11
    // throws when asked for the count of an option it does not know, so app must have each of
    // these names registered.
    for (const auto& [name, value] : files)
        if (app.count(name) > 0 && value->empty()) return std::string(name) + ": the file name is empty";
    // Pictures are positional and have no option name to count; each entry in the list was given,
    // so an empty one is refused directly.
    for (const std::string& picture : o.pictures)
        if (picture.empty()) return "PICTURE: the file name is empty";
    return {};
}

// "-" writes standard output; two saves there would run their files together.
std::string standardOutputClash(const Options& o) {
    const char* first = nullptr;
    for (const auto& [option, file] : saveFiles(o)) {
        // Skips empty names as well as ordinary files. With --prg - --d64 - the first pass keeps
        // --prg and the second reports --d64 against it.
        if (*file != "-") continue;
        if (first) return std::string(option) + ": " + first + " already writes standard output (-); only one save can";
        first = option;
    }
    return {};
}

// Checks of the whole command line once every option is read; the first
// problem found, or nothing.
std::string refusal(const CLI::App& app, Options& o, const std::string& seedText) {
    // Empty names are dealt with first, because the tests further down take an empty field to mean
    // that the option was not given.
    if (std::string why = emptyFileName(app, o); !why.empty()) return why;
    if (std::string why = standardOutputClash(o); !why.empty()) return why;
    if (std::string why = SameFileClash(saveFiles(o)); !why.empty()) return why;
    // sidSong has a value whether or not it was typed, so the count is asked, not the field. The
    // count also catches a song number equal to the default.
    if (app.count("--sid-song") > 0 && o.sid.empty()) return kSidSongWithoutSid;
    // A tune alone has no effect on pictures or data files, so at least one output that carries a
    // program is required.
    if (!o.sid.empty() && o.prg.empty() && o.animationPrg.empty() && o.d64.empty() && o.crt.empty())
        return "--sid: the music plays in a C64 program: give --prg, --animation-prg, --d64 or --crt";
    if (app.count("--seed") > 0) {
        // Besides checking, this stores the seed in o, so skipping refusal() would lose the seed
        // and not just the error. Without --seed the field is left alone.
        o.seed = parseSeed(seedText);
        if (!o.seed) return "--seed: '" + seedText + "' is not " + kSeedRange;
    }
    // "Open Bitmap" reaches the frames the "Source Image frame" field can select.
    const int lastFrame = o.sourceFrame + int(o.pictures.size()) - 1;
    // The first picture goes into the source frame itself, hence the - 1 above: 3 pictures from
    // frame 254 need frames 254 to 256. With no pictures the sum means nothing, so it is tested
    // only when there are some.
    if (!o.pictures.empty() && lastFrame > kSourceFrameRange.max)
        return "PICTURE: " + std::to_string(o.pictures.size()) + " pictures from --source-frame " +
               std::to_string(o.sourceFrame) + " would need frame " + std::to_string(lastFrame) +
               "; pictures go into frames 1 to " + std::to_string(kSourceFrameRange.max);
    return {};
}

// A choice of one of the programs' lists, taking the choice's value; the
// error lists the names.
CLI::Validator programChoice(const ProgramChoiceList& list) {
    // Like lookChoice, this keeps a reference to the list and looks the name up during the parse,
    // so the list must live at least as long as the app.
    return CLI::Validator(
        [&list](std::string& value) -> std::string {
            const ProgramChoice* c = list.choiceNamed(value);
            if (!c) return value + " is not one of " + list.names(", ");
            value = std::to_string(c->value);
            return {};
        },
        "", "choice");
}

// The "C64 Program" menu's settings: how the viewer and the player are built.
void addProgramOptions(CLI::App& app, Options& o) {
    // The name is turned into the choice's value by transform; option_text only changes what the
    // help shows after the option.
    app.add_option("--video-standard", o.videoStandard,
                   "machines the player keeps its rate on: both (default), pal or ntsc; it measures which it runs on")
        ->transform(programChoice(VideoStandardChoices()))->option_text(VideoStandardChoices().names());
    app.add_option("--playback", o.playback,
                   "how the player goes through the frames: loop (default), once (the last stays until a key) or "
                   "ping-pong (forth and back)")
        ->transform(programChoice(PlaybackChoices()))->option_text(PlaybackChoices().names());
    // check leaves the text as it is and refuses what lies outside the range, both ends included;
    // transform, used for names and addresses, replaces the text.
    app.add_option("--vic-bank", o.vicBank, "VIC bank of the viewer and the player: 0 ($0000, default) to 3 ($C000)")
        ->check(CLI::Range(0, 3))->option_text("N");
    app.add_option("--screen", o.screen, "the programs' (first) screen at ADDR in the bank (1 KB steps)")
        ->transform(address())->option_text("ADDR");
    app.add_option("--charset", o.charset, "the programs' (first) character set at ADDR in the bank (2 KB steps)")
        ->transform(address())->option_text("ADDR");
    app.add_option("--load-address", o.loadAddress,
                   "the programs load at ADDR (default $0801, started by RUN; elsewhere by SYS ADDR)")
        ->transform(address())->option_text("ADDR");
    app.add_flag("--entry-points", o.entryPoints,
                 "the player also carries vz_init and vz_next_frame for a program of your own (each frame then "
                 "built within one frame)");
    app.add_option("--sid", o.sid, "\"C64 Program > Music...\": a PSID tune the programs play once per frame")
        ->option_text("FILE");
    // 256 is also the most songs ParsePsid accepts. Whether the tune has the chosen song is not
    // known here, as its file has not been read.
    app.add_option("--sid-song", o.sidSong, "song of the --sid tune (1..256, default the tune's start song)")
        ->check(CLI::Range(1, 256))->option_text("N");
}

// The options that set the window's controls, the look and the programs'
// settings: the command-line tool's and the window's alike.
void addSettingOptions(CLI::App& app, Options& o, std::string& seedText) {
    // CLI11 keeps references to the fields of o and to seedText and writes them during the parse,
    // so both must outlive app.parse. Options appear in the help in the order they are added here.
    app.add_option("--source-frame", o.sourceFrame, "\"Source Image frame\" (1..255, default 1)")
        ->check(CLI::Range(1, 255))->option_text("N");
    app.add_option("--frame-count", o.frameCount, "\"Amount of Frames\" (1..255, default 1)")
        ->check(CLI::Range(1, 255))->option_text("N");
    app.add_option("--codebook-amount", o.codebookAmount, "\"Codebook amount\" (2..256, default 256)")
        ->check(CLI::Range(2, 256))->option_text("N");
    // Stored as 0, 1 or 2 in the order listed, so 16x16 arrives as 1.
    app.add_option("--block-mode", o.blockMode, "\"Block mode\" (default 8x8)")
        ->transform(choice({"8x8", "16x16", "24x21"}))->option_text("8x8|16x16|24x21");
    app.add_flag("--hires", o.hires, "\"Hires C64\"");
    app.add_flag("--two-colours", o.twoColours, "\"2 Colors\"");
    app.add_flag("--additive-dither", o.additiveDither, "\"Additive Dither\"");
    app.add_option("--dither-strength", o.ditherStrength, "\"Dither Strength\" (0..3, default 2)")
        ->check(CLI::Range(0, 3))->option_text("N");
    app.add_option("--selected-codeword", o.selectedCodeword,
                   "codeword selected in the current block mode's codebook (0..255, default 0)")
        ->check(CLI::Range(0, 255))->option_text("N");
    // Stored by position, extract as 2 and current as 4, so a new method belongs at the end if the
    // present numbers are to keep their meaning.
    app.add_option("--init", o.initMethod, "\"Initial Codebook creation\": random, step, extract (default), ipr, current")
        ->transform(choice({"random", "step", "extract", "ipr", "current"}))->option_text("METHOD");
    app.add_option("--clustering", o.clustering, "\"Clustering Algorithm\": centroid or hoard (default)")
        ->transform(choice({"centroid", "hoard"}))->option_text("METHOD");
    app.add_option("--iterations", o.iterations, "\"Iteration loop\" (0..63, default 16)")
        ->check(CLI::Range(0, 63))->option_text("N");
    app.add_option("--prune-threshold", o.pruneThreshold, "\"Prune Threshold\" in hundreds (0..2047, default 8)")
        ->check(CLI::Range(0, 2047))->option_text("N");
    // Bound to a string, not a number, so that parseSeed decides what counts as a seed. The
    // callers must run it after the parse; until then the text is unchecked.
    app.add_option("--seed", seedText, "seed of \"Random from Image(s)\" (reproducible runs), 0 to 2^64-1")
        ->option_text("N");

    // Each look option comes from the shared lists, with its name, help and choices. The preset
    // list writes the plain number o.look, while the others write the optional that givenIn picks.
    // lookOver reads them back through the same function, so the two cannot drift apart.
    for (const LookList& list : LookLists()) {
        CLI::Option* option = list.isPresets() ? app.add_option(list.option, o.look, list.help)
                                               : app.add_option(list.option, o.*givenIn(list), list.help);
        option->transform(lookChoice(list))->option_text(list.valueTextOrNames());
    }
    addProgramOptions(app, o);
}

// Which named options the command line gave, for Options::applies.
void noteGiven(const CLI::App& app, Options& o) {
    // Must run after the parse, when the counts are known. CLI11 keeps long names without their
    // dashes, so these are put back: the set holds "--look", the form lookOption searches for.
    // Positionals such as PICTURE have no long name and are left out.
    for (const CLI::Option* option : app.get_options())
        if (option->count() > 0 && !option->get_lnames().empty()) o.given.insert("--" + option->get_lnames().front());
}

// The options of the tool that are no settings: its loads and saves, what
// builds the programs, and what runs something.
void addToolOptions(CLI::App& app, Options& o) {
    // An option added in this function becomes unavailable in the window: parseSettingOptions
    // registers the same set on a second app just to recognise these names and refuse them with a
    // clearer message.
    app.add_option("--project", o.project,
                   "start from the project FILE (.vezozu): its frames, codebooks, settings and look; the setting "
                   "options given change them")
        ->option_text("FILE");
    app.add_option("--video", o.video, "video file whose first frames go into the frames from --source-frame")->option_text("FILE");
    app.add_option("--load-codebook8x8", o.loadCodebook8x8, "\"Open Codebook 8x8\" from FILE")->option_text("FILE");
    app.add_option("--load-codebook16x16", o.loadCodebook16x16, "\"Open Codebook 16x16\" from FILE")->option_text("FILE");
    app.add_flag("--process", o.process, "run \"Process\" once after the loads");

    app.add_option("--dest-bmp", o.destBmp, "\"Save Converted Bitmap\" to FILE")->option_text("FILE");
    app.add_option("--codebook8x8-bmp", o.codebook8x8Bmp, "\"Save Codebook 8x8\" to FILE")->option_text("FILE");
    app.add_option("--codebook16x16-bmp", o.codebook16x16Bmp, "\"Save Codebook 16x16\" to FILE")->option_text("FILE");
    app.add_option("--c64-bmp", o.c64Bmp, "\"Save C64 Bitmap Preview\" to FILE")->option_text("FILE");
    app.add_option("--vqcodebook", o.vqcodebook, "\"Save C64 Codebook\" (2048 bytes) to FILE")->option_text("FILE");
    app.add_option("--vqframe", o.vqframe, "\"Save C64 VQ Frame\" (1000 bytes) to FILE")->option_text("FILE");
    app.add_option("--vqcolours", o.vqcolours, "\"Save C64 Colours\": the 1000 colour-RAM bytes of the screen to FILE")
        ->option_text("FILE");
    app.add_option("--registers", o.registers,
                   "\"Save C64 Registers\": the shared colours of the screen, three bytes: the values (0..15) of "
                   "$D021, $D022 and $D023, in that order, to FILE")
        ->option_text("FILE");
    app.add_option("--prg", o.prg, "\"Save C64 Program\": a runnable viewer to FILE")->option_text("FILE");
    // The frame rate and the assembler syntax below are bound whether or not an output uses them,
    // so giving one without its output is no parse error.
    app.add_option("--animation-prg", o.animationPrg, "\"Save C64 Animation\": a player of the training frames")->option_text("FILE");
    app.add_option("--fps", o.fps, "frames per second of the animation (1..50, default 25)")
        ->check(CLI::Range(1, 50))->option_text("N");
    app.add_option("--asm-player", o.asmPlayer,
                   "the player (with --entry-points) as ACME or ca65 source (--asm-syntax) to FILE")
        ->option_text("FILE");

    app.add_option("--d64", o.d64, "\"Save C64 Disk Image\": a .d64 with the viewer (and the player) to FILE")
        ->option_text("FILE");
    app.add_option("--asm", o.asmFile, "character set, screen, colour RAM and frames as assembler source to FILE")
        ->option_text("FILE");
    app.add_option("--crt", o.crt, "\"Save C64 Cartridge\": the player of the whole clip on an EasyFlash cartridge image (.crt, up to 1 MiB) to FILE")
        ->option_text("FILE");
    app.add_option("--save-project", o.saveProject,
                   "write the work, settings and last saves as a project FILE (.vezozu), after the other saves")
        ->option_text("FILE");
    app.add_option("--asm-syntax", o.asmSyntax, "assembler of --asm: acme (default), ca65 or kickass")
        ->transform(choice({"acme", "ca65", "kickass"}))->option_text("NAME");
    // Goes through the same address reader as the program options, so $2000, 0x2000 and 8192 all
    // arrive as 8192.
    app.add_option("--bin-load-address", o.binLoadAddress,
                   "write ADDR ($2000, 0x2000 or 8192: $ or 0x and 1 to 4 hex digits, or decimal digits; 0 to "
                   "65535) as a two-byte load address before the --vqcodebook and --vqframe bytes")
        ->transform(address())->option_text("ADDR");

    app.add_option("--write-demo-picture", o.writeDemoPicture,
                   "write a generated 320x200 demo picture (BMP) to FILE and stop")->option_text("FILE");
}

}  // namespace

// Starts from a default look, on which the preset is laid. No project look is involved, so this
// suits runs without a project.
LookSettings lookOf(const Options& o) { return lookOver(o, LookPresets().with({}, o.look)); }

// The base is laid first, from the preset or from the project's look, and the single choices go on
// top. A single choice therefore wins over --look wherever the two stand on the command line.
LookSettings lookOver(const Options& o, const LookSettings& projectLook) {
    LookSettings look = o.applies("--look") ? LookPresets().with({}, o.look) : projectLook;
    for (const LookList& list : LookLists())
        if (!list.isPresets())
            if (const std::optional<int>& given = o.*givenIn(list)) look = list.with(look, *given);
    return look;
}

// Parses the window's arguments: setting options, then files. Two scans go over the raw arguments
// before CLI11 sees them, so that a tool option and a misspelt one each get their own message. The
// first problem ends the work and comes back in the result.
ParseResult parseSettingOptions(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    o.onlyGiven = true;
    CLI::App toolOnly;
    // Called without a name this removes CLI11's built-in --help, so the app knows only the
    // options added below.
    toolOnly.set_help_flag();
    // Only gives the bindings something to refer to; toolOnly is never parsed, so nothing is
    // written here.
    Options unused;
    addToolOptions(toolOnly, unused);
    for (const std::string& arg : args) {
        // After a bare -- the rest are files, even if a name starts with dashes, so neither scan
        // looks further.
        if (arg == "--") break;
        // Cuts "--prg=a.prg" down to "--prg". Without an equals sign find gives npos, and substr
        // then keeps the whole argument.
        const std::string name = arg.substr(0, arg.find('='));
        if (name.starts_with("--") && toolOnly.get_option_no_throw(name)) {
            result.outcome = ParseOutcome::Error;
            result.text = name + " is an option of vezozu-cli only: the window takes the setting options, "
                                 "then the files (File > Export writes what the saves write)";
            return result;
        }
    }
    CLI::App app{"", "vezozu"};
    app.set_help_flag();
    std::string seedText;
    addSettingOptions(app, o, seedText);
    app.add_option("FILE", o.pictures, "files to open")->option_text("...");
    for (const std::string& arg : args) {
        if (arg == "--") break;
        // A lone "-" and numbers such as "-5" are not taken for option names and go on to CLI11.
        // The cast matters because isalpha is undefined for negative values, which bytes above
        // 0x7F can be where char is signed.
        const bool named = arg.size() >= 2 && arg[0] == '-' && (arg[1] == '-' || std::isalpha(static_cast<unsigned char>(arg[1])));
        if (!named) continue;
        const std::string name = arg.substr(0, arg.find('='));
        if (!app.get_option_no_throw(name)) {
            result.outcome = ParseOutcome::Error;
            result.text = "unknown option " + name;
            return result;
        }
    }
    // CLI11 takes arguments from the back of the vector, so in plain order it would read the
    // command line back to front.
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // as CLI11 takes them
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        result.outcome = ParseOutcome::Error;
        result.text = e.what();
        return result;
    }
    // Only reached after a successful parse, so a failed one leaves the set of given options
    // empty.
    noteGiven(app, o);
    // The song and seed tests repeat those of refusal(), which cannot be called here: it counts
    // tool options, and this app has none of them registered.
    if (app.count("--sid-song") > 0 && o.sid.empty()) {
        result.outcome = ParseOutcome::Error;
        result.text = kSidSongWithoutSid;
        return result;
    }
    if (app.count("--seed") > 0) {
        o.seed = parseSeed(seedText);
        if (!o.seed) {
            result.outcome = ParseOutcome::Error;
            result.text = "--seed: '" + seedText + "' is not " + kSeedRange;
        }
    }
    return result;
}

// Builds the app only to have CLI11 write its help; nothing is parsed. The text is cut after the
// options heading, which is tried in two spellings, and 8 is the length of either. If neither is
// found the whole text is kept. Blank lines at the front are then removed.
std::string SettingOptionsHelp() {
    CLI::App app{"", "vezozu"};
    app.set_help_flag();
    app.get_formatter()->column_width(34);
    Options o;
    std::string seedText;
    addSettingOptions(app, o, seedText);
    std::string text = app.help();
    // Only the list: the window's usage line is its own.
    if (const std::size_t at = text.find("OPTIONS:"); at != std::string::npos) text = text.substr(at + 8);
    else if (const std::size_t at2 = text.find("Options:"); at2 != std::string::npos) text = text.substr(at2 + 8);
    while (!text.empty() && text.front() == '\n') text.erase(0, 1);
    return text;
}

// Parses the command-line tool's arguments. The checks run in a fixed order and the first problem
// is the one reported: empty values after an equals sign, CLI11's own errors, the look, then the
// command line as a whole. Help and version requests end the work before the last two, so they are
// answered even beside options that would clash.
ParseResult parseOptions(int argc, const char* const* argv) {
    ParseResult result;
    Options& o = result.options;
    CLI::App app{kDescription, "vezozu-cli"};
    app.get_formatter()->column_width(34);
    app.set_version_flag("--version", "vezozu-cli " + std::string(kVersion), "show the version and exit");


    std::string seedText;
    // Settings are added before the tool's own options, which puts them first in the help.
    addSettingOptions(app, o, seedText);

    addToolOptions(app, o);
    app.add_option("PICTURE", o.pictures, "pictures (BMP, JPEG, PNG, GIF) for consecutive frames")->option_text("...");

    // Looks at the raw arguments, and therefore before the parse, but needs the options registered
    // on app, so it stands between the two.
    if (std::string why = EmptyValueAfterEquals(app, argc, argv); !why.empty()) {
        result.outcome = ParseOutcome::Error;
        result.text = why;
        return result;
    }
    // CLI11 reports help and version by exceptions derived from ParseError, so their handlers must
    // stand before the general one or both would end as errors.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        result.outcome = ParseOutcome::ShowedHelp;
        result.text = app.help();
        return result;
    } catch (const CLI::CallForVersion& e) {
        result.outcome = ParseOutcome::ShowedHelp;  // printed, exit code 0
        result.text = std::string(e.what()) + "\n";
        return result;
    } catch (const CLI::ParseError& e) {
        result.outcome = ParseOutcome::Error;
        result.text = e.what();
        return result;
    }
    // Has to come before the look check, because the wording of that refusal and lookOver both
    // depend on which options were given.
    noteGiven(app, o);
    // Over a project the look is checked once the project's settings are known.
    if (std::string why = o.project.empty() ? lookRefusal(o) : std::string(); !why.empty()) {
        result.outcome = ParseOutcome::Error;
        result.text = why;
        return result;
    }
    // Runs last, so a command line with both a look clash and, say, a bad seed reports the look.
    // It also fills in o.seed, so o is complete only after this call.
    if (std::string why = refusal(app, o, seedText); !why.empty()) {
        result.outcome = ParseOutcome::Error;
        result.text = why;
    }
    return result;
}

}  // namespace vz::cli
