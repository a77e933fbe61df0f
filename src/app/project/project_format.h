#pragma once
// The layout of a project file (.vezozu): a ZIP archive whose entries are the
// manifest (JSON: the format version, the settings and the size of every other
// entry), the pictures as 8-bit grey PNG (their colour as 8-bit RGB PNG) and
// the small buffers as raw bytes.
// The reader takes nothing it does not know and nothing larger than below.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "c64/sid/psid_file.h"

namespace vz::project {

inline constexpr std::string_view kFormatName = "VE Zozu project";
inline constexpr int kFormatVersion = 1;  // the newest this program reads and the one it writes
inline constexpr std::string_view kManifestEntry = "manifest.json";

// Hard limits, checked before anything is unpacked.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t(128) << 20;
inline constexpr std::uint64_t kMaxManifestBytes = std::uint64_t(1) << 20;
// The manifest, the fixed entries, the source's colour, every frame in grey
// and in colour, the programs' tune.
inline constexpr int kMaxEntries = 1 + 13 + 1 + 2 * 256 + 1;

enum class EntryKind { Png, RgbPng, Raw, File };

// An entry of the layout: a picture of width x height grey samples (or RGB
// triples), `width` raw bytes, or a file of up to `width` bytes as it was read.
struct FixedEntry {
    std::string_view name;
    EntryKind kind;
    int width, height;
    constexpr int channels() const { return kind == EntryKind::RgbPng ? 3 : 1; }
    constexpr std::size_t samples() const { return std::size_t(width) * std::size_t(height) * std::size_t(channels()); }
};

enum class Fixed : int {
    Reconstruction,
    Codebook8x8,
    Codebook16x16,
    Codebook24x21,
    ScreenCodes,
    WorkBlock8x8,
    WorkBlock16x16,
    WorkBlock24x21,
    C64Source,
    C64Reconstruction,
    C64Codebook8x8,
    C64Codebook16x16,
    C64ScreenCodes,
};
inline constexpr int kFixedCount = 13;

inline constexpr std::array<FixedEntry, kFixedCount> kFixedEntries{{
    {"reconstruction.png", EntryKind::Png, 320, 200},
    {"codebooks/8x8.png", EntryKind::Png, 128, 128},
    {"codebooks/16x16.png", EntryKind::Png, 512, 128},
    {"codebooks/24x21.png", EntryKind::Png, 768, 168},
    {"screen-codes.bin", EntryKind::Raw, 1000, 1},
    {"work-blocks/8x8.bin", EntryKind::Raw, 64, 1},
    {"work-blocks/16x16.bin", EntryKind::Raw, 256, 1},
    {"work-blocks/24x21.bin", EntryKind::Raw, 504, 1},
    // What the C64 screen was last computed from (it is computed again on load).
    {"c64-inputs/source.png", EntryKind::Png, 320, 200},
    {"c64-inputs/reconstruction.png", EntryKind::Png, 320, 200},
    {"c64-inputs/codebook-8x8.png", EntryKind::Png, 128, 128},
    {"c64-inputs/codebook-16x16.png", EntryKind::Png, 512, 128},
    {"c64-inputs/screen-codes.bin", EntryKind::Raw, 1000, 1},
}};

inline constexpr const FixedEntry& entry(Fixed f) { return kFixedEntries[std::size_t(f)]; }

// The colour of the source frame the C64 screen was computed from, in the
// colour looks only ("c64-inputs/source-colour.png").
inline constexpr FixedEntry kSourceColourEntry{"c64-inputs/source-colour.png", EntryKind::RgbPng, 320, 200};

// The PSID tune the C64 programs play, when there is one: the file as it was
// chosen (manifest.program.music names its song).
inline constexpr FixedEntry kTuneEntry{"music/tune.sid", EntryKind::File, int(c64::kPsidMaxFileSize), 1};

// Frame n (1..256) of the frame store, when it holds anything: "frames/001.png";
// its colour, when it was stored with one: "frames-colour/001.png".
inline constexpr FixedEntry kFrameEntry{"frames/", EntryKind::Png, 320, 200};
inline constexpr FixedEntry kColourFrameEntry{"frames-colour/", EntryKind::RgbPng, 320, 200};
std::string FrameEntryName(int frame, const FixedEntry& series = kFrameEntry);
// The frame an entry name of the series stands for, or nothing.
std::optional<int> FrameOfEntryName(std::string_view name, const FixedEntry& series = kFrameEntry);

// The most bytes an entry of the layout may hold: the exact size of a raw
// buffer; for a PNG, more than any encoding of its samples needs.
inline constexpr std::uint64_t MaxEntryBytes(const FixedEntry& e) {
    return e.kind == EntryKind::Raw || e.kind == EntryKind::File ? e.samples() : 2 * e.samples() + 4096;
}

}  // namespace vz::project
