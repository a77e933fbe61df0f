#include "look/dither/threshold_masks.h"

namespace vz::dither {

// MakeBlueNoiseMask(64), made at build time (blue_noise_maker.cpp): making it
// takes longer than a whole conversion of a picture.
const ThresholdMask& BlueNoiseMask() {
    static const ThresholdMask mask{64, {
#include "blue_noise_64.inc"
    }};
    return mask;
}

}  // namespace vz::dither
