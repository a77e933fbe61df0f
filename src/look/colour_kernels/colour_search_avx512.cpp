// The AVX-512 kernel (F): sixteen characters a step, lane masks for the bit pairs.
//
// The tests build this file a second time with VZ_AVX512_EMULATED, on SIMDe's
// portable intrinsics (avx512_intrinsics.h): the export then changes its name.
#include "training/avx512_intrinsics.h"
#include "look/colour_kernels/colour_search_loop.h"

namespace vz::simd {

namespace {

#if defined(VZ_AVX512_EMULATED)
using Mask16 = simde__mmask16;
#else
using Mask16 = __mmask16;
#endif

// Here a mask is an integer with one bit per lane, not a vector as in the AVX2 operations.
struct Ops512 {
    static constexpr int Lanes = 16;
    using F = __m512;
    using I = __m512i;
    using M = Mask16;
    static F Set(float v) { return _mm512_set1_ps(v); }
    static I SetI(int v) { return _mm512_set1_epi32(v); }
    static I Iota() { return _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }
    static F Load(const float* p) { return _mm512_loadu_ps(p); }
    static I LoadI(const std::int32_t* p) { return _mm512_loadu_si512(p); }
    static F Add(F a, F b) { return _mm512_add_ps(a, b); }
    static F Sub(F a, F b) { return _mm512_sub_ps(a, b); }
    static F Mul(F a, F b) { return _mm512_mul_ps(a, b); }
    // Permutes a loaded register instead of gathering from memory. It reads all 16 floats of the
    // table even though edge classes stop at 8, so each stats row must be 16 wide.
    static F Gather(const float* table16, I index) { return _mm512_permutexvar_ps(index, _mm512_loadu_ps(table16)); }
    static I AddI(I a, I b) { return _mm512_add_epi32(a, b); }
    // The first argument supplies the lanes whose mask bit is clear, so they keep `a` unchanged.
    static F AddIf(F a, M m, F b) { return _mm512_mask_add_ps(a, m, a, b); }
    static F SubIf(F a, M m, F b) { return _mm512_mask_sub_ps(a, m, a, b); }
    static M Equal(I a, I b) { return _mm512_cmpeq_epi32_mask(a, b); }
    static M LessI(I a, I b) { return _mm512_cmpgt_epi32_mask(b, a); }
    // An ordered comparison is false for NaN, just as the plain kernel's < is.
    static M Less(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
    // The & widens both masks to int, hence the cast back.
    static M And(M a, M b) { return M(a & b); }
    static F Pick(F old, M m, F v) { return _mm512_mask_mov_ps(old, m, v); }
    static I PickI(I old, M m, I v) { return _mm512_mask_mov_epi32(old, m, v); }
    static void Store(float* p, F v) { _mm512_storeu_ps(p, v); }
    static void StoreI(std::int32_t* p, I v) { _mm512_storeu_si512(p, v); }
};

ColourChoice bestChoice(const ColourCharacters& cs, const ColourCell& cell, const ColourMode& mode) {
    return WideBestChoice<Ops512>(cs, cell, mode);
}

// With 16 lanes, equal to kColourLanes, one pass covers the whole block of cells.
void characterErrors(const ColourCharacter& ch, const ColourCellBlock& cells, const ColourMode& mode, float* errors) {
    CellsCharacterErrors<Ops512>(ch, cells, mode, errors);
}

void ditheredErrors(const float* rows, const int* colours, int count, int unit, float* errors) {
    CellsDitheredErrors<Ops512>(rows, colours, count, unit, errors);
}

}  // namespace

#if defined(VZ_AVX512_EMULATED)
namespace emulated {
// The separate namespace gives the emulated table its own symbol, so it can be linked beside the
// native one.
extern const ColourKernels kAvx512ColourKernels;
const ColourKernels kAvx512ColourKernels{"avx512-emulated", bestChoice, characterErrors, ditheredErrors};
}  // namespace emulated
#else
extern const ColourKernels kAvx512ColourKernels;
// The functions must follow the field order of ColourKernels, because the initialisation goes by
// position.
const ColourKernels kAvx512ColourKernels{"avx512", bestChoice, characterErrors, ditheredErrors};
#endif

}  // namespace vz::simd
