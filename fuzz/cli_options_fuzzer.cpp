// The command-line parser on any argument list (the input split at NUL bytes):
// it never throws or exits, and the options it accepts are inside their ranges.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "fuzz_support.h"

namespace {

bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Runs only on options the parser accepted. Violated aborts the process, so the first broken range
// is the one reported.
void checkRanges(const vz::cli::Options& o) {
    using vz::fuzz::Violated;
    if (!within(o.sourceFrame, 1, 255)) Violated("source frame out of range");
    if (!within(o.frameCount, 1, 255)) Violated("frame count out of range");
    if (!within(o.codebookAmount, 2, 256)) Violated("codebook amount out of range");
    if (!within(o.blockMode, 0, 2)) Violated("block mode out of range");
    if (!within(o.ditherStrength, 0, 3)) Violated("dither strength out of range");
    if (!within(o.selectedCodeword, 0, 255)) Violated("selected codeword out of range");
    if (!within(o.initMethod, 0, 4)) Violated("init method out of range");
    if (!within(o.clustering, 0, 1)) Violated("clustering out of range");
    if (!within(o.iterations, 0, 63)) Violated("iterations out of range");
    if (!within(o.pruneThreshold, 0, 2047)) Violated("prune threshold out of range");
    if (!within(o.fps, 1, 50)) Violated("fps out of range");
    // Pictures take consecutive frames from sourceFrame, so the last lands on sourceFrame + count
    // - 1: from frame 200, 56 pictures end on 255 and a 57th would pass it.
    if (!o.pictures.empty() && o.sourceFrame + int(o.pictures.size()) - 1 > 255)
        Violated("pictures pass the last frame a picture can go to");
    for (const std::string& p : o.pictures)
        if (p.empty()) Violated("empty picture name accepted");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"vezozu-cli"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        // Each NUL closes an argument even when nothing precedes it, so two in a row yield an
        // empty argument.
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(char(data[i]));
        }
    }
    // The last argument has no NUL behind it. Input ending in NUL therefore gains an empty last
    // argument, while empty input leaves just the program name.
    if (size > 0) args.push_back(current);
    // The pointers borrow from args, which must be complete by now: a later push_back could move
    // the strings and leave them dangling. The closing nullptr mirrors main's argv and stays out
    // of the count passed on.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);

    const vz::cli::ParseResult r = vz::cli::parseOptions(int(args.size()), argv.data());
    switch (r.outcome) {
        case vz::cli::ParseOutcome::Run: checkRanges(r.options); break;
        case vz::cli::ParseOutcome::ShowedHelp:
        case vz::cli::ParseOutcome::Error:
            if (r.text.empty()) vz::fuzz::Violated("help or error without text");
            break;
    }
    return 0;
}
