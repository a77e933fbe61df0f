#pragma once
// How the command line's values are written, apart from what they mean.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace vz::cli {

// A 16-bit address: $hhhh or 0xhhhh (1 to 4 hex digits, either case) or
// decimal digits, from 0 to 65535. No sign, space or second prefix.
std::optional<std::uint16_t> ParseAddress(std::string_view text);

// "--name=" with nothing after the "=" for an option of `app`: the option's
// name and why, or nothing. (The parser would take the next argument as the
// value, so that "--look= pic.png" reads the picture's name as the look.)
std::string EmptyValueAfterEquals(const CLI::App& app, int argc, const char* const* argv);

}  // namespace vz::cli
