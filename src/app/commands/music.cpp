#include "app/commands/music.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace vz {

Status LoadProgramMusic(const std::filesystem::path& file, int song, ProgramMusic& music) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::failure("cannot read the tune " + file.string());
    // One byte past the largest tune is enough to refuse a larger file.
    std::vector<std::uint8_t> bytes(c64::kPsidMaxFileSize + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) return Status::failure("cannot read the tune " + file.string());
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    try {
        music.tune = c64::ParsePsid(bytes);
        music.run = c64::RunTune(music.tune, song);
    } catch (const c64::PsidError& e) {
        return Status::refusal(e.what());
    }
    return Status::success();
}

c64::ProgramTune ProgramTuneOf(const ProgramMusic& music) {
    const c64::PsidTune& t = music.tune;
    return {t.loadAddress, t.initAddress, t.playAddress, t.data, music.run.song,
            music.run.worstPlayCycles, music.run.written, music.run.ioWritten};
}

}  // namespace vz
