// The plain search loop as a straightforward port would write it, built at -O2
// (see CMakeLists.txt): the baseline the fast search is measured against.
#include "plain_loop_o2.h"

namespace vz::bench {

int PlainNearestO2(const Sample* block, const PackedCodebook& cb, int limit) {
    int distances[kCodewordCount];
    for (int i = 0; i <= limit; ++i) {
        const Sample* c = cb.codeword(i);
        int d = 0;
        for (int n = 0; n < cb.samples(); ++n) {
            const int diff = int(block[n]) - int(c[n]);
            d += diff * diff;
        }
        distances[i] = d;
    }
    int best = 0;
    for (int i = 1; i <= limit; ++i)
        if (distances[i] < distances[best]) best = i;
    return best;
}

}  // namespace vz::bench
