/*
 * Turns the difference between two screens into a record of runs, and reads such a record back as
 * a list of run sizes. The encoder walks the new screen once, asks the optional copy source for a
 * match at each changed byte, and gathers the rest into literal stretches handed to a writer that
 * keeps track of the last run's start. The copy source mirrors the 64K memory and indexes each
 * placed three-byte sequence it finds, so blocks must be added before a screen is encoded against
 * them.
 */
#include "c64/prg/screen_delta.h"

#include <algorithm>
#include <stdexcept>

namespace vz::c64 {

namespace {

constexpr int kMaxAdvance = 255;
constexpr std::size_t kCandidates = 64;  // most recent starts tried per key

// Appends runs to a record. Starts must not go backwards, because each header stores the distance
// from the run before.
class RecordWriter {
public:
    // Splits a long stretch into runs of at most 126 bytes. 300 bytes from position 10 become runs
    // at 10, 136 and 262 with codes 127, 127 and 49.
    void literals(int start, std::span<const std::uint8_t> bytes) {
        for (std::size_t at = 0; at < bytes.size(); at += kMaxRunLiterals) {
            const std::size_t n = std::min<std::size_t>(kMaxRunLiterals, bytes.size() - at);
            header(start + static_cast<int>(at), static_cast<int>(n) + 1);
            out_.insert(out_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
    }

    void copy(int start, CopySource::Match m) {
        // Lengths 7 to 126 give codes 134 to 253.
        header(start, kFirstCopyCode - 1 + m.length);
        out_.push_back(static_cast<std::uint8_t>(m.address & 0xFF));
        out_.push_back(static_cast<std::uint8_t>(m.address >> 8));
    }

    std::vector<std::uint8_t> finish() {
        out_.push_back(0);
        out_.push_back(0);
        return std::move(out_);
    }

private:
    void header(int start, int code) {
        int distance = start - runStart_;
        // The advance is one byte, so longer distances are covered by pure moves first: 600
        // becomes 255, 255 and then 90 in the real header.
        while (distance > kMaxAdvance) {
            out_.push_back(kMaxAdvance);
            out_.push_back(1);
            distance -= kMaxAdvance;
        }
        out_.push_back(static_cast<std::uint8_t>(distance));
        out_.push_back(static_cast<std::uint8_t>(code));
        // The next distance counts from this run's start, not from its end.
        runStart_ = start;
    }

    std::vector<std::uint8_t> out_;
    int runStart_ = 0;
};

}  // namespace

CopySource::CopySource() : memory_(0x10000, 0), placed_(0x10000, false) {}

void CopySource::add(std::uint16_t address, std::span<const std::uint8_t> bytes) {
    if (address + bytes.size() > 0x10000) throw std::logic_error("copy source past the end of memory");
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        memory_[address + n] = bytes[n];
        placed_[address + n] = true;
    }
    // New three-byte starts: from two before the block to its end.
    const int first = std::max(0, static_cast<int>(address) - 2);
    // Starting two bytes early also indexes sequences that begin in a block placed just before
    // this one. Five bytes at $3000 give the starts $2FFE to $3002; an empty block gives none.
    const int last = static_cast<int>(address + bytes.size()) - 3;
    for (int a = first; a <= last; ++a)
        if (placed_[a] && placed_[a + 1] && placed_[a + 2]) starts_[key(&memory_[a])].push_back(static_cast<std::uint16_t>(a));
}

CopySource::Match CopySource::longest(std::span<const std::uint8_t> want) const {
    Match best;
    // The index needs three bytes; with fewer the result has length 0, which the encoder takes as
    // no match.
    if (want.size() < 3) return best;
    const auto it = starts_.find(key(want.data()));
    if (it == starts_.end()) return best;
    const std::size_t limit = std::min<std::size_t>(want.size(), kMaxCopy);
    const auto& starts = it->second;
    const std::size_t from = starts.size() > kCandidates ? starts.size() - kCandidates : 0;
    // Goes from the newest start to the oldest allowed. With 100 starts it tries the indexes 99
    // down to 36, and on equal lengths the newest is kept.
    for (std::size_t i = starts.size(); i-- > from;) {
        const std::size_t a = starts[i];
        std::size_t len = 0;
        while (len < limit && a + len < memory_.size() && placed_[a + len] && memory_[a + len] == want[len]) ++len;
        if (static_cast<int>(len) > best.length) best = {static_cast<std::uint16_t>(a), static_cast<int>(len)};
        if (len == limit) break;
    }
    return best;
}

std::vector<std::uint8_t> EncodeScreenDelta(std::span<const std::uint8_t> from, std::span<const std::uint8_t> to,
                                            const CopySource* source) {
    if (from.size() != to.size()) throw std::invalid_argument("screens differ in size");
    const int size = static_cast<int>(to.size());
    RecordWriter writer;
    // Changed bytes gather into literal stretches, which swallow gaps shorter
    // than kMinRunGap; a copy may run on through unchanged bytes, since it
    // rewrites them with what they hold.
    int pendingStart = -1, pendingEnd = -1;
    auto flush = [&] {
        if (pendingStart >= 0) writer.literals(pendingStart, to.subspan(pendingStart, pendingEnd - pendingStart));
        pendingStart = -1;
    };
    int n = 0;
    while (n < size) {
        if (from[n] == to[n]) {
            ++n;
            continue;
        }
        if (source) {
            const CopySource::Match m = source->longest(to.subspan(n));
            if (m.length >= kMinCopy) {
                // The pending literals lie before the copy, so they have to be written first to
                // keep the run starts in rising order.
                flush();
                writer.copy(n, m);
                n += m.length;
                continue;
            }
        }
        // pendingEnd is one past the last changed byte. After a change at 10, one at 13 leaves a
        // gap of 2 and joins the stretch; one at 14 leaves 3 and starts a new run.
        if (pendingStart >= 0 && n - pendingEnd < kMinRunGap) {
            pendingEnd = n + 1;
        } else {
            flush();
            pendingStart = n;
            pendingEnd = n + 1;
        }
        ++n;
    }
    flush();
    return writer.finish();
}

std::vector<RecordRun> RecordRuns(std::span<const std::uint8_t> record) {
    std::vector<RecordRun> runs;
    std::size_t at = 0;
    // Stops at the end code, or when fewer than two bytes are left for a header.
    while (at + 1 < record.size() && record[at + 1] != 0) {
        const int code = record[at + 1];
        if (code >= kFirstCopyCode) {
            runs.push_back({code - (kFirstCopyCode - 1), true});
            at += 4;
        } else {
            runs.push_back({code - 1, false});
            // Two header bytes plus code - 1 literals: code 5 takes 6 bytes, and a pure move takes
            // 2.
            at += 1 + code;
        }
    }
    return runs;
}

}  // namespace vz::c64
