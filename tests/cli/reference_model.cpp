/*
 * Trains codebooks on grey 320x200 frames, encodes a frame with them and converts the result to
 * C64 grey levels. loadPicture fills the frames; process sets up a codebook, runs the training
 * passes over it and calls encode, which paints dest from the nearest codewords. c64Picture then
 * converts dest, while charset works from the 8x8 codebook alone. The passes share extract and
 * nearest, and codewords are addressed through base. Both process and vqframe overwrite dest, so
 * c64Picture shows whichever encode ran last.
 */
#include "reference_model.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace refmodel {

namespace {

// w and h are the block in samples, cbw and cbh the codebook picture, perRow its codewords per
// row, cols and rows the cell grid. stepX counts 8-pixel columns; stepY counts 8-pixel rows, or
// single pixel rows when pixelRows is set.
struct Size {
    int w, h, cbw, cbh, perRow, cols, rows, stepX, stepY;
    bool pixelRows;
};
// Indexed by block mode. 21 is no multiple of 8, hence pixel rows for the last entry. The larger
// grids do not fill the frame: 12 * 16 = 192 rows, and 13 * 24 = 312 columns by 9 * 21 = 189 rows.
const Size kSizes[3] = {
    {8, 8, 128, 128, 16, 40, 25, 1, 1, false},
    {16, 16, 512, 128, 32, 20, 12, 2, 2, false},
    {24, 21, 768, 168, 32, 13, 9, 3, 21, true},
};

// Index of a codeword's top left sample; its further rows follow at a stride of cbw. For 16x16,
// codeword 33 is column 1, row 1: 16 + 16 * 512 = 8208.
int base(const Size& s, int i) { return (i % s.perRow) * s.w + (i / s.perRow) * s.h * s.cbw; }

// The top byte is widened to unsigned before its shift, since as an int it could reach the sign
// bit.
std::uint32_t le32(const std::vector<std::uint8_t>& d, int at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (std::uint32_t(d[at + 3]) << 24);
}

}  // namespace

// Throws if the file cannot be opened; an empty file gives an empty vector. Binary mode keeps
// line-end bytes from being translated.
std::vector<std::uint8_t> readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Image readBmp24(const std::string& file) {
    const auto d = readFile(file);
    // The length is tested first, so the header reads below stay within the 54 bytes of the two
    // headers.
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') throw std::runtime_error("not a BMP: " + file);
    const int offset = int(le32(d, 10));
    const int w = int(le32(d, 18));
    int h = int(le32(d, 22));
    // A negative height marks rows stored top to bottom; otherwise the bottom row comes first.
    const bool topDown = h < 0;
    if (topDown) h = -h;
    if (d[28] != 24 || le32(d, 30) != 0) throw std::runtime_error("not 24-bit uncompressed: " + file);
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 18 / 4 * 4 =
    // 16.
    const int stride = (w * 3 + 3) / 4 * 4;
    Image img{w, h, std::vector<Rgb>(std::size_t(w) * h)};
    for (int y = 0; y < h; ++y) {
        const int fileRow = topDown ? y : h - 1 - y;
        for (int x = 0; x < w; ++x) {
            const int at = offset + fileRow * stride + x * 3;
            // The file holds blue, green, red.
            img.pixels[y * w + x] = {d[at + 2], d[at + 1], d[at]};
        }
    }
    return img;
}

void writeBmp24(const std::string& file, const Image& img) {
    const int stride = (img.width * 3 + 3) / 4 * 4;
    const int size = 54 + stride * img.height;
    // Starting from zeros leaves the row padding and the header fields not set below at 0.
    std::vector<std::uint8_t> d(size, 0);
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + i] = std::uint8_t(v >> (8 * i));
    };
    d[0] = 'B';
    d[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, img.width);
    // A positive height declares bottom-up rows, which the flipped row index below must match.
    put32(22, img.height);
    d[26] = 1;
    d[28] = 24;
    put32(34, stride * img.height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Rgb& p = img.pixels[y * img.width + x];
            const int at = 54 + (img.height - 1 - y) * stride + x * 3;
            d[at] = std::uint8_t(p.b);
            d[at + 1] = std::uint8_t(p.g);
            d[at + 2] = std::uint8_t(p.r);
        }
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(d.data()), d.size());
}

Model::Model() : frames(256 * 64000, 0), dest(64000, 0) {
    for (int s = 0; s < 3; ++s) codebook[s].assign(kSizes[s].cbw * kSizes[s].cbh, 0);
    sourcePicture = {320, 200, std::vector<Rgb>(64000, Rgb{0, 0, 0})};
}

// Cuts the range so that it ends at frame 256: from frame 255 with a count of 255 the result is
// 257 - 255 = 2.
int Model::trainingFrames() const {
    int n = frameCount;
    if (sourceFrame + n - 1 > 256) n = 257 - sourceFrame;
    return n;
}

// A larger image is cropped; a smaller one replaces just the top left part, and the rest of the
// earlier picture goes into the new frame with it. Frames count from 1.
void Model::loadPicture(const Image& image, int frame) {
    for (int y = 0; y < 200 && y < image.height; ++y)
        for (int x = 0; x < 320 && x < image.width; ++x) sourcePicture.pixels[y * 320 + x] = image.pixels[y * image.width + x];
    for (int i = 0; i < 64000; ++i) {
        const Rgb& p = sourcePicture.pixels[i];
        // The mean is rounded down: (255, 0, 1) gives 85. Pixels left from an earlier picture are
        // already grey and come out unchanged.
        const int g = (p.r + p.g + p.b) / 3;
        sourcePicture.pixels[i] = {g, g, g};
        frames[(frame - 1) * 64000 + i] = g;
    }
}

void Model::loadCodebook(int size, const Image& image) {
    const Size& s = kSizes[size];
    for (int y = 0; y < s.cbh && y < image.height; ++y)
        for (int x = 0; x < s.cbw && x < image.width; ++x) {
            const Rgb& p = image.pixels[y * image.width + x];
            codebook[size][y * s.cbw + x] = (p.r + p.g + p.b) / 3;
        }
}

// Copies one cell of frame sourceFrame + k, so k = 0 is the source frame. cx is in 8-pixel
// columns; cy follows pixelRows. The last 24x21 cell, cx 36 and cy 168, covers columns 288 to 311
// and rows 168 to 188.
void Model::extract(int size, int cx, int cy, int k, Samples& block) const {
    const Size& s = kSizes[size];
    block.assign(s.w * s.h, 0);
    const int top = s.pixelRows ? cy : cy * 8;
    const int frameBase = (sourceFrame - 1 + k) * 64000;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) block[y * s.w + x] = frames[frameBase + (top + y) * 320 + cx * 8 + x];
}

int Model::nearest(int size, const Samples& block) const {
    const Size& s = kSizes[size];
    int best = 0;
    long long bestD = -1;
    // The limit is inclusive, an index and not a count; codewords above it cannot be chosen,
    // whatever they hold.
    for (int i = 0; i <= codebookLimit; ++i) {
        long long d = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const long long diff = block[y * s.w + x] - codebook[size][base(s, i) + y * s.cbw + x];
                d += diff * diff;
            }
        // -1 means nothing measured yet. The strict comparison gives ties to the lowest index, so
        // equal codewords resolve to the first.
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

void Model::store(int size, int i, const Samples& block) {
    const Size& s = kSizes[size];
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) codebook[size][base(s, i) + y * s.cbw + x] = block[y * s.w + x];
}

// Paints codewords, not source samples, into dest. The codebook is left alone, so encoding twice
// gives the same result.
void Model::encode(int size, std::uint8_t* screenCodes) {
    const Size& s = kSizes[size];
    Samples block;
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.cols; ++c) {
            const int cx = c * s.stepX, cy = r * s.stepY;
            extract(size, cx, cy, 0, block);
            const int i = nearest(size, block);
            const int top = s.pixelRows ? cy : cy * 8;
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x) dest[(top + y) * 320 + cx * 8 + x] = codebook[size][base(s, i) + y * s.cbw + x];
            // Screen codes are numbered in rows of 40, the width of the 8x8 grid, which is the
            // size vqframe uses when it passes a buffer.
            if (screenCodes) screenCodes[r * 40 + c] = std::uint8_t(i);
        }
    // Clears the border the larger grids leave uncovered, which would otherwise keep samples of an
    // earlier encode.
    if (size > 0)
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (x >= s.cols * s.w || y >= s.rows * s.h) dest[y * 320 + x] = 0;
}

// Works in two phases: every block is first assigned with the codebook held still, then the
// codewords move. Updating during the search would change later assignments.
void Model::hoardPass(int size) {
    const Size& s = kSizes[size];
    std::vector<std::vector<Samples>> members(256);
    Samples block;
    for (int k = 0; k < trainingFrames(); ++k)
        for (int r = 0; r < s.rows; ++r)
            for (int c = 0; c < s.cols; ++c) {
                extract(size, c * s.stepX, r * s.stepY, k, block);
                const int i = nearest(size, block);
                // Once a codeword has 1023 members, later blocks in frame, row, column order are
                // dropped, so that order affects the result.
                if (members[i].size() < 1023) members[i].push_back(block);
            }
    for (int i = 0; i < 256; ++i) {
        const int n = int(members[i].size());
        // A codeword nobody chose keeps its value.
        if (n == 0) continue;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                int& cw = codebook[size][base(s, i) + y * s.cbw + x];
                int sum = cw;
                for (const Samples& m : members[i]) sum += m[y * s.w + x];
                // The old codeword counts as one more member: 10 with members 20 and 31 gives 61 /
                // 3 = 20.
                cw = sum / (n + 1);
            }
    }
}

// Unlike hoardPass, moves the winning codeword at once, so each search sees the effect of the
// blocks before it. The order therefore matters: all frames of one cell come before the next cell.
void Model::directCentroidPass() {
    const Size& s = kSizes[0];
    Samples block;
    for (int cy = 0; cy < 25; ++cy)
        for (int cx = 0; cx < 40; ++cx)
            for (int k = 0; k < trainingFrames(); ++k) {
                extract(0, cx, cy, k, block);
                const int i = nearest(0, block);
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x) {
                        int& cw = codebook[0][base(s, i) + y * s.cbw + x];
                        // Half the way to the block, rounded down: 10 and 21 give 15.
                        cw = (cw + block[y * 8 + x]) >> 1;
                    }
            }
}

// Collects blocks that differ enough from every codeword before them. Filling starts at the
// selected codeword; those below it are kept and also compared. Codewords past the last one stored
// keep their old contents.
void Model::extractAndPrune(int size) {
    const Size& s = kSizes[size];
    int n = selectedCodeword[size];
    Samples block;
    for (int k = 0; k < trainingFrames(); ++k)
        for (int r = 0; r < s.rows; ++r)
            for (int c = 0; c < s.cols; ++c) {
                extract(size, c * s.stepX, r * s.stepY, k, block);
                // With 256 codewords the book is full, and the remaining blocks pass without a
                // search.
                bool distinct = n < 256;
                for (int j = 0; distinct && j < n; ++j) {
                    int d = 0;
                    for (int y = 0; y < s.h; ++y)
                        for (int x = 0; x < s.w; ++x)
                            d += std::abs(block[y * s.w + x] - codebook[size][base(s, j) + y * s.cbw + x]);
                    // The summed difference is not scaled to the block size: 800 is 12.5 per
                    // sample for 8x8 but about 1.6 for 24x21. A sum equal to the threshold still
                    // counts as a duplicate.
                    if (d <= pruneThreshold) distinct = false;
                }
                if (distinct) store(size, n++, block);
            }
}

void Model::stepCodebook(int size) {
    const Size& s = kSizes[size];
    std::fill(codebook[size].begin(), codebook[size].end(), 0);
    // Flat greys, rounded down: a limit of 100 gives step 2 and a brightest codeword of 200. The
    // limit must be at least 1 here. Codewords above it stay black from the fill.
    const int step = 255 / codebookLimit;
    for (int i = 0; i <= codebookLimit; ++i)
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) codebook[size][base(s, i) + y * s.cbw + x] = i * step;
}

void Model::pairReduction() {
    // Two levels of greedy closest-pair merging over the 1000 cells of one frame,
    // with a distance table built once per level (distances of free cells never change).
    auto level = [](std::vector<Samples> cells) {
        const int n = int(cells.size());
        // Only entries with a < b are filled, and the search below reads no others.
        std::vector<int> dist(std::size_t(n) * n, 0);
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b) {
                int d = 0;
                for (int i = 0; i < 64; ++i) d += std::abs(cells[a][i] - cells[b][i]);
                dist[std::size_t(a) * n + b] = d;
            }
        std::vector<bool> used(n, false);
        std::vector<Samples> out;
        // Each pass uses up two cells, so n / 2 passes always find a free pair. Merged blocks go
        // to out and not back into the pool; they can merge again only in the next level.
        for (int pass = 0; pass < n / 2; ++pass) {
            int bestA = -1, bestB = -1, bestD = 0;
            for (int a = 0; a < n; ++a) {
                if (used[a]) continue;
                for (int b = a + 1; b < n; ++b) {
                    if (used[b]) continue;
                    const int d = dist[std::size_t(a) * n + b];
                    // Ties go to the lowest a, then the lowest b.
                    if (bestA < 0 || d < bestD) bestA = a, bestB = b, bestD = d;
                }
            }
            Samples merged(64);
            for (int i = 0; i < 64; ++i) merged[i] = (cells[bestA][i] + cells[bestB][i]) >> 1;
            out.push_back(merged);
            used[bestA] = used[bestB] = true;
        }
        return out;
    };
    std::vector<Samples> cells;
    Samples block;
    for (int p = 0; p < 1000; ++p) {
        extract(0, p % 40, p / 40, 0, block);
        cells.push_back(block);
    }
    // 1000 cells become 500, then 250, so codewords 250 to 255 keep what they held.
    const std::vector<Samples> second = level(level(cells));
    for (int i = 0; i < int(second.size()); ++i) store(0, i, second[i]);
}

void Model::process() {
    const int size = blockMode;
    switch (initMethod) {
        case 1: stepCodebook(size); break;
        case 2: extractAndPrune(size); break;
        case 3: pairReduction(); break;
        default: break;  // 4: the current codebook; 0 is not modelled (random)
    }
    for (int i = 0; i < iterationCount; ++i) {
        // Direct centroid training exists for 8x8 alone; with a larger block and clustering 0 the
        // initial codebook is encoded as it is.
        if (clustering == 0 && size == 0) directCentroidPass();
        if (clustering == 1) hoardPass(size);
    }
    encode(size);
}

Samples Model::c64Of(const Samples& src, int w, int h, bool threeRows) const {
    static const int m4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    static const int m3[3][4] = {{2, 9, 0, 6}, {11, 5, 8, 3}, {7, 1, 4, 10}};
    // The cuts lie midway between the levels 0, 68, 108 and 149, so this picks the nearest one,
    // the darker on a tie.
    auto quant4 = [](int v) {
        if (v <= 34) return 0;
        if (v <= 88) return 68;
        if (v <= 128) return 108;
        return 149;
    };
    Samples out(src.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Without hires, pixels are two samples wide: both halves use the left sample and the
            // same matrix column, so they come out equal.
            const int k = hires ? x : x / 2;
            const int mv = threeRows ? m3[y % 3][k % 4] : m4[y % 4][k % 4];
            // Strength 0 turns dithering off instead of scaling by 1. At strength 2, matrix value
            // 15 gives 60, so a sample of 100 drops to 40 and becomes 68.
            const int o = strength == 0 ? 0 : mv * (1 << strength);
            const int d = hires ? src[y * w + x] : src[y * w + (x & ~1)];
            int v = additive ? d + o : d - o;
            if (v > 255) v = 255;
            if (v < 0) v = 0;
            out[y * w + x] = (hires && twoColours) ? (v >= 128 ? 255 : 0) : quant4(v);
        }
    return out;
}

// The three-row matrix repeats evenly in 21 rows, as the four-row one does in 8 and 16, so each
// block starts on the same matrix row.
Samples Model::c64Picture() const { return c64Of(dest, 320, 200, blockMode == 2); }

std::vector<std::uint8_t> Model::charset() const {
    std::vector<std::uint8_t> out(2048, 0);
    if (hires) return out;
    const Samples c64 = c64Of(codebook[0], 128, 128, false);
    for (int ch = 0; ch < 256; ++ch)
        for (int r = 0; r < 8; ++r)
            for (int p = 0; p < 4; ++p) {
                const int level = c64[((ch / 16) * 8 + r) * 128 + (ch % 16) * 8 + 2 * p];
                // Reads one sample of each equal pair. Four 2-bit codes fill a byte, leftmost
                // pixel in the top bits: levels 0, 68, 108, 149 give codes 3, 1, 2, 0, which is
                // 0xD8.
                const int code = level == 149 ? 0 : level == 68 ? 1 : level == 108 ? 2 : 3;
                out[ch * 8 + r] |= std::uint8_t(code << (6 - 2 * p));
            }
    return out;
}

// Encodes as 8x8 whatever blockMode says.
std::vector<std::uint8_t> Model::vqframe() {
    std::vector<std::uint8_t> codes(1000, 0);
    encode(0, codes.data());
    return codes;
}

}  // namespace refmodel
