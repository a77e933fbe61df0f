// Writes the inputs the installed-tree checks convert: a short AVI and a PNG.
//   make_inputs <folder>
#include <cstdio>
#include <exception>
#include <fstream>
#include <vector>

#include "picture_writers.h"
#include "video_fixture.h"

namespace {

// Generates test inputs from computed gradients, so no sample files are needed: a three-frame AVI
// first, then a PNG. The exit code is 2 for wrong arguments, 1 when an exception is caught and 0
// otherwise.
vz::Picture gradient(int w, int h, int shift) {
    vz::Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.setPixel(x, y, vz::rgbColour((x + shift) & 255, (y * 2) & 255, (x ^ y) & 255));
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_inputs FOLDER\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    try {
        // The shift moves the red ramp 40 pixels to the left per frame, so the frames differ:
        // pixel (0, 0) has red 0, 40 and 80.
        vz::test::WriteVideo(dir / "clip.avi", vz::test::VideoFixture{.width = 96, .height = 64},
                             std::vector<vz::Picture>{gradient(96, 64, 0), gradient(96, 64, 40), gradient(96, 64, 80)});
        const vz::test::Bytes png = vz::test::MakePng(gradient(120, 80, 7));
        std::ofstream(dir / "picture.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_inputs: %s\n", e.what());
        return 1;
    }
    return 0;
}
