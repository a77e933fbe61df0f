#pragma once
// The application the command fuzzers drive: made once per process, shown
// once, and kept cheap to refresh.
#include <memory>

#include "app/application.h"

namespace vz::fuzz {

struct AppState {
    vz::Workspace ws;
    vz::NullDisplay display;
    vz::Application app{ws, display};
};

inline AppState& SharedAppState() {
    static const std::unique_ptr<AppState> s = [] {
        auto st = std::make_unique<AppState>();
        st->app.showFirstDisplay();
        // The refresh after a load encodes against two codewords only: the
        // file's bytes matter to the load, not to the search.
        st->ws.settings.CodebookLimit = 1;
        return st;
    }();
    return *s;
}

}  // namespace vz::fuzz
