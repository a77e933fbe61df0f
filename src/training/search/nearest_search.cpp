#include "training/search/nearest_search.h"

namespace vz {

int SquaredDistance(const Sample* block, const PackedCodebook& cb, int i) {
    const Sample* c = cb.codeword(i);
    int d = 0;
    for (int n = 0; n < cb.samples(); ++n) {
        const int diff = int(block[n]) - int(c[n]);
        d += diff * diff;
    }
    return d;
}

int FindNearestExhaustive(const Sample* block, const PackedCodebook& cb, int limit) {
    int best = 0;
    int bestDistance = SquaredDistance(block, cb, 0);
    for (int i = 1; i <= limit; ++i) {
        const int d = SquaredDistance(block, cb, i);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int FindNearest(const Sample* block, const PackedCodebook& cb, int limit) {
    return FindNearestExhaustive(block, cb, limit);
}

void FindNearestMany(const Sample* blocks, int count, const PackedCodebook& cb, int limit, int* out) {
    for (int n = 0; n < count; ++n) out[n] = FindNearest(blocks + std::size_t(n) * cb.samples(), cb, limit);
}

}  // namespace vz
