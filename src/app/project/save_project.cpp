/*
 * Gathers the application's work into a list of archive entries, packs them in memory and writes
 * the result to disk in one go. The manifest is started from the settings and choices, then
 * completed while the buffers are encoded, because it records the size of each. It is therefore
 * turned into text last, although it stands first in the archive. Exceptions thrown on the way end
 * as a failed Status.
 */
#include "app/project/save_project.h"

#include <algorithm>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "app/project/container_write.h"
#include "app/project/png_entry.h"
#include "app/project/manifest.h"
#include "app/project/project_format.h"
#include "workspace/atomic_file.h"
#include "workspace/file_name_text.h"

namespace vz {

namespace {

using namespace project;

// Fills in all but the entry sizes, which Entries adds later. The C64 settings are taken from the
// inputs of the last computed screen and not from ws.settings, as the two can differ.
project::Manifest manifestOf(const Application& app) {
    const Workspace& ws = app.ws;
    const C64ScreenInputs& in = ws.c64.inputs;
    Manifest m;
    m.version = kFormatVersion;
    m.settings = ws.settings;
    m.selection = ws.selection;
    m.c64View = in.viewSettings;
    m.c64Codebook8x8 = in.codebook8x8Settings;
    m.c64Codebook16x16 = in.codebook16x16Settings;
    m.c64Saved = in.savedSettings;
    m.c64Latest = in.latest;
    m.randomSeed = app.randomSeed;
    m.lastPicture = app.lastPicture;
    m.lastVideo = app.lastVideo;
    m.codebook8x8Loaded = app.codebook8x8Loaded;
    m.codebook16x16Loaded = app.codebook16x16Loaded;
    m.exports = app.exports;
    const c64::ProgramOptions& o = app.programOptions;
    // The values go in by position, so their order has to follow the members of ProgramManifest.
    // Music stays empty unless a tune is chosen.
    m.program = {o.standards, o.playback, o.layout, o.entryPoints, std::nullopt};
    if (app.programMusic) m.program.music = ProgramManifest::Music{app.programMusic->song(), app.programMusic->source};
    return m;
}

// Collects the encoded entries and notes their sizes in the caller's manifest, which is held by
// reference and has to outlive this object. take() is called once, after the last add: it moves
// the list out, and a size noted later would be missing from the manifest text.
class Entries {
public:
    explicit Entries(Manifest& m) : m_(m) {}

    void add(const FixedEntry& layout, std::string name, std::span<const Sample> samples) {
        // The span must hold at least the layout's samples, as first() does not check; anything
        // beyond them is cut off, so a raw entry has exactly its laid-out length.
        samples = samples.first(layout.samples());
        Bytes bytes = layout.kind == EntryKind::Raw ? Bytes(samples.begin(), samples.end())
                                                    : EncodePng(samples, layout.width, layout.height, layout.channels());
        // The size noted is that of the encoded bytes, not of the samples, and has to be read
        // before bytes is moved away.
        m_.entries[name] = bytes.size();
        list_.push_back({std::move(name), std::move(bytes), layout.kind == EntryKind::Raw});
    }
    void add(Fixed f, std::span<const Sample> samples) { add(entry(f), std::string(entry(f).name), samples); }
    // A file kept as it is.
    void addFile(const FixedEntry& layout, const Bytes& bytes) {
        m_.entries[std::string(layout.name)] = bytes.size();
        list_.push_back({std::string(layout.name), bytes, true});
    }

    // The manifest, which lists every other entry, goes first.
    std::vector<ContainerEntry> take() {
        const std::string text = WriteManifest(m_);
        list_.insert(list_.begin(), {std::string(kManifestEntry), Bytes(text.begin(), text.end()), true});
        return std::move(list_);
    }

private:
    Manifest& m_;
    std::vector<ContainerEntry> list_;
};

// Entries writes into m, so m has to be complete apart from the sizes before the first add.
std::vector<ContainerEntry> entriesOf(const Application& app) {
    const Workspace& ws = app.ws;
    Manifest m = manifestOf(app);
    Entries e(m);
    // A frame never written is black; it is left out.
    for (int f = 1; f <= kFrameSlots; ++f) {
        // Frames are numbered from 1 and keep their slot number in the name: with only slots 1 and
        // 3 in use the archive holds 001 and 003.
        const std::span<const Sample> frame(ws.frame(f), kFrameSamples);
        if (std::any_of(frame.begin(), frame.end(), [](Sample s) { return s != 0; }))
            e.add(kFrameEntry, FrameEntryName(f), frame);
    }
    // A colour stands for its frame only with the grey it was stored with; the others are seen in grey.
    for (int f = 1; f <= kFrameSlots; ++f)
        if (const std::uint8_t* rgb = ws.colourFrames.colourOf(f, ws.frame(f)))
            e.add(kColourFrameEntry, FrameEntryName(f, kColourFrameEntry), std::span(rgb, kColourFrameBytes));
    e.add(Fixed::Reconstruction, ws.DestImage);
    e.add(Fixed::Codebook8x8, ws.codebook(BlockKind::Char8x8));
    e.add(Fixed::Codebook16x16, ws.codebook(BlockKind::Block16x16));
    e.add(Fixed::Codebook24x21, ws.codebook(BlockKind::Sprite24x21));
    e.add(Fixed::ScreenCodes, ws.ScreenCodes);
    e.add(Fixed::WorkBlock8x8, ws.workBlock(BlockKind::Char8x8));
    e.add(Fixed::WorkBlock16x16, ws.workBlock(BlockKind::Block16x16));
    e.add(Fixed::WorkBlock24x21, ws.workBlock(BlockKind::Sprite24x21));
    const C64ScreenInputs& in = ws.c64.inputs;
    e.add(Fixed::C64Source, in.source);
    e.add(Fixed::C64Reconstruction, in.dest);
    e.add(Fixed::C64Codebook8x8, in.codebook8x8);
    e.add(Fixed::C64Codebook16x16, in.codebook16x16);
    e.add(Fixed::C64ScreenCodes, in.screenCodes);
    // An empty colour buffer must not reach add, which would take 320 x 200 x 3 samples from it.
    if (!in.sourceColour.empty()) e.add(kSourceColourEntry, std::string(kSourceColourEntry.name), in.sourceColour);
    if (app.programMusic) e.addFile(kTuneEntry, app.programMusic->file);
    return e.take();
}

}  // namespace

Status SaveProject(Application& app, const std::filesystem::path& file) {
    // Returns before markSaved, so unsaved work still counts as unsaved.
    if (file.empty()) return Status::success();
    Bytes bytes;
    try {
        // The whole archive is built before the file is touched, so a failed encoding leaves an
        // existing file as it was.
        bytes = WriteContainer(entriesOf(app));
    } catch (const std::exception& e) {
        return Status::failure("could not write " + FileNameText(file) + ": " + e.what());
    }
    Status st = WriteFileAtomically(file, bytes, app.files);
    // Only a completed write counts as a save; after a failure modified() keeps its answer.
    if (st) app.history.markSaved();
    return st;
}

}  // namespace vz
