#pragma once
// An independent, deliberately plain model of the tool's rules, written apart
// from the product code: 32-bit samples, cell-by-cell loops, exhaustive
// searches, hoard members stored as blocks. The end-to-end tests hold the
// command-line tool's output files against what this model computes.
#include <cstdint>
#include <string>
#include <vector>

namespace refmodel {

using Samples = std::vector<std::int32_t>;

struct Rgb {
    int r, g, b;
};

// A picture as decoded from a file: row-major colours.
struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
};

// Reads an uncompressed 24-bit BMP (either row order).
Image readBmp24(const std::string& file);
// Writes an uncompressed 24-bit bottom-up BMP.
void writeBmp24(const std::string& file, const Image& image);
std::vector<std::uint8_t> readFile(const std::string& file);

struct Model {
    Model();

    // Settings (window defaults).
    int codebookLimit = 255, iterationCount = 16, pruneThreshold = 800, initMethod = 2, clustering = 1;
    int blockMode = 0, sourceFrame = 1, frameCount = 1;
    int hires = 0, twoColours = 0, additive = 0, strength = 2;
    int selectedCodeword[3] = {0, 0, 0};

    Samples frames;       // 256 frames of 320x200, frame f at (f-1)*64000
    Samples codebook[3];  // 128x128, 512x128, 768x168
    Samples dest;         // 320x200
    Image sourcePicture;  // what the source view shows (grey), 320x200

    // "Open Bitmap" of an image into frame `frame` (the picture keeps what it showed elsewhere).
    void loadPicture(const Image& image, int frame);
    // "Open Codebook 8x8/16x16" of an image laid out like the codebook view.
    void loadCodebook(int size, const Image& image);

    void process();
    void encode(int size, std::uint8_t* screenCodes = nullptr);

    // Outputs.
    Samples c64Of(const Samples& src, int w, int h, bool threeRows) const;
    Samples c64Picture() const;  // conversion of dest with the matrix of the block mode
    std::vector<std::uint8_t> charset() const;
    std::vector<std::uint8_t> vqframe();  // 8x8 encode of the source frame

    // Building blocks, exposed for the tests.
    void extract(int size, int cx, int cy, int k, Samples& block) const;
    int nearest(int size, const Samples& block) const;
    void store(int size, int i, const Samples& block);
    int trainingFrames() const;
    void hoardPass(int size);
    void directCentroidPass();
    void extractAndPrune(int size);
    void stepCodebook(int size);
    void pairReduction();
};

}  // namespace refmodel
