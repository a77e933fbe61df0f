// Compiled with -mavx2 (see CMakeLists.txt); the benchmark calls it only where the processor has AVX2.
#include "flat_brute_force_avx2.h"

#include <cstddef>
#include <immintrin.h>

namespace vz::bench {

namespace {

// Eight vectors of eight partial sums each -> one vector of the eight totals, in order.
inline __m256i totalsOfEight(const __m256i* a) {
    const __m256i h01 = _mm256_hadd_epi32(a[0], a[1]), h23 = _mm256_hadd_epi32(a[2], a[3]);
    const __m256i h45 = _mm256_hadd_epi32(a[4], a[5]), h67 = _mm256_hadd_epi32(a[6], a[7]);
    const __m256i h0123 = _mm256_hadd_epi32(h01, h23), h4567 = _mm256_hadd_epi32(h45, h67);
    return _mm256_add_epi32(_mm256_permute2x128_si256(h0123, h4567, 0x20),
                            _mm256_permute2x128_si256(h0123, h4567, 0x31));
}

template <int kStride>
int nearest(const std::uint8_t* block, const std::int16_t* flat) {
    constexpr int kRegs = kStride / 16;
    __m256i b[kRegs];
    for (int r = 0; r < kRegs; ++r)
        b[r] = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * r)));
    // Per lane the smallest distance so far and its index; a later group takes
    // a lane only when strictly nearer, so each lane keeps its lowest index on ties.
    __m256i bestD = _mm256_set1_epi32(0x7FFFFFFF);
    __m256i bestI = _mm256_setzero_si256();
    __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int g = 0; g < 32; ++g, index = _mm256_add_epi32(index, _mm256_set1_epi32(8))) {
        __m256i acc[8];
        for (int j = 0; j < 8; ++j) {
            const auto* c = reinterpret_cast<const __m256i*>(flat + std::size_t(g * 8 + j) * kStride);
            __m256i sum = _mm256_setzero_si256();
            for (int r = 0; r < kRegs; ++r) {
                const __m256i d = _mm256_sub_epi16(b[r], _mm256_loadu_si256(c + r));
                sum = _mm256_add_epi32(sum, _mm256_madd_epi16(d, d));
            }
            acc[j] = sum;
        }
        const __m256i d = totalsOfEight(acc);
        const __m256i nearer = _mm256_cmpgt_epi32(bestD, d);
        bestD = _mm256_blendv_epi8(bestD, d, nearer);
        bestI = _mm256_blendv_epi8(bestI, index, nearer);
    }
    alignas(32) std::int32_t dist[8], idx[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(dist), bestD);
    _mm256_store_si256(reinterpret_cast<__m256i*>(idx), bestI);
    int best = 0;
    for (int j = 1; j < 8; ++j)
        if (dist[j] < dist[best] || (dist[j] == dist[best] && idx[j] < idx[best])) best = j;
    return idx[best];
}

}  // namespace

std::int32_t PeakMultiplyAddsAvx2(long long madds) {
    // Seven accumulators and seven factors with y fill 15 of the 16 registers.
    constexpr int kLanes = 7;
    __m256i acc[kLanes];
    __m256i x[kLanes];
    for (int k = 0; k < kLanes; ++k) {
        acc[k] = _mm256_setzero_si256();
        x[k] = _mm256_set1_epi16(std::int16_t(k + 1));
    }
    __m256i y = _mm256_set1_epi16(3);
    for (long long n = 0; n < madds; n += kLanes) {
        // The barrier keeps the products inside the loop: y is opaque to the compiler.
        asm volatile("" : "+x"(y));
        for (int k = 0; k < kLanes; ++k) acc[k] = _mm256_add_epi32(acc[k], _mm256_madd_epi16(x[k], y));
    }
    __m256i total = acc[0];
    for (int k = 1; k < kLanes; ++k) total = _mm256_add_epi32(total, acc[k]);
    return _mm256_extract_epi32(total, 0);
}

int FlatNearestAvx2(const std::uint8_t* block, const std::int16_t* flat, int stride) {
    switch (stride) {
        case 64: return nearest<64>(block, flat);
        case 256: return nearest<256>(block, flat);
        default: return nearest<512>(block, flat);
    }
}

}  // namespace vz::bench
