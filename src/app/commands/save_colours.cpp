/*
 * Produces one colour-RAM byte per screen cell and writes them after an 8x8 encode has brought the
 * screen up to date.
 */
#include "app/commands/save_colours.h"

#include "c64/look/character_model.h"
#include "c64/look/look_conversion.h"
#include "encoding/encode_frame.h"
#include "workspace/atomic_file.h"

namespace vz {

std::array<std::uint8_t, 1000> ScreenColourBytes(Workspace& ws) {
    if (!look::ChoosesCellColours(ws.settings)) {
        std::array<std::uint8_t, 1000> same{};
        const look::CharacterModel m = look::ModelFor(ws.settings, ws.MulticolourGreys);
        // When cells do not choose, the model's first option supplies the value for all 1000
        // cells.
        same.fill(m.colourRam(m.options[0]));
        return same;
    }
    return ws.CellColourBytes;
}

Status SaveC64Colours(Application& app, const std::filesystem::path& file) {
    if (file.empty()) return Status::success();
    EncodeFrame(app.ws, BlockKind::Char8x8);
    // Both steps come before ScreenColourBytes, which reads the state of the current screen.
    look::RestoreScreen(app.ws);
    return WriteFileAtomically(file, ScreenColourBytes(app.ws));
}

}  // namespace vz
