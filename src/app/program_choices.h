#pragma once
// The lists of choices a C64 program is built with, kept once: for each
// choice the value it stores, its name on the command line and its item in
// the "C64 Program" menu. The options, their errors, the menu and the
// project file all name the choices from here.
#include <span>
#include <string>
#include <string_view>

namespace vz {

struct ProgramChoice {
    int value;              // the c64 enum value the choice stores
    const char* cliName;    // --playback ping-pong
    const char* menuLabel;  // "Ping-Pong"
};

struct ProgramChoiceList {
    const char* option;     // "--playback"
    const char* menuTitle;  // the submenu: "Playback"
    std::span<const ProgramChoice> choices;

    const ProgramChoice* choiceOf(int value) const;
    const ProgramChoice* choiceNamed(std::string_view cliName) const;
    // The names as --help writes them: "loop|once|ping-pong".
    std::string names(std::string_view between = "|") const;
};

// The machines the rate checks answer for (c64::VideoStandards).
const ProgramChoiceList& VideoStandardChoices();
// How the player goes through the pictures (c64::Playback).
const ProgramChoiceList& PlaybackChoices();

}  // namespace vz
