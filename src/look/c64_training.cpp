#include "look/c64_training.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "look/dither/threshold_masks.h"
#include "look/eye_kernels/eye_kernels.h"
#include "training/thread_team.h"

namespace vz::look {

namespace {
// The training sums its error over box sums of (grey / 255)^kJudgedPower, not
// of light (2.2): the eye sees the grey of the blurred light, which moves
// fastest in the dark, and a softer power weighs dark errors nearer to what it
// sees while still blurring almost as light does. (Measured on photos, judged
// in light: 1.8 gains 0.26 dB on the mean and 0.33 dB on the darkest photo
// over 2.2; 1.6 and 2.0 gain less.)
constexpr double kJudgedPower = 1.8;
const std::array<double, 256>& judgedLights() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int g = 0; g < 256; ++g) t[g] = std::pow(g / 255.0, kJudgedPower);
        return t;
    }();
    return table;
}
double judgedLight(int grey) { return judgedLights()[std::clamp(grey, 0, 255)]; }
double greyOfJudged(double light) { return 255.0 * std::pow(std::max(light, 0.0), 1 / kJudgedPower); }

constexpr int W = kFrameWidth, H = kFrameHeight;
constexpr int kCells = 1000;

int cellX(int cell) { return (cell % 40) * 8; }
int cellY(int cell) { return (cell / 40) * 8; }

// White's light in the training's whole units: the window dots of light box
// sums (at most 9 * 510 each, 100 of them) stay within 32 bits.
constexpr int kWhiteLight = 510;

const std::array<int, 256>& lightUnitTable() {
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t{};
        for (int g = 0; g < 256; ++g) t[g] = int(std::lround(kWhiteLight * judgedLight(g)));
        return t;
    }();
    return table;
}
int lightUnits(int grey) { return lightUnitTable()[std::clamp(grey, 0, 255)]; }

// The model in the units the eye's error is summed in: grey values, or light.
// Choices keep their greys; `m` holds the units of every level.
struct Eye {
    CharacterModel m;
    bool light = false;
    std::vector<int> greys;  // the model's variable greys, beside m.options in units
    CharacterModel hm;       // m's hires cells, in units

    int unit(int grey) const { return light ? lightUnits(grey) : grey; }
    const CharacterModel& of(const Character& ch) const { return ch.hires ? hm : m; }
};

Eye eyeOf(const CharacterModel& model) {
    Eye e{model, model.eye == EyeBlur::Light, model.options, HiresCellModel(model)};
    for (CharacterModel* u : {&e.m, &e.hm}) {
        for (int& l : u->fixedLevel) l = e.unit(l);
        for (int& o : u->options) o = e.unit(o);
    }
    return e;
}

// A rectangle of the picture, [x0, x1) x [y0, y1).
struct Area {
    int x0 = 0, y0 = 0, x1 = kFrameWidth, y1 = kFrameHeight;
};
constexpr Area kWholeFrame{};

// `frame` in the eye's units over `area`; elsewhere 0.
void unitsOver(const GreyFrame& frame, const Eye& eye, Area area, GreyFrame& out) {
    const std::array<int, 256>& units = lightUnitTable();  // read once, not per pixel
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const int i = y * kFrameWidth + x;
            out[i] = eye.light ? units[std::clamp(frame[i], 0, 255)] : frame[i];
        }
}

GreyFrame unitsOf(const GreyFrame& frame, const Eye& eye) {
    if (!eye.light) return frame;
    GreyFrame out(frame.size());
    unitsOver(frame, eye, kWholeFrame, out);
    return out;
}

}  // namespace

std::vector<int> BoxSums(const GreyFrame& f) {
    // Rows, then columns; the picture's edges apart, so that the loops have no tests.
    std::vector<int> rows(f.size()), out(f.size());
    for (int y = 0; y < H; ++y) {
        const int* in = &f[y * W];
        int* row = &rows[y * W];
        row[0] = in[0] + in[1];
        for (int x = 1; x + 1 < W; ++x) row[x] = in[x - 1] + in[x] + in[x + 1];
        row[W - 1] = in[W - 2] + in[W - 1];
    }
    for (int x = 0; x < W; ++x) out[x] = rows[x] + rows[W + x];
    for (int y = 1; y + 1 < H; ++y)
        for (int x = 0; x < W; ++x) out[y * W + x] = rows[(y - 1) * W + x] + rows[y * W + x] + rows[(y + 1) * W + x];
    for (int x = 0; x < W; ++x) out[(H - 1) * W + x] = rows[(H - 2) * W + x] + rows[(H - 1) * W + x];
    return out;
}

namespace {

// The part of a window's error that only moves its mean counts less: the eye
// (and SSIM) forgive a slightly wrong brightness far more than a texture the
// source does not have. kMeanDiscount / kDiscountScale of the squared mean
// error (times the window's pixels) is taken off.
constexpr long long kDiscountScale = 256;
// (Measured on photos: a quarter gains SSIM at no cost in PSNR; a half
// gains more SSIM and loses PSNR.)
constexpr long long kMeanDiscount = kDiscountScale / 4;

// What the eye sees of a source frame: its box sums in the eye's units, and per
// cell how much an error there counts and which variable greys it may take.
// In light, an error counts as much as it moves the grey the eye sees
// (squared slope of the grey of the blurred light, mean over the cell), and
// white is left out where the blurred source stays below kLeastGreyForWhite.
struct Source {
    std::vector<int> sums;
    std::vector<double> weight = std::vector<double>(kCells, 1.0);
    std::vector<long long> discount = std::vector<long long>(kCells, kMeanDiscount);
    std::vector<double> texture;  // with likeness: how much more a cell's texture error counts
    std::vector<unsigned> allowed = std::vector<unsigned>(kCells, ~0u);  // bit per option
    std::vector<double> seen;  // in light: the grey the eye sees at each pixel
};

// Per light sum of 9 pixels (0..9 * white): the grey the eye sees, and the
// squared slope of that grey over light, relative to a mid grey's. The slope
// goes as light^(1/2.2 - 1); below a dark grey (about 52, half the light of
// 68) it is held, as the C64 shows nothing between black and 68 (measured on
// photos: holding it there serves better than below 31).
struct SumTables {
    std::vector<double> grey, weight;
};
const SumTables& sumTables() {
    static const SumTables t = [] {
        constexpr double kReference = 0.2, kDarkest = 0.03;
        SumTables s;
        for (int i = 0; i <= 9 * kWhiteLight; ++i) {
            const double l = double(i) / (9 * kWhiteLight);
            s.grey.push_back(greyOfJudged(l));
            s.weight.push_back(std::pow(std::max(kDarkest, l) / kReference, 2 * (1 / 2.2 - 1)));
        }
        return s;
    }();
    return t;
}
double greyOfSum(int sum) { return sumTables().grey[std::clamp(sum, 0, 9 * kWhiteLight)]; }

// The window of a cell (its 8x8 and the ring around it) inside the picture.
Area windowArea(int cell) {
    return {std::max(0, cellX(cell) - 1), std::max(0, cellY(cell) - 1), std::min(W, cellX(cell) + 9),
            std::min(H, cellY(cell) + 9)};
}

// Structural likeness (SSIM) judges a window's mean error against its
// brightness and its texture against the source's own: where the source is
// flat, any texture costs far more than a slightly wrong grey. Per cell, the
// error becomes the light error plus `likeness` times C2 times SSIM's two
// terms (C2 = (0.03 * 255)^2), with the source's mean and variance over the
// window: the texture (variance of the difference) weighs A, the mean B, and
// the discount is 1 - B / A.
// With `only`, for those cells alone (the others' sums are not made).
void likenessDiscounts(Source& src, double likeness, const std::vector<int>* only) {
    constexpr double kC1 = 6.5025, kC2 = 58.5225;
    src.texture.assign(kCells, 1.0);
    const double* greys = sumTables().grey.data();  // read once, not per pixel
    const auto judge = [&](int cell) {
        double s1 = 0, s2 = 0;
        const Area win = windowArea(cell);
        const int n = (win.x1 - win.x0) * (win.y1 - win.y0);
        for (int y = win.y0; y < win.y1; ++y) {
            const int* row = &src.sums[y * W];
            for (int x = win.x0; x < win.x1; ++x) {
                const double g = greys[std::clamp(row[x], 0, 9 * kWhiteLight)];
                s1 += g, s2 += g * g;
            }
        }
        const double mean = s1 / n, variance = std::max(0.0, s2 / n - mean * mean);
        const double a = 1 + likeness * kC2 / (2 * variance + kC2);
        const double b = 1 - double(kMeanDiscount) / kDiscountScale + likeness * kC2 / (2 * mean * mean + kC1);
        src.discount[cell] = std::clamp<long long>(std::llround(kDiscountScale * (1 - b / a)), 0, kDiscountScale - 1);
        src.weight[cell] *= a;
        src.texture[cell] = a;
    };
    if (only)
        for (const int cell : *only) judge(cell);
    else
        for (int cell = 0; cell < kCells; ++cell) judge(cell);
}

// The light box sums of `frame` over `area` into `sums` (laid out as the
// frame), each the same sum of the same light wherever the area lies: the
// three of a row centre, left, right; the rows centre, above, below.
void lightSumsOver(const GreyFrame& frame, Area area, std::vector<int>& sums) {
    // The light area's one pixel around `area`, inside the picture.
    const int lx0 = std::max(0, area.x0 - 1), lx1 = std::min(W, area.x1 + 1);
    const int ly0 = std::max(0, area.y0 - 1), ly1 = std::min(H, area.y1 + 1);
    const int lw = lx1 - lx0;
    thread_local std::vector<double> light, rows;
    light.resize(std::size_t(lw) * (ly1 - ly0));
    rows.resize(light.size());
    const std::array<double, 256>& judged = judgedLights();
    for (int y = ly0; y < ly1; ++y)
        for (int x = lx0; x < lx1; ++x)
            light[(y - ly0) * lw + x - lx0] = kWhiteLight * judged[std::clamp(frame[y * W + x], 0, 255)];
    const auto at = [&](const std::vector<double>& v, int x, int y) { return v[(y - ly0) * lw + x - lx0]; };
    for (int y = ly0; y < ly1; ++y)
        for (int x = area.x0; x < area.x1; ++x)
            rows[(y - ly0) * lw + x - lx0] =
                at(light, x, y) + (x > 0 ? at(light, x - 1, y) : 0) + (x + 1 < W ? at(light, x + 1, y) : 0);
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x)
            // Rounded half up (the sums are never negative): a plain
            // conversion, not a call per pixel.
            sums[y * W + x] = int(at(rows, x, y) + (y > 0 ? at(rows, x, y - 1) : 0) +
                                  (y + 1 < H ? at(rows, x, y + 1) : 0) + 0.5);
}

// The pixels a cell's window sums take in: two around the cell, inside the picture.
Area patchArea(int cell) {
    return {std::max(0, cellX(cell) - 2), std::max(0, cellY(cell) - 2), std::min(W, cellX(cell) + 10),
            std::min(H, cellY(cell) + 10)};
}

// `seen` only for judging whole screens (the polish). With `only`, the sums,
// weights and greys are made for those cells' windows alone (elsewhere 0).
enum class Seen { Left, Made };
Source sourceOf(const GreyFrame& frame, const Eye& eye, Seen seen = Seen::Left,
                const std::vector<int>* only = nullptr) {
    Source src;
    if (!eye.light) {
        src.sums = BoxSums(frame);
        return src;
    }
    src.sums.resize(frame.size());
    if (only)
        for (const int cell : *only) lightSumsOver(frame, windowArea(cell), src.sums);
    else
        lightSumsOver(frame, kWholeFrame, src.sums);
    const double whiteFloor = 9.0 * kWhiteLight * judgedLight(kLeastGreyForWhite);
    unsigned whiteBits = 0;
    for (std::size_t o = 0; o < eye.greys.size(); ++o)
        if (eye.greys[o] > 255 - 1) whiteBits |= 1u << o;
    // White is left out only where a cell has another grey to take: a white
    // that all cells share (one colour-RAM value) is no cell's own choice.
    const unsigned options = (1u << eye.greys.size()) - 1;
    if ((options & ~whiteBits) == 0) whiteBits = 0;
    // The table read once, not per pixel: the loop then keeps to registers.
    const double* weights = sumTables().weight.data();
    const auto weigh = [&](int cell) {
        double w = 0;
        int brightest = 0;
        for (int y = cellY(cell); y < cellY(cell) + 8; ++y) {
            const int* row = &src.sums[y * W + cellX(cell)];
            for (int x = 0; x < 8; ++x) {
                w += weights[std::clamp(row[x], 0, 9 * kWhiteLight)];
                brightest = std::max(brightest, row[x]);
            }
        }
        src.weight[cell] = w / 64;
        if (brightest < whiteFloor) src.allowed[cell] = ~whiteBits;
    };
    if (only)
        for (const int cell : *only) weigh(cell);
    else
        for (int cell = 0; cell < kCells; ++cell) weigh(cell);
    if (eye.m.likeness > 0) likenessDiscounts(src, eye.m.likeness, only);
    if (!eye.m.cellVariables.empty())
        for (int cell = 0; cell < kCells; ++cell) {
            const auto o = std::find(eye.greys.begin(), eye.greys.end(), eye.m.cellVariables[cell]);
            src.allowed[cell] = 1u << (o - eye.greys.begin());
        }
    if (seen == Seen::Left) return src;
    src.seen.resize(frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i) src.seen[i] = greyOfSum(src.sums[i]);
    return src;
}

// The box sums a cell's character touches: its own 8x8 and the ring of one
// pixel around it (where its edge pixels blur into the neighbours), 10x10.
constexpr int kWindow = 10, kWindowPixels = kWindow * kWindow;
static_assert(kWindowPixels <= simd::kEyeVectorLength);
constexpr int windowIndex(int qx, int qy) { return (qy + 1) * kWindow + qx + 1; }

// The window in blocks of whole rows and columns: the squared error over a
// block is at least its summed difference squared over its pixels, which
// bounds a character's error far closer than the sum over the whole window.
constexpr int kBlockSide = 2, kBlocks = kBlockSide * kBlockSide;
static_assert(kBlocks == simd::kBoundBlocks);
constexpr int blockOf(int k) {
    return (k / kWindow) * kBlockSide / kWindow * kBlockSide + (k % kWindow) * kBlockSide / kWindow;
}

// What the eye should see over a cell's window, less what the pixels outside
// the cell add: the part the cell's own character has to make up. Window
// pixels outside the picture count for nothing.
struct Target {
    std::array<std::int16_t, simd::kEyeVectorLength> u{};  // zero past the window
    std::array<std::uint8_t, 20> outside{};  // window pixels beyond the picture's edge
    int outsideCount = 0;
    int su = 0;             // sum of u over the window
    std::array<int, kBlocks> bu{}, blockPixels{};  // per block: sum of u, pixels inside the picture
    int edges = 0;  // the picture's edges the window crosses, an edgeBit each
    double weight = 1;      // how much the eye's error counts here
    long long discount = kMeanDiscount;  // of the mean's squared error, over kDiscountScale
    unsigned allowed = ~0u;  // the variable greys the cell may take, a bit per option
};

// The 3x3 box sums over a cell's window of a 12x12 patch around it (the
// cell's 8x8 two pixels in from each side).
using Patch = std::array<std::array<int, kWindow + 2>, kWindow + 2>;
using WindowSums = std::array<std::array<int, kWindow>, kWindow>;
WindowSums windowSums(const Patch& a) {
    std::array<std::array<int, kWindow>, kWindow + 2> rows;
    for (int y = 0; y < kWindow + 2; ++y)
        for (int x = 0; x < kWindow; ++x) rows[y][x] = a[y][x] + a[y][x + 1] + a[y][x + 2];
    WindowSums out;
    for (int y = 0; y < kWindow; ++y)
        for (int x = 0; x < kWindow; ++x) out[y][x] = rows[y][x] + rows[y + 1][x] + rows[y + 2][x];
    return out;
}

// The edges of the picture a cell's window reaches past: left, right, top, bottom.
constexpr int kEdgeLeft = 1, kEdgeRight = 2, kEdgeTop = 4, kEdgeBottom = 8, kEdgeSets = 16;
int edgesOf(int cell) {
    const int cx = cell % 40, cy = cell / 40;
    return (cx == 0 ? kEdgeLeft : 0) | (cx == 39 ? kEdgeRight : 0) | (cy == 0 ? kEdgeTop : 0) |
           (cy == 24 ? kEdgeBottom : 0);
}
bool outsideOf(int edges, int k) {
    const int qx = k % kWindow - 1, qy = k / kWindow - 1;
    return (edges & kEdgeLeft && qx < 0) || (edges & kEdgeRight && qx > 7) || (edges & kEdgeTop && qy < 0) ||
           (edges & kEdgeBottom && qy > 7);
}

// `screen` in the eye's units.
Target cellTarget(const Source& source, const GreyFrame& screen, int cell) {
    const std::vector<int>& sourceSums = source.sums;
    Target t;
    t.weight = source.weight[cell];
    t.discount = source.discount[cell];
    t.allowed = source.allowed[cell];
    const int x0 = cellX(cell), y0 = cellY(cell);
    t.edges = edgesOf(cell);
    if (t.edges == 0) {
        // Inside the picture: whole rows, the cell's own pixels left out after
        // (every element written, none cleared first).
        Patch around;
        for (int ry = 0; ry < kWindow + 2; ++ry)
            std::copy_n(&screen[(y0 + ry - 2) * W + x0 - 2], kWindow + 2, around[ry].begin());
        for (int ry = 2; ry < 10; ++ry) std::fill_n(around[ry].begin() + 2, 8, 0);
        const WindowSums notOwn = windowSums(around);
        // Row by row; each row's halves into the blocks of its half of the window.
        static_assert(kBlockSide == 2 && kWindow % 2 == 0);
        constexpr int kHalf = kWindow / 2;
        for (int qy = 0; qy < kWindow; ++qy) {
            const int* from = &sourceSums[(y0 + qy - 1) * W + x0 - 1];
            std::int16_t* u = &t.u[qy * kWindow];
            int left = 0, right = 0;
            for (int qx = 0; qx < kWindow; ++qx) u[qx] = static_cast<std::int16_t>(from[qx] - notOwn[qy][qx]);
            for (int qx = 0; qx < kHalf; ++qx) left += u[qx], right += u[qx + kHalf];
            t.bu[(qy / kHalf) * 2] += left;
            t.bu[(qy / kHalf) * 2 + 1] += right;
        }
        for (const int b : t.bu) t.su += b;
        t.blockPixels.fill(kWindowPixels / kBlocks);
        return t;
    }
    // The screen's pixels around the cell: none inside it or beyond the picture.
    Patch around{};
    for (int ry = 0; ry < kWindow + 2; ++ry)
        for (int rx = 0; rx < kWindow + 2; ++rx) {
            const int px = x0 + rx - 2, py = y0 + ry - 2;
            const bool own = rx >= 2 && rx < 10 && ry >= 2 && ry < 10;
            if (!own && px >= 0 && px < W && py >= 0 && py < H) around[ry][rx] = screen[py * W + px];
        }
    const WindowSums notOwn = windowSums(around);
    for (int qy = -1; qy <= 8; ++qy)
        for (int qx = -1; qx <= 8; ++qx) {
            const int px = x0 + qx, py = y0 + qy;
            if (px < 0 || px >= W || py < 0 || py >= H) {
                t.outside[t.outsideCount++] = static_cast<std::uint8_t>(windowIndex(qx, qy));
                continue;
            }
            const int k = windowIndex(qx, qy);
            t.u[k] = static_cast<std::int16_t>(sourceSums[py * W + px] - notOwn[qy + 1][qx + 1]);
            t.su += t.u[k];
            t.bu[blockOf(k)] += t.u[k];
            ++t.blockPixels[blockOf(k)];
        }
    return t;
}

// A character's box sums over its window: the fixed greys, and how many
// variable-code pixels each sum takes in.
struct Blurred {
    std::array<std::int16_t, simd::kEyeVectorLength> p{}, q{};  // zero past the window
    long long pp = 0, pq = 0, qq = 0;
    long long sp = 0, sq = 0;  // plain sums, for the lower bound that skips hopeless characters
    // Per option of the variable grey x, over the whole window: the squared
    // sum pp + 2x pq + x^2 qq and the sum sp + x sq of the box sums.
    static constexpr int kMostOptions = 8;
    std::array<long long, kMostOptions> squares{}, sums{};
};

Blurred blurCharacter(const Character& ch, const CharacterModel& m) {
    Patch fixed{}, variable{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int code = ch.code[y * 8 + x];
            if (code == m.variableCode) variable[y + 2][x + 2] = 1;
            else fixed[y + 2][x + 2] = m.fixedLevel[code];
        }
    const WindowSums p = windowSums(fixed), q = windowSums(variable);
    Blurred b;
    for (int y = 0; y < kWindow; ++y)
        for (int x = 0; x < kWindow; ++x) {
            const int k = y * kWindow + x;
            b.p[k] = static_cast<std::int16_t>(p[y][x]);
            b.q[k] = static_cast<std::int16_t>(q[y][x]);
            b.pp += p[y][x] * p[y][x];
            b.pq += p[y][x] * q[y][x];
            b.qq += q[y][x] * q[y][x];
            b.sp += p[y][x];
            b.sq += q[y][x];
        }
    for (std::size_t o = 0; o < m.options.size() && o < Blurred::kMostOptions; ++o) {
        const long long x = m.options[o];
        b.squares[o] = b.pp + 2 * x * b.pq + x * x * b.qq;
        b.sums[o] = b.sp + x * b.sq;
    }
    return b;
}


struct Best {
    CellChoice choice;
    long long error = std::numeric_limits<long long>::max();
};

// A character's sums over the window pixels inside the picture.
struct Totals {
    long long pp = 0, pq = 0, qq = 0, sp = 0, sq = 0;
};
Totals totalsOf(const Blurred& b, const std::uint8_t* outside, int outsideCount) {
    Totals s{b.pp, b.pq, b.qq, b.sp, b.sq};
    for (int i = 0; i < outsideCount; ++i) {
        const int k = outside[i];
        s.pp -= b.p[k] * b.p[k], s.pq -= b.p[k] * b.q[k], s.qq -= b.q[k] * b.q[k];
        s.sp -= b.p[k], s.sq -= b.q[k];
    }
    return s;
}

// Squared eye error of a character for every variable grey the model allows,
// less the target's own ||u||^2, from its sums inside the picture and its
// window dots pu and qu with the target; the best one goes into `best`.
void score(Best& best, const Totals& s, int c, const Target& t, const Eye& eye, long long pu, long long qu) {
    const CharacterModel& m = eye.m;
    const long long pp = s.pp, pq = s.pq, qq = s.qq, sp = s.sp, sq = s.sq;
    const long long n = kWindowPixels - t.outsideCount;
    // Inside the picture the discount's divisor is a constant, which makes
    // its division a multiplication; the quotient is the same.
    const auto discount = [n, &t](long long d) {
        return n == kWindowPixels ? t.discount * d * d / (kDiscountScale * kWindowPixels)
                                  : t.discount * d * d / (kDiscountScale * n);
    };
    for (std::size_t o = 0; o < m.options.size(); ++o) {
        if (!(t.allowed >> o & 1)) continue;
        const long long x = m.options[o];
        const long long d = sp + x * sq - t.su;
        const long long e = pp + 2 * x * pq + x * x * qq - 2 * pu - 2 * x * qu - discount(d);
        if (e < best.error) best = {{c, eye.greys[o]}, e};
    }
}

void consider(Best& best, const Blurred& b, int c, const Target& t, const Eye& eye) {
    static const simd::EyeKernels& kernels = simd::ActiveEyeKernels();
    int pu = 0, qu = 0;
    kernels.windowDots(b.p.data(), b.q.data(), t.u.data(), &pu, &qu);
    score(best, totalsOf(b, t.outside.data(), t.outsideCount), c, t, eye, pu, qu);
}

long long selfEnergy(const Target& t);

// Each character's block sums side by side, so that the bound reads them
// from small arrays, many characters at a time: for each set of edges a
// window may cross, of its pixels inside the picture.
struct Plain {
    std::array<std::vector<double>, kEdgeSets> p, q;  // block j of character c at j * count + c
    std::array<std::vector<Totals>, kEdgeSets> totals;  // of character c at c, for windows crossing edges
};
Plain plainSums(const std::vector<Blurred>& chars) {
    Plain out;
    const std::size_t count = chars.size();
    // A set of edges only leaves out the window pixels beyond them.
    static const std::array<std::vector<std::uint8_t>, kEdgeSets> beyond = [] {
        std::array<std::vector<std::uint8_t>, kEdgeSets> t;
        for (int e = 0; e < kEdgeSets; ++e)
            for (int k = 0; k < kWindowPixels; ++k)
                if (outsideOf(e, k)) t[e].push_back(static_cast<std::uint8_t>(k));
        return t;
    }();
    std::vector<int> sets;
    for (int e = 0; e < kEdgeSets; ++e)
        if (!((e & kEdgeLeft && e & kEdgeRight) || (e & kEdgeTop && e & kEdgeBottom))) sets.push_back(e);
    for (int e : sets) out.p[e].assign(kBlocks * count, 0), out.q[e].assign(kBlocks * count, 0);
    for (int e : sets)
        if (e != 0)
            for (std::size_t c = 0; c < count; ++c)
                out.totals[e].push_back(totalsOf(chars[c], beyond[e].data(), int(beyond[e].size())));
    for (std::size_t c = 0; c < count; ++c) {
        std::array<int, kBlocks> p{}, q{};
        for (int k = 0; k < kWindowPixels; ++k) p[blockOf(k)] += chars[c].p[k], q[blockOf(k)] += chars[c].q[k];
        for (int e : sets) {
            std::array<int, kBlocks> pe = p, qe = q;
            for (const int k : beyond[e]) pe[blockOf(k)] -= chars[c].p[k], qe[blockOf(k)] -= chars[c].q[k];
            for (int j = 0; j < kBlocks; ++j) out.p[e][j * count + c] = pe[j], out.q[e][j * count + c] = qe[j];
        }
    }
    return out;
}

// The best character for a target, as scanning all in ascending order
// finds it. A character whose error cannot reach that of `hint` (a
// character known to be good) is left out by a lower bound: the squared
// error over each block of the window is at least the block's summed
// difference squared over its pixels (and the mean's discount is at most
// that of the whole window's sum). The rest are scored in ascending order;
// leaving out only what cannot win keeps the full scan's result, ties included.
Best bestChoice(const std::vector<Blurred>& chars, const Plain& plain, const Target& t, const Eye& eye,
                int hint = -1) {
    const CharacterModel& m = eye.m;
    constexpr long long kNever = std::numeric_limits<long long>::max();
    const long long self = selfEnergy(t);
    // The allowed greys of the variable code.
    std::array<long long, 8> xs{};
    int options = 0;
    for (std::size_t o = 0; o < m.options.size() && options < int(xs.size()); ++o)
        if (t.allowed >> o & 1) xs[options++] = m.options[o];
    Best best;
    long long bound = kNever;
    if (hint >= 0) {
        Best h;
        consider(h, chars[hint], hint, t, eye);
        bound = h.error + self;
    }
    // The error is at least the bound over this scale: 25 pixels a block and
    // 100 a window make the blocks' weight 16 and the mean's discount a
    // sixty-fourth of its whole-number share, so inside the picture every
    // term is a multiple of 1/64 well below 2^47 and the bound is exact for
    // any discount; at its edges the blocks are smaller and the bound is
    // compared with a margin above its rounding.
    constexpr double kScale = 400;
    static_assert(kWindowPixels == 100 && kBlocks * 25 == kWindowPixels && kDiscountScale == 256);
    const int count = int(chars.size());
    const bool inside = t.outsideCount == 0;
    const auto limitOf = [inside](long long limit) {
        if (limit == kNever) return simd::kNoBound;
        return inside ? kScale * double(limit) : kScale * ((double(limit) + 1) * (1 + 1e-9) + 1);
    };
    // The characters whose bound does not exceed the hint's error (all
    // without a hint): the only ones that can win.
    thread_local std::vector<double> lowest;
    thread_local std::vector<int> under;
    static const simd::EyeKernels& kernels = simd::ActiveEyeKernels();
    int listed = 0;
    {
        std::array<double, kBlocks> u{}, w{};
        std::array<double, 8> x{};
        for (int j = 0; j < kBlocks; ++j) u[j] = t.bu[j], w[j] = t.blockPixels[j] ? kScale / t.blockPixels[j] : 0;
        for (int o = 0; o < options; ++o) x[o] = double(xs[o]);
        const double a = kScale * double(t.discount) / double(kDiscountScale * (kWindowPixels - t.outsideCount));
        lowest.resize(count);
        under.resize(count);
        listed = kernels.blockBounds(plain.p[t.edges].data(), plain.q[t.edges].data(), count, u.data(), x.data(),
                                     options, w.data(), a, limitOf(bound), lowest.data(), under.data());
    }
    // Their dots in one go, then their errors.
    thread_local std::vector<int> pu, qu;
    pu.resize(count), qu.resize(count);
    kernels.windowDotsOf(chars[0].p.data(), chars[0].q.data(), sizeof(Blurred), under.data(), listed, t.u.data(),
                         pu.data(), qu.data());
    if (!inside) {
        const std::vector<Totals>& totals = plain.totals[t.edges];
        for (int i = 0; i < listed; ++i) score(best, totals[under[i]], under[i], t, eye, pu[i], qu[i]);
        return best;
    }
    if (m.options.size() > Blurred::kMostOptions) {
        for (int i = 0; i < listed; ++i) score(best, totalsOf(chars[under[i]], nullptr, 0), under[i], t, eye, pu[i], qu[i]);
        return best;
    }
    // The whole window (as score takes it): each character's own sums per option are known.
    std::array<int, 8> option{};
    for (std::size_t o = 0, n = 0; o < m.options.size(); ++o)
        if (t.allowed >> o & 1) option[n++] = int(o);
    for (int i = 0; i < listed; ++i) {
        const Blurred& b = chars[under[i]];
        for (int k = 0; k < options; ++k) {
            const int o = option[k];
            const long long d = b.sums[o] - t.su;
            const long long e = b.squares[o] - 2 * (pu[i] + xs[k] * qu[i]) -
                                t.discount * d * d / (kDiscountScale * kWindowPixels);
            if (e < best.error) best = {{under[i], eye.greys[o]}, e};
        }
    }
    return best;
}

long long selfEnergy(const Target& t) {
    long long s = 0;
    for (int v : t.u) s += (long long)v * v;
    return s;
}

// Coordinate descent: each character pixel in turn takes the code that lowers
// the members' summed eye error most. `m` and `variables` in the eye's units.
void refineCharacter(Character& ch, const std::vector<const Target*>& targets, const std::vector<int>& variables,
                     const CharacterModel& m) {
    const std::size_t n = targets.size();
    Blurred b = blurCharacter(ch, m);
    std::vector<std::array<int, kWindowPixels>> residual(n);
    std::vector<std::array<std::uint8_t, kWindowPixels>> inside(n);
    for (std::size_t i = 0; i < n; ++i) {
        inside[i].fill(1);
        for (int k = 0; k < targets[i]->outsideCount; ++k) inside[i][targets[i]->outside[k]] = 0;
        for (int k = 0; k < kWindowPixels; ++k)
            residual[i][k] = inside[i][k] ? b.p[k] + variables[i] * b.q[k] - targets[i]->u[k] : 0;
    }
    std::vector<long long> g(n), f2(n), sums(n), foot(n);
    std::vector<double> discount(n);
    for (std::size_t i = 0; i < n; ++i) {
        long long sum = 0;
        for (int k = 0; k < kWindowPixels; ++k) sum += residual[i][k];
        sums[i] = sum;
        discount[i] = double(targets[i]->discount) / double(kDiscountScale * (kWindowPixels - targets[i]->outsideCount));
    }
    for (int sweep = 0; sweep < 2; ++sweep)
        for (int y = 0; y < 8; ++y)
            for (int x0 = 0; x0 < 8; x0 += m.unitWidth) {
                // Footprint of the pixel on the window's box sums.
                int fq[16], ff[16], taps = 0;
                long long f2All = 0, footAll = 0;  // of a member whose window lies inside the picture
                for (int qy = y - 1; qy <= y + 1; ++qy)
                    for (int qx = x0 - 1; qx <= x0 + m.unitWidth; ++qx) {
                        int f = 0;
                        for (int ux = x0; ux < x0 + m.unitWidth; ++ux) f += std::abs(ux - qx) <= 1;
                        fq[taps] = windowIndex(qx, qy);
                        ff[taps++] = f;
                        f2All += f * f;
                        footAll += f;
                    }
                for (std::size_t i = 0; i < n; ++i) {
                    long long s = 0, sq = 0, f = 0;
                    if (targets[i]->outsideCount == 0) {
                        for (int t = 0; t < taps; ++t) s += (long long)residual[i][fq[t]] * ff[t];
                        sq = f2All, f = footAll;
                    } else {
                        for (int t = 0; t < taps; ++t)
                            if (inside[i][fq[t]]) s += (long long)residual[i][fq[t]] * ff[t], sq += ff[t] * ff[t], f += ff[t];
                    }
                    g[i] = s;
                    f2[i] = sq;
                    foot[i] = f;
                }
                const int k0 = ch.code[y * 8 + x0];
                int bestCode = k0;
                double bestDelta = 0;
                for (int k1 = 0; k1 < m.codeCount; ++k1) {
                    if (k1 == k0) continue;
                    double delta = 0;
                    for (std::size_t i = 0; i < n; ++i) {
                        const long long dv = m.level(k1, variables[i]) - m.level(k0, variables[i]);
                        const long long ds = dv * foot[i];
                        delta += targets[i]->weight * (double(2 * dv * g[i] + dv * dv * f2[i]) -
                                                       discount[i] * double(2 * sums[i] * ds + ds * ds));
                    }
                    if (delta < bestDelta) bestDelta = delta, bestCode = k1;
                }
                if (bestCode == k0) continue;
                for (std::size_t i = 0; i < n; ++i) {
                    const int dv = m.level(bestCode, variables[i]) - m.level(k0, variables[i]);
                    sums[i] += dv * foot[i];
                    for (int t = 0; t < taps; ++t)
                        if (inside[i][fq[t]]) residual[i][fq[t]] += ff[t] * dv;
                }
                for (int ux = x0; ux < x0 + m.unitWidth; ++ux) ch.code[y * 8 + ux] = static_cast<std::uint8_t>(bestCode);
            }
}

// A hires start for a cell: its source ordered-dithered in light, one screen
// pixel wide, between $D021's grey and white (or black below that grey).
// Between light grey and white the order is a 3x3 tile's, in the picture's
// own coordinates so that it runs on across cells: a pattern of period 3 has
// the same 3x3 box sum everywhere, so a bright flat area (sky) shows no
// texture to the eye at all. Below light grey, Bayer's 8x8 order, whose finer
// steps serve the mid greys better than a flat pattern's coarse ones
// (measured on photos: the 3x3 order there too lost 1-2 dB on smooth mid
// greys, the moon's).
Character hiresCodes(const GreyFrame& frame, int cell, const CharacterModel& m) {
    const int background = m.fixedLevel[0];
    const int x0 = cellX(cell), y0 = cellY(cell);
    double mean = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) mean += frame[(y0 + y) * W + x0 + x];
    const bool white = mean / 64 >= background;
    const double lb = judgedLight(background), lv = white ? 1.0 : 0.0;
    const dither::ThresholdMask &flat = dither::FlatMask3x3(), &bayer = dither::BayerMask8x8();
    Character ch;
    ch.hires = true;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const double share = (judgedLight(frame[(y0 + y) * W + x0 + x]) - lb) / (lv - lb);
            const int rank = white ? flat.at(x0 + x, y0 + y) : bayer.at(x, y);
            ch.code[y * 8 + x] = share > (rank + 0.5) / (white ? 9 : 64) ? 1 : 0;
        }
    return ch;
}

// In the eye's units.
void drawCell(GreyFrame& screen, const Character& ch, const CellChoice& choice, int cell, const Eye& eye) {
    const int variable = eye.unit(choice.variable);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            screen[(cellY(cell) + y) * W + cellX(cell) + x] = eye.of(ch).level(ch.code[y * 8 + x], variable);
}

GreyFrame renderUnits(const std::vector<Character>& characters, const std::vector<CellChoice>& cells, const Eye& eye) {
    GreyFrame out(std::size_t(W) * H);
    for (int cell = 0; cell < kCells; ++cell) drawCell(out, characters[cells[cell].character], cells[cell], cell, eye);
    return out;
}

// The whole screen's eye error: in light, of the greys the eye sees.
double screenError(const Source& source, const GreyFrame& screen, const Eye& eye) {
    const std::vector<int> sums = BoxSums(screen);
    double e = 0;
    if (!source.texture.empty()) {
        // Judged cell by cell as the search judges them, each pixel once.
        for (int cell = 0; cell < kCells; ++cell) {
            double s1 = 0, s2 = 0;
            for (int y = cellY(cell); y < cellY(cell) + 8; ++y)
                for (int x = cellX(cell); x < cellX(cell) + 8; ++x) {
                    const double d = greyOfSum(sums[y * W + x]) - source.seen[y * W + x];
                    s1 += d, s2 += d * d;
                }
            e += source.texture[cell] * (s2 - double(source.discount[cell]) / kDiscountScale * s1 * s1 / 64);
        }
        return e;
    }
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const double d = eye.light ? greyOfSum(sums[i]) - source.seen[i] : double(sums[i] - source.sums[i]);
        e += d * d;
    }
    return e;
}

}  // namespace

Character CellCodes(const GreyFrame& reduced, int cell, const CharacterModel& m) {
    Character ch;
    const int x0 = cellX(cell), y0 = cellY(cell);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int left = x - x % m.unitWidth;
            ch.code[y * 8 + x] = static_cast<std::uint8_t>(m.codeOfLevel(reduced[(y0 + y) * W + x0 + left]));
        }
    return ch;
}

const CharacterModel& ModelOf(const Character& ch, const CharacterModel& model, const CharacterModel& hiresModel) {
    return ch.hires ? hiresModel : model;
}

std::uint8_t ColourRamOf(const Character& ch, int variable, const CharacterModel& model) {
    return model.colourRam(variable, ch.hires);
}

std::array<std::uint8_t, 8> CharacterBytes(const Character& ch, const CharacterModel& m) {
    std::array<std::uint8_t, 8> bytes{};
    for (int r = 0; r < 8; ++r) {
        int byte = 0;
        if (m.multicolour && !ch.hires)
            for (int p = 0; p < 4; ++p) byte |= ch.code[r * 8 + 2 * p] << (6 - 2 * p);
        else
            for (int x = 0; x < 8; ++x) byte |= (ch.code[r * 8 + x] == 1) << (7 - x);
        bytes[r] = static_cast<std::uint8_t>(byte);
    }
    return bytes;
}

std::vector<Character> TrainC64Characters(const std::vector<GreyFrame>& frames, const std::vector<GreyFrame>& reduced,
                                          const CharacterModel& m, int count, int maxCells, int passes) {
    return TrainC64Characters(int(frames.size()), [&](int f) { return FramePair{frames[f], reduced[f]}; }, m, count,
                              maxCells, passes);
}

std::vector<Character> TrainC64Characters(int frameCount, const std::function<FramePair(int)>& frameAt,
                                          const CharacterModel& model, int count, int maxCells, int passes) {
    const Eye eye = eyeOf(model);
    const CharacterModel& m = eye.m;
    const int total = frameCount * kCells;
    const int used = std::min(total, std::max(1, maxCells));
    // Threads for every picture; each item's result depends on nothing the
    // others compute at the same time, so the result does not depend on them.
    const int threads = TeamSize(used, 250);
    std::vector<Target> targets(used);
    std::vector<Character> initial(used), initialHires(model.hiresCells ? used : 0);
    // Item i is cell n = i * total / used; each frame is made once, for the
    // items that fall in it, and frames on their own threads.
    const auto firstItemOf = [&](int frame) {
        return int(((long long)frame * kCells * used + total - 1) / total);
    };
    ParallelFor(frameCount, 1, TeamSize(frameCount, 1), [&](int begin, int end) {
        for (int f = begin; f < end; ++f) {
            const int first = firstItemOf(f), last = std::min(used, firstItemOf(f + 1));
            if (first >= last) continue;
            const FramePair pair = frameAt(f);
            std::vector<int> cells;
            for (int i = first; i < last; ++i) cells.push_back(int((long long)i * total / used) % kCells);
            // Where a frame gives only a few cells (a clip), what the eye sees
            // is made around those alone, the same as over the whole frame.
            const bool few = cells.size() * 4 < std::size_t(kCells);
            const Source source = sourceOf(pair.first, eye, Seen::Left, few ? &cells : nullptr);
            GreyFrame screen(pair.second.size());
            if (few)
                for (const int cell : cells) unitsOver(pair.second, eye, patchArea(cell), screen);
            else
                unitsOver(pair.second, eye, kWholeFrame, screen);
            for (int i = first; i < last; ++i) {
                const int cell = cells[i - first];
                targets[i] = cellTarget(source, screen, cell);
                initial[i] = CellCodes(pair.second, cell, model);
                if (model.hiresCells) initialHires[i] = hiresCodes(pair.first, cell, model);
            }
        }
    });
    std::vector<long long> self(used);
    for (int i = 0; i < used; ++i) self[i] = selfEnergy(targets[i]);
    // A cell's own start: its reduction, or where hires cells serve it better, its hires one.
    const auto startOf = [&](int i) {
        if (!model.hiresCells) return initial[i];
        Best a, b;
        consider(a, blurCharacter(initial[i], m), 0, targets[i], eye);
        consider(b, blurCharacter(initialHires[i], eye.hm), 0, targets[i], eye);
        return b.error < a.error ? initialHires[i] : initial[i];
    };
    const auto weighted = [&](int i, long long error) {
        return std::llround(targets[i].weight * double(std::max(0LL, error + self[i])));
    };

    // Seeds: the reduced cells, drawn with probability by their eye error to
    // the seeds so far (k-means++), with a fixed generator.
    std::mt19937_64 rng(0x5EEDC64u);
    std::vector<Character> chars;
    std::vector<Blurred> blurred;
    std::vector<long long> nearest(used, std::numeric_limits<long long>::max());
    int next = 0;
    while (int(chars.size()) < count) {
        chars.push_back(startOf(next));
        blurred.push_back(blurCharacter(chars.back(), eye.of(chars.back())));
        ParallelFor(used, 128, threads, [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                Best b;
                consider(b, blurred.back(), 0, targets[i], eye);
                nearest[i] = std::min(nearest[i], weighted(i, b.error));
            }
        });
        long long sum = 0;
        for (int i = 0; i < used; ++i) sum += nearest[i];
        if (sum == 0) break;
        long long r = (long long)(rng() % (unsigned long long)sum);
        next = 0;
        while (next < used - 1 && r >= nearest[next]) r -= nearest[next++];
    }
    while (int(chars.size()) < count) chars.push_back(chars.back()), blurred.push_back(blurred.back());

    std::vector<Best> assigned(used);
    for (int pass = 0; pass < passes; ++pass) {
        const Plain plain = plainSums(blurred);
        ParallelFor(used, 32, threads, [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                assigned[i] = bestChoice(blurred, plain, targets[i], eye, pass == 0 ? -1 : assigned[i].choice.character);
        });
        std::vector<std::vector<const Target*>> members(count);
        std::vector<std::vector<int>> variables(count);
        for (int i = 0; i < used; ++i) {
            members[assigned[i].choice.character].push_back(&targets[i]);
            variables[assigned[i].choice.character].push_back(eye.unit(assigned[i].choice.variable));
        }
        // Unused characters take the worst-served cells.
        std::vector<long long> served(used);
        for (int i = 0; i < used; ++i) served[i] = weighted(i, assigned[i].error);
        std::vector<int> order(used);
        for (int i = 0; i < used; ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return served[a] > served[b]; });
        int worst = 0;
        ParallelFor(count, 1, threads, [&](int begin, int end) {
            for (int c = begin; c < end; ++c)
                if (!members[c].empty()) refineCharacter(chars[c], members[c], variables[c], eye.of(chars[c]));
        });
        for (int c = 0; c < count; ++c)
            if (members[c].empty() && worst < used) chars[c] = startOf(order[worst++]);
        for (int c = 0; c < count; ++c) blurred[c] = blurCharacter(chars[c], eye.of(chars[c]));
    }
    return chars;
}

GreyFrame RenderC64Screen(const std::vector<Character>& characters, const std::vector<CellChoice>& cells,
                          const CharacterModel& m) {
    GreyFrame out(std::size_t(W) * H);
    const CharacterModel hm = HiresCellModel(m);
    for (int cell = 0; cell < kCells; ++cell) {
        const Character& ch = characters[cells[cell].character];
        const CharacterModel& shown = ModelOf(ch, m, hm);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                out[(cellY(cell) + y) * W + cellX(cell) + x] = shown.level(ch.code[y * 8 + x], cells[cell].variable);
    }
    return out;
}

void PolishC64Screen(const GreyFrame& frame, std::vector<Character>& chars, std::vector<CellChoice>& cells,
                     const CharacterModel& model, int rounds, int keptCharacters) {
    const Eye eye = eyeOf(model);
    const Source source = sourceOf(frame, eye, Seen::Made);
    const int count = int(chars.size()), refined = count - keptCharacters;
    const int threads = TeamSize(count, 64);
    double bestError = screenError(source, renderUnits(chars, cells, eye), eye);
    std::vector<Character> bestChars = chars;
    std::vector<CellChoice> bestCells = cells;
    std::vector<Target> targets(kCells);
    std::vector<Blurred> blurred(count);
    for (int round = 0; round < rounds; ++round) {
        const GreyFrame screen = renderUnits(chars, cells, eye);
        for (int cell = 0; cell < kCells; ++cell) targets[cell] = cellTarget(source, screen, cell);
        std::vector<std::vector<const Target*>> members(count);
        std::vector<std::vector<int>> variables(count);
        std::vector<std::pair<double, int>> worst;  // eye error of each cell, to hand out unused characters
        for (int c = 0; c < count; ++c) blurred[c] = blurCharacter(chars[c], eye.of(chars[c]));
        for (int cell = 0; cell < kCells; ++cell) {
            members[cells[cell].character].push_back(&targets[cell]);
            variables[cells[cell].character].push_back(eye.unit(cells[cell].variable));
            Best b;
            consider(b, blurred[cells[cell].character], cells[cell].character, targets[cell], eye);
            worst.emplace_back(-targets[cell].weight * double(b.error + selfEnergy(targets[cell])), cell);
        }
        std::stable_sort(worst.begin(), worst.end());
        std::size_t next = 0;
        for (int c = 0; c < refined; ++c) {
            if (members[c].empty() && next < worst.size()) {
                const int cell = worst[next++].second;
                chars[c] = chars[cells[cell].character];
                members[c].push_back(&targets[cell]);
                variables[c].push_back(eye.unit(cells[cell].variable));
            }
        }
        ParallelFor(refined, 1, threads, [&](int begin, int end) {
            for (int c = begin; c < end; ++c) {
                refineCharacter(chars[c], members[c], variables[c], eye.of(chars[c]));
                blurred[c] = blurCharacter(chars[c], eye.of(chars[c]));
            }
        });
        // Cell by cell in scan order, each against the screen as it now stands:
        // every choice lowers the whole screen's eye error.
        GreyFrame now = renderUnits(chars, cells, eye);
        const Plain plain = plainSums(blurred);
        for (int cell = 0; cell < kCells; ++cell) {
            cells[cell] = bestChoice(blurred, plain, cellTarget(source, now, cell), eye, cells[cell].character).choice;
            drawCell(now, chars[cells[cell].character], cells[cell], cell, eye);
        }
        const double e = screenError(source, now, eye);
        if (e >= bestError) break;
        bestError = e, bestChars = chars, bestCells = cells;
    }
    chars = std::move(bestChars);
    cells = std::move(bestCells);
}

// A cell's best choice depends on its target alone (the search's hint only
// makes it faster), so a target seen before at that cell gives the choice
// seen then; the last choice there starts the next search.
struct C64CellMatcher::State {
    Eye eye;
    const std::vector<Character>& characters;
    std::vector<Blurred> blurred;
    Plain plain;
    struct Seen {
        std::array<std::int16_t, simd::kEyeVectorLength> u{};
        unsigned allowed = 0;
        Best best;
        bool valid = false;
    };
    std::vector<Seen> seen = std::vector<Seen>(kCells);

    State(const std::vector<Character>& chars, const CharacterModel& model)
        : eye(eyeOf(model)), characters(chars), blurred(chars.size()) {
        for (std::size_t c = 0; c < chars.size(); ++c) blurred[c] = blurCharacter(chars[c], eye.of(chars[c]));
        plain = plainSums(blurred);
    }

    Best choose(const Target& t, int cell, int hint) {
        Seen& last = seen[cell];
        if (last.valid && last.allowed == t.allowed && last.u == t.u) return last.best;
        last.best = bestChoice(blurred, plain, t, eye, hint >= 0 ? hint : last.valid ? last.best.choice.character : -1);
        last.u = t.u, last.allowed = t.allowed, last.valid = true;
        return last.best;
    }
};

C64CellMatcher::C64CellMatcher(const std::vector<Character>& characters, const CharacterModel& model)
    : state_(std::make_unique<State>(characters, model)) {}
C64CellMatcher::~C64CellMatcher() = default;

std::vector<CellChoice> C64CellMatcher::Match(const GreyFrame& frame, const GreyFrame& reduced,
                                              const std::uint8_t* fixed) {
    State& st = *state_;
    const Eye& eye = st.eye;
    const Source source = sourceOf(frame, eye);
    // Starting from the reduction, cell by cell in scan order against the
    // screen as it now stands, so that every choice lowers the screen's eye
    // error; the rounds stop when one changes nothing.
    // A cell's target depends only on its eight neighbours' pixels: where none
    // of them changed since the cell was last matched, its choice stands.
    GreyFrame screen = unitsOf(reduced, eye);
    std::vector<CellChoice> cells(kCells, CellChoice{-1, 0});
    std::vector<int> matchedAt(kCells, -1), changedAt(kCells, -1);
    int step = 0;
    const auto stands = [&](int cell) {
        const int cx = cell % 40, cy = cell / 40;
        for (int y = std::max(0, cy - 1); y <= std::min(24, cy + 1); ++y)
            for (int x = std::max(0, cx - 1); x <= std::min(39, cx + 1); ++x)
                if ((x != cx || y != cy) && changedAt[y * 40 + x] > matchedAt[cell]) return false;
        return true;
    };
    for (int round = 0; round < 3; ++round) {
        bool changed = false;
        for (int cell = 0; cell < kCells; ++cell) {
            ++step;
            if (round > 0 && stands(cell)) continue;
            matchedAt[cell] = step;
            const Target t = cellTarget(source, screen, cell);
            Best b;
            if (fixed) consider(b, st.blurred[fixed[cell]], fixed[cell], t, eye);
            else b = st.choose(t, cell, cells[cell].character);
            if (b.choice.character == cells[cell].character && b.choice.variable == cells[cell].variable) continue;
            changed = true;
            changedAt[cell] = step;
            cells[cell] = b.choice;
            drawCell(screen, st.characters[b.choice.character], b.choice, cell, eye);
        }
        if (!changed) break;
    }
    return cells;
}

std::vector<CellChoice> MatchC64Cells(const GreyFrame& frame, const GreyFrame& reduced,
                                      const std::vector<Character>& characters, const CharacterModel& model,
                                      const std::uint8_t* fixed) {
    return C64CellMatcher(characters, model).Match(frame, reduced, fixed);
}

}  // namespace vz::look
