// "Open Codebook 8x8" and "Open Codebook 16x16" on a file holding the input,
// in both block modes that take a different path through the command: a
// refused file leaves the codebook and its picture as they were, and the
// message names the file.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "app/application.h"
#include "app/commands/open_codebook.h"
#include "fuzz_app_state.h"
#include "fuzz_support.h"

namespace {

using State = vz::fuzz::AppState;

// The same starting point for every input, so a crash replays alone.
void reset(vz::Workspace& ws, vz::BlockKind mode) {
    for (vz::BlockKind k : vz::kAllBlockKinds) {
        auto& cb = ws.codebook(k);
        for (std::size_t i = 0; i < cb.size(); ++i) cb[i] = vz::Sample((i * 13) & 255);
    }
    ws.settings.BlockMode = mode;
}

std::uint64_t fingerprint(const vz::Workspace& ws, vz::BlockKind kind, vz::PictureId picture) {
    using vz::fuzz::Fingerprint;
    const std::uint64_t h = Fingerprint(std::span(ws.codebook(kind)));
    return Fingerprint(std::span(ws.picture(picture).pixels()), h);
}

struct Load {
    vz::Status (*command)(vz::Application&, const std::filesystem::path&);
    vz::BlockKind kind;
    vz::PictureId picture;
};
const std::array<Load, 2> kLoads{{
    {vz::OpenCodebook8x8, vz::BlockKind::Char8x8, vz::PictureId::Codebook8x8},
    {vz::OpenCodebook16x16, vz::BlockKind::Block16x16, vz::PictureId::Codebook16x16},
}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    State& s = vz::fuzz::SharedAppState();
    const auto file = vz::fuzz::WriteInput("codebook.bmp", data, size);
    for (const Load& load : kLoads)
        for (vz::BlockKind mode : {vz::BlockKind::Char8x8, vz::BlockKind::Block16x16}) {
            reset(s.ws, mode);
            const std::uint64_t before = fingerprint(s.ws, load.kind, load.picture);
            const vz::Status st = load.command(s.app, file);
            if (st) continue;
            if (fingerprint(s.ws, load.kind, load.picture) != before)
                vz::fuzz::Violated("refused codebook file changed the codebook");
            if (st.message.find(file.string()) == std::string::npos) vz::fuzz::Violated("message does not name the file");
        }
    return 0;
}
