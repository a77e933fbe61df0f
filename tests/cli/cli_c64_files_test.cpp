// The C64 files of a run (.vqcodebook, .vqframe, .vqcolours), decoded here as
// the VIC shows a multicolour character screen, are the run's C64 view
// (--c64-bmp) pixel for pixel, in every look, with and without a load address.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <regex>

#include "reference_model.h"
#include "run_cli.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The grey the C64 view draws for a colour number the greys use.
std::optional<int> greyOfColour(int colour) {
    switch (colour) {
        case 0: return 0;
        case 1: return 255;
        case 11: return 68;
        case 12: return 108;
        case 15: return 149;
        default: return std::nullopt;
    }
}

// $D021, $D022, $D023 as the codebook save names them for greys chosen per
// picture, else the classic light grey, dark grey and grey.
std::array<int, 3> registersOf(const std::string& messages) {
    std::array<int, 3> registers{15, 11, 12};
    const char* names[] = {"\\$D021", "\\$D022", "\\$D023"};
    for (int i = 0; i < 3; ++i) {
        std::smatch m;
        if (std::regex_search(messages, m, std::regex(std::string(names[i]) + " = ([0-9]+)")))
            registers[i] = std::stoi(m[1]);
    }
    return registers;
}

// Multicolour character mode: each byte of a character row holds four double-
// width pixels, bit pairs 00, 01, 10 from the registers, 11 from colour RAM;
// a cell whose colour RAM has bit 3 clear is hires (bit 0 $D021, 1 colour RAM).
// `hiresCells`: whether the look may show such cells.
std::vector<int> decodeScreen(const Bytes& charset, const Bytes& screen, const Bytes& colours,
                              const std::array<int, 3>& registers, bool hiresCells) {
    std::vector<int> picture(320 * 200, -1);
    for (int n = 0; n < 1000; ++n) {
        if (!hiresCells) {
            EXPECT_GE(colours[n], 8) << "cell " << n << " is not a multicolour cell";
        }
        const int cx = n % 40, cy = n / 40;
        for (int r = 0; r < 8; ++r) {
            const int byte = charset[8 * screen[n] + r];
            if (colours[n] < 8) {
                for (int x = 0; x < 8; ++x)
                    picture[(cy * 8 + r) * 320 + cx * 8 + x] =
                        greyOfColour(byte >> (7 - x) & 1 ? colours[n] : registers[0]).value_or(-1);
                continue;
            }
            for (int p = 0; p < 4; ++p) {
                const int pair = (byte >> (6 - 2 * p)) & 3;
                const int colour = pair == 3 ? colours[n] & 7 : registers[pair];
                const int grey = greyOfColour(colour).value_or(-1);
                for (int u = 0; u < 2; ++u) picture[(cy * 8 + r) * 320 + cx * 8 + 2 * p + u] = grey;
            }
        }
    }
    return picture;
}

// The file's bytes after the load address it must start with.
Bytes withoutLoadAddress(const fs::path& file, std::optional<int> address) {
    Bytes bytes = refmodel::readFile(file.string());
    if (!address) return bytes;
    EXPECT_GE(bytes.size(), 2u) << file;
    if (bytes.size() < 2) return {};
    EXPECT_EQ(bytes[0] | bytes[1] << 8, *address) << file;
    return Bytes(bytes.begin() + 2, bytes.end());
}

TEST(CliC64Files, DecodeToTheC64ViewInEveryLook) {
    vz::test::TempFolder dir;
    const fs::path picture = dir / "demo.bmp";
    ASSERT_EQ(vz::test::runCli(std::vector<std::string>{"--write-demo-picture", picture.string()}).exitCode, 0);

    const std::vector<std::vector<std::string>> looks = {
        {},
        {"--process"},
        {"--additive-dither", "--dither-strength", "3"},
        {"--look", "best"},
        {"--look", "best", "--process"},
        {"--look", "best-greys"},
        {"--look", "best-greys", "--process"},
        {"--dither", "bayer"},
        {"--dither", "blue-noise"},
        {"--dither", "floyd-steinberg"},
        {"--dither", "atkinson", "--levels", "auto"},
        {"--dither", "blue-noise", "--cell-colours", "black-white"},
        {"--dither", "floyd-steinberg", "--greys", "per-picture"},
        {"--train-in", "c64", "--dither", "bayer"},
        {"--look", "best", "--hires-cells", "off"},
        {"--train-in", "c64", "--dither", "bayer", "--cell-colours", "black-white", "--hires-cells", "among"},
    };
    for (const std::vector<std::string>& look : looks)
        for (const std::optional<int> address : {std::optional<int>{}, std::optional<int>{0x2000}}) {
            std::string name;
            for (const std::string& a : look) name += a + " ";
            SCOPED_TRACE(name + (address ? "with a load address" : "without a load address"));
            std::vector<std::string> args = look;
            if (address) args.insert(args.end(), {"--bin-load-address", std::to_string(*address)});
            args.insert(args.end(), {"--c64-bmp", (dir / "view.bmp").string(), "--vqcodebook", (dir / "c").string(),
                                     "--vqframe", (dir / "f").string(), "--vqcolours", (dir / "k").string(),
                                     picture.string()});
            const vz::test::CliRun run = vz::test::runCli(args, vz::test::CliStreams::ErrorsOnly);
            ASSERT_EQ(run.exitCode, 0) << run.output;

            const Bytes charset = withoutLoadAddress(dir / "c", address);
            const Bytes screen = withoutLoadAddress(dir / "f", address);
            const Bytes colours = refmodel::readFile((dir / "k").string());
            ASSERT_EQ(charset.size(), 2048u);
            ASSERT_EQ(screen.size(), 1000u);
            ASSERT_EQ(colours.size(), 1000u);
            const auto given = [&look](const char* a) { return std::find(look.begin(), look.end(), a) != look.end(); };
            const bool hiresCells = (given("best") && !given("off")) || given("among");
            const std::vector<int> decoded =
                decodeScreen(charset, screen, colours, registersOf(run.output), hiresCells);

            const refmodel::Image view = refmodel::readBmp24((dir / "view.bmp").string());
            ASSERT_EQ(view.width, 320);
            ASSERT_EQ(view.height, 200);
            int differences = 0;
            for (int i = 0; i < 320 * 200; ++i) {
                const refmodel::Rgb& p = view.pixels[i];
                if (p.r == decoded[i] && p.g == decoded[i] && p.b == decoded[i]) continue;
                if (++differences <= 3)
                    ADD_FAILURE() << "pixel " << i % 320 << "," << i / 320 << ": the view shows " << p.r
                                  << ", the files " << decoded[i];
            }
            EXPECT_EQ(differences, 0);
            // The demo picture's bright flat areas take hires cells where the look allows them.
            if (hiresCells) {
                EXPECT_GT(std::count_if(colours.begin(), colours.end(), [](auto c) { return c < 8; }), 0);
            }
        }
}

}  // namespace
