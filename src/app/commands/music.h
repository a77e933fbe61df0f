#pragma once
// "C64 Program > Music…": the PSID tune a program would play, read, its song
// chosen and run in the tool's 6502 model (init, then play for a minute of
// frames) so the rate and memory checks know its worst play time and the
// memory it writes.
#include <filesystem>

#include "c64/prg/program_tune.h"
#include "c64/sid/psid_file.h"
#include "c64/sid/tune_run.h"
#include "workspace/status.h"

namespace vz {

struct ProgramMusic {
    c64::PsidTune tune;
    c64::TuneRun run;
};

// A file that cannot be read fails; a tune the programs cannot play is
// refused, saying why. `song` 0 is the tune's start song.
Status LoadProgramMusic(const std::filesystem::path& file, int song, ProgramMusic& music);

// The tune as the programs carry it.
c64::ProgramTune ProgramTuneOf(const ProgramMusic& music);

}  // namespace vz
