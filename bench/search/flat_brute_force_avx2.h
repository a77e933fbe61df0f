#pragma once
// The brute-force bound of this processor: every distance of every codeword,
// computed as a flat index does (codewords one after another, 16-bit samples
// prepared once), with nothing skipped. What the fast search is held against.
#include <cstdint>

namespace vz::bench {

// Both are compiled with -mavx2: call them only where the processor has
// AVX2. The flat codebook they read: each codeword's samples as 16-bit numbers,
// codeword after codeword, each padded to the packed stride with zeros.

// The nearest codeword among 0..255 (lowest index on ties) from all 256
// distances; `block` holds codebook.stride() samples, zero after samples().
int FlatNearestAvx2(const std::uint8_t* block, const std::int16_t* flat, int stride);

// `madds` 16-bit multiply-add instructions (vpmaddwd, 16 products each) on
// registers at the processor's peak rate: seven independent accumulators, no
// memory. The time the products of a brute-force search take at the least.
std::int32_t PeakMultiplyAddsAvx2(long long madds);

}  // namespace vz::bench
