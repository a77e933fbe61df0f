/*
 * Collects enable rules and, on each apply, evaluates them against the application in the order
 * they were added. The rules hold bare pointers, so their widgets and actions must still exist
 * whenever apply runs.
 */
#include "shell/control_states.h"

#include <QAction>
#include <QWidget>

namespace vz::shell {

void ControlStates::add(QWidget* widget, std::function<bool(const Application&)> enabled) {
    rules_.push_back({widget, nullptr, std::move(enabled), nullptr, {}});
}

void ControlStates::add(QAction* action, std::function<bool(const Application&)> enabled) {
    rules_.push_back({nullptr, action, std::move(enabled), nullptr, {}});
}

void ControlStates::addWithReason(QAction* action, std::function<std::string(const Application&)> whyNot) {
    rules_.push_back({nullptr, action, nullptr, std::move(whyNot), {}});
}

// Captures the tooltip at this moment, so set the widget's own tooltip before adding the rule; a
// later change is overwritten by apply.
void ControlStates::addWithReason(QWidget* widget, std::function<bool(const Application&)> enabled,
                                  std::function<std::string(const Application&)> whyNot) {
    rules_.push_back({widget, nullptr, std::move(enabled), std::move(whyNot), widget->toolTip()});
}

void ControlStates::apply(const Application& app) const {
    for (const EnableRule& r : rules_) {
        if (r.widget && r.whyNot) {
            const std::string why = r.whyNot(app);
            // A reason alone disables the widget; enabled is asked only when there is none.
            r.widget->setEnabled(why.empty() && r.enabled(app));
            r.widget->setToolTip(why.empty() ? r.ownToolTip : QString::fromStdString(why));
            continue;
        }
        if (r.whyNot) {
            const std::string why = r.whyNot(app);
            r.action->setEnabled(why.empty());
            // With no reason this clears the tooltip, and Qt then falls back to the action's text.
            r.action->setToolTip(QString::fromStdString(why));
            continue;
        }
        const bool on = r.enabled(app);
        if (r.widget) r.widget->setEnabled(on);
        if (r.action) r.action->setEnabled(on);
    }
}

}  // namespace vz::shell
