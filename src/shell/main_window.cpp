#include "shell/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include "app/commands/clear_codebook.h"
#include "app/commands/feedback.h"
#include "app/commands/process.h"
#include "app/controls.h"
#include "app/picking.h"
#include "shell/file_commands.h"
#include "shell/picture_view.h"

namespace vz::shell {

namespace {

QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QString fileText(const std::filesystem::path& file) { return QString::fromStdString(file.string()); }

}  // namespace

MainWindow::MainWindow(Application& app, WindowDisplay& display, UserPrompts& prompts)
    : app_(app), display_(display), prompts_(prompts) {
    // Title bar with the system menu and close box only: no minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("VE Zozu"));
    // The captions were laid out for a small dialog font; a larger one would
    // clip them in their fixed boxes.
    QFont small = font();
    small.setPixelSize(11);
    small.setStretch(QFont::Condensed);
    setFont(small);
    buildMenu();
    buildControls();
    connectHandlers();

    // The client area is 1054 x 873 with the menu bar taken from its top; the
    // controls sit below the menu bar at their own coordinates. Should the
    // toolkit's menu bar be too tall for the lowest control (the progress bar),
    // the window grows by the difference rather than cut it off.
    const int menuHeight = menuBar()->sizeHint().height();
    const int lowest = controls_[id::ProgressBar]->geometry().bottom() + 1;
    const int height = std::max(kClientHeight, menuHeight + lowest);
    resize(kClientWidth, height);
    move(kWindowX, kWindowY);
}

void MainWindow::buildMenu() {
    QMenu* file = nullptr;
    QMenu* about = nullptr;
    for (const MenuSpec& m : MenuTable()) {
        QMenu*& menu = m.menu == "File" ? file : about;
        if (!menu) menu = menuBar()->addMenu(text(m.menu));
        QAction* action = menu->addAction(text(m.label));
        actions_[static_cast<int>(m.item)] = action;
        connect(action, &QAction::triggered, this, [this, item = m.item] { onMenu(item); });
    }
    if (file) file->setToolTipsVisible(true);  // why a disabled item is disabled
    updateMenuStates();
}

void MainWindow::updateMenuStates() {
    for (const FileCommand& c : FileCommands()) {
        if (!c.availability) continue;
        const Status available = c.availability(app_.ws.settings);
        QAction* action = actions_[static_cast<int>(c.item)];
        action->setEnabled(available.ok);
        action->setToolTip(available.ok ? QString() : QString::fromStdString(available.message));
    }
}

void MainWindow::buildControls() {
    client_ = new QWidget(this);
    setCentralWidget(client_);
    // Created in id order, which Qt also takes as the focus order.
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
                auto* view = new PictureView(app_.ws.picture(c.picture), client_);
                display_.attach(c.picture, view);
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
        controls_[c.id] = w;
    }
}

QSpinBox* MainWindow::spin(int id) const { return static_cast<QSpinBox*>(controls_[id]); }

void MainWindow::connectHandlers() {
    Application& app = app_;
    auto onSpin = [this](int id, void (*handler)(Application&, int)) {
        connect(spin(id), &QSpinBox::valueChanged, this, [this, handler](int v) { runCommand(false, [&] { handler(app_, v); }); });
    };
    auto onCombo = [this](int id, void (*handler)(Application&, int)) {
        connect(static_cast<QComboBox*>(controls_[id]), &QComboBox::activated, this,
                [this, handler](int index) { runCommand(false, [&] { handler(app_, index); }); });
    };
    auto onCheck = [this](int id, void (*handler)(Application&, bool)) {
        connect(static_cast<QCheckBox*>(controls_[id]), &QCheckBox::clicked, this,
                [this, handler](bool on) { runCommand(false, [&] { handler(app_, on); }); });
    };
    auto onButton = [this](int id, std::function<void()> handler) {
        connect(static_cast<QPushButton*>(controls_[id]), &QPushButton::clicked, this,
                [this, handler = std::move(handler)] { runCommand(false, handler); });
    };

    connect(static_cast<QPushButton*>(controls_[id::Process]), &QPushButton::clicked, this, &MainWindow::onProcess);
    onCombo(id::BlockMode, SetBlockMode);
    onCombo(id::ClusteringAlgorithm, SetClusteringMethod);
    onSpin(id::PruneThreshold, SetPruneThreshold);
    onButton(id::ClearCodebook8x8, [&app] { ClearCodebookCommand(app, BlockKind::Char8x8); });
    onButton(id::ClearCodebook16x16, [&app] { ClearCodebookCommand(app, BlockKind::Block16x16); });
    onButton(id::ClearCodebook24x21, [&app] { ClearCodebookCommand(app, BlockKind::Sprite24x21); });
    onButton(id::DestToSource, [&app] { DestToSource(app); });
    onButton(id::C64DestToSource, [&app] { C64DestToSource(app); });
    onCheck(id::AdditiveDither, SetAdditiveDither);
    onCheck(id::TwoColours, SetTwoColours);
    onCheck(id::IncCodebookValue, SetIncCodebookValue);
    onSpin(id::DitherStrength, SetDitherStrength);
    onSpin(id::CodebookAmount, SetCodebookAmount);
    onSpin(id::IterationLoop, SetIterationLoop);
    onCombo(id::InitMethod, SetInitMethod);
    onSpin(id::SourceImageFrame, SetSourceImageFrame);
    onSpin(id::AmountOfFrames, SetAmountOfFrames);
    onCheck(id::HiresC64, SetHiresC64);
}

void MainWindow::runCommand(bool longRunning, const std::function<void()>& command) {
    if (busy_) return;  // only repaints are let through while a command runs
    busy_ = longRunning;
    command();
    busy_ = false;
    updateMenuStates();
    if (closePending_) close();
}

void MainWindow::onPick(QPoint clientPos) {
    runCommand(false, [&] { PickAtPointer(app_, clientPos.x(), clientPos.y()); });
}

void MainWindow::onProcess() {
    if (app_.ws.settings.SourceLoaded != 1) return;
    runCommand(true, [this] {
        // Training takes the frame count from its field as it starts.
        SetAmountOfFrames(app_, spin(id::AmountOfFrames)->value());
        if (Status s = Process(app_); !s) prompts_.showError(QStringLiteral("Process"), QString::fromStdString(s.message));
    });
}

void MainWindow::onMenu(MenuItem item) {
    if (busy_) return;
    switch (item) {
        case MenuItem::Exit: close(); return;
        case MenuItem::Credits:
            prompts_.showMessage(QStringLiteral("About"),
                                 QStringLiteral("VE Zozu - vector-quantised pictures and video for the C64."));
            return;
        default: break;
    }
    const FileCommand* command = FindFileCommand(item);
    if (!command) return;
    if (command->refusal) {
        if (Status s = command->refusal(app_.ws.settings); !s) {
            prompts_.showError(actions_[static_cast<int>(item)]->text(), QString::fromStdString(s.message));
            return;
        }
    }
    const std::optional<std::filesystem::path> file = prompts_.chooseFile(command->dialog);
    if (!file || file->empty()) return;  // cancelled: nothing changes
    runCommand(command->long_running, [&] {
        if (Status s = command->run(app_, *file); !s)
            prompts_.showError(fileText(*file), QString::fromStdString(s.message));
    });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A close request while a long command runs is honoured once it is done.
    if (busy_) {
        closePending_ = true;
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace vz::shell
