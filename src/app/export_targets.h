#pragma once
// Where the exports last went, one file per kind, and which came last: kept
// with the project, so that a later session can write them again.
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

namespace vz {

enum class ExportKind : int {
    ConvertedBitmap,
    Codebook8x8Bitmap,
    Codebook16x16Bitmap,
    C64BitmapPreview,
    C64Codebook,
    C64VQFrame,
    C64Colours,
    C64Program,
    C64Animation,
    C64DiskImage,
    AssemblerSource,
    C64Cartridge,
};
inline constexpr int kExportKindCount = 12;

// The name of each kind in a project's manifest, in the order of ExportKind.
inline constexpr std::array<std::string_view, kExportKindCount> kExportKindNames{
    "converted-bitmap", "codebook-8x8-bitmap", "codebook-16x16-bitmap", "c64-bitmap-preview",
    "c64-codebook",     "c64-vq-frame",        "c64-colours",           "c64-program",
    "c64-animation",    "c64-disk-image",      "assembler-source",      "c64-cartridge",
};

struct ExportTargets {
    std::array<std::filesystem::path, kExportKindCount> files;  // empty: never exported
    std::optional<ExportKind> newest;
    // What the last exports that take them were given.
    int framesPerSecond = 25;
    int asmSyntax = 0;                       // c64::AsmSyntax
    std::optional<int> binLoadAddress;       // before the .vqcodebook/.vqframe bytes

    void record(ExportKind kind, const std::filesystem::path& file) {
        files[std::size_t(kind)] = file;
        newest = kind;
    }
    const std::filesystem::path& file(ExportKind kind) const { return files[std::size_t(kind)]; }
    bool operator==(const ExportTargets&) const = default;
};

}  // namespace vz
