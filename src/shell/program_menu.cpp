// The "C64 Program" menu: how the viewer and the player are built beyond
// their pictures (music, video standard, playback, entry points, layout).
// Each choice is a command of app/program_settings.h, an undo step of its own;
// the marks and the tune's name follow the settings after every command.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <vector>

#include "app/commands/music.h"
#include "app/program_choices.h"
#include "app/program_settings.h"
#include "shell/main_window.h"

namespace vz::shell {

namespace {

QString text(const char* s) { return QString::fromUtf8(s); }

QString fileText(const std::filesystem::path& file) { return QString::fromStdString(file.string()); }

// A tune's name as its header holds it (Windows-1252, of which Latin-1 is most).
QString tuneName(const c64::PsidTune& tune) {
    // Trimming makes a name of nothing but blanks count as empty, so it shows as "(no name)".
    const QString name = QString::fromLatin1(tune.name.data(), qsizetype(tune.name.size())).trimmed();
    return name.isEmpty() ? QStringLiteral("(no name)") : name;
}

}  // namespace

// Needs the menu bar already built with "About" as its last menu. The actions kept in members here
// are what showProgramSettings() marks later.
void MainWindow::buildProgramMenu() {
    program_ = new QMenu(QStringLiteral("C64 &Program"), this);
    program_->setToolTipsVisible(true);
    // The last action of the bar is the anchor. On an empty bar value() would yield null, and the
    // menu would simply be appended.
    menuBar()->insertMenu(menuBar()->actions().value(menuBar()->actions().size() - 1), program_);  // before "About"

    music_ = program_->addAction(QStringLiteral("Music\u2026"));
    connect(music_, &QAction::triggered, this, &MainWindow::chooseMusic);
    noMusic_ = program_->addAction(QStringLiteral("No Music"));
    connect(noMusic_, &QAction::triggered, this, [this] {
        // The message is sent only if the command ran; runCommand returns false while another one
        // is still running.
        if (runCommand(false, [&] { SetProgramMusic(app_, nullptr); }))
            status(QStringLiteral("The programs play no music."));
    });
    program_->addSeparator();

    // One submenu of radio items per list.
    const auto addList = [this](const ProgramChoiceList& list, std::vector<QAction*>& actions, auto set) {
        // `actions` is filled in the order of list.choices, and showProgramSettings() relies on
        // that to pair the two by index.
        QMenu* sub = program_->addMenu(text(list.menuTitle));
        auto* group = new QActionGroup(sub);
        // One exclusive group per list, so a choice in one submenu leaves the marks of the other
        // alone.
        group->setExclusive(true);
        for (const ProgramChoice& c : list.choices) {
            QAction* a = sub->addAction(text(c.menuLabel));
            a->setCheckable(true);
            group->addAction(a);
            actions.push_back(a);
            // `set` and the value are copied because the handler outlives this loop. It listens to
            // triggered, which setChecked() does not emit, so marking the items from the settings
            // starts no command.
            connect(a, &QAction::triggered, this, [this, set, value = c.value] { runCommand(false, [&] { set(value); }); });
        }
    };
    addList(VideoStandardChoices(), standardActions_,
            [this](int v) { SetVideoStandards(app_, static_cast<c64::VideoStandards>(v)); });
    addList(PlaybackChoices(), playbackActions_, [this](int v) { SetPlayback(app_, static_cast<c64::Playback>(v)); });

    entryPoints_ = program_->addAction(QStringLiteral("Entry Points for Your Own Program"));
    entryPoints_->setCheckable(true);
    entryPoints_->setToolTip(QStringLiteral(
        "The player also carries vz_init and vz_next_frame (each picture then built within one frame)"));
    // `on` is the state after the click, so it is passed on as the wanted setting.
    connect(entryPoints_, &QAction::triggered, this, [this](bool on) { runCommand(false, [&] { SetEntryPoints(app_, on); }); });
    program_->addSeparator();
    layout_ = program_->addAction(QStringLiteral("Layout\u2026"));
    layout_->setToolTip(QStringLiteral("The VIC bank, the screen, the character set and the load address"));
    connect(layout_, &QAction::triggered, this, &MainWindow::chooseLayout);
}

// Brings marks, tips and the enabled state in line with app_. It may be called before the menu
// exists and then does nothing.
void MainWindow::showProgramSettings() {
    if (!program_) return;
    const c64::ProgramOptions& o = app_.programOptions;
    const auto mark = [](const ProgramChoiceList& list, const std::vector<QAction*>& actions, int value) {
        // Entry i of the actions belongs to choice i. The comparison is with the choice's value,
        // not its index, so the values need not count up from 0.
        for (std::size_t i = 0; i < actions.size(); ++i) actions[i]->setChecked(list.choices[i].value == value);
    };
    mark(VideoStandardChoices(), standardActions_, int(o.standards));
    mark(PlaybackChoices(), playbackActions_, int(o.playback));
    entryPoints_->setChecked(o.entryPoints);
    QString tip = QStringLiteral("No music yet: a PSID tune for the viewer and the player");
    if (const std::shared_ptr<const ChosenMusic>& m = app_.programMusic)
        tip = QStringLiteral("Playing \"%1\", song %2 of %3, from %4")
                  .arg(tuneName(m->music.tune))
                  .arg(m->song())
                  .arg(m->music.tune.songs)
                  .arg(fileText(m->source));
    // The same text serves the status bar and the tool tip.
    music_->setStatusTip(tip);
    music_->setToolTip(tip);
    // With no tune there is nothing to remove, so the item is disabled and its tool tip gives the
    // reason.
    noMusic_->setEnabled(app_.programMusic != nullptr);
    noMusic_->setToolTip(app_.programMusic ? QString() : QStringLiteral("The programs play no music"));
}

// Asks for the file, reads and parses it, asks for a song if there are several, and only then runs
// the long check as a command. Cancelling either prompt returns without touching the settings.
void MainWindow::chooseMusic() {
    // Checked before the dialog, so the user does not answer questions for a command that would be
    // turned down.
    if (busy_) return;
    FileDialogRequest request{FileDialogRequest::Mode::Open, QStringLiteral("Music"),
                              {QStringLiteral("PSID tunes (*.sid)"), QStringLiteral("All files (*)")}};
    request.directory = prefs_.lastFolder(FileKind::Music);
    const std::optional<std::filesystem::path> chosen = prompts_.chooseFile(request);
    if (!chosen || chosen->empty()) return;
    const std::filesystem::path file = *chosen;
    // Refused as the command-line tool refuses --sid, before the song is asked.
    const auto refuse = [this, &file](const Status& st) {
        // The dialog shows the full path, the status bar only the file name.
        prompts_.showError(fileText(file), QString::fromStdString(st.message));
        status(QStringLiteral("%1: %2").arg(fileText(file.filename()), QString::fromStdString(st.message)));
    };
    std::vector<std::uint8_t> bytes;
    c64::PsidTune tune;
    if (Status st = ReadTuneFile(file, bytes); !st) return refuse(st);
    if (Status st = ParseTuneFile(bytes, tune); !st) return refuse(st);
    // A tune with a single song skips the prompt and uses the header's start song.
    int song = tune.startSong;
    if (tune.songs > 1) {
        const std::optional<int> asked = prompts_.chooseSong({tuneName(tune), tune.songs, tune.startSong});
        if (!asked) return;
        song = *asked;
    }
    // Running the tune for a minute of frames in the 6502 model takes a moment:
    // on the worker, the window answering.
    Status result;
    // There are two separate outcomes: a false return means the command did not run, while
    // `result` tells whether the tune was accepted. The lambda works on this function's locals by
    // reference, so they must stay alive until runCommand returns.
    if (!runCommand(true, [&] {
            std::shared_ptr<const ChosenMusic> music;
            result = ChooseMusic(std::move(bytes), file, song, music);
            // Set only on success, so a refused tune leaves the current music in place.
            if (result) SetProgramMusic(app_, std::move(music));
        }))
        return;
    if (!result) return refuse(result);
    // The folder is remembered only for an accepted tune; a bare file name has no parent path and
    // leaves the stored folder as it is.
    if (file.has_parent_path()) prefs_.setLastFolder(FileKind::Music, fileText(file.parent_path()));
    status(QStringLiteral("The programs play \"%1\", song %2.").arg(tuneName(tune)).arg(song));
}

// The prompt starts from the current layout, and cancelling it changes nothing.
void MainWindow::chooseLayout() {
    if (busy_) return;
    const std::optional<c64::ProgramLayout> chosen = prompts_.chooseLayout(app_.programOptions.layout);
    if (!chosen) return;
    Status result;
    // The command itself returns nothing, so SetProgramLayout's answer is carried out through
    // `result` and reported below, once the command is over.
    if (!runCommand(false, [&] { result = SetProgramLayout(app_, *chosen); })) return;
    if (!result) {
        prompts_.showError(QStringLiteral("Layout"), QString::fromStdString(result.message));
        status(QStringLiteral("Layout refused: %1").arg(QString::fromStdString(result.message)));
    }
}

}  // namespace vz::shell
