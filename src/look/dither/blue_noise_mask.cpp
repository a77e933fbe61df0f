#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>
#include <random>

#include "look/dither/threshold_masks.h"

namespace vz::dither {

namespace {

// Gaussian energy of every point of a torus, kept up to date as points come and go.
class Energy {
public:
    explicit Energy(int size) : n_(size), kernel_(std::size_t(size) * size), value_(kernel_.size(), 0.0) {
        const double sigma = 1.5;
        for (int dy = 0; dy < n_; ++dy)
            for (int dx = 0; dx < n_; ++dx) {
                const int wx = std::min(dx, n_ - dx), wy = std::min(dy, n_ - dy);
                kernel_[dy * n_ + dx] = std::exp(-(wx * wx + wy * wy) / (2 * sigma * sigma));
            }
    }
    void add(int p, double sign) {
        // Each row of the kernel, rotated by px: two straight runs instead of
        // a wrap per point (the same sums, in the same order).
        const int px = p % n_, py = p / n_;
        for (int y = 0; y < n_; ++y) {
            const int dy = (y - py + n_) % n_;
            double* row = &value_[std::size_t(y) * n_];
            const double* k = &kernel_[std::size_t(dy) * n_];
            for (int x = px; x < n_; ++x) row[x] += sign * k[x - px];
            for (int x = 0; x < px; ++x) row[x] += sign * k[x - px + n_];
        }
    }
    double operator[](int p) const { return value_[p]; }
    const double* data() const { return value_.data(); }

private:
    int n_;
    std::vector<double> kernel_, value_;
};

// Tightest cluster: the set point of highest energy; largest void: the free
// point of lowest energy. First in scan order on ties. The extreme value is
// found first (a loop without branches), then the first point that holds it.
int extreme(const Energy& e, const std::vector<char>& set, bool wantSet) {
    const int n = int(set.size());
    const double* v = e.data();
    const char* s = set.data();
    const char want = wantSet ? 1 : 0;
    double best = wantSet ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (wantSet)
        for (int p = 0; p < n; ++p) best = std::max(best, s[p] == want ? v[p] : best);
    else
        for (int p = 0; p < n; ++p) best = std::min(best, s[p] == want ? v[p] : best);
    for (int p = 0; p < n; ++p)
        if (s[p] == want && v[p] == best) return p;
    return -1;
}

}  // namespace

ThresholdMask MakeBlueNoiseMask(int size) {
    const int total = size * size;
    ThresholdMask mask{size, std::vector<int>(total, 0)};

    // Initial pattern: a tenth of the points at random, then spread out by moving
    // the tightest cluster into the largest void until that changes nothing.
    std::mt19937 rng(20241222u);
    std::vector<char> initial(total, 0);
    const int ones = std::max(1, total / 10);
    for (int placed = 0; placed < ones;) {
        const int p = int(rng() % std::uint32_t(total));
        if (!initial[p]) initial[p] = 1, ++placed;
    }
    Energy e(size);
    for (int p = 0; p < total; ++p)
        if (initial[p]) e.add(p, 1);
    for (int guard = 0; guard < total; ++guard) {
        const int cluster = extreme(e, initial, true);
        if (cluster < 0) break;
        initial[cluster] = 0;
        e.add(cluster, -1);
        const int gap = extreme(e, initial, false);
        if (gap < 0) break;
        initial[gap] = 1;
        e.add(gap, 1);
        if (gap == cluster) break;
    }

    // Ranks below the initial count: take the tightest clusters away one by one.
    {
        std::vector<char> pattern = initial;
        Energy e1 = e;
        for (int r = ones - 1; r >= 0; --r) {
            const int cluster = extreme(e1, pattern, true);
            pattern[cluster] = 0;
            e1.add(cluster, -1);
            mask.rank[cluster] = r;
        }
    }
    // Ranks from there up: fill the largest voids one by one.
    std::vector<char> pattern = initial;
    for (int r = ones; r < total; ++r) {
        const int gap = extreme(e, pattern, false);
        pattern[gap] = 1;
        e.add(gap, 1);
        mask.rank[gap] = r;
    }
    return mask;
}

}  // namespace vz::dither
