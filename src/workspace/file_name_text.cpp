/*
 * Scans the name once and returns it unchanged when no byte is a control character; otherwise
 * builds a quoted copy, byte by byte.
 */
#include "workspace/file_name_text.h"

#include <algorithm>
#include <cstdio>

namespace vz {
namespace {

// Bytes from 0x80 up do not count, so UTF-8 names pass through unescaped.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::string FileNameText(const std::filesystem::path& file) {
    const std::string& name = file.native();
    if (std::none_of(name.begin(), name.end(), [](char c) { return isControl(static_cast<unsigned char>(c)); }))
        return name;
    std::string text = "\"";
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\n': text += "\\n"; break;
            case '\t': text += "\\t"; break;
            case '\r': text += "\\r"; break;
            case '"': text += "\\\""; break;
            case '\\': text += "\\\\"; break;
            default:
                if (isControl(c)) {
                    // Four characters and the terminating zero: byte 0x1B becomes \x1B.
                    char escape[5];
                    std::snprintf(escape, sizeof escape, "\\x%02X", c);
                    text += escape;
                } else {
                    text += ch;
                }
        }
    }
    return text + "\"";
}

}  // namespace vz
