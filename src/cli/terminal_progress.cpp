/*
 * Draws a one-line progress bar and prints messages on standard error. Both share that line, so a
 * drawn bar is erased before a message and on destruction.
 */
#include "cli/terminal_progress.h"

#include <unistd.h>

#include <algorithm>

namespace vz::cli {

TerminalProgress::TerminalProgress() : enabled_(isatty(STDERR_FILENO) == 1) {}

TerminalProgress::~TerminalProgress() {
    if (drawn_) std::fputs("\r\033[K", stderr);
}

void TerminalProgress::progressChanged(int value) {
    if (!enabled_ || value == shown_) return;
    shown_ = value;
    drawn_ = true;
    constexpr int kWidth = 40;
    // Progress runs from 0 to 256: 128 fills 20 of 40 places and shows 50%.
    const int filled = std::clamp(value, 0, 256) * kWidth / 256;
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    std::fprintf(stderr, "\r[%s] %3d%%", bar, std::clamp(value, 0, 256) * 100 / 256);
    std::fflush(stderr);
}

void TerminalProgress::statusMessage(const std::string& text) {
    if (drawn_) std::fputs("\r\033[K", stderr);  // the bar is drawn again at its next step
    drawn_ = false;
    // Forgets the last value, so even an unchanged one is drawn again.
    shown_ = -1000;
    std::fprintf(stderr, "vezozu-cli: %s\n", text.c_str());
    std::fflush(stderr);
}

}  // namespace vz::cli
