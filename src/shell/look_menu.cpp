// The "Look" menu: the presets, then one radio group per look setting, each
// choice converting and redrawing at once; and "Save C64 Colours" in "File",
// after "Save C64 Codebook". The 59 controls are left as they are.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/save_colours.h"
#include "app/look_controls.h"
#include "app/look_rules.h"
#include "app/input_needs.h"
#include "shell/load_first_message.h"
#include "shell/main_window.h"

namespace vz::shell {

namespace {

struct Choice {
    const char* label;
    int value;
};

// The item that holds a part of the look in a way some choices cannot go with.
std::string itemName(LookPart part) {
    switch (part) {
        case LookPart::Dither: return "\"Dither: Classic\"";
        case LookPart::CellColours: return "\"Cell Colours: Black or White\"";
        case LookPart::Greys: return "\"Greys: Chosen per Picture\"";
        case LookPart::Hires: break;
    }
    return "\"Hires C64\"";
}

LookSettings withChoice(LookSettings look, LookPart part, int value) {
    switch (part) {
        case LookPart::Dither: look.dither = DitherKind(value); break;
        case LookPart::CellColours: look.cellColours = CellColours(value); break;
        case LookPart::Greys: look.greys = SharedGreys(value); break;
        case LookPart::Hires: break;
    }
    return look;
}

// Empty when choosing `look`, which changes the `changed` parts, can act in the
// current mode; otherwise the setting in the way and why (SetLook would refuse it).
std::string whyNot(const Settings& now, const LookSettings& look, const std::vector<LookPart>& changed) {
    Settings next = now;
    next.look = look;
    const auto changes = [&changed](LookPart p) { return std::find(changed.begin(), changed.end(), p) != changed.end(); };
    for (const LookClash& c : LookClashesOf(next)) {
        if (!changes(c.part) && !changes(c.with)) continue;  // in the way already, whatever this item does
        const LookPart inTheWay = changes(c.part) ? c.with : c.part;
        return "Not with " + itemName(inTheWay) + ": " + c.why + ".";
    }
    return {};
}

}  // namespace

void MainWindow::buildLookMenu() {
    // A fit or levels change that could not read the picture again says why.
    auto report = [this](const Status& st) {
        const std::filesystem::path& file = app_.lastPicture.empty() ? app_.lastVideo : app_.lastPicture;
        if (!st) prompts_.showError(QString::fromStdString(file.string()), QString::fromStdString(st.message));
    };
    QMenu* look = new QMenu(QStringLiteral("&Look"), this);
    look->setToolTipsVisible(true);  // why a disabled item is disabled
    menuBar()->insertMenu(menuBar()->actions().value(menuBar()->actions().size() - 1), look);  // before "About"

    // `part`: the choices of a part of the look that the rules name; each is
    // disabled while it could not act.
    auto group = [this, look, report](const std::vector<Choice>& choices, std::function<int()> current,
                                      std::function<Status(int)> set, std::optional<LookPart> part = std::nullopt) {
        auto* g = new QActionGroup(look);
        g->setExclusive(true);
        std::vector<QAction*> actions;
        for (const Choice& c : choices) {
            QAction* a = look->addAction(QString::fromUtf8(c.label));
            a->setCheckable(true);
            a->setChecked(c.value == current());
            g->addAction(a);
            actions.push_back(a);
            if (part)
                states_.addWithReason(a, [part = *part, value = c.value](const Application& app) {
                    return whyNot(app.ws.settings, withChoice(app.ws.settings.look, part, value), {part});
                });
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
                                 std::pair{"Best Look in Four Greys", LookPreset::BestGreys},
                                 std::pair{"Best Look, Interlaced", LookPreset::BestInterlaced}}) {
        QAction* a = look->addAction(QString::fromUtf8(label));
        // A copy of the binding: clang 14 cannot capture a structured binding.
        connect(a, &QAction::triggered, this, [this, preset = preset, report] {
            runCommand(!app_.lastVideo.empty(), [&] { report(SetLookPreset(app_, preset)); });
            emit lookChanged();
        });
    }
    look->addSeparator();
    // The presets, the first four items, set every part of the look.
    for (int p = 0; p < 4; ++p)
        states_.addWithReason(look->actions().at(p), [p](const Application& app) {
            return whyNot(app.ws.settings, lookOfPreset(LookPreset(p)),
                          {LookPart::Dither, LookPart::CellColours, LookPart::Greys});
        });
    group({{"Dither: Classic", 0}, {"Dither: Bayer 8x8", 1}, {"Dither: Blue Noise", 2},
           {"Dither: Floyd-Steinberg", 3}, {"Dither: Atkinson", 4}},
          [&s] { return int(s.dither); }, [this](int v) { return SetDither(app_, DitherKind(v)); }, LookPart::Dither);
    group({{"Train in Grey", 0}, {"Train in C64 Greys", 1}}, [&s] { return int(s.trainIn); },
          [this](int v) { return SetTrainIn(app_, TrainIn(v)); });
    group({{"Cell Colours: Black", 0}, {"Cell Colours: Black or White", 1}}, [&s] { return int(s.cellColours); },
          [this](int v) { return SetCellColours(app_, CellColours(v)); }, LookPart::CellColours);
    group({{"Greys: Classic Four", 0}, {"Greys: Chosen per Picture", 1}}, [&s] { return int(s.greys); },
          [this](int v) { return SetSharedGreys(app_, SharedGreys(v)); }, LookPart::Greys);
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
