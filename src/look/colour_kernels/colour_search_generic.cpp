// The plain kernel, and the reference every other one matches: for each
// character, its pairs' summed target per bit pair, then each colour RAM
// value's error from the overlaps of its codes.
#include "look/colour_kernels/colour_kernels.h"
#include "look/colour_kernels/colour_search_loop.h"

namespace vz::simd {

namespace {

struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 load(const float* p) { return {p[0], p[1], p[2]}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

ColourChoice bestChoice(const ColourCharacters& cs, const ColourCell& t, const ColourMode& mode) {
    ColourChoice best;
    const auto gram = [&t](int i, int j) { return t.gram[i * 16 + j]; };
    const auto p = [&t](int c) { return load(t.palette + 3 * c); };
    const int bg = mode.d021, f[3] = {mode.d021, mode.d022, mode.d023};
    const V3 total = load(t.total);
    for (int g = 0; g < cs.count; ++g) {
        // Per bit pair: its pairs' summed target, and for the hires bits the left
        // pixels of pairs 10 less those of pairs 01 (pair 11 lights both pixels).
        V3 vm[4], lefts;
        for (int i = 0; i < kColourPairs; ++i) {
            const int code = cs.codes[i * cs.stride + g];
            vm[code] = vm[code] + load(t.pair + 3 * i);
            if (code == 2) lefts = lefts + load(t.left + 3 * i);
            else if (code == 1) lefts = lefts - load(t.left + 3 * i);
        }
        const auto n = [&](int k) { return cs.stats[(t.edgeClass * kColourStats + k) * cs.stride + g]; };
        const V3 vh1 = vm[3] + vm[1] + lefts;
        {
            // Hires: 0 in $D021, 1 in the cell's colour.
            const V3 vh0 = total - vh1;
            const float fixed = n(0) * gram(bg, bg) - 2 * dot(p(bg), vh0);
            for (int v = 0; v < mode.hiresColours; ++v) {
                const float e = fixed + 2 * n(1) * gram(bg, v) + n(2) * gram(v, v) - 2 * dot(p(v), vh1);
                if (e < best.error) best = {g, v, e};
            }
        }
        if (!mode.multicolour) continue;
        float fixed = 0;
        for (int k = 0; k < 3; ++k) {
            for (int l = 0; l < 3; ++l) fixed += n(3 + k * 4 + l) * gram(f[k], f[l]);
            fixed -= 2 * dot(p(f[k]), vm[k]);
        }
        for (int v = 0; v < 8; ++v) {
            float e = fixed + n(3 + 15) * gram(v, v) - 2 * dot(p(v), vm[3]);
            for (int k = 0; k < 3; ++k) e += 2 * n(3 + k * 4 + 3) * gram(f[k], v);
            if (e < best.error) best = {g, 8 + v, e};
        }
    }
    return best;
}

// The cells' loop a lane at a time.
struct OneLane {
    static constexpr int Lanes = 1;
    using F = float;
    using I = std::int32_t;
    using M = bool;
    static F Set(float v) { return v; }
    static I SetI(int v) { return v; }
    static F Load(const float* p) { return *p; }
    static I LoadI(const std::int32_t* p) { return *p; }
    static F Add(F a, F b) { return a + b; }
    static F Sub(F a, F b) { return a - b; }
    static F Mul(F a, F b) { return a * b; }
    static I AddI(I a, I b) { return a + b; }
    static M Less(F a, F b) { return a < b; }
    static F Pick(F old, M m, F v) { return m ? v : old; }
    static F Gather(const float* table, I index) { return table[index]; }
    static void Store(float* p, F v) { *p = v; }
};

void characterErrors(const ColourCharacter& ch, const ColourCellBlock& cells, const ColourMode& mode, float* errors) {
    CellsCharacterErrors<OneLane>(ch, cells, mode, errors);
}

void ditheredErrors(const float* rows, const int* colours, int count, int unit, float* errors) {
    CellsDitheredErrors<OneLane>(rows, colours, count, unit, errors);
}

const ColourKernels kGeneric{"generic", bestChoice, characterErrors, ditheredErrors};

}  // namespace

const ColourKernels& GenericColourKernels() { return kGeneric; }

}  // namespace vz::simd
