/*
 * Turns frame numbers into archive entry names and back, building the name again on the way back
 * to prove that the two agree.
 */
#include "app/project/project_format.h"

#include <algorithm>
#include <charconv>

namespace vz::project {

std::string FrameEntryName(int frame, const FixedEntry& series) {
    std::string digits = std::to_string(frame);
    // Pads to three digits, so 7 becomes "007"; the min keeps the unsigned subtraction from
    // wrapping for longer numbers.
    digits.insert(0, 3 - std::min<std::size_t>(3, digits.size()), '0');
    return std::string(series.name) + digits + ".png";
}

std::optional<int> FrameOfEntryName(std::string_view name, const FixedEntry& series) {
    const std::string_view prefix = series.name, suffix = ".png";
    if (name.size() != prefix.size() + 3 + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size(), 3);
    int frame = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), frame);
    // from_chars stops at the first non-digit, so "12x" is caught by the end check.
    if (error != std::errc{} || end != digits.data() + digits.size() || frame < 1 || frame > 256) return std::nullopt;
    if (FrameEntryName(frame, series) != name) return std::nullopt;  // one spelling per frame
    return frame;
}

}  // namespace vz::project
