#pragma once
// Sum of absolute differences between two blocks stored contiguously: the
// metric of the distinctness test and of pair reduction. Written as a plain
// loop over bytes so that the compiler turns it into packed SAD instructions.
#include <cstdlib>

#include "workspace/workspace.h"

namespace vz {

inline int AbsDistance(const Sample* a, const Sample* b, int samples) {
    int d = 0;
    for (int n = 0; n < samples; ++n) d += std::abs(int(a[n]) - int(b[n]));
    return d;
}

inline int SampleSum(const Sample* a, int samples) {
    int s = 0;
    for (int n = 0; n < samples; ++n) s += a[n];
    return s;
}

}  // namespace vz
