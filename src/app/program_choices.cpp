/*
 * Two fixed lists of choices, each tied to its option and menu title, and the lookups that turn a
 * stored value or a command-line name into its choice.
 */
#include "app/program_choices.h"

#include "c64/prg/program_options.h"

namespace vz {

namespace {

// In the order of the enums, so that a choice's index is its value too.
constexpr ProgramChoice kStandards[] = {
    {int(c64::VideoStandards::Both), "both", "Both PAL and NTSC"},
    {int(c64::VideoStandards::Pal), "pal", "PAL"},
    {int(c64::VideoStandards::Ntsc), "ntsc", "NTSC"},
};
constexpr ProgramChoice kPlaybacks[] = {
    {int(c64::Playback::Loop), "loop", "Loop"},
    {int(c64::Playback::Once), "once", "Once"},
    {int(c64::Playback::PingPong), "ping-pong", "Ping-Pong"},
};

// The list's span only refers to the array above, so the array must live as long; both are static,
// and pointers to choices stay valid for the whole run.
const ProgramChoiceList kStandardList{"--video-standard", "Video Standard", kStandards};
const ProgramChoiceList kPlaybackList{"--playback", "Playback", kPlaybacks};

}  // namespace

const ProgramChoice* ProgramChoiceList::choiceOf(int value) const {
    for (const ProgramChoice& c : choices)
        if (c.value == value) return &c;
    return nullptr;
}

// Compares the text exactly, case included: "pal" is found, "PAL" gives nullptr.
const ProgramChoice* ProgramChoiceList::choiceNamed(std::string_view cliName) const {
    for (const ProgramChoice& c : choices)
        if (cliName == c.cliName) return &c;
    return nullptr;
}

std::string ProgramChoiceList::names(std::string_view between) const {
    std::string all;
    for (const ProgramChoice& c : choices) {
        // The text is empty only before the first name, so no separator leads.
        if (!all.empty()) all += between;
        all += c.cliName;
    }
    return all;
}

const ProgramChoiceList& VideoStandardChoices() { return kStandardList; }
const ProgramChoiceList& PlaybackChoices() { return kPlaybackList; }

}  // namespace vz
