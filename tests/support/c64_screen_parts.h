#pragma once
// The parts of the Workspace's C64 screen as plain vectors, for comparing with
// the Workspace's other buffers and with pictures.
#include <vector>

#include "app/c64_screen.h"

namespace vz {

// The screen as last computed, where the Workspace cannot be asked to compute.
inline std::vector<Sample> C64ViewOf(const Workspace& ws) { return {ws.c64.screen.view.begin(), ws.c64.screen.view.end()}; }
inline std::vector<Sample> C64Codebook8x8Of(const Workspace& ws) {
    return {ws.c64.screen.codebook8x8.begin(), ws.c64.screen.codebook8x8.end()};
}
inline std::vector<Sample> C64Codebook16x16Of(const Workspace& ws) {
    return {ws.c64.screen.codebook16x16.begin(), ws.c64.screen.codebook16x16.end()};
}

inline std::vector<Sample> C64ViewOf(Workspace& ws) {
    const SamplePlane& v = C64ScreenOf(ws).view;
    return {v.begin(), v.end()};
}

inline std::vector<Sample> C64Codebook8x8Of(Workspace& ws) {
    const SamplePlane& v = C64ScreenOf(ws).codebook8x8;
    return {v.begin(), v.end()};
}

inline std::vector<Sample> C64Codebook16x16Of(Workspace& ws) {
    const SamplePlane& v = C64ScreenOf(ws).codebook16x16;
    return {v.begin(), v.end()};
}

}  // namespace vz
