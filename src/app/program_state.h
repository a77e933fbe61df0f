#pragma once
// What the C64 programs are built with beyond their pictures, whole: the
// options the saves read and the tune's file behind options.tune. An undo
// step keeps it, so that undoing a change of it puts it back.
#include <cstddef>
#include <memory>

#include "app/commands/music.h"
#include "c64/prg/program_options.h"

namespace vz {

struct ProgramState {
    c64::ProgramOptions options;
    std::shared_ptr<const ChosenMusic> music;  // options.tune is its tune; null: no music

    // The tune is compared by the choice that made it.
    bool operator==(const ProgramState& o) const {
        return options.standards == o.options.standards && options.playback == o.options.playback &&
               options.layout == o.options.layout && options.entryPoints == o.options.entryPoints &&
               options.tune.has_value() == o.options.tune.has_value() && music == o.music;
    }
    std::size_t bytes() const { return sizeof(*this) + (options.tune ? options.tune->data.size() : 0); }
};

}  // namespace vz
