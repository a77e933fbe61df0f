#pragma once
// "C64 Program > Music…": the PSID tune a program would play, read, its song
// chosen and run in the tool's 6502 model (init, then play for a minute of
// frames) so the rate and memory checks know its worst play time and the
// memory it writes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "c64/prg/program_tune.h"
#include "c64/sid/psid_file.h"
#include "c64/sid/tune_run.h"
#include "workspace/status.h"

namespace vz {

struct ProgramMusic {
    c64::PsidTune tune;
    c64::TuneRun run;
};

// A file that cannot be read fails; `bytes` are then at most one past what a
// tune can hold (enough to refuse a larger file).
Status ReadTuneFile(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes);
// The tune in `bytes`, its song run; a tune the programs cannot play is
// refused, saying why. `song` 0 is the tune's start song.
Status ProgramMusicOf(std::span<const std::uint8_t> bytes, int song, ProgramMusic& music);
// Only the header and data, refused as above, without running the tune: what
// the song dialog needs to know (how many songs, which starts).
Status ParseTuneFile(std::span<const std::uint8_t> bytes, c64::PsidTune& tune);

// A tune chosen for the programs, with the file it came from: a project keeps
// the bytes and the song, and reads the tune from them again.
struct ChosenMusic {
    std::vector<std::uint8_t> file;
    std::filesystem::path source;  // where it was read from
    ProgramMusic music;
    int song() const { return music.run.song; }
};
// `bytes` as the tune of the programs, refused as ProgramMusicOf refuses it.
Status ChooseMusic(std::vector<std::uint8_t> bytes, const std::filesystem::path& source, int song,
                   std::shared_ptr<const ChosenMusic>& out);

// The tune as the programs carry it.
c64::ProgramTune ProgramTuneOf(const ProgramMusic& music);

}  // namespace vz
