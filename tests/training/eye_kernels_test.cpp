// Every eye-error kernel this machine can run gives the plain sums, on random
// vectors and at the extremes of the value range.
#include <gtest/gtest.h>

#include <random>

#include "training/eye_kernels/eye_kernels.h"

namespace vz::simd {
namespace {

std::vector<const EyeKernels*> runnable() {
    std::vector<const EyeKernels*> k{&GenericEyeKernels()};
    if (Avx2EyeKernels()) k.push_back(Avx2EyeKernels());
    return k;
}

TEST(EyeKernels, GiveThePlainDotProducts) {
    std::mt19937 rng(5);
    constexpr int kMaxP = 9 * 149, kMaxU = 9 * 255, kWindow = 100;  // the window's box sums; zero after
    for (int round = 0; round < 200; ++round) {
        std::vector<std::int16_t> p(kEyeVectorLength), q(kEyeVectorLength), u(kEyeVectorLength);
        for (int k = 0; k < kWindow; ++k) {
            const bool extreme = round < 4;
            p[k] = static_cast<std::int16_t>(extreme ? kMaxP : int(rng() % (kMaxP + 1)));
            q[k] = static_cast<std::int16_t>(extreme ? 9 : int(rng() % 10));
            u[k] = static_cast<std::int16_t>(extreme ? (round % 2 ? kMaxU : -kMaxU) : int(rng() % (2 * kMaxU + 1)) - kMaxU);
        }
        long long pu = 0, qu = 0;
        for (int k = 0; k < kEyeVectorLength; ++k) pu += p[k] * u[k], qu += q[k] * u[k];
        for (const EyeKernels* kernels : runnable()) {
            int a = 0, b = 0;
            kernels->windowDots(p.data(), q.data(), u.data(), &a, &b);
            ASSERT_EQ(a, pu) << kernels->name << " " << round;
            ASSERT_EQ(b, qu) << kernels->name << " " << round;
        }
    }
    EXPECT_STREQ(ActiveEyeKernels().name, Avx2EyeKernels() ? "avx2" : "generic");
}

}  // namespace
}  // namespace vz::simd
