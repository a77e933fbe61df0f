/*
 * Packs a block of bytes into literal and copy tokens, unpacks such a stream, and tells whether it
 * can be unpacked over itself. The packer is greedy: at each position it looks up earlier places
 * with the same three bytes, takes the longest match found, and otherwise collects a literal.
 * Unpacking and the overlap test share one token walker, which keeps the input and output offsets
 * while a visitor decides whether to go on.
 */
#include "c64/prg/stream_pack.h"

#include <algorithm>
#include <unordered_map>

namespace vz::c64 {

namespace {

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 0xFE - 0x80 + kMinMatch;  // 129
constexpr int kMaxLiterals = 0x80;
constexpr std::uint8_t kEnd = 0xFF;
constexpr std::size_t kCandidates = 32;

// Three bytes fit the key without loss, so equal keys mean equal bytes and a hit already
// guarantees the shortest match.
std::uint32_t key(const std::uint8_t* b) { return b[0] | (b[1] << 8) | (b[2] << 16); }

// Visits the tokens: (input offset of the token, output offset before it).
template <typename F>
bool walk(std::span<const std::uint8_t> s, F&& visit) {
    std::size_t in = 0, out = 0;
    while (in < s.size()) {
        const std::uint8_t t = s[in];
        if (!visit(in, out, t)) return false;
        if (t == kEnd) return true;
        if (t < 0x80) {
            in += 1u + t + 1u;
            out += t + 1u;
        } else {
            in += 3;
            out += t - 0x80u + kMinMatch;
        }
    }
    return false;
}

}  // namespace

std::vector<std::uint8_t> PackStream(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> starts;
    std::vector<std::uint8_t> literals;
    // Literals wait here until a match or the end of input, so that neighbours share one token.
    // 200 of them become a token for 128 and one for 72.
    auto flush = [&] {
        for (std::size_t at = 0; at < literals.size(); at += kMaxLiterals) {
            const std::size_t n = std::min<std::size_t>(kMaxLiterals, literals.size() - at);
            out.push_back(static_cast<std::uint8_t>(n - 1));
            out.insert(out.end(), literals.begin() + static_cast<std::ptrdiff_t>(at),
                       literals.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        literals.clear();
    };
    auto remember = [&](std::size_t p) {
        // The last two positions have no three bytes after them and are not indexed.
        if (p + 3 <= bytes.size()) starts[key(&bytes[p])].push_back(static_cast<std::uint32_t>(p));
    };
    std::size_t p = 0;
    while (p < bytes.size()) {
        std::size_t bestLength = 0, bestFrom = 0;
        if (p + kMinMatch <= bytes.size()) {
            const auto it = starts.find(key(&bytes[p]));
            if (it != starts.end()) {
                const auto& list = it->second;
                const std::size_t limit = std::min<std::size_t>(kMaxMatch, bytes.size() - p);
                for (std::size_t i = list.size(); i-- > (list.size() > kCandidates ? list.size() - kCandidates : 0);) {
                    const std::size_t from = list[i];
                    // Positions are stored in rising order, so once one is too far away for the
                    // two distance bytes, the older ones are too.
                    if (p - from > 0xFFFF) break;
                    std::size_t len = 0;
                    while (len < limit && bytes[from + len] == bytes[p + len]) ++len;
                    // On equal lengths the nearest position wins, since the list is tried from its
                    // newest end. A match may run on past p into the bytes it produces itself: ten
                    // equal bytes pack as one literal and a copy of 9 from distance 1.
                    if (len > bestLength) {
                        bestLength = len;
                        bestFrom = from;
                    }
                }
            }
        }
        if (bestLength >= static_cast<std::size_t>(kMinMatch)) {
            flush();
            const std::size_t distance = p - bestFrom;
            out.push_back(static_cast<std::uint8_t>(0x80 + bestLength - kMinMatch));
            out.push_back(static_cast<std::uint8_t>(distance & 0xFF));
            out.push_back(static_cast<std::uint8_t>(distance >> 8));
            // Positions inside the match are indexed as well, so later matches can start in its
            // middle.
            for (std::size_t k = 0; k < bestLength; ++k) remember(p + k);
            p += bestLength;
        } else {
            literals.push_back(bytes[p]);
            remember(p);
            ++p;
        }
    }
    flush();
    out.push_back(kEnd);
    return out;
}

std::optional<std::vector<std::uint8_t>> UnpackStream(std::span<const std::uint8_t> s) {
    std::vector<std::uint8_t> out;
    const bool ok = walk(s, [&](std::size_t in, std::size_t, std::uint8_t t) {
        if (t == kEnd) return true;
        if (t < 0x80) {
            if (in + 1 + t + 1 > s.size()) return false;
            out.insert(out.end(), s.begin() + static_cast<std::ptrdiff_t>(in + 1),
                       s.begin() + static_cast<std::ptrdiff_t>(in + 2 + t));
            return true;
        }
        if (in + 3 > s.size()) return false;
        const std::size_t distance = s[in + 1] | (s[in + 2] << 8);
        // A distance of 0 or one reaching before the first output byte has no source, so the
        // stream is malformed.
        if (distance == 0 || distance > out.size()) return false;
        // Copies byte by byte because source and output may overlap: with distance 1 each new byte
        // repeats the one just written.
        for (int k = 0; k < t - 0x80 + kMinMatch; ++k) out.push_back(out[out.size() - distance]);
        return true;
    });
    if (!ok) return std::nullopt;
    return out;
}

bool UnpacksInPlace(std::span<const std::uint8_t> s, std::uint32_t streamAddress, std::uint32_t outputAddress) {
    return walk(s, [&](std::size_t in, std::size_t out, std::uint8_t t) {
        // A token's output may reach the byte the token itself starts at, not past it.
        std::size_t produced = t == kEnd ? 0 : t < 0x80 ? t + 1u : t - 0x80u + kMinMatch;
        // How far the stream has been read when the token begins to write: past the token byte for
        // literals, past the distance for a copy.
        const std::size_t next = t == kEnd ? in : t < 0x80 ? in + 1 : in + 3;
        if (t < 0x80 && t != kEnd) {
            // Literals are read before they are written: only the output before them must stay behind.
            return outputAddress + out <= streamAddress + next;
        }
        // For a copy at stream offset 2 with 1 byte already out and 9 to come, 10 is held against
        // 5, so the output must start at least 5 bytes below the stream.
        return outputAddress + out + produced <= streamAddress + next;
    });
}

}  // namespace vz::c64
