#include "cli/cli_options.h"

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace vz::cli {

namespace {

constexpr const char* kDescription =
    "vezozu-cli: turn pictures or video frames into a C64 character screen.\n"
    "\n"
    "The steps run in this order, as the window would run them:\n"
    "  1. start-up with every setting at its default;\n"
    "  2. the settings, in the order listed below; each option whose value differs\n"
    "     from the current one runs its control's handler;\n"
    "  3. the loads: each PICTURE through \"Open Bitmap\" into consecutive frames from\n"
    "     --source-frame (the source frame is set back afterwards), then --video;\n"
    "  4. the codebook loads (--load-codebook8x8, then --load-codebook16x16);\n"
    "  5. \"Process\" when --process is given;\n"
    "  6. the saves: --dest-bmp, --codebook8x8-bmp, --codebook16x16-bmp, --c64-bmp,\n"
    "     --vqcodebook, --vqframe, --prg, --animation-prg, --d64, --asm.\n"
    "\n"
    "Exit codes: 0 success, 1 unreadable input or unwritable output, 2 bad options.";

// A 16-bit address written $hhhh, 0xhhhh or in decimal, taken as decimal.
CLI::Validator address() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            std::string digits = value;
            int base = 10;
            if (digits.rfind("$", 0) == 0) {
                digits = digits.substr(1);
                base = 16;
            } else if (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0) {
                digits = digits.substr(2);
                base = 16;
            }
            std::size_t used = 0;
            long v = -1;
            try {
                v = std::stol(digits, &used, base);
            } catch (const std::exception&) {
                used = 0;
            }
            if (digits.empty() || used != digits.size() || v < 0 || v > 0xFFFF)
                return value + " is not an address from 0 to $FFFF";
            value = std::to_string(v);
            return {};
        },
        "", "address");
}

// A choice among names, taking the name's index; the error lists the names.
CLI::Validator choice(std::vector<std::string> names) {
    std::string list;
    for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
    return CLI::Validator(
        [names, list](std::string& value) -> std::string {
            for (std::size_t i = 0; i < names.size(); ++i)
                if (value == names[i]) {
                    value = std::to_string(i);
                    return {};
                }
            return value + " is not one of " + list;
        },
        "", "choice");
}

}  // namespace

ParseResult parseOptions(int argc, const char* const* argv) {
    ParseResult result;
    Options& o = result.options;
    CLI::App app{kDescription, "vezozu-cli"};
    app.get_formatter()->column_width(34);


    app.add_option("--source-frame", o.sourceFrame, "\"Source Image frame\" (1..255, default 1)")
        ->check(CLI::Range(1, 255))->option_text("N");
    app.add_option("--frame-count", o.frameCount, "\"Amount of Frames\" (1..255, default 1)")
        ->check(CLI::Range(1, 255))->option_text("N");
    app.add_option("--codebook-amount", o.codebookAmount, "\"Codebook amount\" (2..256, default 256)")
        ->check(CLI::Range(2, 256))->option_text("N");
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
    app.add_option("--init", o.initMethod, "\"Initial Codebook creation\": random, step, extract (default), ipr, current")
        ->transform(choice({"random", "step", "extract", "ipr", "current"}))->option_text("METHOD");
    app.add_option("--clustering", o.clustering, "\"Clustering Algorithm\": centroid or hoard (default)")
        ->transform(choice({"centroid", "hoard"}))->option_text("METHOD");
    app.add_option("--iterations", o.iterations, "\"Iteration loop\" (0..63, default 16)")
        ->check(CLI::Range(0, 63))->option_text("N");
    app.add_option("--prune-threshold", o.pruneThreshold, "\"Prune Threshold\" in hundreds (0..2047, default 8)")
        ->check(CLI::Range(0, 2047))->option_text("N");
    app.add_option("--seed", o.seed, "seed of \"Random from Image(s)\" (reproducible runs)")->option_text("N");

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
    app.add_option("--prg", o.prg, "\"Save C64 Program\": a runnable viewer to FILE")->option_text("FILE");
    app.add_option("--animation-prg", o.animationPrg, "\"Save C64 Animation\": a player of the training frames")->option_text("FILE");
    app.add_option("--fps", o.fps, "frames per second of the animation (1..50, default 25)")
        ->check(CLI::Range(1, 50))->option_text("N");

    app.add_option("--d64", o.d64, "\"Save C64 Disk Image\": a .d64 with the viewer (and the player) to FILE")
        ->option_text("FILE");
    app.add_option("--asm", o.asmFile, "character set, screen, colour RAM and frames as assembler source to FILE")
        ->option_text("FILE");
    app.add_option("--asm-syntax", o.asmSyntax, "assembler of --asm: acme (default), ca65 or kickass")
        ->transform(choice({"acme", "ca65", "kickass"}))->option_text("NAME");
    app.add_option("--bin-load-address", o.binLoadAddress,
                   "write ADDR ($2000, 0x2000 or 8192) as a two-byte load address before the --vqcodebook and "
                   "--vqframe bytes")
        ->transform(address())->option_text("ADDR");

    app.add_option("--write-demo-picture", o.writeDemoPicture,
                   "write a generated 320x200 demo picture (BMP) to FILE and stop")->option_text("FILE");
    app.add_option("PICTURE", o.pictures, "pictures (BMP, JPEG, PNG, GIF) for consecutive frames")->option_text("...");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        result.outcome = ParseOutcome::ShowedHelp;
        result.text = app.help();
        return result;
    } catch (const CLI::ParseError& e) {
        result.outcome = ParseOutcome::Error;
        result.text = e.what();
        return result;
    }
    if (!o.pictures.empty() && o.sourceFrame + int(o.pictures.size()) - 1 > 256) {
        result.outcome = ParseOutcome::Error;
        result.text = "PICTURE: " + std::to_string(o.pictures.size()) + " pictures from frame " +
                      std::to_string(o.sourceFrame) + " would pass the last frame (256)";
    }
    return result;
}

}  // namespace vz::cli
