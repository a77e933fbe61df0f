/*
 * Takes a tune from file to program: ReadTuneFile fetches the bytes, ParseTuneFile decodes them,
 * ProgramMusicOf also runs the song, and ChooseMusic keeps the result with its file. Exceptions of
 * the PSID code are turned into refusals here.
 */
#include "app/commands/music.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace vz {

Status ReadTuneFile(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::failure("cannot read the tune " + file.string());
    // One byte past the largest tune is enough to refuse a larger file.
    bytes.assign(c64::kPsidMaxFileSize + 1, 0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets the end and fail bits but not the bad bit, so only a
    // real read error stops here. The resize below then trims to the bytes read.
    if (in.bad()) return Status::failure("cannot read the tune " + file.string());
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return Status::success();
}

Status ParseTuneFile(std::span<const std::uint8_t> bytes, c64::PsidTune& tune) {
    try {
        tune = c64::ParsePsid(bytes);
    } catch (const c64::PsidError& e) {
        return Status::refusal(e.what());
    }
    return Status::success();
}

Status ProgramMusicOf(std::span<const std::uint8_t> bytes, int song, ProgramMusic& music) {
    if (Status st = ParseTuneFile(bytes, music.tune); !st) return st;
    try {
        music.run = c64::RunTune(music.tune, song);
    } catch (const c64::PsidError& e) {
        return Status::refusal(e.what());
    }
    return Status::success();
}

Status ChooseMusic(std::vector<std::uint8_t> bytes, const std::filesystem::path& source, int song,
                   std::shared_ptr<const ChosenMusic>& out) {
    auto chosen = std::make_shared<ChosenMusic>();
    if (Status st = ProgramMusicOf(bytes, song, chosen->music); !st) return st;
    // Moved only after ProgramMusicOf has read the bytes through its span. `out` is set last, so a
    // refused tune leaves the earlier choice in place.
    chosen->file = std::move(bytes);
    chosen->source = source;
    out = std::move(chosen);
    return Status::success();
}

c64::ProgramTune ProgramTuneOf(const ProgramMusic& music) {
    const c64::PsidTune& t = music.tune;
    // The values are matched by position, so their order has to follow the fields of ProgramTune.
    return {t.loadAddress, t.initAddress, t.playAddress, t.data, music.run.song,
            music.run.worstPlayCycles, music.run.written, music.run.ioWritten};
}

}  // namespace vz
