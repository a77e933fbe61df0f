#pragma once
// Which look settings can act together in the C64 mode. The one rule that the
// command-line tool refuses by, the "Look" menu disables its items by and
// SetLook keeps to: a combination either acts or is refused, never ignored.
#include <optional>
#include <string>
#include <vector>

#include "workspace/workspace.h"

namespace vz {

// The settings a combination involves.
// Colour and Interlace are set by the presets alone; Hires is the C64 mode's
// "Hires C64" and "Two Colours".
enum class LookPart { Dither, TrainIn, CellColours, Greys, Palette, Colour, Interlace, Hires, HiresCells, Likeness,
                      FlatLevels };

struct LookClash {
    LookPart part, with;  // `part` as set cannot act together with `with` as set
    const char* why;      // lower case, no full stop
    bool operator==(const LookClash&) const = default;
};

// Every combination of the look and the C64 mode in `s` that cannot act, in
// a fixed order; empty when all of the look acts.
std::vector<LookClash> LookClashesOf(const Settings& s);

inline bool Involves(const LookClash& c, LookPart p) { return c.part == p || c.with == p; }

// The clash that changing "Hires C64" or "Two Colours" from `now` to `next`
// brings in with a part only the presets set (the colour looks, interlace),
// which choose the mode themselves; nullopt when there is none or it was
// there before. The grey looks' own choices give way to the mode as ever.
std::optional<LookClash> ModeClash(const Settings& now, const Settings& next);

// What of the look in `s` a clip of several frames leaves out (its frames
// share one character set), for a note beside the run; empty when all of it acts.
std::string ClipLookNote(const Settings& s);

}  // namespace vz
