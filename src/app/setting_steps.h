#pragma once
// A change of a setting (a control, the look) as an undo step of its own:
// undoing it puts the settings and what they drew back. Consecutive changes
// of the same spin field make one step.
#include <functional>
#include <string>

#include "app/application.h"

namespace vz {

struct SettingStep {
    std::string name;  // the control's caption, or "Look Change"; empty: nothing changed
    bool merges = false;  // a spin field: steps in a row are one
};

// What the change from `before` to `after` is called; the first changed setting names it.
SettingStep SettingStepOf(const Settings& before, const Settings& after);

// Runs `command`; when it changed a setting and recorded no step of its own,
// records one.
void RecordSettingChange(Application& app, const std::function<void()>& command);

}  // namespace vz
