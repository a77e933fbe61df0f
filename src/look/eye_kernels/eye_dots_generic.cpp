// The portable kernel: plain loops the compiler vectorises for the base instruction set.
#include "look/eye_kernels/block_bounds.h"
#include "look/eye_kernels/eye_kernels.h"

namespace vz::simd {

namespace {

void windowDots(const std::int16_t* p, const std::int16_t* q, const std::int16_t* u, int* pu, int* qu) {
    int a = 0, b = 0;
    for (int k = 0; k < kEyeVectorLength; ++k) {
        // Both factors widen to int before multiplying. At the stated limits a product reaches
        // 4590 * 4590 = 21,068,100, and a hundred of them 2,106,810,000, just under the int
        // maximum.
        a += p[k] * u[k];
        b += q[k] * u[k];
    }
    *pu = a;
    *qu = b;
}

void windowDotsOf(const std::int16_t* p, const std::int16_t* q, std::size_t stride, const int* which, int count,
                  const std::int16_t* u, int* pu, int* qu) {
    // Results are packed by position in the list: with which = {5, 2}, character 5 lands in pu[0]
    // and qu[0].
    for (int i = 0; i < count; ++i)
        windowDots(CharacterAt(p, stride, which[i]), CharacterAt(q, stride, which[i]), u, &pu[i], &qu[i]);
}

int blockBounds(const double* p, const double* q, int count, const double* u, const double* xs, int options,
                const double* w, double a, double limit, double* lowest, int* under) {
    // Fills lowest first, since the listing below compares those values with limit.
    BlockBoundsLoop(p, q, count, u, xs, options, w, a, lowest);
    return ListUnder(lowest, count, limit, under);
}

const EyeKernels kGeneric{"generic", windowDots, windowDotsOf, blockBounds};

}  // namespace

const EyeKernels& GenericEyeKernels() { return kGeneric; }

}  // namespace vz::simd
