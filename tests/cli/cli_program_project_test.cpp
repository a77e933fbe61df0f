// The programs' settings in a project written by --save-project: a run from
// it builds the same programs, and an option given over it changes only its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/commands/export_again.h"
#include "app/project/open_project.h"
#include "file_bytes.h"
#include "psid_bytes.h"
#include "run_cli.h"
#include "session.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(CliProgramProject, KeepsTheProgramsSettingsAndTheTune) {
    vz::test::TempFolder dir;
    const auto at = [&](const char* name) { return (dir.path() / name).string(); };
    ASSERT_EQ(vz::test::runCli({"--write-demo-picture", at("demo.bmp")}).exitCode, 0);
    vz::test::WriteFileBytes(dir.path() / "tune.sid", vz::test::MakePsid({.page = 0x50, .songs = 2}));
    const std::vector<std::string> settings{"--playback", "once", "--video-standard", "pal", "--vic-bank", "1",
                                            "--sid", at("tune.sid"), "--sid-song", "2"};
    const auto run = [](std::vector<std::string> args, const std::vector<std::string>& more) {
        args.insert(args.end(), more.begin(), more.end());
        const vz::test::CliRun r = vz::test::runCli(args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
    };
    run(settings, {at("demo.bmp"), "--prg", at("made.prg"), "--save-project", at("work.vezozu")});
    run({"--project", at("work.vezozu")}, {"--prg", at("from-project.prg")});
    const auto made = vz::test::ReadFileBytes(at("made.prg"));
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(vz::test::ReadFileBytes(at("from-project.prg")), made);

    // Over the project only the option given changes: the tune stays.
    run({"--project", at("work.vezozu")}, {"--vic-bank", "0", "--prg", at("bank0.prg")});
    std::vector<std::string> bank0 = settings;
    bank0[5] = "0";
    run(bank0, {at("demo.bmp"), "--prg", at("direct-bank0.prg")});
    EXPECT_EQ(vz::test::ReadFileBytes(at("bank0.prg")), vz::test::ReadFileBytes(at("direct-bank0.prg")));
    EXPECT_NE(vz::test::ReadFileBytes(at("bank0.prg")), made);
}

// A cartridge written by the command line is the project's last export:
// Export Again from the project writes the same image to the same file.
TEST(CliProgramProject, RemembersTheCartridgeAsItsLastExport) {
    vz::test::TempFolder dir;
    const auto at = [&](const char* name) { return (dir.path() / name).string(); };
    ASSERT_EQ(vz::test::runCli({"--write-demo-picture", at("demo.bmp")}).exitCode, 0);
    const vz::test::CliRun r =
        vz::test::runCli({at("demo.bmp"), "--crt", at("clip.crt"), "--save-project", at("work.vezozu")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto written = vz::test::ReadFileBytes(at("clip.crt"));
    ASSERT_FALSE(written.empty());
    fs::remove(at("clip.crt"));

    vz::test::Session<> s;
    ASSERT_TRUE(vz::OpenProject(s.app, at("work.vezozu")));
    ASSERT_TRUE(s.app.exports.newest.has_value());
    EXPECT_EQ(*s.app.exports.newest, vz::ExportKind::C64Cartridge);
    ASSERT_TRUE(vz::ExportAgain(s.app));
    EXPECT_EQ(vz::test::ReadFileBytes(at("clip.crt")), written);
}

}  // namespace
