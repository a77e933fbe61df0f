#pragma once
// Compressed change from one screen to another, as the player unpacks it.
//
// A record is a list of runs, each starting with two bytes (advance, code).
// A run first moves the write position on by `advance` from where the
// previous run started (from byte 0 for the first run), then:
//   code 0      ends the record (its advance is 0);
//   code 1      stores nothing: a pure move, for distances over 255;
//   code 2-127  stores the code - 1 literal bytes that follow;
//   code 128-253 stores code - 127 bytes copied from the address in the two
//               bytes that follow (low byte first): bytes of records already
//               in memory, which repeat as pans and scrolls bring the same
//               characters back.
//
// The layout serves the player's unrolled copy: it starts at Y = code (or
// code - 126 for a copy) and reads the bytes at Y = 2 .. from the run's
// first byte (or from the copy address less two); bit 7 tells a copy.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace vz::c64 {

// Smallest gap of unchanged bytes that starts a new run; shorter gaps are
// cheaper to store as literals than the two bytes of a new run header.
inline constexpr int kMinRunGap = 3;
inline constexpr int kMaxRunLiterals = 126;
inline constexpr int kMaxCopy = 126;
inline constexpr int kFirstCopyCode = 128;
// A copy takes four bytes and splits the literals around it into a run more:
// shorter matches are not worth it.
inline constexpr int kMinCopy = 7;

// Bytes already placed in C64 memory that copies may read: whole records,
// which never change while the player runs.
class CopySource {
public:
    CopySource();
    void add(std::uint16_t address, std::span<const std::uint8_t> bytes);
    struct Match {
        std::uint16_t address = 0;
        int length = 0;
    };
    // The longest run of placed bytes equal to a prefix of `want` (at most kMaxCopy).
    Match longest(std::span<const std::uint8_t> want) const;

private:
    static std::uint32_t key(const std::uint8_t* b) { return b[0] | (b[1] << 8) | (b[2] << 16); }
    std::vector<std::uint8_t> memory_;
    std::vector<bool> placed_;
    std::unordered_map<std::uint32_t, std::vector<std::uint16_t>> starts_;  // by their first three bytes
};

// Without a source, literals only; with one, copies from it where they pay.
std::vector<std::uint8_t> EncodeScreenDelta(std::span<const std::uint8_t> from, std::span<const std::uint8_t> to,
                                            const CopySource* source = nullptr);

struct RecordRun {
    int bytes;  // stored by the run (0 for a pure move)
    bool copy;
};
// The runs of a record, in order.
std::vector<RecordRun> RecordRuns(std::span<const std::uint8_t> record);

}  // namespace vz::c64
