/*
 * Reads command-line values as text. An address gives its base by its prefix, and one strict digit
 * reader converts the rest; the check for empty values scans the raw arguments and asks the parser
 * only whether it knows the option's name.
 */
#include "cli/option_text.h"

#include <CLI/CLI.hpp>
#include <charconv>

namespace vz::cli {

namespace {

std::optional<unsigned> digitsIn(std::string_view digits, int base, std::size_t most) {
    if (digits.empty() || digits.size() > most) return std::nullopt;
    unsigned value = 0;
    const char* end = digits.data() + digits.size();
    // from_chars takes no sign, space or prefix; all of the text must be the number.
    const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
    // A number too large for unsigned sets the error, so decimal text of any length is refused
    // rather than wrapped; "12x" stops early at the x.
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::uint16_t> ParseAddress(std::string_view text) {
    std::optional<unsigned> value;
    if (text.starts_with("$"))
        value = digitsIn(text.substr(1), 16, 4);
    else if (text.starts_with("0x") || text.starts_with("0X"))
        value = digitsIn(text.substr(2), 16, 4);
    else if (text.find_first_not_of("0123456789") == std::string_view::npos)
        value = digitsIn(text, 10, text.size());
    // Four hex digits end at 65535, so only decimal text such as 65536 fails the range test.
    if (!value || *value > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

std::string EmptyValueAfterEquals(const CLI::App& app, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;  // what follows are pictures, whatever their names
        if (!arg.starts_with("--") || arg.find('=') != arg.size() - 1) continue;
        const std::string name(arg.substr(0, arg.size() - 1));
        if (app.get_option_no_throw(name)) return name + ": the value after '=' is empty";
    }
    return {};
}

}  // namespace vz::cli
