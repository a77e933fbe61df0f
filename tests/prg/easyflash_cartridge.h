#pragma once
// An EasyFlash in the cartridge port of the simulated C64: banks of two 8 KiB
// chips, the bank register $DE00, the control register $DE02 (bit 2: mode
// from bit 0 instead of the boot jumper, bit 1: EXROM, bit 0: GAME), the
// 256 bytes of RAM at $DF00, and the memory each line state shows.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vz::sim {

class EasyFlashCartridge {
public:
    using Chip = std::vector<std::uint8_t>;
    explicit EasyFlashCartridge(std::vector<std::array<Chip, 2>> banks) : banks_(std::move(banks)) {}

    std::uint8_t bank = 0;     // as written to $DE00
    std::uint8_t control = 0;  // as written to $DE02: 0 at power-on, the jumper holding GAME low

    bool game() const { return (control & 4) ? (control & 1) != 0 : true; }
    bool exrom() const { return (control & 2) != 0; }
    bool ultimax() const { return game() && !exrom(); }

    // What a read sees from the cartridge (or the open bus it leaves), or nothing.
    std::optional<std::uint8_t> read(std::uint16_t a, std::uint8_t port, bool ioIn) const {
        if (ioIn && a >= 0xDF00 && a < 0xE000) return ram_[a & 0xFF];
        if (ioIn && a >= 0xDE00 && a < 0xDF00) return kOpenBus;
        const bool loram = port & 1, hiram = port & 2;
        if (ultimax()) {
            if (a >= 0x8000 && a < 0xA000) return chip(0, a - 0x8000);
            if (a >= 0xE000) return chip(1, a - 0xE000);
            if ((a >= 0x1000 && a < 0x8000) || (a >= 0xA000 && a < 0xD000)) return kOpenBus;
            return std::nullopt;
        }
        if (exrom() && a >= 0x8000 && a < 0xA000 && loram && hiram) return chip(0, a - 0x8000);
        if (exrom() && game() && a >= 0xA000 && a < 0xC000 && hiram) return chip(1, a - 0xA000);
        return std::nullopt;
    }
    // True when the cartridge takes the write (its registers and RAM, the ROM areas in ultimax mode).
    bool write(std::uint16_t a, std::uint8_t v, bool ioIn) {
        if (ioIn && a == 0xDE00) return bank = v & 0x3F, true;
        if (ioIn && a == 0xDE02) return control = v, true;
        if (ioIn && a >= 0xDF00 && a < 0xE000) return ram_[a & 0xFF] = v, true;
        if (ioIn && a >= 0xDE00 && a < 0xDF00) return true;
        return ultimax() && ((a >= 0x1000 && a < 0xD000) || a >= 0xE000);
    }

private:
    static constexpr std::uint8_t kOpenBus = 0xFF;
    std::uint8_t chip(int which, int offset) const {
        return bank < banks_.size() ? banks_[bank][static_cast<std::size_t>(which)][static_cast<std::size_t>(offset)]
                                    : kOpenBus;
    }
    std::vector<std::array<Chip, 2>> banks_;
    std::array<std::uint8_t, 256> ram_{};
};

}  // namespace vz::sim
