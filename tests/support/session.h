#pragma once
// A Workspace, a display and an Application over them: what a test of the
// commands starts from. The Workspace lives on the heap (it is large) and
// stays where it is, so the Application's reference to it never dangles.
#include <functional>
#include <memory>

#include "app/application.h"
#include "app/display.h"

namespace vz::test {

template <typename DisplayType = NullDisplay>
struct Session {
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The source frame holds sample(i) at sample index i, as after opening a picture.
    void loadSource(const std::function<Sample(int i)>& sample) {
        for (int i = 0; i < kFrameSamples; ++i) ws.sourceFrame()[i] = sample(i);
        ws.settings.SourceLoaded = 1;
    }

    std::unique_ptr<Workspace> owned = std::make_unique<Workspace>();
    Workspace& ws = *owned;
    DisplayType display;
    Application app{ws, display};
};

}  // namespace vz::test
