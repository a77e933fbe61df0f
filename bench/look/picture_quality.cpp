// The picture measures of the look benchmark (bench/look/compare_looks.sh):
//   picture_quality frame PICTURE OUT.bmp       the tool's grey 320x200 frame of a picture (cover fit)
//   picture_quality a64 RAW OUT.bmp [MAP]        FFmpeg a64multi's first screen as the C64 shows it
//   picture_quality measure REFERENCE.bmp TEST.bmp   PSNR, PSNR after a 3x3 box blur, SSIM, blurred SSIM
//
// a64multi writes, per group of frames, two character sets of 2048 bytes
// (shown on alternating frames) and then one 1000-byte screen per frame. The
// eye sees the mean of the two sets. Bit pairs 00, 01, 10 and 11 are the
// encoder's colours 0..3: black, dark grey, grey and light grey.
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "input/grey_capture.h"
#include "input/picture_fit.h"
#include "input/picture_reader.h"
#include "workspace/bmp_file.h"
#include "workspace/workspace.h"

namespace {

constexpr int W = vz::kFrameWidth, H = vz::kFrameHeight;
using Plane = std::vector<double>;

bool readGrey(const std::string& file, Plane& out) {
    vz::Picture p;
    if (!vz::ReadPicture(file, W, H, p) || p.width() != W || p.height() != H) {
        std::fprintf(stderr, "%s: not a %dx%d picture\n", file.c_str(), W, H);
        return false;
    }
    out.resize(W * H);
    for (int i = 0; i < W * H; ++i) out[i] = vz::greyOf(p.pixels()[i]);
    return true;
}

bool writeGrey(const Plane& g, const std::string& file) {
    vz::Picture p(W, H);
    for (int i = 0; i < W * H; ++i) p.pixels()[i] = vz::greyColour(int(std::lround(std::clamp(g[i], 0.0, 255.0))));
    return bool(vz::WriteBmp(p, file));
}

Plane boxBlur(const Plane& g) {
    Plane out(g.size());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double s = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    s += g[std::clamp(y + dy, 0, H - 1) * W + std::clamp(x + dx, 0, W - 1)];
            out[y * W + x] = s / 9;
        }
    return out;
}

double psnr(const Plane& a, const Plane& b) {
    double e = 0;
    for (std::size_t i = 0; i < a.size(); ++i) e += (a[i] - b[i]) * (a[i] - b[i]);
    e /= double(a.size());
    return e == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / e);
}

// SSIM with an 8x8 window stepped by 4, the usual constants for 8-bit samples.
double ssim(const Plane& a, const Plane& b) {
    const double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    double sum = 0;
    int windows = 0;
    for (int y = 0; y + 8 <= H; y += 4)
        for (int x = 0; x + 8 <= W; x += 4) {
            double ma = 0, mb = 0;
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i) ma += a[(y + j) * W + x + i], mb += b[(y + j) * W + x + i];
            ma /= 64, mb /= 64;
            double va = 0, vb = 0, cov = 0;
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i) {
                    const double da = a[(y + j) * W + x + i] - ma, db = b[(y + j) * W + x + i] - mb;
                    va += da * da, vb += db * db, cov += da * db;
                }
            va /= 63, vb /= 63, cov /= 63;
            sum += ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
            ++windows;
        }
    return sum / windows;
}

int frame(const std::string& in, const std::string& out) {
    vz::Picture p(W, H);
    if (vz::Status s = vz::LoadFittedPicture(in, vz::FitKind::Cover, p); !s) {
        std::fprintf(stderr, "%s\n", s.message.c_str());
        return 1;
    }
    vz::GreyPass(p);
    return vz::WriteBmp(p, out) ? 0 : 1;
}

int a64(const std::string& raw, const std::string& out) {
    std::ifstream f(raw, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    if (bytes.size() < 4096 + 1000) {
        std::fprintf(stderr, "%s: too short for two character sets and a screen\n", raw.c_str());
        return 1;
    }
    const std::array<int, 4> grey{149, 108, 68, 0};  // bit pairs 00..11, as the encoder assigns them
    Plane g(W * H);
    for (int n = 0; n < 1000; ++n) {
        const int code = bytes[4096 + n];
        for (int r = 0; r < 8; ++r)
            for (int x = 0; x < 8; ++x) {
                double sum = 0;
                for (int set = 0; set < 2; ++set) {
                    const int bits = bytes[set * 2048 + code * 8 + r];
                    sum += grey[(bits >> (6 - 2 * (x / 2))) & 3];
                }
                g[((n / 40) * 8 + r) * W + (n % 40) * 8 + x] = sum / 2;
            }
    }
    return writeGrey(g, out) ? 0 : 1;
}

int measure(const std::string& ref, const std::string& test) {
    Plane a, b;
    if (!readGrey(ref, a) || !readGrey(test, b)) return 1;
    const Plane ba = boxBlur(a), bb = boxBlur(b);
    std::printf("%.2f %.2f %.4f %.4f\n", psnr(a, b), psnr(ba, bb), ssim(a, b), ssim(ba, bb));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "frame" && argc == 4) return frame(argv[2], argv[3]);
    if (cmd == "a64" && argc == 4) return a64(argv[2], argv[3]);
    if (cmd == "measure" && argc == 4) return measure(argv[2], argv[3]);
    std::fprintf(stderr, "usage: picture_quality frame PICTURE OUT.bmp | a64 RAW OUT.bmp | measure REF.bmp TEST.bmp\n");
    return 2;
}
