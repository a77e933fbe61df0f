// One long "Process" in a process of its own, so that its peak resident size
// (VmHWM) is that of the run alone:
//   long_run_probe BLOCK_MODE INIT_METHOD CLUSTERING ITERATIONS FRAMES
// (combo indices as the controls take them). Fills the training frames with
// generated moving content, sets the controls through their handlers, runs
// "Process" and prints "status ok" or "status failed: <reason>", then
// "vmhwm_kb <peak resident KB>". Exit code 0 only when Process succeeded and
// the frames outside the training set were left alone.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/commands/process.h"
#include "app/controls.h"

namespace {

long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// A scene that moves and changes from frame to frame: a drifting gradient, a
// bright square that travels, and noise in one band, so that every frame adds
// blocks that "Extract and prune similar" has to weigh.
void fillFrame(vz::Sample* frame, int k) {
    std::uint32_t noise = 2654435761u * std::uint32_t(k + 1);
    for (int y = 0; y < vz::kFrameHeight; ++y)
        for (int x = 0; x < vz::kFrameWidth; ++x) {
            int g = ((x + 3 * k) * 255 / 400 + (y + k) * 255 / 260) / 2;
            const int sx = (k * 5) % 280, sy = (k * 3) % 160;
            if (x >= sx && x < sx + 40 && y >= sy && y < sy + 40) g = 255 - g / 4;
            if (y >= 120 && y < 150) {
                noise = noise * 1664525u + 1013904223u;
                g = (g + int(noise >> 24)) / 2;
            }
            frame[y * vz::kFrameWidth + x] = vz::Sample(g & 255);
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s BLOCK_MODE INIT_METHOD CLUSTERING ITERATIONS FRAMES\n", argv[0]);
        return 2;
    }
    const int mode = std::atoi(argv[1]), init = std::atoi(argv[2]), clustering = std::atoi(argv[3]);
    const int iterations = std::atoi(argv[4]), frames = std::atoi(argv[5]);

    vz::Workspace ws;
    vz::NullDisplay display;
    vz::Application app(ws, display);
    app.showFirstDisplay();
    for (int k = 0; k < frames; ++k) fillFrame(ws.frame(1 + k), k);
    const std::vector<vz::Sample> lastFrame(ws.frame(256), ws.frame(256) + vz::kFrameSlotSize);
    ws.settings.SourceLoaded = 1;  // as after loading the frames

    vz::SetBlockMode(app, mode);
    vz::SetAmountOfFrames(app, frames);
    vz::SetIterationLoop(app, iterations);
    vz::SetInitMethod(app, init);
    vz::SetClusteringMethod(app, clustering);
    const vz::Status s = vz::Process(app);

    const bool untouched = std::memcmp(lastFrame.data(), ws.frame(256), vz::kFrameSlotSize) == 0;
    if (s.ok) std::printf("status ok\n");
    else std::printf("status failed: %s\n", s.message.c_str());
    if (!untouched) std::printf("frame 256 changed\n");
    std::printf("vmhwm_kb %ld\n", peakResidentKb());
    return s.ok && untouched ? 0 : 1;
}
