// The AVX2 kernel: eight characters a step, lane masks as all-ones lanes.
#include <immintrin.h>

#include "look/colour_kernels/colour_search_loop.h"

namespace vz::simd {

namespace {

// Masks are float vectors whose lanes are all ones or all zeros, because the blends below look
// only at each lane's top bit.
struct Ops256 {
    static constexpr int Lanes = 8;
    using F = __m256;
    using I = __m256i;
    using M = __m256;
    static F Set(float v) { return _mm256_set1_ps(v); }
    static I SetI(int v) { return _mm256_set1_epi32(v); }
    static I Iota() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
    // Unaligned loads, since the tables come from plain vectors that promise no 32-byte alignment.
    static F Load(const float* p) { return _mm256_loadu_ps(p); }
    static I LoadI(const std::int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static F Add(F a, F b) { return _mm256_add_ps(a, b); }
    static F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
    // Multiply and add stay separate operations: a fused one rounds once instead of twice and
    // would break the bit-for-bit agreement with the plain kernel.
    static F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
    static F Gather(const float* table16, I index) { return _mm256_i32gather_ps(table16, index, 4); }
    static I AddI(I a, I b) { return _mm256_add_epi32(a, b); }
    // The blend takes its second operand where the mask is set, so unselected lanes keep `a`
    // untouched.
    static F AddIf(F a, M m, F b) { return _mm256_blendv_ps(a, _mm256_add_ps(a, b), m); }
    static F SubIf(F a, M m, F b) { return _mm256_blendv_ps(a, _mm256_sub_ps(a, b), m); }
    static M Equal(I a, I b) { return _mm256_castsi256_ps(_mm256_cmpeq_epi32(a, b)); }
    // AVX2 compares integers only for equal and greater, so a < b is asked as b > a.
    static M LessI(I a, I b) { return _mm256_castsi256_ps(_mm256_cmpgt_epi32(b, a)); }
    static M Less(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
    static M And(M a, M b) { return _mm256_and_ps(a, b); }
    static F Pick(F old, M m, F v) { return _mm256_blendv_ps(old, v, m); }
    static I PickI(I old, M m, I v) {
        return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(old), _mm256_castsi256_ps(v), m));
    }
    static void Store(float* p, F v) { _mm256_storeu_ps(p, v); }
    static void StoreI(std::int32_t* p, I v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
};

// Lane 3 sees characters 3, 11, 19 and so on; the loop merges the eight lanes' bests at the end.
ColourChoice bestChoice(const ColourCharacters& cs, const ColourCell& cell, const ColourMode& mode) {
    return WideBestChoice<Ops256>(cs, cell, mode);
}

void characterErrors(const ColourCharacter& ch, const ColourCellBlock& cells, const ColourMode& mode, float* errors) {
    CellsCharacterErrors<Ops256>(ch, cells, mode, errors);
}

void ditheredErrors(const float* rows, const int* colours, int count, int unit, float* errors) {
    CellsDitheredErrors<Ops256>(rows, colours, count, unit, errors);
}

}  // namespace

// A namespace-scope const is local to its file by default; this declaration gives it the external
// linkage that colour_dispatch.cpp needs.
extern const ColourKernels kAvx2ColourKernels;
const ColourKernels kAvx2ColourKernels{"avx2", bestChoice, characterErrors, ditheredErrors};

}  // namespace vz::simd
