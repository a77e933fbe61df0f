#pragma once
// A size check for the program files the tests read back or build, made
// before a test indexes one or loads it into the simulated machine: a short
// or oversized file fails the test instead of reading or writing past its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vz::prgtest {

// Whether `prg` is at least `minSize` bytes (never less than the two-byte
// load address) and fits in the 64 KB from its load address.
inline ::testing::AssertionResult IsLoadableProgram(std::span<const std::uint8_t> prg, std::size_t minSize = 2) {
    const std::size_t least = std::max<std::size_t>(2, minSize);
    if (prg.size() < least)
        return ::testing::AssertionFailure() << "program file of " << prg.size() << " bytes, expected at least " << least;
    const std::size_t at = prg[0] | (prg[1] << 8);
    if (at + (prg.size() - 2) > 0x10000)
        return ::testing::AssertionFailure() << "program of " << prg.size() - 2 << " bytes at $" << std::hex << at
                                             << " runs past $FFFF";
    return ::testing::AssertionSuccess();
}

}  // namespace vz::prgtest
