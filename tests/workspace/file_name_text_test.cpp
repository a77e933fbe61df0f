// File names in messages: as they are, or quoted when they hold control characters.
#include <gtest/gtest.h>

#include "temp_folder.h"
#include "workspace/file_name_text.h"

namespace vz {
namespace {

TEST(FileNameText, ControlCharactersAreQuotedAndEscaped) {
    test::TempFolder dir;
    const std::string plain = (dir / "pictures" / "a.bmp").string();
    const struct {
        std::string name, shown;
    } cases[] = {
        {plain, plain},
        {"Bilder für Zoë/mein Bild – ½.bmp", "Bilder für Zoë/mein Bild – ½.bmp"},
        {"say \"cheese\" \\ smile.png", "say \"cheese\" \\ smile.png"},
        {"two\nlines.png", "\"two\\nlines.png\""},
        {"tab\there\r.png", "\"tab\\there\\r.png\""},
        {"\x1b[2J\x7f.png", "\"\\x1B[2J\\x7F.png\""},
        {"a \"b\"\\\n.png", "\"a \\\"b\\\"\\\\\\n.png\""},
    };
    for (const auto& c : cases) EXPECT_EQ(FileNameText(c.name), c.shown) << c.name;
}

}  // namespace
}  // namespace vz
