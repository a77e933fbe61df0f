/*
 * Lays records out end to end over consecutive windows, then cuts the combined image into the
 * contents of each bank's two chips. The offsets the first function returns are the second one's
 * input. Both calls therefore need the same records in the same order and the same `firstBank`.
 */
#include "c64/prg/cartridge_records.h"

#include <algorithm>
#include <stdexcept>

namespace vz::c64 {

std::optional<std::vector<std::uint32_t>> PlaceCartridgeRecords(std::span<const std::vector<std::uint8_t>> records,
                                                                int firstBank) {
    std::vector<std::uint32_t> at;
    std::uint32_t next = static_cast<std::uint32_t>(firstBank) * kCartridgeWindow;
    const std::uint32_t end = kEasyFlashBanks * kCartridgeWindow;
    for (const auto& r : records) {
        if (r.size() > kCartridgeWindow) throw std::logic_error("a record outgrew the cartridge's window");
        const std::uint32_t size = static_cast<std::uint32_t>(r.size());
        // A record that exactly fills the rest of the window stays. At offset $3F00, one of $200
        // bytes would end at $4100, past $4000, so it moves to $4000 and the bytes before it stay
        // unused.
        if (next % kCartridgeWindow + size > kCartridgeWindow) next = (next / kCartridgeWindow + 1) * kCartridgeWindow;
        if (next + size > end) return std::nullopt;
        at.push_back(next);
        next += size;
    }
    return at;
}

std::vector<CartridgeBank> CartridgeRecordBanks(std::span<const std::vector<std::uint8_t>> records,
                                                std::span<const std::uint32_t> at, int firstBank) {
    const std::uint32_t first = static_cast<std::uint32_t>(firstBank) * kCartridgeWindow;
    std::uint32_t end = first;
    for (std::size_t i = 0; i < records.size(); ++i)
        end = std::max(end, at[i] + static_cast<std::uint32_t>(records[i].size()));
    // Gaps skipped at window ends keep this fill, since no record is copied over them.
    std::vector<std::uint8_t> rom(end - first, kErasedFlash);
    for (std::size_t i = 0; i < records.size(); ++i)
        std::copy(records[i].begin(), records[i].end(), rom.begin() + (at[i] - first));
    std::vector<CartridgeBank> banks((rom.size() + kCartridgeWindow - 1) / kCartridgeWindow);
    for (std::size_t b = 0; b < banks.size(); ++b)
        for (std::size_t chip = 0; chip < 2; ++chip) {
            const std::size_t from = b * kCartridgeWindow + chip * kCartridgeChipSize;
            // The image ends with the last record, so the last chip used may be short and a high
            // chip beyond it gets nothing.
            if (from >= rom.size()) break;
            const std::size_t to = std::min(rom.size(), from + kCartridgeChipSize);
            (chip == 0 ? banks[b].low : banks[b].high)
                .assign(rom.begin() + static_cast<std::ptrdiff_t>(from), rom.begin() + static_cast<std::ptrdiff_t>(to));
        }
    return banks;
}

}  // namespace vz::c64
