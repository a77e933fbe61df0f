/*
 * Writes the colour RAM and the shared registers as raw bytes with no load address, both taken
 * from SavedC64Screen.
 */
#include "app/commands/save_colours.h"

#include "app/c64_screen.h"
#include "look/shared_greys.h"
#include "workspace/atomic_file.h"

namespace vz {

Status SaveC64Colours(Application& app, const std::filesystem::path& file) {
    if (file.empty()) return Status::success();
    return WriteFileAtomically(file, SavedC64Screen(app.ws).colourRam);
}

std::array<std::uint8_t, 3> SharedRegistersOf(const C64Screen& shown) {
    if (shown.inColour()) return shown.registers;
    // The grey looks: the colours of their bit pairs 00, 01, 10.
    std::array<std::uint8_t, 3> r{};
    // Stops before greys[3]: the colour of bit pair 11 comes from colour RAM, so it has no place
    // among these three registers.
    for (int i = 0; i < 3; ++i) r[i] = static_cast<std::uint8_t>(look::ColourOfGrey(shown.greys[i]));
    return r;
}

Status SaveC64Registers(Application& app, const std::filesystem::path& file) {
    if (file.empty()) return Status::success();
    return WriteFileAtomically(file, SharedRegistersOf(SavedC64Screen(app.ws)));
}

}  // namespace vz
