#pragma once
// The colour of each frame of the FrameStore, beside its grey: 256 slots of
// 320x200 RGB. Pages stay untouched (and cost nothing) until a frame is
// stored. A slot's colour stands for its frame only while the grey frame is
// the one it was stored with: a frame written in grey alone (a feedback, a
// test, a load that keeps no colour) is seen in grey.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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
    ColourFrames(ColourFrames&&) noexcept = default;
    ColourFrames& operator=(ColourFrames&&) noexcept = default;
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

    // Slot f as it is held (stamp 0: nothing stored), to be put back whole.
    struct Stored {
        std::uint64_t stamp = 0;
        std::vector<std::uint8_t> rgb;  // empty when nothing is stored
    };
    Stored stored(int f) const {
        const std::uint8_t* rgb = held(f);
        return rgb ? Stored{stamps_[f - 1], {rgb, rgb + kColourFrameBytes}} : Stored{};
    }
    bool holds(int f, const Stored& s) const {
        const std::uint8_t* rgb = held(f);
        return s.stamp == stamps_[f - 1] && (!rgb || std::equal(s.rgb.begin(), s.rgb.end(), rgb));
    }
    void restore(int f, const Stored& s) {
        stamps_[f - 1] = s.stamp;
        if (s.stamp != 0) std::copy(s.rgb.begin(), s.rgb.end(), slot(f));
    }

    // The same frames stored with the same greys; what an empty slot once held does not count.
    bool operator==(const ColourFrames& o) const {
        if (stamps_ != o.stamps_) return false;
        for (int f = 1; f <= kSlots; ++f)
            if (stamps_[f - 1] != 0 &&
                std::memcmp(rgb_.data() + std::size_t(f - 1) * kColourFrameBytes,
                            o.rgb_.data() + std::size_t(f - 1) * kColourFrameBytes, kColourFrameBytes) != 0)
                return false;
        return true;
    }

private:
    // Slot f's bytes whatever grey frame they were stored with; nullptr when empty.
    const std::uint8_t* held(int f) const {
        return stamps_[f - 1] == 0 ? nullptr : rgb_.data() + std::size_t(f - 1) * kColourFrameBytes;
    }
    void copyStored(const ColourFrames& o) {
        for (int f = 1; f <= kSlots; ++f)
            if (stamps_[f - 1] != 0)
                std::copy_n(o.rgb_.data() + std::size_t(f - 1) * kColourFrameBytes, kColourFrameBytes, slot(f));
    }
    std::uint8_t* slot(int f) { return rgb_.data() + std::size_t(f - 1) * kColourFrameBytes; }
    // A hash of the grey frame, never 0 (0: nothing stored).
    static std::uint64_t stampOf(const std::uint8_t* grey);

    std::vector<std::uint8_t, ZeroPageAllocator<std::uint8_t>> rgb_ =
        std::vector<std::uint8_t, ZeroPageAllocator<std::uint8_t>>(std::size_t(kSlots) * kColourFrameBytes);
    std::array<std::uint64_t, kSlots> stamps_{};
};

}  // namespace vz
