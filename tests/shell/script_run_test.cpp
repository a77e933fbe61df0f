// A whole typical session driven through the window (dialogs answered with
// paths), replayed as plain application calls on a second Workspace: the files
// written and the final state must be the same byte for byte.
#include <gtest/gtest.h>


#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>

#include "app/commands/clear_codebook.h"
#include "app/commands/open_bitmap.h"
#include "app/commands/open_codebook.h"
#include "app/commands/process.h"
#include "app/commands/save_c64.h"
#include "app/commands/save_pictures.h"
#include "app/commands/save_prg.h"
#include "app/controls.h"
#include "file_bytes.h"
#include "shell/control_layout.h"
#include "temp_folder.h"
#include "window_fixture.h"
#include "workspace/bmp_file.h"
#include "c64_screen_parts.h"

namespace vz::shell::testing {
namespace {

namespace fs = std::filesystem;

// A 320x200 colour picture with smooth areas, edges and texture.
Picture MakeScene() {
    // Integer arithmetic without random parts, so each run trains on the same pixels.
    Picture p(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int dx = x - 200, dy = y - 80;
            // The ramps use the full range: red is 0 at x = 0 and 255 at x = 319. In the middle,
            // at (160, 100), red is 40800 / 319 = 127 and green 25500 / 199 = 128.
            int r = (x * 255) / 319, g = (y * 255) / 199, b = 128;
            // The centre is (200, 80) and the distance stays below 50, so the disc ends at y =
            // 129, above the floor that starts at y = 141.
            if (dx * dx + dy * dy < 50 * 50) r = g = b = 230;                // a bright disc
            // Squares of 10 pixels: at (0, 141) the sum is 0 + 14, even, giving 180; at (10, 141)
            // it is 1 + 14, odd, giving 40.
            if (y > 140) r = g = b = ((x / 10 + y / 10) % 2) ? 40 : 180;   // a checkerboard floor
            p.setPixel(x, y, rgbColour(r, g, b));
        }
    return p;
}

// The paths one session writes. Both sessions use the same set in different folders, so the tests
// can walk through the fields and compare file with file.
struct Files {
    fs::path frame, charset, codebook, program, bitmap;
};

// The values are matched to the fields by position, so this order must follow the declaration of
// Files.
Files FilesIn(const fs::path& dir) {
    return {dir / "screen.vqframe", dir / "charset.vqcodebook", dir / "codebook.bmp", dir / "viewer.prg",
            dir / "converted.bmp"};
}

// Each side gets the same seed; with different ones the trained codebooks, and so the files, could
// differ.
constexpr std::uint64_t kSeed = 12345;
constexpr int kIterations = 4;  // keeps the run short

// The session through the window: open, Process, dither settings, the saves,
// then the saved codebook picture cleared and loaded back.
std::unique_ptr<WindowUnderTest> RunWindowSession(const fs::path& picture, const Files& out) {
    // Handed back to the caller, so that the workspace can still be compared after the session has
    // ended.
    auto t = std::make_unique<WindowUnderTest>();
    // The seed and the iteration count must be in place before Process is clicked.
    t->app.randomSeed = kSeed;
    static_cast<QSpinBox*>(t->window.control(id::IterationLoop))->setValue(kIterations);

    t->choose(MenuItem::OpenBitmap, picture);
    static_cast<QPushButton*>(t->window.control(id::Process))->click();
    // One key step raises the default strength of 2 to 3, the value the other sessions set
    // outright.
    QTest::keyClick(t->window.control(id::DitherStrength), Qt::Key_Up);  // 3
    static_cast<QCheckBox*>(t->window.control(id::AdditiveDither))->click();
    t->choose(MenuItem::SaveC64VQFrame, out.frame);
    t->choose(MenuItem::SaveC64Codebook, out.charset);
    t->choose(MenuItem::SaveC64Program, out.program);
    t->choose(MenuItem::SaveConvertedBitmap, out.bitmap);
    t->choose(MenuItem::SaveCodebook8x8, out.codebook);
    // A copy of the trained codebook, needed to tell that clearing changes it and loading restores
    // it.
    const auto trained = t->ws.codebook(BlockKind::Char8x8);
    static_cast<QPushButton*>(t->window.control(id::ClearCodebook8x8))->click();
    // Without this check, a Clear that did nothing would let the comparison after loading pass.
    EXPECT_NE(t->ws.codebook(BlockKind::Char8x8), trained);
    t->choose(MenuItem::OpenCodebook8x8, out.codebook);
    // Reports each error the window showed with its file and reason; the failures are not fatal,
    // so the remaining checks still run.
    for (const auto& [file, reason] : t->prompts.errors)
        ADD_FAILURE() << file.toStdString() << ": " << reason.toStdString();
    EXPECT_EQ(t->ws.settings.SourceLoaded, 1);
    EXPECT_EQ(t->ws.settings.IterationCount, kIterations);
    EXPECT_EQ(t->ws.codebook(BlockKind::Char8x8), trained) << "the saved codebook did not load back";
    // A 320x200 picture has 40 * 25 = 1000 cells of 8x8 pixels, one byte for each. The character
    // set below has 256 characters of 8 bytes, 2048 in all.
    EXPECT_EQ(vz::test::ReadFileBytes(out.frame).size(), 1000u);
    EXPECT_EQ(vz::test::ReadFileBytes(out.charset).size(), 2048u);
    return t;
}

class ScriptedSession : public ::testing::Test {
protected:
    // Done here and not in a constructor because ASSERT_TRUE returns from the function, and a
    // fatal failure in SetUp keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(WriteBmp(MakeScene(), picture));
        fs::create_directories(root / "window");
        fs::create_directories(root / "other");
    }
    // Members are initialised in the order they are declared and each path below is built from an
    // earlier one, so tmp has to stay first. It is also destroyed last.
    const vz::test::TempFolder tmp;
    const fs::path root = tmp.path();
    const fs::path picture = root / "scene.bmp";
    const Files viaWindow = FilesIn(root / "window");
    const Files other = FilesIn(root / "other");
};

TEST_F(ScriptedSession, WindowWritesWhatTheApplicationCallsWrite) {
    const auto t = RunWindowSession(picture, viaWindow);
    const Files& direct = other;
    // Only its application and workspace are used; the window's controls are not touched.
    auto d = std::make_unique<WindowUnderTest>();  // a second Workspace, driven by calls only
    Application& app = d->app;
    app.randomSeed = kSeed;
    // From here the calls follow the order of RunWindowSession. Dither changes after Process and
    // the codebook is saved before it is cleared; a step added to one side must be added to the
    // other.
    SetIterationLoop(app, kIterations);
    ASSERT_TRUE(OpenBitmap(app, picture));
    ASSERT_TRUE(Process(app));
    SetDitherStrength(app, 3);
    SetAdditiveDither(app, true);
    ASSERT_TRUE(SaveC64VQFrame(app, direct.frame));
    ASSERT_TRUE(SaveC64Codebook(app, direct.charset));
    ASSERT_TRUE(SaveC64Program(app, direct.program));
    ASSERT_TRUE(SaveConvertedBitmap(app, direct.bitmap));
    ASSERT_TRUE(SaveCodebook8x8(app, direct.codebook));
    ClearCodebookCommand(app, BlockKind::Char8x8);
    ASSERT_TRUE(OpenCodebook8x8(app, direct.codebook));

    // Pointers to members pick the same file from both sets, and the trace names it when a
    // comparison fails.
    for (auto member : {&Files::frame, &Files::charset, &Files::program, &Files::bitmap, &Files::codebook}) {
        SCOPED_TRACE((direct.*member).filename().string());
        // Two empty files would also be equal, so the content is checked first.
        EXPECT_FALSE(vz::test::ReadFileBytes(viaWindow.*member).empty());
        EXPECT_EQ(vz::test::ReadFileBytes(viaWindow.*member), vz::test::ReadFileBytes(direct.*member));
    }
    // Compared inside EXPECT_TRUE, which keeps the large contents out of a failure message.
    EXPECT_TRUE(t->ws.Codebook == d->ws.Codebook);
    EXPECT_TRUE(t->ws.DestImage == d->ws.DestImage);
    EXPECT_TRUE(C64ViewOf(t->ws) == C64ViewOf(d->ws));
    EXPECT_TRUE(t->ws.pictures == d->ws.pictures);
}

#ifdef VZ_CLI_PATH
// The command-line tool, given the same steps as options, writes the same files.
TEST_F(ScriptedSession, WindowWritesWhatTheCommandLineToolWrites) {
    const auto t = RunWindowSession(picture, viaWindow);
    QProcess cli;
    // The dither options stand before --process here, while the window changes dither after it;
    // the files must agree all the same. The window's clearing and reloading has no counterpart,
    // as it comes after the last save.
    const QStringList args{"--seed", QString::number(kSeed), "--iterations", QString::number(kIterations),
                           "--dither-strength", "3", "--additive-dither", "--process",
                           "--vqframe", QString::fromStdString(other.frame.string()),
                           "--vqcodebook", QString::fromStdString(other.charset.string()),
                           "--prg", QString::fromStdString(other.program.string()),
                           "--dest-bmp", QString::fromStdString(other.bitmap.string()),
                           "--codebook8x8-bmp", QString::fromStdString(other.codebook.string()),
                           QString::fromStdString(picture.string())};
    cli.start(QStringLiteral(VZ_CLI_PATH), args);
    // Up to two minutes, in milliseconds; Qt's own default of 30 seconds is shorter.
    ASSERT_TRUE(cli.waitForFinished(120000));
    // Checked before the exit code, which means something only after a normal exit.
    ASSERT_EQ(cli.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    for (auto member : {&Files::frame, &Files::charset, &Files::program, &Files::bitmap, &Files::codebook}) {
        SCOPED_TRACE((other.*member).filename().string());
        EXPECT_FALSE(vz::test::ReadFileBytes(viaWindow.*member).empty());
        EXPECT_EQ(vz::test::ReadFileBytes(viaWindow.*member), vz::test::ReadFileBytes(other.*member));
    }
}
#endif

}  // namespace
}  // namespace vz::shell::testing
