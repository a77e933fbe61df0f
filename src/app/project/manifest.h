#pragma once
// The manifest of a project (manifest.json): the format and its version, the
// settings, the selection, what the C64 screen was last computed under, the
// session (seed, last loads, last exports) and the unpacked size of every
// other entry. Read as hostile input: every value is checked against its range.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/export_targets.h"
#include "c64/prg/program_options.h"
#include "workspace/status.h"
#include "workspace/workspace.h"

namespace vz::project {

// How the C64 programs are built ("program"; written only when it is not
// the default, and a project without it has the default).
struct ProgramManifest {
    c64::VideoStandards standards = c64::VideoStandards::Both;
    c64::Playback playback = c64::Playback::Loop;
    c64::ProgramLayout layout;
    bool entryPoints = false;
    // The tune (in kTuneEntry), its song and the file it was read from.
    struct Music {
        int song = 1;
        std::filesystem::path source;
        bool operator==(const Music&) const = default;
    };
    std::optional<Music> music;
    bool operator==(const ProgramManifest&) const = default;
};

struct Manifest {
    int version = 0;
    Settings settings;
    std::array<Selection, kBlockKindCount> selection;
    // The settings of C64ScreenInputs, part by part.
    ConversionSettings c64View, c64Codebook8x8, c64Codebook16x16, c64Saved, c64Latest;
    std::uint64_t randomSeed = 1;
    std::filesystem::path lastPicture, lastVideo;
    bool codebook8x8Loaded = false, codebook16x16Loaded = false;
    ExportTargets exports;
    ProgramManifest program;
    std::map<std::string, std::uint64_t, std::less<>> entries;  // every other entry: its unpacked size
};

std::string WriteManifest(const Manifest& m);

// Refused, in one line naming the key and the reason, unless `text` is a
// manifest this program reads: a newer format version is named as such.
// `out` is written only on success.
Status ReadManifest(std::string_view text, Manifest& out);

}  // namespace vz::project
