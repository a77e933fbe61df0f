// The "Look" menu: the presets, then one radio group per look setting, each
// choice converting and redrawing at once; and "Save C64 Colours" in "File",
// after "Save C64 Codebook". The 59 controls are left as they are.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <vector>

#include "app/commands/save_colours.h"
#include "app/look_controls.h"
#include "app/input_needs.h"
#include "shell/load_first_message.h"
#include "shell/main_window.h"

namespace vz::shell {

namespace {

struct Choice {
    const char* label;
    int value;
};

}  // namespace

void MainWindow::buildLookMenu() {
    // A fit or levels change that could not read the picture again says why.
    auto report = [this](const Status& st) {
        const std::filesystem::path& file = app_.lastPicture.empty() ? app_.lastVideo : app_.lastPicture;
        if (!st) prompts_.showError(QString::fromStdString(file.string()), QString::fromStdString(st.message));
    };
    QMenu* look = new QMenu(QStringLiteral("&Look"), this);
    menuBar()->insertMenu(menuBar()->actions().value(menuBar()->actions().size() - 1), look);  // before "About"

    auto group = [this, look, report](const std::vector<Choice>& choices, std::function<int()> current,
                              std::function<Status(int)> set) {
        auto* g = new QActionGroup(look);
        g->setExclusive(true);
        std::vector<QAction*> actions;
        for (const Choice& c : choices) {
            QAction* a = look->addAction(QString::fromUtf8(c.label));
            a->setCheckable(true);
            a->setChecked(c.value == current());
            g->addAction(a);
            actions.push_back(a);
            connect(a, &QAction::triggered, this, [this, set, report, value = c.value] {
                // Importing a video again blocks the window as "Open AVI" does.
                runCommand(!app_.lastVideo.empty(), [&] { report(set(value)); });
                emit lookChanged();
            });
        }
        connect(this, &MainWindow::lookChanged, look, [actions, choices, current] {
            for (std::size_t i = 0; i < actions.size(); ++i) actions[i]->setChecked(choices[i].value == current());
        });
        look->addSeparator();
    };
    LookSettings& s = app_.ws.settings.look;

    for (auto [label, preset] : {std::pair{"Classic Look", LookPreset::Classic}, std::pair{"Best Look", LookPreset::Best},
                                 std::pair{"Best Look in Four Greys", LookPreset::BestGreys}}) {
        QAction* a = look->addAction(QString::fromUtf8(label));
        // A copy of the binding: clang 14 cannot capture a structured binding.
        connect(a, &QAction::triggered, this, [this, preset = preset, report] {
            runCommand(!app_.lastVideo.empty(), [&] { report(SetLookPreset(app_, preset)); });
            emit lookChanged();
        });
    }
    look->addSeparator();
    group({{"Dither: Classic", 0}, {"Dither: Bayer 8x8", 1}, {"Dither: Blue Noise", 2},
           {"Dither: Floyd-Steinberg", 3}, {"Dither: Atkinson", 4}},
          [&s] { return int(s.dither); }, [this](int v) { return SetDither(app_, DitherKind(v)); });
    group({{"Train in Grey", 0}, {"Train in C64 Greys", 1}}, [&s] { return int(s.trainIn); },
          [this](int v) { return SetTrainIn(app_, TrainIn(v)); });
    group({{"Cell Colours: Black", 0}, {"Cell Colours: Black or White", 1}}, [&s] { return int(s.cellColours); },
          [this](int v) { return SetCellColours(app_, CellColours(v)); });
    group({{"Greys: Classic Four", 0}, {"Greys: Chosen per Picture", 1}}, [&s] { return int(s.greys); },
          [this](int v) { return SetSharedGreys(app_, SharedGreys(v)); });
    group({{"Fit: Cut", 0}, {"Fit: Contain", 1}, {"Fit: Cover", 2}}, [&s] { return int(s.fit); },
          [this](int v) { return SetFit(app_, FitKind(v)); });
    group({{"Levels: As Is", 0}, {"Levels: Auto", 1}}, [&s] { return int(s.levels); },
          [this](int v) { return SetLevels(app_, LevelsKind(v)); });

    // "Save C64 Colours" in "File", after "Save C64 Codebook".
    QAction* after = actions_[static_cast<int>(MenuItem::SaveC64Program)];
    QMenu* file = menuBar()->actions().value(0) ? menuBar()->actions().value(0)->menu() : nullptr;
    if (!file) return;
    saveColours_ = new QAction(QStringLiteral("Save C64 Colours"), file);
    file->insertAction(after, saveColours_);
    connect(saveColours_, &QAction::triggered, this, [this] {
        if (busy_) return;
        if (!Satisfies(LoadedIn(app_), Needs::Frame)) {
            prompts_.showMessage(QStringLiteral("Save C64 Colours"), LoadFirstMessage(Needs::Frame));
            return;
        }
        const FileDialogRequest request{FileDialogRequest::Mode::Save, QStringLiteral("Select file to save"),
                                        {QStringLiteral("VQCOLOURS (*.vqcolours)")}};
        const std::optional<std::filesystem::path> file = prompts_.chooseFile(request);
        if (!file || file->empty()) return;
        runCommand(false, [&] {
            if (Status st = SaveC64Colours(app_, *file); !st)
                prompts_.showError(QString::fromStdString(file->string()), QString::fromStdString(st.message));
        });
    });
}

}  // namespace vz::shell
