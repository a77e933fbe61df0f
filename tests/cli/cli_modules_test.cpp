// The modules vezozu-cli opens on first use: a video or a PNG read through
// them gives the same screen whichever way the module is found, and a
// missing or broken module is one line naming it and its file, exit 1. A
// module that may be foreign or of another build is refused before any of
// its code runs.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "file_bytes.h"
#include "picture_writers.h"
#include "temp_folder.h"
#include "test_user.h"
#include "video_fixture.h"

namespace vz {
namespace {

using test::TempFolder;

using hardening::CliRun;

// `moduleDir` empty: the program's own way of finding its modules.
CliRun runCli(const std::string& moduleDir, const std::vector<std::string>& args) {
    // The variable is changed in the test process itself, around the run. It is unset even when no
    // folder is wanted, because a value inherited from the caller's shell would otherwise decide
    // where the modules are looked for.
    if (moduleDir.empty()) ::unsetenv("VZ_MODULE_DIR");
    else ::setenv("VZ_MODULE_DIR", moduleDir.c_str(), 1);
    // The namespace must be spelled out: inside this function the plain name finds this
    // two-argument version, not the one that starts the program. The result is kept in a variable
    // so that VZ_MODULE_DIR can be cleared before returning and does not reach the next run.
    CliRun r = hardening::runCli(args);
    ::unsetenv("VZ_MODULE_DIR");
    return r;
}

// Replaces the file if it exists. The stream is a temporary that is closed at the end of the
// statement, so the bytes are in the file before the caller starts the program. Binary mode writes
// them unchanged, which PNG, BMP and module bytes need.
void write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A test picture worked out from the pixel position alone, so two calls with one size give equal
// pictures. The masks keep the channels in 0..255: at x = 95 red is 285 & 255 = 29, so the ramp
// starts again instead of overflowing.
Picture gradient(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.setPixel(x, y, rgbColour((x * 3) & 255, (y * 5) & 255, (x ^ y) & 255));
    return p;
}

// One kind of input for the parameterised tests. Both functions are handed the same path: make
// creates the file there and args names it on the command line. They are plain function pointers,
// so the lambdas in the table cannot capture anything.
struct Input {
    const char* name;
    const char* module;  // the module the input needs
    // Gives the arguments that make the program read the file: an option with its value for the
    // video, the bare path for the picture.
    std::vector<std::string> (*args)(const std::filesystem::path& file);
    void (*make)(const std::filesystem::path& file);
};

// The video entry must stay first: PlantedModule takes kInputs[0] and plants its module under the
// name vezozu-video.so.
const Input kInputs[] = {
    {"video.avi", "vezozu-video.so",
     [](const std::filesystem::path& f) { return std::vector<std::string>{"--video", f.string()}; },
     [](const std::filesystem::path& f) {
         // Two equal frames, drawn in the size the fixture declares; change the two sizes
         // together.
         test::WriteVideo(f, test::VideoFixture{.width = 96, .height = 64},
                          std::vector<Picture>{gradient(96, 64), gradient(96, 64)});
     }},
    {"picture.png", "vezozu-qtimage.so",
     [](const std::filesystem::path& f) { return std::vector<std::string>{f.string()}; },
     [](const std::filesystem::path& f) {
         // MakePng returns a byte container while write() takes a string, hence the copy.
         const test::Bytes png = test::MakePng(gradient(80, 60));
         write(f, std::string(png.begin(), png.end()));
     }},
};

// Carries no state of its own. Each TEST_P below runs once per entry of kInputs and makes its own
// temporary folder, so the runs share no files.
class CliModules : public ::testing::TestWithParam<Input> {};

// Builds the command line for one conversion: a single training iteration, with the result saved
// as `screen` in dir. The input's own arguments come last. The caller must have run in.make on dir
// / in.name first, since that is the file named here.
std::vector<std::string> convert(const Input& in, const TempFolder& dir, const std::string& screen) {
    std::vector<std::string> args{"--iterations", "1", "--process", "--vqframe", (dir / screen).string()};
    for (const std::string& a : in.args(dir / in.name)) args.push_back(a);
    return args;
}

// Converts one input twice, first with VZ_MODULE_DIR unset and then with it naming the build
// folder of the modules, and compares the saved screens byte for byte.
TEST_P(CliModules, FoundBesideTheProgramOrNamedByTheEnvironmentGiveTheSameScreen) {
    const Input& in = GetParam();
    TempFolder dir;
    in.make(dir / in.name);
    // The two runs save under different names, so the second cannot overwrite the first before
    // they are compared.
    const CliRun own = runCli("", convert(in, dir, "own.vqframe"));
    ASSERT_EQ(own.exitCode, 0) << own.output;
    const CliRun named = runCli(VZ_MODULE_BUILD_DIR, convert(in, dir, "named.vqframe"));
    ASSERT_EQ(named.exitCode, 0) << named.output;
    // The size is checked first because two empty results would also be equal in the comparison
    // that follows.
    EXPECT_EQ(test::ReadFileText(dir / "own.vqframe").size(), 1000u);
    EXPECT_EQ(test::ReadFileText(dir / "own.vqframe"), test::ReadFileText(dir / "named.vqframe"));
}

// Points the program at a folder of the test's own and puts a different wrong thing there in each
// case. The run must fail with one line that gives the module's name, its full path and the
// reason, and must leave no output file.
TEST_P(CliModules, MissingOrBrokenModuleIsOneLineNamingItExitOne) {
    const Input& in = GetParam();
    TempFolder dir;
    in.make(dir / in.name);
    const std::filesystem::path modules = dir / "modules";
    std::filesystem::create_directory(modules);
    // PlantedModule's cases show that a folder writable by its group or by others is refused. With
    // a umask of 0002 the new folder would be 0775, and the run would fail for that reason instead
    // of the one under test.
    std::filesystem::permissions(modules, std::filesystem::perms(0755));  // whatever the umask
    const std::string file = (modules / in.module).string();
    struct Case {
        // Shown by SCOPED_TRACE when a check fails, to tell which case it was.
        const char* what;
        std::string moduleBytes;  // empty: no module file at all
        // Text that must occur somewhere in the output; the path and the module name are checked
        // separately.
        const char* reason;
    };
    // Another module under this one's name: a real shared object without this entry point.
    const char* other = std::string(in.module) == "vezozu-video.so" ? "vezozu-qtimage.so" : "vezozu-video.so";
    // The last case reads a real module from the build folder, so the modules must be built before
    // this test runs.
    const Case cases[] = {
        {"missing", "", "no such file"},
        {"not a shared object", "not an ELF file at all\n", ""},
        {"wrong entry point", test::ReadFileText(std::filesystem::path(VZ_MODULE_BUILD_DIR) / other), "no entry point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left. On the first pass there is nothing to remove, and
        // remove() then returns false instead of throwing.
        std::filesystem::remove(file);
        if (!c.moduleBytes.empty()) {
            write(file, c.moduleBytes);
            // Takes group and other write permission away whatever the umask, so that the contents
            // are what is wrong with the file, not its mode.
            std::filesystem::permissions(file, std::filesystem::perms(0644));
        }
        const CliRun r = runCli(modules.string(), convert(in, dir, "out.vqframe"));
        EXPECT_EQ(r.exitCode, 1) << r.output;
        // Counting newlines checks two things at once: the message ends its line, and nothing else
        // is printed around it.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_NE(r.output.find(std::string("module ") + in.module), std::string::npos) << r.output;
        // The full path shows that the program looked in the folder VZ_MODULE_DIR names and not
        // beside itself.
        EXPECT_NE(r.output.find(file), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << r.output;
        // All cases save to this one name, so a file left by one of them would fail the later ones
        // too.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.vqframe"));
    }
}

// The formats the core reads itself convert with no module to be found at all.
TEST(CliModules, JpegAndTrueColourBmpNeedNoModule) {
    TempFolder dir;
    // An existing folder with nothing in it: a format that did ask for a module could not find one
    // here, and its run would fail.
    const std::filesystem::path empty = dir / "no-modules";
    std::filesystem::create_directory(empty);
    const Picture picture = gradient(80, 60);
    const test::Bytes bmp24 = test::MakeBmp24(picture);
    // The lambda hands over each pixel's colour value unchanged as the 32-bit BMP value. It holds
    // picture by reference, so picture must outlive the MakeBmp call.
    test::BmpLayout plain32{.width = 80, .height = 60, .bitsPerPixel = 32,
                            .value = [&](int x, int y) { return std::uint32_t(picture.pixel(x, y)); }};
    const test::Bytes bmp32 = test::MakeBmp(plain32);
    const test::Bytes jpeg = test::CompressJpeg({.width = 80, .height = 60, .scanline = [&](int y, std::uint8_t* row) {
        // Fills one row with three bytes per pixel in the order red, green, blue: pixel 2 takes
        // bytes 6 to 8, and the 80 pixels take 240 bytes.
        for (int x = 0; x < 80; ++x) {
            const Colour c = picture.pixel(x, y);
            row[3 * x] = std::uint8_t(redOf(c));
            row[3 * x + 1] = std::uint8_t(greenOf(c));
            row[3 * x + 2] = std::uint8_t(blueOf(c));
        }
    }});
    // The first entry spells out std::pair because the list's element type is deduced from it; the
    // bare braces after it could not supply one. The pairs hold pointers, so the byte containers
    // are not copied.
    for (const auto& [name, bytes] : {std::pair{"picture.bmp", &bmp24}, {"plain32.bmp", &bmp32}, {"picture.jpg", &jpeg}}) {
        SCOPED_TRACE(name);
        write(dir / name, std::string(bytes->begin(), bytes->end()));
        const CliRun r = runCli(empty.string(), {"--iterations", "1", "--process", "--vqframe",
                                                 (dir / "out.vqframe").string(), (dir / name).string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(test::ReadFileText(dir / "out.vqframe").size(), 1000u);
        // The formats share one output name. Without this a later run that wrote nothing could
        // pass the size check with the file of the run before.
        std::filesystem::remove(dir / "out.vqframe");
    }
}

// A module that may not be trusted, planted where the program looks: the
// planted code notes in a file when it runs, which it must never do.
namespace fs = std::filesystem;

// Sets up a valid video and a module folder that passes the checks; a test then plants a module,
// spoils one thing and runs convert(). Whether the module's code ran is read from the file `ran`,
// not from the messages. The members are public because the case tables' lambdas reach them
// through a reference to this class.
class PlantedModule : public ::testing::Test {
public:
    // The members declared at the end of the class are already initialised when this body runs, so
    // the paths can be used here.
    PlantedModule() {
        write(video, "");
        in.make(video);
        fs::create_directory(modules);
        // The starting mode the refusal cases depart from, set explicitly so that the umask cannot
        // spoil it.
        fs::permissions(modules, fs::perms(0755));
    }
    // Puts a planted module (this build's mark unless told) under the video module's name.
    void plant(const char* built = VZ_PLANTED_CURRENT) const {
        // Overwriting lets a test plant again over an earlier module; without the option copy_file
        // fails when the target exists.
        fs::copy_file(built, module, fs::copy_options::overwrite_existing);
        // copy_file also copies the mode of the built file, which depends on the umask of the
        // build. A 0775 module would be refused as writable by its group.
        fs::permissions(module, fs::perms(0755));
    }
    // Runs the video conversion with the given VZ_MODULE_DIR. VZ_TEST_MODULE_RAN tells the planted
    // code where to leave its note and is set just for this run.
    CliRun convert(const std::string& moduleDir) const {
        ::setenv("VZ_TEST_MODULE_RAN", ran.c_str(), 1);
        const CliRun r = runCli(moduleDir, {"--iterations", "1", "--process", "--vqframe", (dir / "out.vqframe").string(),
                                            "--video", video.string()});
        ::unsetenv("VZ_TEST_MODULE_RAN");
        return r;
    }
    // Checks a refusal from all sides: exit code, a single line, the module's name, the reason, no
    // output file and no note from the planted code. A note left by an earlier run would count
    // against this one, so the caller must remove `ran` before converting.
    void expectRefused(const CliRun& r, const std::string& reason) const {
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_NE(r.output.find("cannot load the module vezozu-video.so"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(reason), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(ran)) << "the planted module ran";
        EXPECT_FALSE(fs::exists(dir / "out.vqframe"));
    }

    // Members are initialised in the order they are declared. The paths below are built from `in`
    // and `dir`, so these two must stay above them.
    const Input& in = kInputs[0];
    TempFolder dir;
    const fs::path video = dir / in.name;
    const fs::path modules = dir / "modules";
    const fs::path module = modules / "vezozu-video.so";
    const fs::path ran = dir / "planted-module-ran";
};

TEST_F(PlantedModule, TheSameModuleInATrustedFolderRunsItsCode) {
    // The planted module does run when nothing is wrong (so that the cases
    // below show a refusal, not a module that never runs).
    plant();
    const CliRun r = convert(modules.string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("built for another version of this program"), std::string::npos) << r.output;
    // This run and the "another version" case below expect the same message. The note is what
    // tells a module whose code was run from one turned away beforehand.
    EXPECT_TRUE(fs::exists(ran));
}

// Spoils one thing per case and expects its own reason in the message. The cases share the
// fixture's folder, so the loop puts it back in order before each of them.
TEST_F(PlantedModule, UntrustedOrWrongModuleIsRefusedBeforeItRuns) {
    struct Case {
        const char* what;
        // Prepares the module path for the case. An ASSERT inside such a lambda ends the lambda
        // alone, not the test.
        void (*make)(const PlantedModule& t);
        const char* reason;
        bool relative = false;  // VZ_MODULE_DIR names the folder relative to the current one
    };
    // In the modes the 2 in a digit is the write bit: 0775 opens the folder to its group and 0757
    // the file to others. 0777 opens it to both, and the message expected then names the others.
    // The symbolic link points at a module carrying this build's mark, so it is the link that is
    // refused, not its target.
    const Case cases[] = {
        {"relative folder", [](const PlantedModule& t) { t.plant(); }, "VZ_MODULE_DIR must name an absolute folder", true},
        {"FIFO", [](const PlantedModule& t) { ASSERT_EQ(::mkfifo(t.module.c_str(), 0644), 0); },
         "it is a FIFO, not a regular file"},
        {"folder", [](const PlantedModule& t) { fs::create_directory(t.module); }, "it is a folder, not a regular file"},
        {"symbolic link",
         [](const PlantedModule& t) { fs::create_symlink(VZ_PLANTED_CURRENT, t.module); },
         "it is a symbolic link, not a regular file"},
        {"world-writable folder", [](const PlantedModule& t) { t.plant(); fs::permissions(t.modules, fs::perms(0777)); },
         "its folder is writable by others"},
        {"group-writable folder", [](const PlantedModule& t) { t.plant(); fs::permissions(t.modules, fs::perms(0775)); },
         "its folder is writable by its group"},
        {"world-writable file", [](const PlantedModule& t) { t.plant(); fs::permissions(t.module, fs::perms(0757)); },
         "the file is writable by others"},
        {"group-writable file", [](const PlantedModule& t) { t.plant(); fs::permissions(t.module, fs::perms(0775)); },
         "the file is writable by its group"},
        {"another version", [](const PlantedModule& t) { t.plant(VZ_PLANTED_OTHER); },
         "built for another version of this program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have left the folder at 0777 or 0775, which would be refused before
        // the present case's own fault is reached.
        fs::permissions(modules, fs::perms(0755));
        // The last case may have left a file, a FIFO, a folder or a link here. remove_all handles
        // all four and removes a link without touching the module it points at.
        fs::remove_all(module);
        fs::remove(ran);
        c.make(*this);
        // fs::relative names the same folder as seen from the current one, so just the form of the
        // path differs from the other cases.
        const CliRun r = convert(c.relative ? fs::relative(modules).string() : modules.string());
        expectRefused(r, c.reason);
        // The relative case is left out because VZ_MODULE_DIR itself is refused there, so the
        // message need not give the module's absolute path.
        if (!c.relative) {
            EXPECT_NE(r.output.find(module.string()), std::string::npos) << r.output;
        }
    }
}

// Root can hand the folder or the file to "nobody"; an ordinary user cannot
// give a file away.
TEST_F(PlantedModule, ModuleOrFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    // First the file belongs to nobody in root's folder, then root's file lies in a folder of
    // nobody. Either one alone must be enough for a refusal.
    for (const bool folderToo : {false, true}) {
        SCOPED_TRACE(folderToo ? "folder of nobody" : "file of nobody");
        fs::remove(ran);
        plant();
        // Both owners are set on each pass, as plant() writes into the existing file and leaves
        // its owner as it was. On the second pass the file must go back to root, or the folder
        // would not be the only thing wrong.
        ASSERT_EQ(::chown(module.c_str(), folderToo ? 0 : test::kNobodyUid, 0), 0);
        ASSERT_EQ(::chown(modules.c_str(), folderToo ? test::kNobodyUid : 0, 0), 0);
        expectRefused(convert(modules.string()),
                      "belongs to user 65534, neither root nor the user running the program (0)");
    }
}

// A setuid copy ignores VZ_MODULE_DIR: the folder it names is not looked at,
// and the copy looks beside itself as an installed program does.
TEST_F(PlantedModule, SetuidCopyIgnoresTheEnvironment) {
    if (::geteuid() != 0) GTEST_SKIP() << "a setuid run to another user needs root to set it up";
    // Under no_new_privs the kernel ignores the setuid bit on exec, so the copy would run as the
    // same user and the test would show nothing.
    if (::prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0) == 1) GTEST_SKIP() << "setuid has no effect here (no_new_privs)";
    const TempFolder copy{TempFolder::Access::EveryUser};
    // The word struct is needed: statvfs is also the name of the function called next, and the
    // plain name would mean that function.
    struct statvfs mount {};
    if (::statvfs(copy.path().c_str(), &mount) == 0 && (mount.f_flag & ST_NOSUID))
        GTEST_SKIP() << copy.path() << " is on a file system mounted nosuid";
    // Lays out an installed tree: the program goes into bin and the planted module into the top
    // folder, which is the one VZ_MODULE_DIR will name. No module is put in the install folder,
    // where the program is expected to look.
    fs::create_directories(copy / "bin");
    fs::create_directory(copy / "ran");
    fs::permissions(copy / "ran", fs::perms(0777));  // where the module, run as nobody, could note it ran
    const fs::path program = copy / "bin" / "vezozu-cli";
    fs::copy_file(VEZOZU_CLI, program);
    fs::copy_file(VZ_PLANTED_CURRENT, copy / "vezozu-video.so");
    fs::permissions(copy / "vezozu-video.so", fs::perms(0755));
    fs::copy_file(video, copy / in.name);
    // The program reads this file as nobody, so it must be readable by others.
    fs::permissions(copy / in.name, fs::perms(0644));
    // The owner has to be changed before the mode is set, because on Linux chown clears the setuid
    // bit of an executable.
    ASSERT_EQ(::chown(program.c_str(), test::kNobodyUid, test::kNobodyGid), 0);
    // The 4 in front is the setuid bit: root starts the program, but it runs with nobody as its
    // effective user.
    ASSERT_EQ(::chmod(program.c_str(), 04755), 0);
    const fs::path ranThere = copy / "ran" / "planted-module-ran";
    // The two assignments before the program's name hold for this command alone and leave the
    // test's own environment as it is. popen reads standard output, so 2>&1 is needed to catch the
    // error line as well.
    const std::string command = "VZ_MODULE_DIR=" + test::quoted(copy.path()) + " VZ_TEST_MODULE_RAN=" +
                                test::quoted(ranThere) + " " + test::quoted(program) + " --video " +
                                test::quoted(copy / in.name) + " 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // A line longer than 511 characters arrives in several pieces, which the loop joins again.
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) output += buf;
    // pclose returns a wait status, not an exit code, so WIFEXITED must hold before WEXITSTATUS
    // means anything.
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
    // The path in the message shows where the copy looked: in the install folder next to bin, not
    // in the folder from the environment, where a module does lie.
    EXPECT_NE(output.find("no such file (" + (copy / VZ_MODULE_INSTALL_SUBDIR / "vezozu-video.so").string() + ")"), std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists(ranThere)) << "the module named by VZ_MODULE_DIR ran";
}

INSTANTIATE_TEST_SUITE_P(Inputs, CliModules, ::testing::ValuesIn(kInputs),
                         [](const auto& info) { const std::string m = info.param.module;
                             // Cuts the 7 characters of "vezozu-" and the 3 of ".so" to name the
                             // test. "vezozu-video.so" has 15 characters, so substr(7, 5) gives
                             // "video". googletest needs these names to be unique and free of
                             // characters such as '-' and '.'.
                             return m.substr(7, m.size() - 10); });

}  // namespace
}  // namespace vz
