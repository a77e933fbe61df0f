#pragma once
// The loop of the block bound, compiled once per instruction set (each kernel
// file includes it under its own flags). Where the weights are whole numbers
// and `a` a multiple of 1/64 (as inside the picture), every value is a
// multiple of 1/64 far below 2^53 / 64, so each set computes it exactly and
// they all agree; elsewhere they agree to the last bits.
#include "look/eye_kernels/eye_kernels.h"

namespace vz::simd {

inline void BlockBoundsLoop(const double* p, const double* q, int count, const double* u, const double* xs,
                            int options, const double* w, double a, double* lowest) {
    for (int c = 0; c < count; ++c) lowest[c] = kNoBound;
    for (int o = 0; o < options; ++o) {
        const double x = xs[o];
        for (int c = 0; c < count; ++c) {
            double squares = 0, all = 0;
            for (int j = 0; j < kBoundBlocks; ++j) {
                const double d = p[j * count + c] + x * q[j * count + c] - u[j];
                squares += w[j] * d * d;
                all += d;
            }
            const double bound = squares - a * all * all;
            lowest[c] = bound < lowest[c] ? bound : lowest[c];
        }
    }
}

// The characters whose bound is at most `limit`, without a branch each.
inline int ListUnder(const double* lowest, int count, double limit, int* under) {
    int listed = 0;
    for (int c = 0; c < count; ++c) {
        under[listed] = c;
        listed += lowest[c] <= limit;
    }
    return listed;
}

}  // namespace vz::simd
