/*
 * Builds the main window and turns its controls, menus, drops and close requests into commands on
 * the Application. Commands pass through runCommand, which refuses a second one while busy_ is
 * set, records setting changes for undo, and refreshes the menu, control states and title
 * afterwards. File items meet in runFileCommand, whether the path comes from a dialog, openFiles,
 * Save or a repeated export. Long commands run in runOnWorker while the window still answers; a
 * close request made meanwhile waits in closeAfterWork_ until the command has returned.
 */
#include "shell/main_window.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>

#include "app/codeword_usage.h"
#include "app/commands/clear_codebook.h"
#include "app/commands/export_again.h"
#include "app/commands/feedback.h"
#include "app/commands/process.h"
#include "app/controls.h"
#include "app/edits.h"
#include "app/look_rules.h"
#include "app/picking.h"
#include "app/project/open_project.h"
#include "app/project/save_project.h"
#include "app/setting_steps.h"
#include "shell/file_commands.h"
#include "shell/load_first_message.h"
#include "shell/look_reasons.h"
#include "shell/mnemonics.h"
#include "shell/control_help.h"
#include "shell/control_values.h"
#include "shell/file_kinds.h"
#include "shell/picture_view.h"
#include "shell/window_fit.h"
#include "shell/worker_run.h"
#include "shell/view_scale.h"
#include "shell/zoom_window.h"

namespace vz::shell {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QString fileText(const std::filesystem::path& file) { return QString::fromStdString(file.string()); }

// Gives an empty string for an item that the menu table does not hold.
QString menuLabel(MenuItem item) {
    for (const MenuSpec& m : MenuTable())
        if (m.item == item) return text(m.label);
    return {};
}

QString nameOf(const std::filesystem::path& file) { return QString::fromStdString(file.filename().string()); }

// One decimal place: 2345 ms reads "2.3 s".
QString seconds(const QElapsedTimer& timer) {
    return QStringLiteral("%1 s").arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1);
}

// The default branch stands for the sprite kind, so the function returns a name whatever value
// comes in.
const char* kindName(BlockKind kind) {
    switch (kind) {
        case BlockKind::Char8x8: return "8x8";
        case BlockKind::Block16x16: return "16x16";
        default: return "24x21";
    }
}

const QString kFirstHint = QStringLiteral(
    "Open a picture first: File > Open (Ctrl+O), File > Open Bitmap, File > Open AVI, or drop a picture or video on the window.");

}  // namespace

// The order of the steps matters. The look is settled before buildLookMenu, which sets its check
// marks from it. The controls exist before connectHandlers and addStateRules, which reach them
// through controls_. Because the handlers are connected after the controls got their starting
// values, filling them in runs no command.
MainWindow::MainWindow(Application& app, WindowDisplay& display, UserPrompts& prompts, QSettings* settings)
    : app_(app), display_(display), prompts_(prompts), prefs_(settings) {
    // Maximised or enlarged, the views grow (see applyViewScale).
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setAcceptDrops(true);
    // The captions were laid out for a small dialog font; a larger one would
    // clip them in their fixed boxes.
    QFont small = font();
    // Set in pixels like the control geometry, so the captions keep their proportion to the boxes
    // around them.
    small.setPixelSize(11);
    small.setStretch(QFont::Condensed);
    setFont(small);
    // The look chosen last, where it can act with the settings at start-up.
    const LookSettings remembered = prefs_.look();
    // Tried on a copy first, so a look that clashes with the start-up settings never reaches the
    // workspace. The stored preference is left alone here; the next runCommand replaces it with
    // the look then in force.
    Settings withRemembered = app_.ws.settings;
    withRemembered.look = remembered;
    if (LookClashesOf(withRemembered).empty()) app_.ws.settings.look = remembered;
    buildMenu();
    buildLookMenu();
    buildProgramMenu();
    // Runs after the three menu builders, so that the letters are given out with the items of each
    // menu complete.
    for (QAction* m : menuBar()->actions())
        if (m->menu()) AssignMnemonics(m->menu());
    buildControls();
    connectHandlers();
    addStateRules();
    display_.attachStatusBar(statusBar());
    buildWorkProgress();
    status(kFirstHint);

    // The layout is 1054 x 873 with the menu bar taken from its top; should
    // the toolkit's menu bar be too tall for the lowest control (the progress
    // bar), the layout grows by the difference rather than cut it off.
    const int menuHeight = menuBar()->sizeHint().height();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a bar at y 820 with
    // height 20 has bottom() 839 and needs 840 rows.
    const int lowest = controls_[id::ProgressBar]->geometry().bottom() + 1;
    // Must be set before fitToScreen resizes the window: eventFilter ignores resizes until this
    // height is above 0, and applyViewScale works from it.
    classicHeight_ = std::max(kClientHeight - menuHeight, lowest);
    client_->setFixedSize(LayoutSize(1, classicHeight_));
    fitToScreen();
    refreshControlStates();
}

// The size at which the unscaled layout fits without scrolling. It takes size hints for the two
// bars because their real heights are not settled before the window is shown.
QSize MainWindow::naturalSize() const {
    return {client_->width(), menuBar()->sizeHint().height() + client_->height() + statusBar()->sizeHint().height()};
}

// Called by the constructor without frame margins, which are unknown then, and perhaps once more
// by fitFramed with the measured ones. Without a screen an empty rectangle is passed to FitWindow.
void MainWindow::fitToScreen(QMargins frame) {
    const QScreen* s = screen();
    const WindowPlace placed =
        FitWindow(QPoint(kWindowX, kWindowY), naturalSize(), s ? s->availableGeometry() : QRect(), frame);
    resize(placed.clientSize);
    move(placed.frameTopLeft);  // a top-level window's position is its frame's
}

// Starts the one wait for the frame: frameFit_ goes from NotShown to Waiting to Done. Later shows
// return at the check, so hiding and showing the window again does not move it.
void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (frameFit_ != FrameFit::NotShown) return;
    // The decorations are known only once the window manager has framed the
    // window, which moves it; without a window manager there are none.
    frameFit_ = FrameFit::Waiting;
    // Ends the wait after two seconds with a last try. Without this limit a window that never gets
    // a frame would stay in Waiting, and a move by the user much later could be taken for the
    // framing.
    QTimer::singleShot(2000, this, [this] {
        fitFramed();
        frameFit_ = FrameFit::Done;
    });
}

// Framing reaches the window as a move or a resize, so both handlers try fitFramed, which does
// nothing outside the Waiting state.
void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    fitFramed();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    fitFramed();
}

// Measures the decorations as the gap between the outer and inner rectangles: a client area at
// (104, 130) in a frame at (100, 100) gives a left margin of 4 and a top margin of 30.
void MainWindow::fitFramed() {
    if (frameFit_ != FrameFit::Waiting) return;
    const QRect outer = frameGeometry(), inner = geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    if (frame.isNull()) return;  // not framed yet
    // Set before fitToScreen is called, because its resize and move come back here through
    // resizeEvent and moveEvent; with the state still Waiting the fit would start again from
    // inside itself.
    frameFit_ = FrameFit::Done;  // once: later moves are the user's
    const QScreen* s = screen();
    // If the framed window reaches past the screen, fit it again, frame included.
    if (s && !s->availableGeometry().contains(outer)) fitToScreen(frame);
}

// Lets a menu tip cover the last status message and puts that message back afterwards. With "Saved
// a.bin" showing, tip A is stored with "Saved a.bin" beneath it; moving on to tip B keeps "Saved
// a.bin" rather than A; the empty tip at the end restores it.
bool MainWindow::event(QEvent* event) {
    if (event->type() != QEvent::StatusTip) return QMainWindow::event(event);
    // Menus and items without a tip send an empty one as the pointer moves:
    // that takes away only a tip shown before, never the last message.
    QStatusBar* bar = statusBar();
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    // Compares with the text on the bar, since a command may have written a new message over the
    // tip. That message then counts as the one to keep, and the older one is not brought back.
    const bool tipShown = covered_ && bar->currentMessage() == covered_->tip;
    if (!tip.isEmpty()) {
        covered_ = CoveredMessage{tipShown ? covered_->message : bar->currentMessage(), tip};
        bar->showMessage(tip);
    } else {
        if (tipShown) bar->showMessage(covered_->message);
        covered_.reset();
    }
    return true;
}

// Sets the items whose state depends on past exports or on a command's availability check. An
// enabled item gets an empty tip, which clears the reason left from when it was disabled. Commands
// without a check are not touched.
void MainWindow::updateMenuStates() {
    const bool exported = app_.exports.newest.has_value();
    const QString never = QStringLiteral("Nothing exported yet: choose an export in File > Export");
    for (const MenuItem item : {MenuItem::ExportAgain, MenuItem::ExportAs}) {
        QAction* a = actions_[static_cast<int>(item)];
        a->setEnabled(exported);
        a->setToolTip(exported ? QString() : never);
    }
    if (exported) {
        // Read only under `exported`, because `newest` is dereferenced here.
        const std::filesystem::path& last = app_.exports.file(*app_.exports.newest);
        actions_[static_cast<int>(MenuItem::ExportAgain)]->setToolTip(QStringLiteral("To %1").arg(fileText(last)));
    }
    for (const FileCommand& c : FileCommands()) {
        if (!c.availability) continue;
        const Status available = c.availability(app_);
        QAction* action = actions_[static_cast<int>(c.item)];
        action->setEnabled(available.ok);
        action->setToolTip(available.ok ? QString() : QString::fromStdString(available.message));
    }
}

// Makes one widget per row of the control table, with client_ as parent and a fixed place from the
// table, since no layout manager is used. Each is stored in controls_ under its id, which is how
// handlers, state rules and ShowSettings reach it.
void MainWindow::buildControls() {
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false);
    client_ = new QWidget;
    // Created in id order; the focus order is set after, row by row.
    for (const ControlSpec& c : ControlTable()) {
        QWidget* w = nullptr;
        switch (c.kind) {
            case ControlKind::ProgressBar: {
                auto* bar = new QProgressBar(client_);
                bar->setRange(c.min, c.max);
                bar->setValue(c.value);
                bar->setTextVisible(false);
                display_.attachProgressBar(bar);
                w = bar;
                break;
            }
            case ControlKind::Frame:
                w = new QGroupBox(client_);
                // A frame is drawn around controls created before it as well;
                // clicks must still reach them.
                w->setAttribute(Qt::WA_TransparentForMouseEvents);
                break;
            case ControlKind::View: {
                auto* view = new PictureView(app_.ws.picture(c.picture), QPoint(c.x, c.y), client_);
                display_.attach(c.picture, view);
                // The banner is left unconnected, so a click on it runs no command.
                if (c.picture != PictureId::Banner) connect(view, &PictureView::clicked, this, &MainWindow::onPick);
                w = view;
                break;
            }
            case ControlKind::Button: w = new QPushButton(text(c.caption), client_); break;
            case ControlKind::Check: w = new QCheckBox(text(c.caption), client_); break;
            case ControlKind::Text: {
                auto* label = new QLabel(text(c.caption), client_);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                w = label;
                break;
            }
            case ControlKind::Spin: {
                auto* box = new QSpinBox(client_);
                box->setRange(c.min, c.max);
                box->setValue(c.value);
                box->setAlignment(Qt::AlignRight);
                // A typed number counts once committed (Enter or leaving the
                // field); anything else falls back to the value.
                box->setKeyboardTracking(false);
                box->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
                w = box;
                break;
            }
            case ControlKind::Combo: {
                auto* box = new QComboBox(client_);
                box->setEditable(false);
                for (std::string_view item : c.items) box->addItem(text(item));
                box->setCurrentIndex(c.value);
                w = box;
                break;
            }
        }
        w->setObjectName(QStringLiteral("control%1").arg(c.id));
        w->setGeometry(c.x, c.y, c.width, c.height);
        w->setToolTip(ToolTipOf(c.id));
        controls_[c.id] = w;
    }
    const std::vector<int> order = TabOrderByRows();
    // setTabOrder links one pair at a time, so the chain is built from neighbours and starts at
    // the second entry.
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(controls_[order[i - 1]], controls_[order[i]]);
    scroll_->setWidget(client_);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The scroll area is watched instead of the window because its size is the room left between
    // the menu bar and the status bar, and that decides how far the views can grow.
    scroll_->installEventFilter(this);
    setCentralWidget(scroll_);
}

// Only looks at the resize and then passes the event on, so the scroll area still handles it
// itself.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_ && event->type() == QEvent::Resize && classicHeight_ > 0)
        applyViewScale(ViewScaleFor(static_cast<QResizeEvent*>(event)->size(), classicHeight_));
    return QMainWindow::eventFilter(watched, event);
}

// Moves the controls to their places for `scale` and enlarges the views to match. It returns at
// once when the scale is unchanged, so dragging the window edge within one step moves no widgets.
void MainWindow::applyViewScale(int scale) {
    if (scale == viewScale_) return;
    viewScale_ = scale;
    // `i` serves both as the id in controls_ and as the position in ControlTable, so the table has
    // to list the ids from 0 upwards without gaps. The cast below relies on buildControls having
    // made a PictureView for each View row.
    for (int i = 0; i < kControlCount; ++i) {
        controls_[std::size_t(i)]->setGeometry(PlaceAt(i, scale));
        if (ControlTable()[std::size_t(i)].kind == ControlKind::View)
            static_cast<PictureView*>(controls_[std::size_t(i)])->setScale(PictureScaleAt(i, scale));
    }
    client_->setFixedSize(LayoutSize(scale, classicHeight_));
}

// Registers the conditions that refreshControlStates applies after each command. They read the
// Application alone, so a rule stays right whichever command changed the state.
void MainWindow::addStateRules() {
    states_.add(controls_[id::Process], [](const Application& a) { return Satisfies(LoadedIn(a), Needs::Frame); });
    // The colour and the interlaced looks set the mode themselves: the switch
    // that would clash with them is disabled, saying why (its handler refuses it).
    const auto modeClash = [](const Settings& now, int Settings::*field) -> std::string {
        // Tries on a copy what a click would do: 1 - value turns 0 into 1 and 1 into 0. The box is
        // therefore judged by the mode it would switch to, not by the one it shows.
        Settings next = now;
        next.*field = 1 - next.*field;
        const std::optional<LookClash> c = ModeClash(now, next);
        // A clash has two sides, and the message should name the setting in the way. When `part`
        // is hires, the mode being switched, the other side is named instead. An empty string
        // means no clash.
        return c ? NotWith(c->part == LookPart::Hires ? c->with : c->part, now.look, c->why) : std::string();
    };
    states_.addWithReason(
        controls_[id::HiresC64], [](const Application&) { return true; },
        [modeClash](const Application& a) { return modeClash(a.ws.settings, &Settings::HiresMode); });
    // "2 Colors" acts in hires only: it gives the reason "Hires C64" has too.
    states_.addWithReason(
        controls_[id::TwoColours], [](const Application& a) { return a.ws.settings.HiresMode == 1; },
        [modeClash](const Application& a) {
            const std::string why = modeClash(a.ws.settings, &Settings::TwoColours);
            // With hires off the box is disabled by the first rule even without a clash of its
            // own; the tooltip then explains what keeps hires off, if anything does.
            return why.empty() && a.ws.settings.HiresMode == 0 ? modeClash(a.ws.settings, &Settings::HiresMode) : why;
        });
    states_.add(controls_[id::SaveBlockX2], [](const Application&) { return false; });  // nothing reads it
    // A codebook counts as empty when its samples are all zero or there are none, so the matching
    // Clear button is enabled only when there is something to clear.
    const auto hasCodewords = [](BlockKind kind) {
        return [kind](const Application& a) {
            const std::vector<Sample>& cb = a.ws.codebook(kind);
            return std::any_of(cb.begin(), cb.end(), [](Sample s) { return s != 0; });
        };
    };
    states_.add(controls_[id::ClearCodebook8x8], hasCodewords(BlockKind::Char8x8));
    states_.add(controls_[id::ClearCodebook16x16], hasCodewords(BlockKind::Block16x16));
    states_.add(controls_[id::ClearCodebook24x21], hasCodewords(BlockKind::Sprite24x21));
    states_.add(undo_, [](const Application& a) { return a.history.canUndo(); });
    states_.add(redo_, [](const Application& a) { return a.history.canRedo(); });
}

// The [*] is Qt's placeholder: setWindowModified shows it as the modified mark or hides it, so it
// has to stay in the title text.
void MainWindow::refreshTitle() {
    const QString name = projectFile_.empty() ? QStringLiteral("Untitled") : nameOf(projectFile_);
    setWindowTitle(QStringLiteral("%1[*] \u2014 VE Zozu").arg(name));
    setWindowModified(app_.history.modified());
}

// Brings everything derived from the application state up to date. runCommand calls it after each
// command; code that changes projectFile_ or the export record afterwards has to call it again.
void MainWindow::refreshControlStates() {
    states_.apply(app_);
    updateMenuStates();
    showProgramSettings();
    refreshTitle();
    // An empty name gives the bare verb; otherwise "&Undo" and "Process" give "&Undo Process".
    const auto named = [](const char* verb, const std::string& name) {
        return name.empty() ? QString::fromUtf8(verb) : QStringLiteral("%1 %2").arg(verb, QString::fromStdString(name));
    };
    undo_->setText(named("&Undo", app_.history.undoName()));
    redo_->setText(named("&Redo", app_.history.redoName()));
}

// For settings changed from outside the widgets, as by the command-line options. The lookChanged
// signal makes the Look menu move its check marks.
void MainWindow::showSettings() {
    ShowSettings(app_.ws.settings, controls_);
    emit lookChanged();
    refreshControlStates();
}

// The cast is unchecked, so `id` must belong to a Spin row of the control table.
QSpinBox* MainWindow::spin(int id) const { return static_cast<QSpinBox*>(controls_[id]); }

// Connects the controls to their command functions through small helpers, one per kind of widget,
// each going through runCommand. They capture plain function pointers by value, so nothing local
// to this method outlives it by reference.
void MainWindow::connectHandlers() {
    auto onSpin = [this](int id, void (*handler)(Application&, int)) {
        connect(spin(id), &QSpinBox::valueChanged, this, [this, handler](int v) { runCommand(false, [&] { handler(app_, v); }); });
    };
    auto onCombo = [this](int id, void (*handler)(Application&, int)) {
        // Uses `activated`, which only a user's choice emits; putting a setting back with
        // setCurrentIndex does not run the command again. The check boxes use `clicked` for the
        // same reason.
        connect(static_cast<QComboBox*>(controls_[id]), &QComboBox::activated, this,
                [this, handler](int index) { runCommand(false, [&] { handler(app_, index); }); });
    };
    auto onCheck = [this](int id, void (*handler)(Application&, bool)) {
        connect(static_cast<QCheckBox*>(controls_[id]), &QCheckBox::clicked, this,
                [this, handler](bool on) { runCommand(false, [&] { handler(app_, on); }); });
    };
    // A mode switch the look refuses leaves the box as the setting is.
    auto onModeCheck = [this](int id, Status (*handler)(Application&, bool), int Settings::*field) {
        auto* box = static_cast<QCheckBox*>(controls_[id]);
        connect(box, &QCheckBox::clicked, this, [this, box, handler, field](bool on) {
            runCommand(false, [&] { (void)handler(app_, on); });
            // Reads the setting back instead of trusting `on`, which also covers a click turned
            // away because another command runs. setChecked emits no `clicked`, so this does not
            // loop.
            box->setChecked(app_.ws.settings.*field == 1);
        });
    };
    // An undoable button command, and what the status bar says after it.
    auto onEdit = [this](int id, Edit edit, std::function<void()> handler, std::function<QString()> done) {
        connect(static_cast<QPushButton*>(controls_[id]), &QPushButton::clicked, this,
                [this, edit, handler = std::move(handler), done = std::move(done)] {
                    // `done` is a function so that its text is made after the command: the
                    // feedback message reads SourceFrame at that point. Nothing is reported when
                    // the command was turned away.
                    if (runCommand(false, [&] { RunEdit(app_, edit, handler); })) status(done());
                });
    };
    const auto clearing = [this](BlockKind kind) {
        return [this, kind] { ClearCodebookCommand(app_, kind); };
    };
    const auto cleared = [](BlockKind kind) {
        return [kind] { return QStringLiteral("Cleared the %1 codebook (Ctrl+Z takes it back).").arg(kindName(kind)); };
    };
    const auto fedBack = [this](const char* what) {
        return [this, what] {
            return QStringLiteral("The %1 is now frame %2.").arg(what).arg(app_.ws.settings.SourceFrame);
        };
    };

    connect(static_cast<QPushButton*>(controls_[id::Process]), &QPushButton::clicked, this, &MainWindow::onProcess);
    onCombo(id::BlockMode, SetBlockMode);
    onCombo(id::ClusteringAlgorithm, SetClusteringMethod);
    onSpin(id::PruneThreshold, SetPruneThreshold);
    onEdit(id::ClearCodebook8x8, Edit::ClearCodebook, clearing(BlockKind::Char8x8), cleared(BlockKind::Char8x8));
    onEdit(id::ClearCodebook16x16, Edit::ClearCodebook, clearing(BlockKind::Block16x16),
           cleared(BlockKind::Block16x16));
    onEdit(id::ClearCodebook24x21, Edit::ClearCodebook, clearing(BlockKind::Sprite24x21),
           cleared(BlockKind::Sprite24x21));
    onEdit(id::DestToSource, Edit::DestToSource, [this] { DestToSource(app_); }, fedBack("reconstruction"));
    onEdit(id::C64DestToSource, Edit::C64DestToSource, [this] { C64DestToSource(app_); }, fedBack("C64 conversion"));
    onCheck(id::AdditiveDither, SetAdditiveDither);
    onModeCheck(id::TwoColours, SetTwoColours, &Settings::TwoColours);
    onCheck(id::IncCodebookValue, SetIncCodebookValue);
    onSpin(id::DitherStrength, SetDitherStrength);
    onSpin(id::CodebookAmount, SetCodebookAmount);
    onSpin(id::IterationLoop, SetIterationLoop);
    onCombo(id::InitMethod, SetInitMethod);
    onSpin(id::SourceImageFrame, SetSourceImageFrame);
    onSpin(id::AmountOfFrames, SetAmountOfFrames);
    onModeCheck(id::HiresC64, SetHiresC64, &Settings::HiresMode);
}

// The gate commands pass through. The result says whether the command ran, not whether it
// succeeded; callers take its Status out through a captured variable. `settingStep` is false where
// a changed setting must not become an undo step of its own, as in undo itself or on opening a
// project.
bool MainWindow::runCommand(bool longRunning, const std::function<void()>& command, bool settingStep) {
    if (busy_) return false;  // one command at a time
    (void)display_.takeStatusMessages();  // only what this command reports counts
    // Wraps the command so that the recording happens around it on whichever thread it runs.
    const std::function<void()> recorded = [&] {
        if (settingStep)
            RecordSettingChange(app_, command);
        else
            command();
    };
    if (longRunning)
        runOnWorker(recorded);
    else
        recorded();
    // Compared after the command, whatever it was, so a look changed by undo or by a project is
    // remembered for the next start as well.
    if (app_.ws.settings.look != prefs_.look()) prefs_.setLook(app_.ws.settings.look);
    // Holds the messages of the latest command only; runFileCommand adds them to its status line.
    notes_.clear();
    for (const std::string& m : display_.takeStatusMessages()) notes_ << QString::fromStdString(m);
    refreshControlStates();
    // Posted rather than called, so that the caller first finishes its own part, such as reporting
    // the result or noting the project file, before the window saves or closes.
    if (closeAfterWork_ != CloseAfterWork::No) QTimer::singleShot(0, this, [this] { closeAfterWork(); });
    return true;
}

// Builds the progress bar and Cancel button that runOnWorker shows in the status bar. Button and
// Escape key share one `stop` function, and both are out of reach while no long command runs.
void MainWindow::buildWorkProgress() {
    workBox_ = new QWidget(this);
    auto* row = new QHBoxLayout(workBox_);
    row->setContentsMargins(0, 0, 0, 0);
    workProgress_ = new QProgressBar(workBox_);
    workProgress_->setRange(0, 256);
    workProgress_->setTextVisible(true);
    workProgress_->setMinimumWidth(300);
    cancelButton_ = new QPushButton(QStringLiteral("&Cancel"), workBox_);
    cancelButton_->setToolTip(QStringLiteral("Stop it and put the workspace back as it was (Escape)"));
    row->addWidget(workProgress_);
    row->addWidget(cancelButton_);
    statusBar()->addPermanentWidget(workBox_);
    workBox_->hide();
    display_.attachProgressBar(workProgress_);

    cancel_ = new QAction(QStringLiteral("Cancel"), this);
    cancel_->setShortcut(QKeySequence(Qt::Key_Escape));
    cancel_->setEnabled(false);
    // A shortcut works only when its action belongs to a widget, and this one is in no menu, so it
    // is added to the window itself.
    addAction(cancel_);
    const auto stop = [this] {
        // Ignores a second press, and a press when nothing is running. This only asks for a stop;
        // the window stays busy until the command has returned.
        if (!display_.working() || display_.cancelRequested()) return;
        display_.requestCancel();
        workProgress_->setFormat(QStringLiteral("stopping..."));
    };
    connect(cancel_, &QAction::triggered, this, stop);
    connect(cancelButton_, &QPushButton::clicked, this, stop);
}

// Runs the command off the window's thread and returns when it has finished. Events are handled
// meanwhile, so clicks, drops and close requests can arrive in the middle of this call; busy_ is
// set first to turn new commands away.
void MainWindow::runOnWorker(const std::function<void()>& command) {
    busy_ = true;
    // Every menu item that acts on the Workspace waits; the menus still open,
    // and Exit, help and About answer.
    std::vector<QAction*> held;
    // Goes down into submenus and collects the actions it disables in `held`.
    const std::function<void(const QList<QAction*>&)> hold = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->menu()) {
                hold(a->menu()->actions());
                continue;
            }
            // Items that are disabled already are not collected, so the loop at the end does not
            // enable something that had its own reason to be off. runCommand then refreshes the
            // states for what the command changed.
            if (!a->isEnabled() || a == actions_[static_cast<int>(MenuItem::Exit)] || a == quickHelp_ || a == about_)
                continue;
            a->setEnabled(false);
            held.push_back(a);
        }
    };
    hold(menuBar()->actions());
    client_->setEnabled(false);
    display_.beginWork();
    workProgress_->setFormat(QStringLiteral("working"));
    workBox_->show();
    cancel_->setEnabled(true);
    // Once a stop has been requested the text is left alone, otherwise the next tick would
    // overwrite "stopping...".
    const auto tick = [this] {
        if (!display_.cancelRequested()) workProgress_->setFormat(display_.showProgress());
    };
    try {
        RunOnWorker(command, tick, 100);
    } catch (...) {
        display_.endWork();
        busy_ = false;
        throw;
    }
    cancel_->setEnabled(false);
    workBox_->hide();
    display_.endWork();
    client_->setEnabled(true);
    for (QAction* a : held) a->setEnabled(true);
    busy_ = false;
}

// Carries out the answer given while a long command ran. The request is cleared before
// saveProject, because that runs a command too, and runCommand would otherwise post this method a
// second time.
void MainWindow::closeAfterWork() {
    const CloseAfterWork what = std::exchange(closeAfterWork_, CloseAfterWork::No);
    if (what == CloseAfterWork::SaveThenClose && !saveProject()) {
        status(QStringLiteral("Not closed: nothing was saved."));
        return;
    }
    // Tells closeEvent that the question has been answered. It holds for this one close() only, so
    // a later close asks again about new changes.
    closeAsked_ = true;
    close();
    closeAsked_ = false;
}

void MainWindow::status(const QString& text) { statusBar()->showMessage(text); }

QString MainWindow::statusText() const { return statusBar()->currentMessage(); }

// Handles a click on a picture view. A click that takes a block into the codebook becomes an
// undoable edit with a message; others are run as plain commands.
void MainWindow::onPick(QPoint clientPos) {
    const int x = clientPos.x(), y = clientPos.y();
    if (!TakesBlockAt(x, y)) {
        runCommand(false, [&] { PickAtPointer(app_, x, y); });
        return;
    }
    const BlockKind kind = app_.ws.settings.BlockMode;
    // The codebook is copied and the selected codeword noted before the pick. Comparing the
    // codebooks afterwards shows whether a block was stored, and the message names the codeword
    // selected at the time of the click.
    const std::vector<Sample> codebook = app_.ws.codebook(kind);
    const int codeword = app_.ws.selectionOf(kind).SelectedCodeword;
    if (!runCommand(false, [&] { RunEdit(app_, Edit::PickBlock, [&] { PickAtPointer(app_, x, y); }); })) return;
    status(app_.ws.codebook(kind) == codebook
               ? QStringLiteral("That block is in the %1 codebook already.").arg(kindName(kind))
               : QStringLiteral("Stored the block as %1 codeword %2.").arg(kindName(kind)).arg(codeword));
}

// Checks for a loaded frame although the button has a state rule for it, so the method stands on
// its own. The frame count and the processing run in one long command, and `result` carries the
// outcome back from it.
void MainWindow::onProcess() {
    if (busy_) return;
    if (!Satisfies(LoadedIn(app_), Needs::Frame)) {
        status(kFirstHint);
        prompts_.showMessage(QStringLiteral("Process"), LoadFirstMessage(Needs::Frame));
        return;
    }
    QElapsedTimer timer;
    timer.start();
    Status result;
    const bool ran = runCommand(true, [&] {
        // Training takes the frame count from its field as it starts.
        SetAmountOfFrames(app_, spin(id::AmountOfFrames)->value());
        result = RunEdit(app_, Edit::Process, [&] { return Process(app_); });
    });
    if (!ran) return;
    // Tested before the general failure, so that a stop the user asked for brings no error box.
    if (result.cancelled) {
        status(QStringLiteral("Process stopped: the workspace is as it was before."));
        return;
    }
    if (!result) {
        prompts_.showError(QStringLiteral("Process"), QString::fromStdString(result.message));
        status(QStringLiteral("Process failed: %1").arg(QString::fromStdString(result.message)));
        return;
    }
    const BlockKind kind = app_.ws.settings.BlockMode;
    // CodebookLimit is the highest codeword number, counted from 0, so a limit of 255 reads "of
    // 256".
    status(QStringLiteral("Process: %1 of %2 %3 codewords in use, %4. Next: File > Export > Save C64 Program.")
               .arg(CodewordsInUse(app_.ws, kind))
               .arg(app_.ws.settings.CodebookLimit + 1)
               .arg(kindName(kind))
               .arg(seconds(timer)));
}

// Steps through the history without recording the step as a setting change, which would put a new
// entry on the history being walked.
void MainWindow::onUndoRedo(bool undo) {
    if (busy_) return;
    // Taken before the step, because afterwards the history names the next entry and the message
    // would be about the wrong one.
    const std::string name = undo ? app_.history.undoName() : app_.history.redoName();
    bool done = false;
    runCommand(false, [&] { done = undo ? UndoEdit(app_) : RedoEdit(app_); }, false);
    ShowSettings(app_.ws.settings, controls_);  // a setting's step puts the setting back
    emit lookChanged();
    if (!done)
        status(undo ? QStringLiteral("Nothing to undo.") : QStringLiteral("Nothing to redo."));
    else
        status(QStringLiteral("%1 %2.").arg(undo ? "Undid" : "Redid", QString::fromStdString(name)));
}

void MainWindow::onMenu(MenuItem item) {
    // Handled ahead of the busy check, so Exit works during a long command; closeEvent then asks
    // what to do with it.
    if (item == MenuItem::Exit) {
        close();
        return;
    }
    if (busy_) return;
    switch (item) {
        case MenuItem::New: newProject(); return;
        case MenuItem::Open: openAny(); return;
        case MenuItem::Save: saveProject(); return;
        case MenuItem::ExportAgain: exportAgain(); return;
        case MenuItem::ExportAs: exportAs(); return;
        // Asked before the file dialog, since opening a project replaces the work. The other file
        // items skip this and go on to the command table.
        case MenuItem::OpenProject:
            if (!mayDiscardChanges()) return;
            break;
        case MenuItem::Credits:
            prompts_.showMessage(QStringLiteral("About"),
                                 QStringLiteral("VE Zozu - vector-quantised pictures and video for the C64. Free software under the GNU General Public License, version 3 or later (GPL-3.0-or-later), with no warranty."));
            return;
        default: break;
    }
    if (const FileCommand* command = FindFileCommand(item)) runFileCommand(*command);
}

// Runs one file command from its checks to the status line. `given` replaces the dialog, and `run`
// replaces the command's own action, as exportAgain needs. It returns true only when the command
// ran and succeeded; saveProject hands that on, so a cancelled dialog or a failed save also stops
// a close or a new project.
bool MainWindow::runFileCommand(const FileCommand& command, std::optional<std::filesystem::path> given,
                                const std::function<Status()>& run) {
    if (!Satisfies(LoadedIn(app_), command.needs)) {  // asked before a file is chosen
        status(kFirstHint);
        prompts_.showMessage(menuLabel(command.item), LoadFirstMessage(command.needs));
        return false;
    }
    if (command.refusal) {
        if (Status s = command.refusal(app_); !s) {  // also asked before a file is chosen
            prompts_.showError(menuLabel(command.item), QString::fromStdString(s.message));
            return false;
        }
    }
    std::filesystem::path file;
    if (given) {
        file = *given;
    } else {
        FileDialogRequest request = command.dialog;
        request.directory = prefs_.lastFolder(command.kind);
        // Suggestions are made in two layers. A save first gets the opened picture's name plus the
        // command's suffix, so "cat" with "-x" gives "cat-x"; an earlier file of the same export,
        // or the current project, then overrides both name and folder.
        if (command.isSave() && !openedName_.isEmpty()) request.suggestedName = openedName_ + command.suggestedSuffix;
        // A file written before is suggested again, where it is.
        std::filesystem::path before;
        if (const std::optional<ExportKind> kind = ExportKindOf(command.item)) before = app_.exports.file(*kind);
        if (command.item == MenuItem::SaveAs) before = projectFile_;
        if (!before.empty()) {
            request.suggestedName = nameOf(before);
            if (before.has_parent_path()) request.directory = fileText(before.parent_path());
        }
        const std::optional<std::filesystem::path> chosen = prompts_.chooseFile(request);
        if (!chosen || chosen->empty()) return false;  // cancelled: nothing changes
        // Only a name chosen in the dialog gets a default extension. A given path names an exact
        // file and is used unchanged.
        file = command.isSave() ? WithDefaultExtension(*chosen, command.dialog) : *chosen;
    }

    QElapsedTimer timer;
    timer.start();
    Status result;
    // A project replaces the work and its history: no setting step of its own.
    const bool project = command.item == MenuItem::OpenProject || command.item == MenuItem::SaveAs;
    // Commands with an `edit` run inside RunEdit and become one undo step; the rest run directly.
    // `result` is set inside the lambda, so it means something only when `ran` is true.
    const bool ran = runCommand(command.long_running, [&] {
        const auto runIt = [&] { return run ? run() : command.run(app_, file); };
        result = command.edit ? RunEdit(app_, *command.edit, runIt) : runIt();
    }, !project);
    if (!ran) return false;
    const QStringList notes = notes_;
    const bool opensPicture = command.item == MenuItem::OpenBitmap || command.item == MenuItem::OpenAvi ||
                              command.item == MenuItem::OpenProject;
    if (result.cancelled) {
        status(command.isSave() ? QStringLiteral("%1 stopped: nothing was saved.").arg(menuLabel(command.item))
                                : QStringLiteral("%1 stopped: the workspace is as it was before.")
                                      .arg(menuLabel(command.item)));
        return false;
    }
    if (!result) {
        // A file that has gone, or cannot be read, has no place in "Open Recent".
        if (const QFileInfo gone(fileText(file)); opensPicture && (!gone.exists() || !gone.isReadable()))
            prefs_.removeRecentFile(gone.absoluteFilePath());
        prompts_.showError(fileText(file), QString::fromStdString(result.message));
        status(QStringLiteral("%1: %2").arg(nameOf(file), QString::fromStdString(result.message)));
        return false;
    }
    // Only a folder that served: a failed open or save leaves the dialog where it was.
    if (file.has_parent_path()) prefs_.setLastFolder(command.kind, fileText(file.parent_path()));
    // Notes "a" and "b" become " (a; b)", with the leading space so that it can follow the
    // sentence directly.
    const QString extra = notes.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(notes.join(QStringLiteral("; ")));
    const int frame = app_.ws.settings.SourceFrame;
    switch (command.item) {
        case MenuItem::OpenBitmap:
        case MenuItem::OpenAvi:
            // Drops only the last extension, so "clip.v2.avi" gives "clip.v2". Later saves build
            // their suggested names from it.
            openedName_ = QFileInfo(fileText(file)).completeBaseName();
            prefs_.addRecentFile(QFileInfo(fileText(file)).absoluteFilePath());
            status(QStringLiteral("Opened %1 into frame %2%3 in %4. Next: press \"Process\".")
                       .arg(nameOf(file))
                       .arg(frame)
                       .arg(extra, seconds(timer)));
            break;
        case MenuItem::OpenCodebook8x8:
        case MenuItem::OpenCodebook16x16:
            status(QStringLiteral("Opened %1 as the %2 codebook.")
                       .arg(nameOf(file), command.item == MenuItem::OpenCodebook8x8 ? "8x8" : "16x16"));
            break;
        case MenuItem::OpenProject:
        case MenuItem::SaveAs:
            // Set for both opening and saving, so the next Save writes to this file without a
            // dialog.
            projectFile_ = file;
            prefs_.addRecentFile(QFileInfo(fileText(file)).absoluteFilePath());
            if (command.item == MenuItem::OpenProject) {
                ShowSettings(app_.ws.settings, controls_);
                emit lookChanged();
            }
            status(command.item == MenuItem::SaveAs ? QStringLiteral("Saved the project as %1.").arg(fileText(file))
                                                    : QStringLiteral("Opened the project %1.").arg(nameOf(file)));
            break;
        default:
            // An export is no save of the work: the project keeps where it went.
            if (const std::optional<ExportKind> kind = ExportKindOf(command.item)) {
                app_.exports.record(*kind, file);
                // A repeated export passes `run` and keeps the options recorded with it. An export
                // made directly from the menu records the values it was written with, so that a
                // later repeat does not pick up those of an earlier export.
                if (!run) {  // what the window's own exports are given
                    if (*kind == ExportKind::C64Animation || *kind == ExportKind::C64DiskImage)
                        app_.exports.framesPerSecond = kAnimationFramesPerSecond;
                    if (*kind == ExportKind::C64Codebook || *kind == ExportKind::C64VQFrame)
                        app_.exports.binLoadAddress.reset();
                }
            }
            status(QStringLiteral("Saved %1%2.").arg(fileText(file), extra));
            break;
    }
    // Needed although runCommand refreshed already: projectFile_ and the export record changed
    // after that, and the title and the export items depend on them.
    refreshControlStates();
    return true;
}

// From source frame 4, a picture, a video of 10 frames and another picture go into frame 4, frames
// 5 to 14 and frame 15. `next` ends at 16 and the message says 4 to 15. The first file that fails
// ends the loop.
void MainWindow::openFiles(const QStringList& files) {
    // As the command-line tool does: each file goes into the frames after the
    // ones the file before it filled, from the "Source Image frame", which is
    // shown again at the end.
    int first = app_.ws.settings.SourceFrame;
    // True when the frame is set already or the command ran; false means another command is
    // running.
    const auto toFrame = [this](int frame) {
        // Part of the opening, not a step of its own.
        return frame == app_.ws.settings.SourceFrame ||
               runCommand(false, [&] { SetSourceImageFrame(app_, frame); }, false);
    };
    int next = first, opened = 0;
    for (const QString& f : files) {
        const std::filesystem::path file(f.toStdString());
        // Checked before toFrame, so the source frame is not set past its range when a long video
        // has used up the rest.
        if (next > kSourceFrameRange.max) {
            const QString why = QStringLiteral("no frame is left for it; files go into frames %1 to %2")
                                    .arg(kSourceFrameRange.min)
                                    .arg(kSourceFrameRange.max);
            prompts_.showError(f, why);
            status(QStringLiteral("%1: %2").arg(nameOf(file), why));
            break;
        }
        if (!toFrame(next)) break;
        const OpenedAs as = ClassifyByContent(file);
        if (as == OpenedAs::Project) {
            // The project replaces the work; the files after it go into the
            // frames after those it trains on.
            if (!mayDiscardChanges() || !runFileCommand(*FindFileCommand(MenuItem::OpenProject), file)) break;
            // Both values come from the settings the project brought with it: source frame 0 with
            // 8 training frames makes the next file go into frame 8.
            first = app_.ws.settings.SourceFrame;
            next = first + app_.ws.settings.trainingFrameCount();
            ++opened;
            continue;
        }
        const MenuItem item = as == OpenedAs::Picture ? MenuItem::OpenBitmap : MenuItem::OpenAvi;
        if (!runFileCommand(*FindFileCommand(item), file)) break;  // the error is shown; the rest waits
        // Read after the command, when the setting holds how many frames this video gave.
        next += item == MenuItem::OpenAvi ? app_.ws.settings.VideoFramesRead : 1;
        ++opened;
    }
    // toFrame is called first and so puts the source frame back even after a failure. The summary
    // is left out for a single file, whose own message is better, and when something failed, so
    // the error stays readable.
    if (!toFrame(first) || opened < 2 || opened < files.size()) return;
    status(QStringLiteral("Opened %1 files into frames %2 to %3. Next: press \"Process\".")
               .arg(opened)
               .arg(first)
               .arg(next - 1));
}

// True means the caller may replace or drop the work. After Save that holds only if the project
// was written, so cancelling the file dialog counts as keeping the changes.
bool MainWindow::mayDiscardChanges() {
    if (!app_.history.modified()) return true;
    switch (prompts_.askToSaveChanges()) {
        case SaveChoice::Discard: return true;
        case SaveChoice::Cancel: return false;
        case SaveChoice::Save: return saveProject();
    }
    return false;
}

// The first save goes through the dialog; once projectFile_ is known, the same command runs with
// that path and asks nothing.
bool MainWindow::saveProject() {
    if (busy_) return false;
    const FileCommand& saveAs = *FindFileCommand(MenuItem::SaveAs);
    if (projectFile_.empty()) return runFileCommand(saveAs);
    return runFileCommand(saveAs, projectFile_);
}

// The controls are shown again before the result is looked at, so they match the workspace after a
// failure as well.
void MainWindow::newProject() {
    if (!mayDiscardChanges()) return;
    Status result;
    runCommand(false, [&] { result = NewProject(app_); }, false);
    ShowSettings(app_.ws.settings, controls_);
    emit lookChanged();
    if (!result) {
        prompts_.showError(QStringLiteral("New"), QString::fromStdString(result.message));
        return;
    }
    // Forgets the old file, so that the next Save asks for a name instead of writing the new
    // project over the old one.
    projectFile_.clear();
    openedName_.clear();
    refreshControlStates();
    status(kFirstHint);
}

// Goes through openFiles so that the content decides between project, picture and video, as it
// does for a dropped file.
void MainWindow::openAny() {
    FileDialogRequest request = AnyFileDialog();
    request.directory = prefs_.lastFolder(FileKind::Picture);
    const std::optional<std::filesystem::path> chosen = prompts_.chooseFile(request);
    if (!chosen || chosen->empty()) return;
    openFiles({fileText(*chosen)});
}

// Writes the newest export again to the same file. Passing `again` to runFileCommand keeps the
// command's checks, progress and messages but runs the export as it was recorded.
void MainWindow::exportAgain() {
    if (!app_.exports.newest) {
        prompts_.showMessage(menuLabel(MenuItem::ExportAgain),
                             QStringLiteral("Nothing has been exported yet: choose an export in File > Export."));
        return;
    }
    const ExportKind kind = *app_.exports.newest;
    const std::filesystem::path file = app_.exports.file(kind);
    // Captures the path by value because recording the export changes the record it came from.
    const auto again = [this, kind, file] { return RunExport(app_, kind, file); };
    if (const FileCommand* command = ExportCommandOf(kind)) {
        runFileCommand(*command, file, again);
        return;
    }
    // Only the command-line tool makes this kind first; it is written the same way.
    Status result;
    if (!runCommand(true, [&] { result = again(); })) return;
    if (!result) {
        prompts_.showError(fileText(file), QString::fromStdString(result.message));
        return;
    }
    status(QStringLiteral("Saved %1.").arg(fileText(file)));
}

// Runs the newest export's command without a path, so the dialog opens with the earlier file
// suggested.
void MainWindow::exportAs() {
    if (!app_.exports.newest) {
        exportAgain();  // says that nothing has been exported yet
        return;
    }
    const FileCommand* command = ExportCommandOf(*app_.exports.newest);
    if (!command) {
        prompts_.showMessage(menuLabel(MenuItem::ExportAs),
                             QStringLiteral("The last export was the assembler source, which only vezozu-cli --asm "
                                            "writes to a new file; Export Again (Ctrl+E) writes it again."));
        return;
    }
    runFileCommand(*command);
}

// Decides whether the window may close. During a long command it refuses each time and only notes
// the answer; runCommand then posts closeAfterWork, which calls close() again.
void MainWindow::closeEvent(QCloseEvent* event) {
    // A close request while a long command runs is answered at once: its work
    // counts as a change. Discard stops it; Save lets it finish, then saves.
    if (busy_) {
        event->ignore();
        if (closeAfterWork_ != CloseAfterWork::No) return;  // asked already
        switch (prompts_.askToSaveChanges()) {
            case SaveChoice::Cancel: status(QStringLiteral("Not closed: the work goes on.")); return;
            // The stop is only requested here. The window closes after the command has returned,
            // so the worker is not left running on a workspace that is being destroyed.
            case SaveChoice::Discard:
                closeAfterWork_ = CloseAfterWork::Close;
                display_.requestCancel();
                return;
            case SaveChoice::Save: closeAfterWork_ = CloseAfterWork::SaveThenClose; return;
        }
        return;
    }
    // A close that comes from closeAfterWork has been answered before and skips the question.
    if (!closeAsked_ && !mayDiscardChanges()) {
        event->ignore();
        status(QStringLiteral("Not closed: the changes are kept."));
        return;
    }
    if (zoom_) zoom_->close();
    event->accept();
}

// Accepts a drag only if it holds nothing but local files and no command is running. Without this
// acceptance Qt delivers no drop, so dropEvent is not reached for other content.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!busy_ && !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); }))
        event->acceptProposedAction();
}

// The files keep the order of the drop, which is the order in which openFiles gives them frames.
void MainWindow::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& u : event->mimeData()->urls())
        if (u.isLocalFile()) files << u.toLocalFile();
    event->acceptProposedAction();
    openFiles(files);
}

}  // namespace vz::shell
