#pragma once
// The wide kernels' loop, compiled once per instruction set: each kernel file
// includes it with its own lane operations (`Ops`). A lane is one character
// and does exactly the plain kernel's arithmetic, in its order, so every
// kernel agrees with it to the bit.
#include "look/colour_kernels/colour_kernels.h"

namespace vz::simd {

// Every colour RAM value's error from a character's summed target per bit
// pair (vm), the hires lefts and the window's total, in the plain kernel's
// order: take(error, ram) for each, hires values first. `n(k)`: the overlap
// stats, `gram(i, j)` and `pc(c, axis)`: the mapped palette, all as lanes.
template <class Ops, class N, class Gram, class Pc, class Take>
void EachRamError(const typename Ops::F (&vm)[4][3], const typename Ops::F (&lefts)[3],
                  const typename Ops::F (&total)[3], const N& n, const Gram& gram, const Pc& pc,
                  const ColourMode& mode, const Take& take) {
    using F = typename Ops::F;
    // 2 * dot(p[c], v), as the plain kernel sums it.
    const auto twoDot = [&](int c, const F* v) {
        return Ops::Mul(Ops::Set(2.0f),
                        Ops::Add(Ops::Add(Ops::Mul(pc(c, 0), v[0]), Ops::Mul(pc(c, 1), v[1])), Ops::Mul(pc(c, 2), v[2])));
    };
    const int bg = mode.d021, f[3] = {mode.d021, mode.d022, mode.d023};
    F vh1[3];
    for (int a = 0; a < 3; ++a) vh1[a] = Ops::Add(Ops::Add(vm[3][a], vm[1][a]), lefts[a]);
    {
        F vh0[3];
        for (int a = 0; a < 3; ++a) vh0[a] = Ops::Sub(total[a], vh1[a]);
        const F fixed = Ops::Sub(Ops::Mul(n(0), gram(bg, bg)), twoDot(bg, vh0));
        const F twoN1 = Ops::Mul(Ops::Set(2.0f), n(1)), n3 = n(2);
        for (int v = 0; v < mode.hiresColours; ++v)
            take(Ops::Sub(Ops::Add(Ops::Add(fixed, Ops::Mul(twoN1, gram(bg, v))), Ops::Mul(n3, gram(v, v))),
                          twoDot(v, vh1)),
                 v);
    }
    if (!mode.multicolour) return;
    F fixed = Ops::Set(0.0f);
    for (int k = 0; k < 3; ++k) {
        for (int l = 0; l < 3; ++l) fixed = Ops::Add(fixed, Ops::Mul(n(3 + k * 4 + l), gram(f[k], f[l])));
        fixed = Ops::Sub(fixed, twoDot(f[k], vm[k]));
    }
    const F n15 = n(3 + 15);
    F twoNk[3];
    for (int k = 0; k < 3; ++k) twoNk[k] = Ops::Mul(Ops::Set(2.0f), n(3 + k * 4 + 3));
    for (int v = 0; v < 8; ++v) {
        F e = Ops::Sub(Ops::Add(fixed, Ops::Mul(n15, gram(v, v))), twoDot(v, vm[3]));
        for (int k = 0; k < 3; ++k) e = Ops::Add(e, Ops::Mul(twoNk[k], gram(f[k], v)));
        take(e, 8 + v);
    }
}

// Ops: Lanes; types F (floats), I (ints), M (lane mask); Set(float), SetI(int),
// Load(const float*), LoadI(const int32_t*), Add, Sub, Mul, AddIf(a, m, b)
// = m ? a + b : a, SubIf, Equal(I, I) -> M, Less(F, F) -> M, And(M, M),
// Pick(F old, M, F new), PickI(I old, M, I new), Store(float*, F), StoreI.
template <class Ops>
ColourChoice WideBestChoice(const ColourCharacters& cs, const ColourCell& t, const ColourMode& mode) {
    using F = typename Ops::F;
    using I = typename Ops::I;
    using M = typename Ops::M;
    constexpr int L = Ops::Lanes;
    const auto gram = [&t](int i, int j) { return Ops::Set(t.gram[i * 16 + j]); };
    const auto pc = [&t](int c, int axis) { return Ops::Set(t.palette[3 * c + axis]); };
    F bestE = Ops::Set(3.40282347e38f);
    I bestG = Ops::SetI(0), bestR = Ops::SetI(0);
    I lane = Ops::Iota();
    const I count = Ops::SetI(cs.count);
    for (int b = 0; b < cs.stride; b += L, lane = Ops::AddI(lane, Ops::SetI(L))) {
        const M valid = Ops::LessI(lane, count);
        F vm[4][3], lefts[3];
        for (auto& v : vm)
            for (F& a : v) a = Ops::Set(0.0f);
        for (F& a : lefts) a = Ops::Set(0.0f);
        for (int i = 0; i < kColourPairs; ++i) {
            const I code = Ops::LoadI(cs.codes + i * cs.stride + b);
            const M is[4] = {Ops::Equal(code, Ops::SetI(0)), Ops::Equal(code, Ops::SetI(1)),
                             Ops::Equal(code, Ops::SetI(2)), Ops::Equal(code, Ops::SetI(3))};
            for (int a = 0; a < 3; ++a) {
                const F pair = Ops::Set(t.pair[3 * i + a]), left = Ops::Set(t.left[3 * i + a]);
                for (int k = 0; k < 4; ++k) vm[k][a] = Ops::AddIf(vm[k][a], is[k], pair);
                lefts[a] = Ops::AddIf(lefts[a], is[2], left);
                lefts[a] = Ops::SubIf(lefts[a], is[1], left);
            }
        }
        const auto n = [&](int k) { return Ops::Load(cs.stats + (t.edgeClass * kColourStats + k) * cs.stride + b); };
        const auto take = [&](const F& e, int ram) {
            const M better = Ops::And(valid, Ops::Less(e, bestE));
            bestE = Ops::Pick(bestE, better, e);
            bestG = Ops::PickI(bestG, better, lane);
            bestR = Ops::PickI(bestR, better, Ops::SetI(ram));
        };
        F total[3];
        for (int a = 0; a < 3; ++a) total[a] = Ops::Set(t.total[a]);
        EachRamError<Ops>(vm, lefts, total, n, gram, pc, mode, take);
    }
    // The lanes' bests: the least error, on a tie the first character.
    float e[L];
    std::int32_t g[L], r[L];
    Ops::Store(e, bestE);
    Ops::StoreI(g, bestG);
    Ops::StoreI(r, bestR);
    ColourChoice best;
    for (int k = 0; k < L; ++k)
        if (e[k] < best.error || (e[k] == best.error && g[k] < best.character)) best = {g[k], r[k], e[k]};
    return best;
}

// One character against kColourLanes cells, Ops::Lanes at a time, each lane
// as bestChoice sums it. Ops also: Gather(const float* table16, I index).
template <class Ops>
void CellsCharacterErrors(const ColourCharacter& ch, const ColourCellBlock& cells, const ColourMode& mode,
                          float* errors) {
    using F = typename Ops::F;
    using I = typename Ops::I;
    constexpr int L = Ops::Lanes;
    for (int base = 0; base < kColourLanes; base += L) {
        const auto row = [&](int r) { return Ops::Load(cells.rows + r * kColourLanes + base); };
        const auto gram = [&](int i, int j) { return row(kCellGramRow + i * 16 + j); };
        const auto pc = [&](int c, int axis) { return row(kCellPaletteRow + 3 * c + axis); };
        const I edgeClass = Ops::LoadI(cells.edgeClass + base);
        const auto n = [&](int k) { return Ops::Gather(ch.stats + 16 * k, edgeClass); };
        F vm[4][3], lefts[3];
        for (auto& v : vm)
            for (F& a : v) a = Ops::Set(0.0f);
        for (F& a : lefts) a = Ops::Set(0.0f);
        for (int i = 0; i < kColourPairs; ++i) {
            const int code = ch.codes[i];
            for (int a = 0; a < 3; ++a) {
                vm[code][a] = Ops::Add(vm[code][a], row(kCellPairRow + 3 * i + a));
                if (code == 2) lefts[a] = Ops::Add(lefts[a], row(kCellLeftRow + 3 * i + a));
                else if (code == 1) lefts[a] = Ops::Sub(lefts[a], row(kCellLeftRow + 3 * i + a));
            }
        }
        F best = Ops::Set(3.40282347e38f), total[3];
        for (int a = 0; a < 3; ++a) total[a] = row(kCellTotalRow + a);
        EachRamError<Ops>(vm, lefts, total, n, gram, pc, mode,
                          [&](const F& e, int) { best = Ops::Pick(best, Ops::Less(e, best), e); });
        Ops::Store(errors + base, best);
    }
}

// The error diffusion of kColourLanes sampled cells, Ops::Lanes at a time,
// each lane in the plain order: Floyd-Steinberg within the cell, then the
// 3x3 blur of the difference inside the cell.
template <class Ops>
void CellsDitheredErrors(const float* rows, const int* colours, int count, int unit, float* errors) {
    using F = typename Ops::F;
    const int across = 8 / unit;
    for (int base = 0; base < kColourLanes; base += Ops::Lanes) {
        const auto row = [&](int r) { return Ops::Load(rows + r * kColourLanes + base); };
        F carry[64][3], diff[64][3];
        for (auto& c : carry)
            for (F& a : c) a = Ops::Set(0.0f);
        const auto spread = [&](int at, float k, const F* err) {
            for (int a = 0; a < 3; ++a) carry[at][a] = Ops::Add(carry[at][a], Ops::Mul(Ops::Set(k), err[a]));
        };
        for (int y = 0; y < 8; ++y)
            for (int ux = 0; ux < across; ++ux) {
                F t[3];
                for (int a = 0; a < 3; ++a) {
                    t[a] = Ops::Set(0.0f);
                    for (int k = 0; k < unit; ++k) t[a] = Ops::Add(t[a], row(kSampledPixelRow + 3 * (y * 8 + ux * unit + k) + a));
                    t[a] = Ops::Add(Ops::Mul(Ops::Set(1.0f / unit), t[a]), carry[y * 8 + ux][a]);
                }
                F best[3], bd = Ops::Set(3.4e38f);
                for (int a = 0; a < 3; ++a) best[a] = row(kSampledPaletteRow + 3 * colours[0] + a);
                for (int j = 0; j < count; ++j) {
                    F p[3], d[3];
                    for (int a = 0; a < 3; ++a) p[a] = row(kSampledPaletteRow + 3 * colours[j] + a), d[a] = Ops::Sub(t[a], p[a]);
                    const F e = Ops::Add(Ops::Add(Ops::Mul(d[0], d[0]), Ops::Mul(d[1], d[1])), Ops::Mul(d[2], d[2]));
                    const auto nearer = Ops::Less(e, bd);
                    bd = Ops::Pick(bd, nearer, e);
                    for (int a = 0; a < 3; ++a) best[a] = Ops::Pick(best[a], nearer, p[a]);
                }
                F err[3];
                for (int a = 0; a < 3; ++a) err[a] = Ops::Sub(t[a], best[a]);
                if (ux + 1 < across) spread(y * 8 + ux + 1, 7.0f / 16, err);
                if (y < 7) {
                    if (ux > 0) spread((y + 1) * 8 + ux - 1, 3.0f / 16, err);
                    spread((y + 1) * 8 + ux, 5.0f / 16, err);
                    if (ux + 1 < across) spread((y + 1) * 8 + ux + 1, 1.0f / 16, err);
                }
                for (int k = 0; k < unit; ++k)
                    for (int a = 0; a < 3; ++a)
                        diff[y * 8 + ux * unit + k][a] = Ops::Sub(best[a], row(kSampledPixelRow + 3 * (y * 8 + ux * unit + k) + a));
            }
        F across3[64][3];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                for (int a = 0; a < 3; ++a) {
                    F v = diff[y * 8 + x][a];
                    if (x > 0) v = Ops::Add(v, diff[y * 8 + x - 1][a]);
                    if (x < 7) v = Ops::Add(v, diff[y * 8 + x + 1][a]);
                    across3[y * 8 + x][a] = v;
                }
        F e = Ops::Set(0.0f);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                F v[3];
                for (int a = 0; a < 3; ++a) {
                    v[a] = across3[y * 8 + x][a];
                    if (y > 0) v[a] = Ops::Add(v[a], across3[(y - 1) * 8 + x][a]);
                    if (y < 7) v[a] = Ops::Add(v[a], across3[(y + 1) * 8 + x][a]);
                }
                e = Ops::Add(e, Ops::Add(Ops::Add(Ops::Mul(v[0], v[0]), Ops::Mul(v[1], v[1])), Ops::Mul(v[2], v[2])));
            }
        Ops::Store(errors + base, e);
    }
}

}  // namespace vz::simd
