// The modules vezozu-cli opens on first use: a video or a PNG read through
// them gives the same screen whichever way the module is found, and a
// missing or broken module is one line naming it and its file, exit 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_process.h"
#include "picture_writers.h"
#include "temp_folder.h"
#include "video_fixture.h"

namespace vz {
namespace {

using test::TempFolder;

using hardening::CliRun;

// `moduleDir` empty: the program's own way of finding its modules.
CliRun runCli(const std::string& moduleDir, const std::vector<std::string>& args) {
    // The variable is set in the test's own environment for the started program to inherit.
    // Clearing it in the other branch matters too, as the shell running the tests may have set it.
    if (moduleDir.empty()) ::unsetenv("VZ_MODULE_DIR");
    else ::setenv("VZ_MODULE_DIR", moduleDir.c_str(), 1);
    // The result is held in a variable so the environment can be restored before returning;
    // otherwise the directory would leak into later tests.
    CliRun r = hardening::runCli(args);
    ::unsetenv("VZ_MODULE_DIR");
    return r;
}

// Gives an empty string when the file cannot be opened, so callers that compare two files also
// need to check a size.
std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write(const std::filesystem::path& file, const std::string& bytes) {
    // The unnamed stream is closed at the end of the statement, so the bytes are on disk before
    // the program is started.
    std::ofstream(file, std::ios::binary) << bytes;
}

Picture gradient(int w, int h) {
    Picture p(w, h);
    // The masks keep each channel in 0 to 255 by wrapping: red is 255 at column 85 and 2 at column
    // 86, which gives hard edges as well as slopes.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.setPixel(x, y, rgbColour((x * 3) & 255, (y * 5) & 255, (x ^ y) & 255));
    return p;
}

// One kind of input that needs a module. make writes the file and args turns its path into command
// line words, since a video follows --video while a picture stands alone.
struct Input {
    const char* name;
    const char* module;  // the module the input needs
    std::vector<std::string> (*args)(const std::filesystem::path& file);
    void (*make)(const std::filesystem::path& file);
};

// The name's extension must suit what make writes, and module must be the file name exactly,
// because the tests search for it in the error line and cut the test name from it.
const Input kInputs[] = {
    {"video.avi", "vezozu-video.so",
     [](const std::filesystem::path& f) { return std::vector<std::string>{"--video", f.string()}; },
     [](const std::filesystem::path& f) {
         test::WriteVideo(f, test::VideoFixture{.width = 96, .height = 64},
                          std::vector<Picture>{gradient(96, 64), gradient(96, 64)});
     }},
    {"picture.png", "vezozu-qtimage.so",
     [](const std::filesystem::path& f) { return std::vector<std::string>{f.string()}; },
     [](const std::filesystem::path& f) {
         const test::Bytes png = test::MakePng(gradient(80, 60));
         write(f, std::string(png.begin(), png.end()));
     }},
};

class CliModules : public ::testing::TestWithParam<Input> {};

// Builds a short run that writes only the screen file. The input must already have been made in
// dir under in.name.
std::vector<std::string> convert(const Input& in, const TempFolder& dir, const std::string& screen) {
    std::vector<std::string> args{"--iterations", "1", "--process", "--vqframe", (dir / screen).string()};
    for (const std::string& a : in.args(dir / in.name)) args.push_back(a);
    return args;
}

// The two runs differ only in how the module is found and write to different names, so a
// difference in the screens could only come from the module that was loaded.
TEST_P(CliModules, FoundBesideTheProgramOrNamedByTheEnvironmentGiveTheSameScreen) {
    const Input& in = GetParam();
    TempFolder dir;
    in.make(dir / in.name);
    const CliRun own = runCli("", convert(in, dir, "own.vqframe"));
    ASSERT_EQ(own.exitCode, 0) << own.output;
    const CliRun named = runCli(VZ_MODULE_BUILD_DIR, convert(in, dir, "named.vqframe"));
    ASSERT_EQ(named.exitCode, 0) << named.output;
    // Without the size check, two files that were both missing or empty would compare as equal.
    EXPECT_EQ(contents(dir / "own.vqframe").size(), 1000u);
    EXPECT_EQ(contents(dir / "own.vqframe"), contents(dir / "named.vqframe"));
}

// Plants three bad states of the module in a private folder and points the program there. Each
// must end in one line giving the module, its full path and, where fixed, the reason.
TEST_P(CliModules, MissingOrBrokenModuleIsOneLineNamingItExitOne) {
    const Input& in = GetParam();
    TempFolder dir;
    in.make(dir / in.name);
    const std::filesystem::path modules = dir / "modules";
    std::filesystem::create_directory(modules);
    const std::string file = (modules / in.module).string();
    struct Case {
        const char* what;
        std::string moduleBytes;  // empty: no module file at all
        const char* reason;
    };
    // Another module under this one's name: a real shared object without this entry point.
    const char* other = std::string(in.module) == "vezozu-video.so" ? "vezozu-qtimage.so" : "vezozu-video.so";
    const Case cases[] = {
        {"missing", "", "no such file"},
        {"not a shared object", "not an ELF file at all\n", ""},
        {"wrong entry point", contents(std::filesystem::path(VZ_MODULE_BUILD_DIR) / other), "no entry point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case planted. Removing a file that is not there is no error, so
        // the first pass is fine too.
        std::filesystem::remove(file);
        if (!c.moduleBytes.empty()) write(file, c.moduleBytes);
        const CliRun r = runCli(modules.string(), convert(in, dir, "out.vqframe"));
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_NE(r.output.find(std::string("module ") + in.module), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(file), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << r.output;
        // All cases share this output name, so a file left by one case would make the later ones
        // fail as well.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.vqframe"));
    }
}

// The formats the core reads itself convert with no module to be found at all.
TEST(CliModules, JpegAndTrueColourBmpNeedNoModule) {
    TempFolder dir;
    // The folder exists but holds no modules, so a format that did ask for one would fail here
    // rather than find the built ones.
    const std::filesystem::path empty = dir / "no-modules";
    std::filesystem::create_directory(empty);
    const Picture picture = gradient(80, 60);
    const test::Bytes bmp24 = test::MakeBmp24(picture);
    // The 32-bit file stores the Colour value as it is, while the 24-bit one goes through its own
    // writer, so two pixel layouts are covered.
    test::BmpLayout plain32{.width = 80, .height = 60, .bitsPerPixel = 32,
                            .value = [&](int x, int y) { return std::uint32_t(picture.pixel(x, y)); }};
    const test::Bytes bmp32 = test::MakeBmp(plain32);
    // Called for each row to fill it with three bytes per pixel in the order red, green, blue; row
    // must have room for 240 bytes.
    const test::Bytes jpeg = test::CompressJpeg({.width = 80, .height = 60, .scanline = [&](int y, std::uint8_t* row) {
        for (int x = 0; x < 80; ++x) {
            const Colour c = picture.pixel(x, y);
            row[3 * x] = std::uint8_t(redOf(c));
            row[3 * x + 1] = std::uint8_t(greenOf(c));
            row[3 * x + 2] = std::uint8_t(blueOf(c));
        }
    }});
    // The pairs hold pointers to the byte arrays above, so the pictures are not copied and the
    // arrays must outlive the loop.
    for (const auto& [name, bytes] : {std::pair{"picture.bmp", &bmp24}, {"plain32.bmp", &bmp32}, {"picture.jpg", &jpeg}}) {
        SCOPED_TRACE(name);
        write(dir / name, std::string(bytes->begin(), bytes->end()));
        const CliRun r = runCli(empty.string(), {"--iterations", "1", "--process", "--vqframe",
                                                 (dir / "out.vqframe").string(), (dir / name).string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(contents(dir / "out.vqframe").size(), 1000u);
        // Removed so that the next format cannot pass on the screen file of the one before.
        std::filesystem::remove(dir / "out.vqframe");
    }
}

// The prefix makes this suite Inputs/CliModules, apart from the plain test above that uses the
// bare name CliModules.
INSTANTIATE_TEST_SUITE_P(Inputs, CliModules, ::testing::ValuesIn(kInputs),
                         [](const auto& info) { const std::string m = info.param.module;
                             // Drops the 7 characters of "vezozu-" and the 3 of ".so":
                             // "vezozu-video.so" has 15 characters, so 5 are kept, giving "video".
                             // The hyphen and the dot must go because test names do not allow
                             // them.
                             return m.substr(7, m.size() - 10); });

}  // namespace
}  // namespace vz
