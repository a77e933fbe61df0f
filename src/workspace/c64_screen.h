#pragma once
// The C64 screen: everything the C64 shows of the current work, as the views
// show it and the saves write it. It is derived: computed from explicit
// inputs, kept with the inputs it was computed from, and computed again only
// when they change.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "workspace/block_geometry.h"
#include "workspace/look_settings.h"
#include "workspace/picture.h"
#include "workspace/zero_page_allocator.h"

namespace vz {

using Sample = std::uint8_t;
// A picture-size store that starts black on untouched pages.
using SamplePlane = std::vector<Sample, ZeroPageAllocator<Sample>>;
using ScreenBytes = std::array<std::uint8_t, 1000>;
using CharsetBytes = std::array<std::uint8_t, 2048>;
// Grey of the multicolour bit pairs 00, 01, 10, 11.
using BitPairGreys = std::array<int, 4>;

inline constexpr BitPairGreys kClassicGreys{149, 68, 108, 0};

// The interlaced look's second picture, shown on the frames between the
// first's; it shares the first's colour RAM and greys.
struct AlternatePicture {
    CharsetBytes charset{};
    ScreenBytes codes{};

    bool operator==(const AlternatePicture&) const = default;
};

struct C64Screen {
    SamplePlane view = SamplePlane(std::size_t(kFrameWidth) * kFrameHeight);  // the C64 view
    SamplePlane codebook8x8 = SamplePlane(128 * 128);    // the 8x8 codebook in C64 levels
    SamplePlane codebook16x16 = SamplePlane(512 * 128);  // the 16x16 codebook in C64 levels
    CharsetBytes charset{};     // as "Save C64 Codebook" writes it (all zero in hires)
    ScreenBytes codes{};        // the character of each cell
    ScreenBytes colourRam{};    // the $D800 value of each cell
    BitPairGreys greys = kClassicGreys;
    // Interlaced only (empty in every other look); `view` is then the mean
    // light of both pictures.
    std::optional<AlternatePicture> alternate;
    // The colour looks: the C64 view and the 8x8 codebook in the palette's RGB
    // (empty in the grey looks, whose views show the greys above), and the
    // shared colours $D021, $D022, $D023.
    std::vector<Colour> viewColour, codebook8x8Colour;
    std::array<std::uint8_t, 3> registers{};

    bool inColour() const { return !viewColour.empty(); }
    bool operator==(const C64Screen&) const = default;
};

// The settings a conversion reads.
struct ConversionSettings {
    BlockKind BlockMode = BlockKind::Char8x8;  // the C64 view of 24x21 sprites dithers with the 3x4 matrix
    int CodebookLimit = 255;                   // characters a look may train
    int HiresMode = 0;
    int TwoColours = 0;
    int AdditiveDither = 0;
    int DitherStrength = 2;
    LookSettings look;

    bool operator==(const ConversionSettings&) const = default;
};

// What a C64 screen is computed from: the source frame, the reconstruction in
// the block mode, the codebooks, the 8x8 screen codes and the settings, each as
// the last refresh that reads it took it in. The classic conversion converts
// each part under the settings of its own refresh; a look reads them together,
// under the settings taken in last.
struct C64ScreenInputs {
    SamplePlane source = SamplePlane(std::size_t(kFrameWidth) * kFrameHeight);
    std::vector<std::uint8_t> sourceColour;  // 320x200 RGB in the colour looks, empty in the grey ones
    SamplePlane dest = SamplePlane(std::size_t(kFrameWidth) * kFrameHeight);
    SamplePlane codebook8x8 = SamplePlane(128 * 128);
    SamplePlane codebook16x16 = SamplePlane(512 * 128);
    ScreenBytes screenCodes{};
    ConversionSettings viewSettings, codebook8x8Settings, codebook16x16Settings;
    ConversionSettings savedSettings;  // of the last save: the character set and colour RAM
    ConversionSettings latest;

    bool operator==(const C64ScreenInputs&) const = default;
    std::size_t bytes() const {
        return source.size() + sourceColour.size() + dest.size() + codebook8x8.size() + codebook16x16.size() +
               sizeof(screenCodes);
    }
};

// The Workspace's C64 screen with the inputs it was computed from.
struct C64ScreenCache {
    C64ScreenInputs inputs;       // as the refreshes took them in
    C64ScreenInputs computedFor;  // what `screen` was computed from
    C64Screen screen;
    bool computed = false;

    // The same work: the same inputs taken in (what was computed from them
    // follows from them).
    bool operator==(const C64ScreenCache& o) const { return inputs == o.inputs; }

    std::size_t bytes() const {
        return inputs.bytes() + computedFor.bytes() + screen.view.size() + screen.codebook8x8.size() +
               screen.codebook16x16.size() + sizeof(screen.charset) + 2 * sizeof(ScreenBytes) +
               (screen.viewColour.size() + screen.codebook8x8Colour.size()) * sizeof(Colour);
    }
};

}  // namespace vz
