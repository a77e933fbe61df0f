/*
 * Copies settings into their controls through a table that pairs each control id with a getter.
 * One loop serves all the rows: the id picks the widget from the array, and the widget's actual
 * type picks the setter.
 */
#include "shell/control_values.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>

namespace vz::shell {

namespace {

struct ControlValue {
    int id;
    // Returns an int whatever the control: a number, an item index, or 0 or 1 for a check box.
    // Some values are converted for display: a CodebookLimit of 255 shows as 256, and a
    // PruneThreshold of 850 shows as 8 because the division drops the rest.
    int (*of)(const Settings&);
};

// Each settings control and the value it shows; the handlers in app/controls.h
// are the other way round.
const ControlValue kValues[] = {
    {id::CodebookAmount, [](const Settings& s) { return s.CodebookLimit + 1; }},
    {id::IterationLoop, [](const Settings& s) { return s.IterationCount; }},
    {id::PruneThreshold, [](const Settings& s) { return s.PruneThreshold / 100; }},
    {id::SourceImageFrame, [](const Settings& s) { return s.SourceFrame; }},
    {id::AmountOfFrames, [](const Settings& s) { return s.FrameCount; }},
    {id::DitherStrength, [](const Settings& s) { return s.DitherStrength; }},
    {id::InitMethod, [](const Settings& s) { return int(s.InitMethod); }},
    {id::ClusteringAlgorithm, [](const Settings& s) { return int(s.ClusteringMethod); }},
    {id::BlockMode, [](const Settings& s) { return int(index(s.BlockMode)); }},
    {id::HiresC64, [](const Settings& s) { return s.HiresMode; }},
    {id::AdditiveDither, [](const Settings& s) { return s.AdditiveDither; }},
    {id::TwoColours, [](const Settings& s) { return s.TwoColours; }},
    {id::IncCodebookValue, [](const Settings& s) { return s.IncCodebookValue; }},
};

}  // namespace

void ShowSettings(const Settings& s, const std::array<QWidget*, kControlCount>& controls) {
    for (const ControlValue& v : kValues) {
        QWidget* w = controls[v.id];
        // Lasts for one pass of the loop, so each control gets its former signal state back right
        // after its value is set.
        const QSignalBlocker quiet(w);
        const int value = v.of(s);
        if (auto* spin = qobject_cast<QSpinBox*>(w))
            spin->setValue(value);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setCurrentIndex(value);
        else if (auto* check = qobject_cast<QCheckBox*>(w))
            check->setChecked(value != 0);
    }
}

}  // namespace vz::shell
