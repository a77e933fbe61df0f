// Every eye-error kernel this machine can run gives the plain sums, on random
// vectors and at the extremes of the value range; so does the AVX-512 kernel's
// emulated build (SIMDe, linked into this test only), which runs anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "look/eye_kernels/eye_kernels.h"

namespace vz::simd {
namespace emulated {
extern const EyeKernels kAvx512EyeKernels;  // eye_dots_avx512.cpp built with VZ_AVX512_EMULATED
}  // namespace emulated

namespace {

std::vector<const EyeKernels*> runnable() {
    std::vector<const EyeKernels*> k{&GenericEyeKernels()};
    if (Avx2EyeKernels()) k.push_back(Avx2EyeKernels());
    if (Avx512EyeKernels()) k.push_back(Avx512EyeKernels());
    k.push_back(&emulated::kAvx512EyeKernels);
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
    EXPECT_STREQ(ActiveEyeKernels().name, Avx512EyeKernels() ? "avx512" : Avx2EyeKernels() ? "avx2" : "generic");
}

// Many characters against one target: each listed one's plain sums, read
// from an array of records of another size than the vectors.
TEST(EyeKernels, GiveThePlainDotProductsOfListedCharacters) {
    struct Record {
        std::int16_t p[kEyeVectorLength], q[kEyeVectorLength];
        long long after;  // the records' other fields
    };
    std::mt19937 rng(11);
    constexpr int kMaxP = 9 * 510, kMaxU = 9 * 510, kWindow = 100, kCount = 40;
    std::vector<Record> chars(kCount);
    for (Record& r : chars) {
        std::fill(std::begin(r.p), std::end(r.p), 0), std::fill(std::begin(r.q), std::end(r.q), 0);
        for (int k = 0; k < kWindow; ++k)
            r.p[k] = static_cast<std::int16_t>(rng() % (kMaxP + 1)), r.q[k] = static_cast<std::int16_t>(rng() % 10);
    }
    std::vector<std::int16_t> u(kEyeVectorLength);
    for (int k = 0; k < kWindow; ++k) u[k] = static_cast<std::int16_t>(int(rng() % (2 * kMaxU + 1)) - kMaxU);
    for (const std::vector<int>& which : {std::vector<int>{}, std::vector<int>{0}, std::vector<int>{39, 3, 3, 17},
                                          std::vector<int>{1, 2, 5, 8, 13, 21, 34, 38, 39}}) {
        for (const EyeKernels* kernels : runnable()) {
            std::vector<int> pu(which.size()), qu(which.size());
            kernels->windowDotsOf(chars[0].p, chars[0].q, sizeof(Record), which.data(), int(which.size()), u.data(),
                                  pu.data(), qu.data());
            for (std::size_t i = 0; i < which.size(); ++i) {
                long long a = 0, b = 0;
                for (int k = 0; k < kEyeVectorLength; ++k) a += chars[which[i]].p[k] * u[k], b += chars[which[i]].q[k] * u[k];
                ASSERT_EQ(pu[i], a) << kernels->name << " character " << which[i];
                ASSERT_EQ(qu[i], b) << kernels->name << " character " << which[i];
            }
        }
    }
}

// The bounds of every character, and the characters at or under a limit,
// exactly for each discount of the mean a cell may have (a = discount / 64
// inside the picture; 64 is a quarter).
TEST(EyeKernels, GiveThePlainBlockBounds) {
    std::mt19937 rng(7);
    constexpr int kMaxBlock = 25 * 9 * 510, kMaxQ = 25 * 9;  // a block's sums of light
    for (const long long discount : {64, 0, 1, 37, 200, 255})
    for (int count : {1, 7, 9, 64, 250, 256}) {
        std::vector<double> p(kBoundBlocks * count), q(p.size());
        for (std::size_t i = 0; i < p.size(); ++i) p[i] = rng() % (kMaxBlock + 1), q[i] = rng() % (kMaxQ + 1);
        const double u[kBoundBlocks] = {double(kMaxBlock), 0, double(rng() % kMaxBlock), double(rng() % kMaxBlock)};
        const double xs[2] = {0, 510};
        for (int options : {1, 2}) {
            std::vector<double> want(count);
            for (int c = 0; c < count; ++c) {
                want[c] = kNoBound;
                for (int o = 0; o < options; ++o) {
                    long long squares = 0, all = 0;
                    for (int j = 0; j < kBoundBlocks; ++j) {
                        const long long d = (long long)(p[j * count + c] + xs[o] * q[j * count + c] - u[j]);
                        squares += d * d, all += d;
                    }
                    want[c] = std::min(want[c], double(1024 * squares - discount * all * all) / 64);
                }
            }
            // Limits that list none, some (at a bound itself: it is listed) and all.
            std::vector<double> sorted = want;
            std::sort(sorted.begin(), sorted.end());
            for (const double limit : {sorted.front() - 1, sorted[count / 2], sorted[count / 3] + 0.5, kNoBound}) {
                std::vector<int> wantUnder;
                for (int c = 0; c < count; ++c)
                    if (want[c] <= limit) wantUnder.push_back(c);
                for (const EyeKernels* kernels : runnable()) {
                    std::vector<double> got(count);
                    std::vector<int> under(count, -1);
                    const double w[kBoundBlocks] = {16, 16, 16, 16};  // the weights inside the picture
                    const int listed =
                        kernels->blockBounds(p.data(), q.data(), count, u, xs, options, w, double(discount) / 64, limit,
                                             got.data(), under.data());
                    ASSERT_EQ(got, want) << kernels->name << " " << count << " " << options << " " << discount;
                    under.resize(std::size_t(std::max(listed, 0)));
                    ASSERT_EQ(under, wantUnder) << kernels->name << " " << count << " " << options << " " << limit;
                }
            }
        }
    }
}

TEST(EyeKernels, Avx512IsActiveWhereTheProcessorHasIt) {
    const EyeKernels* avx512 = Avx512EyeKernels();
    if (!avx512) {
        GTEST_SKIP() << "this processor has no AVX-512BW (with F and VL), or this build no AVX-512 kernel: "
                        "that kernel's logic is checked through its emulated build only";
    }
    EXPECT_EQ(&ActiveEyeKernels(), avx512);
    EXPECT_NE(Avx2EyeKernels(), nullptr) << "the AVX-512 kernel is built with AVX2 too";
}

}  // namespace
}  // namespace vz::simd
