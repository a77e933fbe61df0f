#pragma once
// Which controls and menu items can do something in the current state; the
// others are disabled so that nothing looks dead. One rule per line: a widget
// or action and the condition under which it is enabled.
#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "app/application.h"

class QAction;
class QWidget;

namespace vz::shell {

struct EnableRule {
    QWidget* widget = nullptr;  // one of the two
    QAction* action = nullptr;
    std::function<bool(const Application&)> enabled;
    std::function<std::string(const Application&)> whyNot;  // empty when enabled
    QString ownToolTip;  // a widget's tooltip while it has no reason to show
};

class ControlStates {
public:
    void add(QWidget* widget, std::function<bool(const Application&)> enabled);
    void add(QAction* action, std::function<bool(const Application&)> enabled);
    // Enabled when `whyNot` says nothing; otherwise disabled, its reason the tooltip.
    void addWithReason(QAction* action, std::function<std::string(const Application&)> whyNot);
    // Enabled when `enabled` holds and `whyNot` says nothing; a reason stands
    // in for the widget's own tooltip (as set now) while it lasts.
    void addWithReason(QWidget* widget, std::function<bool(const Application&)> enabled,
                       std::function<std::string(const Application&)> whyNot);
    void apply(const Application& app) const;

private:
    std::vector<EnableRule> rules_;
};

}  // namespace vz::shell
