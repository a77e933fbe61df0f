// Files reach the window every way a desktop offers: dropped on it, named on
// the command line, picked from "Open Recent"; judged by content. Dialogs
// start in the folder used last for that kind of file and suggest a name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QSpinBox>
#include <QUrl>

#include "app/version.h"
#include "shell/control_layout.h"
#include "shell/preferences.h"

#include "file_bytes.h"
#include "picture_writers.h"
#include "shell/file_kinds.h"
#include "video_fixture.h"
#include "window_fixture.h"

namespace vz::shell::testing {
namespace {

namespace fs = std::filesystem;

// Gives 320x200 test pictures that differ by shift. The first two components move with shift and
// wrap at 256, while the third depends on the position alone: pixel (10, 5) with shift 20 gets 40,
// 25 and 15. Two shifts between 0 and 255 never give the same picture, so a test can tell from the
// samples which file or video frame was read.
Picture Scene(int shift) {
    Picture p(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) p.setPixel(x, y, rgbColour((x * 2 + shift) % 256, (y + shift) % 256, (x ^ y) % 256));
    return p;
}

// Each test gets a fresh window with its own folder. The window is built by the member's
// initializer, which runs before the constructor body, so the folder is there when the files are
// written.
class Files : public ::testing::Test {
protected:
    Files() {
        // Names that say nothing true about the content.
        vz::test::WriteFileBytes(t->folder / "picture.avi", vz::test::MakeBmp24(Scene(0)));
        vz::test::WriteVideo(t->folder / "video.bmp", {}, {Scene(10), Scene(20), Scene(30)});
        vz::test::WriteFileBytes(t->folder / "photo.bmp", vz::test::MakeBmp24(Scene(40)));
    }
    // Copies the 64000 samples of one frame, counted from 1. Because it is a copy, a result kept
    // by a test stays as it was when a later open overwrites that frame.
    std::vector<Sample> frame(int f) const { return {t->ws.frame(f), t->ws.frame(f) + 320 * 200}; }
    QString path(const char* name) const { return QString::fromStdString((t->folder / name).string()); }

    // A drop as the platform delivers it: enter, then drop.
    bool drop(const QList<QUrl>& urls) {
        // The events hold only a pointer to this data. sendEvent delivers at once and returns when
        // the event has been handled, so a local object lives long enough.
        QMimeData data;
        data.setUrls(urls);
        const QPoint at(300, 300);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&t->window, &enter);
        // A refused enter ends the drag, and no drop follows. A true result therefore says only
        // that the drop was delivered; whether the file opened must be read from the errors or the
        // Workspace.
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&t->window, &dropped);
        return true;
    }

    std::unique_ptr<WindowUnderTest> t = std::make_unique<WindowUnderTest>();
};

TEST_F(Files, ContentDecidesPictureOrVideo) {
    EXPECT_EQ(ClassifyByContent(t->folder / "picture.avi"), OpenedAs::Picture);
    EXPECT_EQ(ClassifyByContent(t->folder / "video.bmp"), OpenedAs::Video);
    EXPECT_EQ(ClassifyByContent(t->folder / "missing"), OpenedAs::Picture);  // "Open Bitmap" says why
}

TEST_F(Files, ADroppedPictureOpensAsOpenBitmapWould) {
    // The yardstick is a second window that opens the same file through the menu. Its Workspace is
    // separate, so equal samples and pictures mean that both ways of opening lead to the same
    // result.
    auto direct = std::make_unique<WindowUnderTest>();
    direct->choose(MenuItem::OpenBitmap, t->folder / "picture.avi");

    ASSERT_TRUE(drop({QUrl::fromLocalFile(path("picture.avi"))}));
    EXPECT_EQ(t->ws.settings.SourceLoaded, 1);
    EXPECT_EQ(frame(1), std::vector<Sample>(direct->ws.frame(1), direct->ws.frame(1) + 320 * 200));
    EXPECT_TRUE(t->ws.pictures == direct->ws.pictures);
    // A drop already names its file, so no file dialog may appear on the way.
    EXPECT_TRUE(t->prompts.dialogs.empty());
    EXPECT_TRUE(t->window.statusText().contains("picture.avi")) << t->window.statusText().toStdString();
}

TEST_F(Files, ADroppedVideoOpensAsOpenAviWould) {
    // The field starts at 1. It is raised before the drop so that all three frames of the video
    // are read.
    static_cast<QSpinBox*>(t->window.control(18))->setValue(3);  // "Amount of Frames"
    ASSERT_TRUE(drop({QUrl::fromLocalFile(path("video.bmp"))}));
    EXPECT_EQ(t->ws.settings.SourceLoaded, 1);
    EXPECT_TRUE(t->prompts.errors.empty());
    // Three different frames went in; the first is the one shown.
    EXPECT_NE(frame(1), frame(2));
    EXPECT_NE(frame(2), frame(3));
    EXPECT_TRUE(t->ws.picture(PictureId::Source).pixels().size() == 320u * 200u);
}

TEST_F(Files, DropsOfNonFilesAreRefusedAndBadFilesGiveTheUsualError) {
    EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.org/a.bmp"))}));
    // A local file is accepted at the enter whatever it holds. These five bytes fail only on
    // opening, so drop() still returns true and the refusal shows up as one error that names the
    // file.
    vz::test::WriteFileBytes(t->folder / "junk", {1, 2, 3, 4, 5});
    ASSERT_TRUE(drop({QUrl::fromLocalFile(path("junk"))}));
    ASSERT_EQ(t->prompts.errors.size(), 1u);
    EXPECT_EQ(t->prompts.errors[0].first, path("junk"));
    // A failed open must leave no trace: no source counts as loaded and the history sees no
    // change.
    EXPECT_EQ(t->ws.settings.SourceLoaded, 0);
    EXPECT_FALSE(t->app.history.modified());
}

TEST_F(Files, SeveralFilesGoIntoConsecutiveFramesAndStopAtTheFirstFailure) {
    // As the command-line tool puts its pictures: from the "Source Image
    // frame" on, a video taking as many frames as it read.
    const auto opened = [this](const char* name, int frames) {
        // A fresh window for each file, so that the file starts at frame 1 and out[0] is its first
        // frame. The amount is set before the open, as a video reads that many frames.
        auto direct = std::make_unique<WindowUnderTest>();
        static_cast<QSpinBox*>(direct->window.control(id::AmountOfFrames))->setValue(frames);
        // The menu item follows the same judgement by content as openFiles, since the names
        // mislead: "video.bmp" has to go through "Open AVI".
        direct->choose(ClassifyByContent(t->folder / name) == OpenedAs::Picture ? MenuItem::OpenBitmap : MenuItem::OpenAvi,
                       t->folder / name);
        std::vector<std::vector<Sample>> out;
        for (int f = 1; f <= frames; ++f) out.emplace_back(direct->ws.frame(f), direct->ws.frame(f) + 320 * 200);
        return out;
    };
    const auto photo = opened("photo.bmp", 1), video = opened("video.bmp", 3), picture = opened("picture.avi", 1);
    static_cast<QSpinBox*>(t->window.control(id::AmountOfFrames))->setValue(3);
    static_cast<QSpinBox*>(t->window.control(id::SourceImageFrame))->setValue(2);

    // Starting at frame 2, the photo takes frame 2, the video its three frames 3, 4 and 5, and the
    // picture frame 6. Placing each file one frame after the last, without counting what the video
    // read, would put the picture into frame 4.
    t->window.openFiles({path("photo.bmp"), path("video.bmp"), path("picture.avi")});
    EXPECT_TRUE(t->prompts.errors.empty());
    EXPECT_EQ(frame(2), photo[0]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(frame(3 + k), video[std::size_t(k)]) << k;
    EXPECT_EQ(frame(6), picture[0]);
    // The first of them is shown again, as the field still says.
    EXPECT_EQ(t->ws.settings.SourceFrame, 2);
    EXPECT_EQ(static_cast<QSpinBox*>(t->window.control(id::SourceImageFrame))->value(), 2);
    EXPECT_TRUE(t->window.statusText().startsWith("Opened 3 files into frames 2 to 6")) << t->window.statusText().toStdString();

    // Stopped at a file that cannot be read; the one before it went in.
    const std::vector<Sample> before = frame(3);
    t->window.openFiles({path("picture.avi"), path("missing.bmp"), path("photo.bmp")});
    ASSERT_EQ(t->prompts.errors.size(), 1u);
    EXPECT_EQ(t->prompts.errors[0].first, path("missing.bmp"));
    EXPECT_EQ(frame(2), picture[0]);
    EXPECT_EQ(frame(3), before);
    EXPECT_EQ(t->ws.settings.SourceFrame, 2);

    // No frame past the last: what fits goes in, the rest is refused by name.
    static_cast<QSpinBox*>(t->window.control(id::SourceImageFrame))->setValue(254);
    // The photo goes into frame 254 and the picture into 255; the third file would need frame 256.
    // The errors were not cleared since the missing file, so this refusal is the second entry, and
    // the view returns to 254, where the series began.
    t->window.openFiles({path("photo.bmp"), path("picture.avi"), path("photo.bmp")});
    ASSERT_EQ(t->prompts.errors.size(), 2u);
    EXPECT_TRUE(t->prompts.errors[1].second.contains("frames 1 to 255")) << t->prompts.errors[1].second.toStdString();
    EXPECT_EQ(frame(254), photo[0]);
    EXPECT_EQ(frame(255), picture[0]);
    EXPECT_EQ(t->ws.settings.SourceFrame, 254);
}

TEST_F(Files, AFifoIsNeverOpenedToJudgeIt) {
    const fs::path fifo = t->folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Should the window open or read it, the pipe would hold it for ever: a
    // writer feeds it every long while, so that the test fails instead.
    std::mutex m;
    // The writer thread sleeps on this condition and touches the pipe only when 20 seconds pass
    // without finished being set. A run that goes as it should ends long before that, and fed
    // stays false.
    std::condition_variable done;
    bool finished = false, fed = false;
    std::thread writer([&] {
        std::unique_lock lock(m);
        // Returns true as soon as finished is set, even if that happened before the wait began,
        // and false after each 20 seconds without it. The loop repeats because judging and
        // dropping could each block on the pipe once.
        while (!done.wait_for(lock, std::chrono::seconds(20), [&] { return finished; })) {
            fed = true;
            const int fd = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);  // never waits for a reader
            if (fd < 0) continue;
            // A reader stuck in open or read wakes up with these bytes, and the close then gives
            // it an end of file, so the window gets free and the test can reach its expectations.
            const std::vector<char> bytes(64, 'x');
            (void)::write(fd, bytes.data(), bytes.size());
            ::close(fd);
        }
    });
    const OpenedAs judged = ClassifyByContent(fifo);
    ASSERT_TRUE(drop({QUrl::fromLocalFile(path("fifo"))}));
    {
        const std::lock_guard lock(m);
        // Set under the mutex, so that the change cannot fall between the writer's check of the
        // predicate and its going to sleep, where the notification would be lost.
        finished = true;
    }
    done.notify_one();
    // The thread has ended before fed is read below, so the plain bool needs no lock there.
    writer.join();
    EXPECT_FALSE(fed) << "the FIFO was opened and read";
    EXPECT_EQ(judged, OpenedAs::Picture);  // "Open Bitmap" says why it cannot be read
    ASSERT_EQ(t->prompts.errors.size(), 1u);
    EXPECT_TRUE(t->prompts.errors[0].second.contains("not a regular file")) << t->prompts.errors[0].second.toStdString();
}

TEST_F(Files, AFailedOpenLeavesTheFoldersAndDropsAMissingFileFromOpenRecent) {
    const fs::path pictures = t->folder / "pictures", elsewhere = t->folder / "elsewhere";
    fs::create_directories(pictures);
    fs::create_directories(elsewhere);
    vz::test::WriteFileBytes(pictures / "a.bmp", vz::test::MakeBmp24(Scene(3)));
    vz::test::WriteFileBytes(pictures / "b.bmp", vz::test::MakeBmp24(Scene(5)));
    vz::test::WriteFileBytes(elsewhere / "junk.bin", {1, 2, 3, 4, 5});
    // Opened in this order so that "a.bmp" is the newer entry. Both opens also make this folder
    // the last one used for pictures, which the failures below must not change.
    t->choose(MenuItem::OpenBitmap, pictures / "b.bmp");
    t->choose(MenuItem::OpenBitmap, pictures / "a.bmp");
    const auto recent = [this] {
        // The menu is never popped up here, so the signal it sends before showing is emitted by
        // hand. Actions without data carry no path and are passed over, and only the file name is
        // kept for comparing.
        emit t->window.recentMenu()->aboutToShow();
        QStringList listed;
        for (QAction* a : t->window.recentMenu()->actions())
            if (a->data().isValid()) listed << QFileInfo(a->data().toString()).fileName();
        return listed;
    };
    ASSERT_EQ(recent(), (QStringList{"a.bmp", "b.bmp"}));

    // Neither a device, nor a file that is no picture or video, nor a missing
    // one moves the folders the dialogs start in.
    for (const fs::path& bad : {fs::path("/dev/zero"), elsewhere / "junk.bin", elsewhere / "missing.bmp"}) {
        SCOPED_TRACE(bad.string());
        // Cleared on every turn, so that exactly one error has to come from this one bad path.
        t->prompts.errors.clear();
        t->window.openFiles({QString::fromStdString(bad.string())});
        EXPECT_EQ(t->prompts.errors.size(), 1u);
        t->prompts.dialogs.clear();
        // Both open dialogs are asked for without naming a file, since only the folder they start
        // in matters. The picture dialog must still start in the folder of "a.bmp"; the one for
        // videos has no folder yet, and a failed file must not give it one.
        t->choose(MenuItem::OpenBitmap);
        t->choose(MenuItem::OpenAvi);
        ASSERT_EQ(t->prompts.dialogs.size(), 2u);
        EXPECT_EQ(t->prompts.dialogs[0].directory, QString::fromStdString(pictures.string()));
        EXPECT_TRUE(t->prompts.dialogs[1].directory.isEmpty());
    }

    // A listed file that has gone fails once and leaves the list; the others stay.
    fs::remove(pictures / "a.bmp");
    // The entries are taken after the file is gone but without emitting aboutToShow again, as when
    // a file vanishes while the menu is open. The click itself then has to find out that the file
    // is missing.
    const QList<QAction*> entries = t->window.recentMenu()->actions();
    const auto a = std::find_if(entries.begin(), entries.end(),
                                [](QAction* e) { return e->data().toString().endsWith("a.bmp"); });
    ASSERT_NE(a, entries.end());
    t->prompts.errors.clear();
    (*a)->trigger();
    EXPECT_EQ(t->prompts.errors.size(), 1u);
    EXPECT_EQ(recent(), (QStringList{"b.bmp"}));
    // One that cannot be decoded is still there and stays listed.
    vz::test::WriteFileBytes(pictures / "b.bmp", {1, 2, 3});
    // The file now exists but holds only three bytes, so opening it fails for another reason than
    // a missing file does. Only a missing one may cost an entry its place.
    t->window.openFiles({QString::fromStdString((pictures / "b.bmp").string())});
    EXPECT_EQ(recent(), (QStringList{"b.bmp"}));
}

TEST_F(Files, OpenRecentListsTheLastTenOpenedNewestFirstAndReopensThem) {
    for (int i = 0; i < 12; ++i) {
        std::string name = std::to_string(i);
        name.insert(name.begin(), 'p');
        const fs::path f = t->folder / (name + ".bmp");
        // The shifts run from 0 to 220, so none wraps round to an earlier one and all twelve
        // pictures differ. That lets the last check tell "p9.bmp" from the others by its samples.
        vz::test::WriteFileBytes(f, vz::test::MakeBmp24(Scene(i * 20)));
        t->choose(MenuItem::OpenBitmap, f);
    }
    t->choose(MenuItem::OpenBitmap, t->folder / "p5.bmp");  // again: moves to the top
    emit t->window.recentMenu()->aboutToShow();
    QStringList listed;
    for (QAction* a : t->window.recentMenu()->actions())
        if (a->data().isValid()) listed << QFileInfo(a->data().toString()).fileName();
    // After twelve opens the list holds p11 down to p2, with p0 and p1 pushed out. Opening p5
    // again moves its entry to the top instead of adding a second one, so the length stays ten and
    // p2 keeps its place at the end.
    EXPECT_EQ(listed, (QStringList{"p5.bmp", "p11.bmp", "p10.bmp", "p9.bmp", "p8.bmp", "p7.bmp", "p6.bmp", "p4.bmp",
                                   "p3.bmp", "p2.bmp"}));

    // Kept in the settings file.
    QSettings same(t->settings.fileName(), QSettings::IniFormat);
    // A separate Preferences over the same settings file has to find the ten paths, so a list kept
    // only in the window's memory would not pass.
    Preferences prefs(&same);
    EXPECT_EQ(prefs.recentFiles().size(), 10);

    // Choosing one opens it.
    const QList<QAction*> entries = t->window.recentMenu()->actions();
    const auto p9 = std::find_if(entries.begin(), entries.end(),
                                 [](QAction* a) { return a->data().toString().endsWith("p9.bmp"); });
    ASSERT_NE(p9, entries.end());
    (*p9)->trigger();
    // Frame 1 held p5 until the entry was triggered. Comparing it with p9 opened through the menu
    // of another window shows that the file was really read again.
    auto direct = std::make_unique<WindowUnderTest>();
    direct->choose(MenuItem::OpenBitmap, t->folder / "p9.bmp");
    EXPECT_EQ(frame(1), std::vector<Sample>(direct->ws.frame(1), direct->ws.frame(1) + 320 * 200));
}

TEST_F(Files, SaveDialogsSuggestANameFromTheOpenedPicture) {
    // Each name is built from the stem of the opened picture, a suffix for some of the items, and
    // the extension of the kind saved: "photo.bmp" gives "photo" + "-codebook8x8" + ".bmp", but
    // plain "photo.prg" for the program.
    const struct {
        MenuItem item;
        const char* suggested;
    } cases[] = {
        {MenuItem::SaveConvertedBitmap, "photo-converted.bmp"}, {MenuItem::SaveCodebook8x8, "photo-codebook8x8.bmp"},
        {MenuItem::SaveCodebook16x16, "photo-codebook16x16.bmp"}, {MenuItem::SaveC64BitmapPreview, "photo-c64.bmp"},
        {MenuItem::SaveC64VQFrame, "photo.vqframe"},             {MenuItem::SaveC64Codebook, "photo.vqcodebook"},
        {MenuItem::SaveC64Program, "photo.prg"},                 {MenuItem::SaveC64Animation, "photo-animation.prg"},
    };
    // Before a picture is opened there is nothing to suggest (a codebook
    // picture alone lets its own saves go ahead).
    vz::test::WriteFileBytes(t->folder / "book.bmp", vz::test::MakeBmp24(Scene(4)));
    t->choose(MenuItem::OpenCodebook8x8, t->folder / "book.bmp");
    // Opening the codebook asked for a file too. That dialog is dropped so that the one counted
    // below is the save's.
    t->prompts.dialogs.clear();
    t->choose(MenuItem::SaveC64Codebook);
    ASSERT_EQ(t->prompts.dialogs.size(), 1u);
    EXPECT_TRUE(t->prompts.dialogs[0].suggestedName.isEmpty());

    t->choose(MenuItem::OpenBitmap, t->folder / "photo.bmp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suggested);
        t->prompts.dialogs.clear();
        t->choose(c.item);
        ASSERT_EQ(t->prompts.dialogs.size(), 1u);
        EXPECT_EQ(t->prompts.dialogs[0].suggestedName, c.suggested);
    }
}

TEST_F(Files, SavedNamesWithoutAnExtensionGetTheFiltersOne) {
    t->choose(MenuItem::OpenBitmap, t->folder / "photo.bmp");
    // The answer given to the dialog has no extension, so the file must be written under the name
    // with the filter's extension added: "screen" becomes "screen.vqframe", and no file called
    // "screen" may be left beside it.
    t->choose(MenuItem::SaveC64VQFrame, t->folder / "screen");
    t->choose(MenuItem::SaveC64Codebook, t->folder / "chars");
    t->choose(MenuItem::SaveCodebook8x8, t->folder / "book");
    t->choose(MenuItem::SaveC64Program, t->folder / "viewer");
    t->choose(MenuItem::SaveC64VQFrame, t->folder / "typed.bin");  // an extension typed is kept
    EXPECT_TRUE(t->prompts.errors.empty());
    for (const char* name : {"screen.vqframe", "chars.vqcodebook", "book.bmp", "viewer.prg", "typed.bin"})
        EXPECT_TRUE(fs::exists(t->folder / name)) << name;
    EXPECT_FALSE(fs::exists(t->folder / "screen"));
    // The picture is 320x200 in cells of 8x8, which makes 40 x 25 = 1000 cells at one byte each.
    EXPECT_EQ(fs::file_size(t->folder / "screen.vqframe"), 1000u);
}

TEST_F(Files, DialogsStartInTheFolderUsedLastForTheirKindOfFile) {
    const fs::path pictures = t->folder / "pictures", exports = t->folder / "exports";
    fs::create_directories(pictures);
    fs::create_directories(exports);
    vz::test::WriteFileBytes(pictures / "a.bmp", vz::test::MakeBmp24(Scene(3)));
    t->choose(MenuItem::OpenBitmap, pictures / "a.bmp");
    t->choose(MenuItem::SaveC64VQFrame, exports / "a.vqframe");
    t->prompts.dialogs.clear();
    // The codebook save starts where the VQ frame was saved, so these two exports share one
    // remembered folder. Pictures and videos are kept apart: opening "a.bmp" sets no folder for
    // "Open AVI".
    for (MenuItem item : {MenuItem::OpenBitmap, MenuItem::SaveC64Codebook, MenuItem::OpenAvi}) t->choose(item);
    ASSERT_EQ(t->prompts.dialogs.size(), 3u);
    EXPECT_EQ(t->prompts.dialogs[0].directory, QString::fromStdString(pictures.string()));
    EXPECT_EQ(t->prompts.dialogs[1].directory, QString::fromStdString(exports.string()));
    EXPECT_TRUE(t->prompts.dialogs[2].directory.isEmpty());  // no video opened yet
}

#ifdef VZ_WINDOW_PATH
TEST(Programs, BothReportTheirVersion) {
    for (const char* program : {VZ_WINDOW_PATH, VZ_CLI_PATH}) {
        QProcess p;
        p.start(QString::fromUtf8(program), {QStringLiteral("--version")});
        ASSERT_TRUE(p.waitForFinished(20000)) << program;
        EXPECT_EQ(p.exitCode(), 0) << program;
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // The output has to be the program's own file name, a space and, at the end, the version.
        // The name is taken from the path that was started, so the same check serves both
        // programs.
        EXPECT_TRUE(out.startsWith(QFileInfo(QString::fromUtf8(program)).fileName() + " ")) << out.toStdString();
        // Built from pointer and length, so it does not rely on a zero after the last character.
        // Trimming drops the line end that would otherwise follow the version.
        EXPECT_TRUE(out.trimmed().endsWith(QString::fromUtf8(kVersion.data(), qsizetype(kVersion.size()))))
            << out.toStdString();
    }
}

// The window program run as a user would start it, in an environment of its own.
struct WindowRun {
    // The starting values stand for a run that did not finish. RunWindow returns them after a
    // time-out, so a caller expecting a normal exit and a code of 0, 1 or 2 fails instead of
    // passing by chance.
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QStringList errorLines;
};
WindowRun RunWindow(const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(VZ_WINDOW_PATH), args);
    WindowRun run;
    // Also false when the program could not be started at all. After the kill the process is
    // waited for, so that it has ended before the QProcess object is destroyed.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.exitCode = p.exitCode();
    run.status = p.exitStatus();
    // Empty parts are skipped, since the line end after a single message would otherwise count as
    // a second line.
    run.errorLines = QString::fromUtf8(p.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    return run;
}

// Gives a copy of the test's own environment in which no display can be found. Callers add
// variables afterwards, so what a case sets is not removed again.
QProcessEnvironment WithoutDisplay(const vz::test::TempFolder& folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromUtf8(name));
    // Removing the variables is not enough: a Wayland client with no WAYLAND_DISPLAY falls back to
    // the socket "wayland-0" in the runtime folder. Pointing that at the temporary folder hides a
    // compositor running on the tester's desktop.
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder.path().string()));
    return env;
}

TEST(Programs, TheWindowWithoutADisplaySaysSoInOneLine) {
    const vz::test::TempFolder folder;
    // Each case sets at most one variable and names the words the message must then contain. Null
    // adds nothing, leaving the environment without any display.
    const struct {
        const char* variable;
        const char* value;
        const char* says;
    } cases[] = {
        {nullptr, nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"DISPLAY", ":31999", ":31999"},  // named, but no X server there
        {"QT_QPA_PLATFORM", "xcb", "DISPLAY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable ? c.variable : "nothing");
        QProcessEnvironment env = WithoutDisplay(folder);
        if (c.variable) env.insert(QString::fromUtf8(c.variable), QString::fromUtf8(c.value));
        const WindowRun run = RunWindow({}, env);
        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 1);
        // An ASSERT, because the next lines read errorLines[0], which does not exist if the
        // program printed nothing.
        ASSERT_EQ(run.errorLines.size(), 1) << run.errorLines.join('\n').toStdString();
        EXPECT_TRUE(run.errorLines[0].startsWith("vezozu: no display could be opened")) << run.errorLines[0].toStdString();
        EXPECT_TRUE(run.errorLines[0].contains(QString::fromUtf8(c.says))) << run.errorLines[0].toStdString();
    }
    // What needs no display still works without one.
    const WindowRun help = RunWindow({"--help"}, WithoutDisplay(folder));
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.errorLines.isEmpty());
}

TEST(Programs, AnUnknownOptionIsAUsageError) {
    const vz::test::TempFolder folder;
    QProcessEnvironment env = WithoutDisplay(folder);
    // With the offscreen platform no display is needed, so the complaint can only be about the
    // option and not about a missing display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", QString::fromStdString(folder.path().string()));
    for (const char* option : {"--foo", "-x"}) {
        SCOPED_TRACE(option);
        // The test creates no "picture.bmp". Exactly one line, about the option, means that
        // nothing is said about the file as well. Exit code 2 tells a usage error from the 1 of a
        // missing display.
        const WindowRun run = RunWindow({QString::fromUtf8(option), "picture.bmp"}, env);
        EXPECT_EQ(run.exitCode, 2);
        ASSERT_EQ(run.errorLines.size(), 1) << run.errorLines.join('\n').toStdString();
        EXPECT_TRUE(run.errorLines[0].startsWith(QStringLiteral("vezozu: unknown option %1").arg(option)))
            << run.errorLines[0].toStdString();
    }
}
#endif

}  // namespace
}  // namespace vz::shell::testing
