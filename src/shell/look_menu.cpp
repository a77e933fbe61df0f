// The "Look" menu: the presets, then one radio group per look setting, each
// choice converting and redrawing at once. The 59 controls are left as they are.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/look_choices.h"
#include "app/look_controls.h"
#include "app/look_rules.h"
#include "app/input_needs.h"
#include "shell/load_first_message.h"
#include "shell/look_reasons.h"
#include "shell/main_window.h"

namespace vz::shell {

namespace {

// Empty when choosing `look`, which changes the `changed` parts, can act in the
// current mode; otherwise the setting in the way and why (SetLook would refuse it).
std::string whyNot(const Settings& now, const LookSettings& look, const std::vector<LookPart>& changed) {
    Settings next = now;
    next.look = look;
    const auto changes = [&changed](LookPart p) { return std::find(changed.begin(), changed.end(), p) != changed.end(); };
    for (const LookClash& c : LookClashesOf(next)) {
        if (!changes(c.part) && !changes(c.with)) continue;  // in the way already, whatever this item does
        const LookPart inTheWay = changes(c.part) ? c.with : c.part;
        return NotWith(inTheWay, look, c.why);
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

    // The presets set every part of the look; the one the look is is marked,
    // or "Custom" when it is none of them.
    const LookList& presets = LookPresets();
    auto* presetGroup = new QActionGroup(look);
    presetGroup->setExclusive(true);
    std::vector<std::pair<QAction*, LookPreset>> presetActions;
    for (const LookChoice& c : presets.choices) {
        QAction* a = look->addAction(QString::fromUtf8(c.menuLabel));
        a->setCheckable(true);
        presetGroup->addAction(a);
        presetActions.emplace_back(a, LookPreset(c.value));
        connect(a, &QAction::triggered, this, [this, preset = LookPreset(c.value), report] {
            runCommand(!app_.lastVideo.empty(), [&] { report(SetLookPreset(app_, preset)); });
            emit lookChanged();
        });
        states_.addWithReason(a, [preset = LookPreset(c.value)](const Application& app) {
            return whyNot(app.ws.settings, lookOfPreset(preset),
                          {LookPart::Dither, LookPart::TrainIn, LookPart::CellColours, LookPart::Greys,
                           LookPart::Palette, LookPart::Colour, LookPart::Interlace, LookPart::HiresCells,
                           LookPart::Likeness, LookPart::FlatLevels});
        });
    }
    QAction* custom = look->addAction(QStringLiteral("Custom"));
    custom->setCheckable(true);
    custom->setEnabled(false);  // a mark, not a choice: the lists below make it
    custom->setToolTip(QStringLiteral("The look is none of the presets above"));
    presetGroup->addAction(custom);
    const auto markPreset = [this, presetActions, custom] {
        bool any = false;
        for (const auto& [a, preset] : presetActions) {
            const bool is = app_.ws.settings.look == lookOfPreset(preset);
            a->setChecked(is);
            any = any || is;
        }
        custom->setChecked(!any);
    };
    markPreset();
    connect(this, &MainWindow::lookChanged, look, markPreset);
    look->addSeparator();

    // One radio group per list; the choices of a part that the rules name are
    // each disabled while they could not act.
    for (const LookList& list : LookLists()) {
        if (list.isPresets()) continue;
        auto* g = new QActionGroup(look);
        g->setExclusive(true);
        std::vector<QAction*> actions;
        for (const LookChoice& c : list.choices) {
            QAction* a = look->addAction(QString::fromUtf8(c.menuLabel));
            a->setCheckable(true);
            a->setChecked(c.value == list.current(app_.ws.settings.look));
            g->addAction(a);
            actions.push_back(a);
            if (list.part)
                states_.addWithReason(a, [&list, value = c.value](const Application& app) {
                    return whyNot(app.ws.settings, list.with(app.ws.settings.look, value), {*list.part});
                });
            connect(a, &QAction::triggered, this, [this, &list, report, value = c.value] {
                // Importing a video again blocks the window as "Open AVI" does.
                runCommand(!app_.lastVideo.empty(), [&] { report(SetLook(app_, list.with(app_.ws.settings.look, value))); });
                emit lookChanged();
            });
        }
        connect(this, &MainWindow::lookChanged, look, [this, actions, &list] {
            for (std::size_t i = 0; i < actions.size(); ++i)
                actions[i]->setChecked(list.choices[i].value == list.current(app_.ws.settings.look));
        });
        look->addSeparator();
    }
}

}  // namespace vz::shell
