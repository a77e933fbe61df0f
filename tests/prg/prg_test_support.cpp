/*
 * Helpers that the program tests share. One group fills a workspace or a clip with repeatable test
 * data and encodes it to screen codes. Another reads back what a player does: it applies picture
 * records, turns the simulated machine's log of $D018 writes into the frames shown, and works out
 * how long each picture should stay. The last group draws a character screen from the machine's
 * registers and memory, as colours first and then as grey levels.
 */
#include "prg_test_support.h"

#include <memory>
#include <random>
#include <string>

#include "c64/prg/frame_codes.h"
#include "photo_frames.h"
#include "encoding/encode_frame.h"
#include "training/block_ops.h"

namespace vz::prgtest {

// Fills the 8x8 codebook with four kinds of block in turn, so flat areas, ramps, stripes and noise
// each get a quarter of the codes. The generator is drawn from for noise blocks only.
void FillCodebook(Workspace& ws, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Sample> block(64);
    for (int i = 0; i < kCodewordCount; ++i) {
        const int kind = i % 4;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                int v = 0;
                switch (kind) {
                    case 0: v = i; break;                                   // flat
                    // Wraps past 255: for code 65 the ramp goes 65, 97 up to 225, then 1 and 33.
                    case 1: v = (x * 32 + i) & 255; break;                  // horizontal ramp
                    case 2: v = ((y + i) & 1) ? 220 - i / 2 : i / 3; break;  // stripes
                    default: v = static_cast<int>(rng() % 256); break;       // noise
                }
                block[y * 8 + x] = static_cast<Sample>(v);
            }
        storeBlockInCodebook(ws.codebook(BlockKind::Char8x8), BlockKind::Char8x8, i, block.data());
    }
}

// Draws a diagonal grey ramp with a 60 x 60 square that moves 9 pixels right per frame, so
// consecutive frames differ in a few known areas. At f = 3 the square covers columns 67 to 126.
void FillFrames(Workspace& ws, int firstFrame, int frames, std::uint32_t seed) {
    std::mt19937 rng(seed);
    for (int f = 0; f < frames; ++f) {
        Sample* frame = ws.frame(firstFrame + f);
        for (int y = 0; y < kFrameHeight; ++y)
            for (int x = 0; x < kFrameWidth; ++x) {
                int v = (x * 255 / 320 + (y * 255 / 200)) / 2;
                // A moving bright square, and some noise in the top band.
                if (x >= 40 + 9 * f && x < 100 + 9 * f && y >= 60 && y < 120) v = 240;
                // The noise adds 0 to 63 and wraps at 256. It continues from frame to frame, so
                // the top band changes each time.
                if (y < 24) v = (v + static_cast<int>(rng() % 64)) & 255;
                frame[y * kFrameWidth + x] = static_cast<Sample>(v);
            }
    }
}

// Encodes the training frames one by one by pointing the settings at each, and collects the codes
// EncodeFrame leaves in `ws.ScreenCodes`. Afterwards the settings are as before, but `ScreenCodes`
// still holds the last frame.
std::vector<Screen> EncodedTrainingFrames(Workspace& ws) {
    const Settings saved = ws.settings;
    std::vector<Screen> screens;
    // Counts from the saved copy, because `ws.settings` is changed inside the loop.
    for (int k = 0; k < saved.trainingFrameCount(); ++k) {
        ws.settings.SourceFrame = saved.SourceFrame + k;
        // The offset must move together with the frame number, which counts from 1: frame 1 is at
        // 0, frame 3 at two slots.
        ws.settings.SourceFrameOffset = (ws.settings.SourceFrame - 1) * kFrameSlotSize;
        EncodeFrame(ws, BlockKind::Char8x8);
        screens.push_back(ws.ScreenCodes);
    }
    ws.settings = saved;
    return screens;
}

// Noise without any likeness between frames, the opposite of FillFrames' slow movement.
void FillNoiseFrames(Workspace& ws, int firstFrame, int frames, std::uint32_t seed) {
    std::mt19937 rng(seed);
    for (int f = 0; f < frames; ++f) {
        Sample* frame = ws.frame(firstFrame + f);
        for (int n = 0; n < kFrameSamples; ++n) frame[n] = static_cast<Sample>(rng());
    }
}

// With `returning`, the second half plays the first half backwards, so the clip ends on the
// picture it began with.
Clip RandomClip(int count, int changes, bool withColours, bool returning, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Clip c;
    auto& [screens, colours] = c;
    Screen s{};
    for (auto& b : s) b = static_cast<std::uint8_t>(rng());
    for (int f = 0; f < count; ++f) {
        // Rounding up keeps the middle picture of an odd count single: 5 pictures go 0, 1, 2, 1,
        // 0, while 4 go 0, 1, 1, 0.
        if (returning && f >= (count + 1) / 2) {
            screens.push_back(screens[static_cast<std::size_t>(count - 1 - f)]);
        } else {
            for (int k = 0; k < changes; ++k) s[rng() % 1000] = static_cast<std::uint8_t>(rng());
            screens.push_back(s);
        }
        Screen col;
        // Row f gets colour 15 and the rest 9, so the bright row moves down one per picture. From
        // picture 25 on no row matches and the colours stay the same.
        for (int n = 0; n < 1000; ++n) col[n] = static_cast<std::uint8_t>(8 + (n / 40 == f ? 7 : 1));
        if (withColours) colours.push_back(col);
    }
    return c;
}

// Applies one record to `screen` and returns its length, or nothing if it is malformed; the screen
// may then be partly changed. Each step is a pair, advance and code: code 0 ends, 1 to 127 is
// followed by code - 1 literal bytes, 128 and up by an address to copy code - 127 bytes from. The
// record 5, 3, A, B, 10, 2, C, 0, 0 writes A and B at 5 and 6, C at 15, and returns 9.
std::optional<std::size_t> ApplyRecord(std::span<const std::uint8_t> record, Screen& screen,
                                       const std::function<std::uint8_t(std::uint16_t)>& memory) {
    std::size_t at = 0, runStart = 0;
    while (true) {
        if (at + 2 > record.size()) return std::nullopt;
        const std::size_t advance = record[at], code = record[at + 1];
        at += 2;
        if (code == 0) return advance == 0 ? std::optional(at) : std::nullopt;
        // The advance counts from the start of the previous run, not from its end. Code 1 writes
        // nothing and only moves on, which bridges gaps wider than 255.
        runStart += advance;
        if (code >= 128) {
            const std::size_t n = code - 127;
            // Copy runs are refused if the caller gave no `memory`, as their bytes lie outside the
            // record.
            if (!memory || at + 2 > record.size() || runStart + n > screen.size()) return std::nullopt;
            const int from = record[at] | (record[at + 1] << 8);
            at += 2;
            for (std::size_t k = 0; k < n; ++k) screen[runStart + k] = memory(static_cast<std::uint16_t>(from + k));
            continue;
        }
        const std::size_t literals = code - 1;
        if (at + literals > record.size() || runStart + literals > screen.size()) return std::nullopt;
        for (std::size_t n = 0; n < literals; ++n) screen[runStart + n] = record[at++];
    }
}

namespace {
bool onDisplayedLine(const sim::D018Write& w) { return w.rasterLine >= 51 && w.rasterLine < 251; }
}  // namespace

std::uint64_t DisplayedFrame(const sim::D018Write& w) { return w.frame + (w.rasterLine >= 51 ? 1 : 0); }

// Lists one entry per frame from write `first` on. Writes that take effect at frames 10 and 13
// give the first one frames 10, 11 and 12. The last write is left out, since no later write says
// how long it stayed.
std::vector<ShownFrame> ShownFrames(const sim::C64Machine& m, std::size_t first) {
    const auto& w = m.d018Writes;
    std::vector<ShownFrame> out;
    for (std::size_t k = first; k + 1 < w.size(); ++k) {
        // Colour RAM as the frame was drawn: what it holds at the next write
        // (the player writes a picture's colours right after its switch).
        for (std::uint64_t f = DisplayedFrame(w[k]); f < DisplayedFrame(w[k + 1]); ++f)
            out.push_back({w[k].value, w[k].shown, w[k + 1].colours, f});
    }
    return out;
}

// Returns indexes into `d018Writes`. The search begins after `first`, so the write that starts the
// run may fall on any line.
std::vector<std::size_t> WritesOnDisplayedLines(const sim::C64Machine& m, std::size_t first) {
    std::vector<std::size_t> out;
    for (std::size_t k = first + 1; k < m.d018Writes.size(); ++k)
        if (onDisplayedLine(m.d018Writes[k])) out.push_back(k);
    return out;
}

// Gives the frames each picture stays, as differences of due times, so rounding does not add up
// over a long clip. With PAL's 985248 Hz and 19656 cycles per frame the rate is 12832; at 25
// pictures a second, pictures 1 and 2 are due at frames 2 and 4.
std::vector<int> DurationsAtRate(int fps, int count, const sim::VideoTiming& timing) {
    // The frame rate in 1/256 Hz, rounded as the player holds it.
    const std::int64_t rate =
        (std::int64_t{timing.clockHz} * 256 + timing.cyclesPerFrame() / 2) / timing.cyclesPerFrame();
    // Picture k is due at the first frame n with n + 1/2 >= k x rate / fps.
    const auto dueAt = [&](std::int64_t k) {
        // The condition multiplied by 256 x fps, which keeps it in whole numbers; the division
        // below rounds up.
        const std::int64_t over = k * rate - std::int64_t{fps} * 128, step = std::int64_t{fps} * 256;
        return k == 0 ? 0 : (over + step - 1) / step;
    };
    std::vector<int> d;
    for (int k = 0; k < count; ++k) d.push_back(static_cast<int>(dueAt(k + 1) - dueAt(k)));
    return d;
}

std::optional<std::uint16_t> SysAddressOfBasicLine(const sim::C64Machine& m) {
    const std::uint16_t link = static_cast<std::uint16_t>(m.peek(0x0801) | (m.peek(0x0802) << 8));
    if (m.peek(0x0803) != 10 || m.peek(0x0804) != 0 || m.peek(0x0805) != 0x9E) return std::nullopt;
    std::string digits;
    std::uint16_t at = 0x0806;
    while (m.peek(at) >= '0' && m.peek(at) <= '9') digits.push_back(static_cast<char>(m.peek(at++)));
    if (digits.empty() || m.peek(at) != 0) return std::nullopt;  // end of line
    // For 2061 the digits end at $0809 and the line's zero is at $080A, so the link must be $080B,
    // where two zeros end the program.
    if (link != at + 1 || m.peek(link) != 0 || m.peek(link + 1) != 0) return std::nullopt;  // then end of program
    return static_cast<std::uint16_t>(std::stoi(digits));
}

// The C64's black, three greys and white as brightness, with -1 for the other colours. The upper
// four bits are ignored.
int GreyOfColour(int colour) {
    switch (colour & 15) {
        case 0: return 0;
        case 11: return 68;
        case 12: return 108;
        case 15: return 149;
        case 1: return 255;
        default: return -1;
    }
}

namespace {

std::vector<std::uint8_t> greysOf(std::vector<std::uint8_t> colours) {
    for (std::uint8_t& c : colours) {
        const int grey = GreyOfColour(c);
        // 1 is none of the five levels, so a coloured pixel cannot be taken for a grey one.
        c = static_cast<std::uint8_t>(grey < 0 ? 1 : grey);  // 1: no grey level
    }
    return colours;
}

}  // namespace

std::vector<std::uint8_t> RenderCharacterScreen(const sim::C64Machine& m) { return greysOf(RenderCharacterColours(m)); }

std::vector<std::uint8_t> RenderCharacterScreen(const sim::C64Machine& m, std::uint8_t d018, const Screen& screen,
                                                const Screen& colourRam) {
    return greysOf(RenderCharacterColours(m, d018, screen, colourRam));
}

std::vector<std::uint8_t> RenderCharacterColours(const sim::C64Machine& m) {
    // The bank bits are inverted: 3 selects $0000 and 2 selects $4000. The upper half of $D018
    // then picks the screen in 1 KB steps, so $A8 means $2800 in bank 0.
    const int bank = (3 - (m.peek(0xDD00) & 3)) * 0x4000;
    const int screenBase = bank + (m.peek(0xD018) >> 4) * 0x400;
    Screen screen{}, colours{};
    for (int n = 0; n < 1000; ++n) {
        screen[n] = m.peek(static_cast<std::uint16_t>(screenBase + n));
        colours[n] = m.peek(static_cast<std::uint16_t>(0xD800 + n));
    }
    return RenderCharacterColours(m, m.peek(0xD018), screen, colours);
}

// Draws the given codes and colours, for instance those recorded at a write. The character set and
// the other registers come from the machine as it is now, so they must not have changed since.
std::vector<std::uint8_t> RenderCharacterColours(const sim::C64Machine& m, std::uint8_t d018, const Screen& screen,
                                                 const Screen& colourRam) {
    const int bank = (3 - (m.peek(0xDD00) & 3)) * 0x4000;
    // Bits 1 to 3 pick the character set in 2 KB steps: $A8 gives 4, so $2000 in bank 0.
    const int charset = bank + ((d018 >> 1) & 7) * 0x800;
    const bool multicolour = (m.peek(0xD016) & 0x10) != 0;
    std::vector<std::uint8_t> out(kFrameSamples);
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 40; ++col) {
            const int code = screen[row * 40 + col];
            const int colour = colourRam[row * 40 + col] & 15;
            for (int r = 0; r < 8; ++r) {
                const int bits = m.peek(static_cast<std::uint16_t>(charset + code * 8 + r));
                std::uint8_t* line = out.data() + (row * 8 + r) * kFrameWidth + col * 8;
                for (int x = 0; x < 8; ++x) {
                    int c;
                    // In multicolour mode bit 3 of the cell's colour decides cell by cell, which
                    // leaves three bits for the colour itself.
                    if (multicolour && colour >= 8) {
                        // Two neighbouring pixels share a bit pair, highest bits first: x = 0 and
                        // 1 shift by 6, x = 6 and 7 by 0.
                        const int pair = (bits >> (6 - 2 * (x / 2))) & 3;
                        const int sources[4] = {m.peek(0xD021), m.peek(0xD022), m.peek(0xD023), colour & 7};
                        c = sources[pair];
                    } else {
                        // A hires cell of a multicolour screen takes colours 0-7 only.
                        c = (bits & (0x80 >> x)) ? (multicolour ? colour & 7 : colour) : m.peek(0xD021);
                    }
                    line[x] = static_cast<std::uint8_t>(c & 15);
                }
            }
        }
    return out;
}

// Encodes a panning picture with the test codebook, giving screens whose rows largely repeat
// shifted from frame to frame.
std::vector<c64::ScreenBytes> PanScreens(int frames, int pixelsPerFrame, int rows) {
    auto ws = std::make_unique<Workspace>();
    FillCodebook(*ws, 21);
    test::FillPanningFrames(*ws, 1, frames, pixelsPerFrame, rows);
    // The settings must name the frames just filled, starting with frame 1 at offset 0, before the
    // encoder reads them.
    ws->settings.SourceFrame = 1;
    ws->settings.SourceFrameOffset = 0;
    ws->settings.FrameCount = frames;
    return c64::EncodeTrainingFrameCodes(*ws, frames);
}

}  // namespace vz::prgtest
