#pragma once
// The colour of each frame of the FrameStore, beside its grey: 256 slots of
// 320x200 RGB. Pages stay untouched (and cost nothing) until a frame is
// stored. A slot's colour stands for its frame only while the grey frame is
// the one it was stored with: a frame written in grey alone (a feedback, a
// test, a load that keeps no colour) is seen in grey.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "workspace/block_geometry.h"
#include "workspace/zero_page_allocator.h"

namespace vz {

inline constexpr int kColourFrameBytes = kFrameSamples * 3;

class ColourFrames {
public:
    static constexpr int kSlots = 256;

    ColourFrames() = default;
    // A copy touches only the slots that hold a frame.
    ColourFrames(const ColourFrames& o) : stamps_(o.stamps_) { copyStored(o); }
    ColourFrames& operator=(const ColourFrames& o) {
        if (this != &o) {
            stamps_ = o.stamps_;
            copyStored(o);
        }
        return *this;
    }

    // Frame f (1-based) in RGB, row-major, stored with its grey frame.
    void store(int f, const std::uint8_t* rgb, const std::uint8_t* grey) {
        std::copy_n(rgb, kColourFrameBytes, slot(f));
        stamps_[f - 1] = stampOf(grey);
    }
    // Frame f's colour, or nullptr when `grey` is not the frame it was stored with.
    const std::uint8_t* colourOf(int f, const std::uint8_t* grey) const {
        if (f < 1 || f > kSlots || stamps_[f - 1] == 0 || stamps_[f - 1] != stampOf(grey)) return nullptr;
        return rgb_.data() + std::size_t(f - 1) * kColourFrameBytes;
    }

private:
    void copyStored(const ColourFrames& o) {
        for (int f = 1; f <= kSlots; ++f)
            if (stamps_[f - 1] != 0)
                std::copy_n(o.rgb_.data() + std::size_t(f - 1) * kColourFrameBytes, kColourFrameBytes, slot(f));
    }
    std::uint8_t* slot(int f) { return rgb_.data() + std::size_t(f - 1) * kColourFrameBytes; }
    // FNV-1a of the grey frame, never 0 (0: nothing stored).
    static std::uint64_t stampOf(const std::uint8_t* grey) {
        std::uint64_t h = 1469598103934665603ull;
        for (int i = 0; i < kFrameSamples; ++i) h = (h ^ grey[i]) * 1099511628211ull;
        return h | 1;
    }

    std::vector<std::uint8_t, ZeroPageAllocator<std::uint8_t>> rgb_ =
        std::vector<std::uint8_t, ZeroPageAllocator<std::uint8_t>>(std::size_t(kSlots) * kColourFrameBytes);
    std::array<std::uint64_t, kSlots> stamps_{};
};

}  // namespace vz
