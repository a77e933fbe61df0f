/*
 * Opens a project file into the running application, or starts an empty one. Opening reads the
 * file completely into a Loaded: manifest first, then the check of the archive's listing against
 * it, then the buffers and the tune. Only when all of that has succeeded is the work moved into
 * the application, the history cleared and the pictures drawn, so a refused file leaves the
 * current work alone. A new project takes the same last steps with a fresh Workspace.
 */
#include "app/project/open_project.h"

#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/c64_screen.h"
#include "app/program_settings.h"
#include "app/project/container_read.h"
#include "app/project/png_entry.h"
#include "app/project/manifest.h"
#include "app/project/project_format.h"
#include "input/whole_file.h"
#include "workspace/file_name_text.h"

namespace vz {

namespace {

using namespace project;

// The work of a project, read completely before anything of it is used.
struct Loaded {
    Manifest manifest;
    std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
    // Stays null when the project has no tune.
    std::shared_ptr<const ChosenMusic> music;
};

// Unpacks entries at the sizes the manifest lists. checkListing must have succeeded before
// anything is unpacked: the unpack methods use the results of their lookups without testing them.
// The archive and the manifest are held by reference and must outlive this object.
class Unpacker {
public:
    Unpacker(const ContainerReader& zip, const Manifest& m) : zip_(zip), m_(m) {}

    // Every entry of the archive is one of the layout's, listed in the
    // manifest with its size, and within that entry's limit; and the other
    // way round.
    Status checkListing() const {
        for (const ContainerReader::Entry& e : zip_.entries()) {
            // The manifest is the one entry that need not be listed in itself.
            if (e.name == kManifestEntry) continue;
            const FixedEntry* layout = layoutOf(e.name);
            if (!layout) return Status::failure("entry \"" + e.name + "\" is no part of a project");
            const auto listed = m_.entries.find(e.name);
            if (listed == m_.entries.end())
                return Status::failure("entry \"" + e.name + "\" is not listed in the manifest");
            // Both sizes are held against the limit, the manifest's and the archive's own, before
            // anything is unpacked. That the two agree is checked later, by ContainerReader::read.
            if (listed->second > MaxEntryBytes(*layout) || e.size > MaxEntryBytes(*layout))
                return Status::failure("entry \"" + e.name + "\" unpacks to " + std::to_string(e.size) +
                                       " bytes, more than the " + std::to_string(MaxEntryBytes(*layout)) +
                                       " it can take: refused as a ZIP bomb");
            // A raw entry is copied straight into its buffer, so its size must match to the byte.
            // The packed size of a PNG varies, and only the limit above applies to it.
            if (layout->kind == EntryKind::Raw && listed->second != layout->samples())
                return Status::failure("entry \"" + e.name + "\" holds " + std::to_string(listed->second) +
                                       " bytes, not " + std::to_string(layout->samples()));
        }
        // The loop above found each archive entry in the manifest; this one finds each name of the
        // manifest in the archive.
        for (const auto& [name, size] : m_.entries)
            if (!zip_.find(name)) return Status::failure("entry \"" + name + "\" is missing");
        // Catches a fixed entry that both the archive and the manifest leave out, which the two
        // loops above cannot notice.
        for (const FixedEntry& f : kFixedEntries)
            if (!zip_.find(f.name)) return Status::failure("entry \"" + std::string(f.name) + "\" is missing");
        // The tune and the manifest's word on it come together.
        const bool tuneListed = m_.entries.contains(kTuneEntry.name);
        if (m_.program.music && !tuneListed)
            return Status::failure("entry \"" + std::string(kTuneEntry.name) + "\" is missing");
        if (!m_.program.music && tuneListed)
            return Status::failure("entry \"" + std::string(kTuneEntry.name) + "\" has no manifest.program.music");
        return Status::success();
    }

    // A file entry's bytes as they are.
    Status unpackFile(const FixedEntry& layout, Bytes& out) const {
        return zip_.read(*zip_.find(layout.name), m_.entries.find(layout.name)->second, out);
    }

    // Reads one entry and puts its samples at the start of `into`, which may be longer than the
    // entry but not shorter. PNG errors get the entry's name added here; those of the archive are
    // passed on as they are.
    Status unpack(std::string_view name, const FixedEntry& layout, std::span<Sample> into) const {
        const ContainerReader::Entry* e = zip_.find(name);
        Bytes bytes;
        if (Status st = zip_.read(*e, m_.entries.find(name)->second, bytes); !st) return st;
        into = into.first(layout.samples());
        if (layout.kind == EntryKind::Raw) {
            std::copy(bytes.begin(), bytes.end(), into.begin());  // the size is checked: exactly the buffer's
            return Status::success();
        }
        if (Status st = DecodePng(bytes, layout.width, layout.height, into, layout.channels()); !st)
            return Status::failure("entry \"" + std::string(name) + "\": " + st.message);
        return Status::success();
    }
    Status unpack(Fixed f, std::span<Sample> into) const { return unpack(entry(f).name, entry(f), into); }

private:
    // Frames and colour frames are recognised by the pattern of their names and share one layout
    // each; the others must match a name exactly. Null means the name belongs to no project, which
    // checkListing refuses.
    static const FixedEntry* layoutOf(std::string_view name) {
        if (FrameOfEntryName(name)) return &kFrameEntry;
        if (FrameOfEntryName(name, kColourFrameEntry)) return &kColourFrameEntry;
        if (name == kSourceColourEntry.name) return &kSourceColourEntry;
        if (name == kTuneEntry.name) return &kTuneEntry;
        for (const FixedEntry& f : kFixedEntries)
            if (f.name == name) return &f;
        return nullptr;
    }

    const ContainerReader& zip_;
    const Manifest& m_;
};

// Fills a workspace from the archive, the buffers first and then the settings. It may stop halfway
// with the workspace partly filled, so it must be given one that is thrown away on failure, as
// `read` does.
Status unpackAll(const Unpacker& u, const Manifest& m, Workspace& ws) {
    // The list mixes all kinds of entries; a name that is no grey frame gives an empty optional
    // and is passed over. For the others the frame number in the name picks the slot.
    for (const auto& [name, size] : m.entries)
        if (const std::optional<int> frame = FrameOfEntryName(name))
            if (Status st = u.unpack(name, kFrameEntry, std::span(ws.frame(*frame), kFrameSamples)); !st) return st;
    // Each colour after every grey frame: it is stored with its grey.
    std::vector<std::uint8_t> rgb(kColourFrameBytes);
    for (const auto& [name, size] : m.entries)
        if (const std::optional<int> frame = FrameOfEntryName(name, kColourFrameEntry)) {
            if (Status st = u.unpack(name, kColourFrameEntry, rgb); !st) return st;
            ws.colourFrames.store(*frame, rgb.data(), ws.frame(*frame));
        }
    C64ScreenInputs& in = ws.c64.inputs;
    // Pairs each fixed entry with the buffer it fills. A new fixed entry needs a line here too, or
    // it would be demanded by checkListing and then never loaded.
    const std::pair<Fixed, std::span<Sample>> buffers[] = {
        {Fixed::Reconstruction, ws.DestImage},
        {Fixed::Codebook8x8, ws.codebook(BlockKind::Char8x8)},
        {Fixed::Codebook16x16, ws.codebook(BlockKind::Block16x16)},
        {Fixed::Codebook24x21, ws.codebook(BlockKind::Sprite24x21)},
        {Fixed::ScreenCodes, ws.ScreenCodes},
        {Fixed::WorkBlock8x8, ws.workBlock(BlockKind::Char8x8)},
        {Fixed::WorkBlock16x16, ws.workBlock(BlockKind::Block16x16)},
        {Fixed::WorkBlock24x21, ws.workBlock(BlockKind::Sprite24x21)},
        {Fixed::C64Source, in.source},
        {Fixed::C64Reconstruction, in.dest},
        {Fixed::C64Codebook8x8, in.codebook8x8},
        {Fixed::C64Codebook16x16, in.codebook16x16},
        {Fixed::C64ScreenCodes, in.screenCodes},
    };
    for (const auto& [fixed, buffer] : buffers)
        if (Status st = u.unpack(fixed, buffer); !st) return st;
    if (m.entries.contains(kSourceColourEntry.name)) {
        // Sized before the call, because the span takes the length the vector has at that moment.
        // Without this entry the vector stays as the fresh workspace made it.
        in.sourceColour.resize(kSourceColourEntry.samples());
        if (Status st = u.unpack(kSourceColourEntry.name, kSourceColourEntry, in.sourceColour); !st) return st;
    }
    ws.settings = m.settings;
    ws.selection = m.selection;
    in.viewSettings = m.c64View;
    in.codebook8x8Settings = m.c64Codebook8x8;
    in.codebook16x16Settings = m.c64Codebook16x16;
    in.savedSettings = m.c64Saved;
    in.latest = m.c64Latest;
    return Status::success();
}

// The order matters: each step relies on what the one before it has checked. `out` may be partly
// filled on failure and must then be dropped.
Status read(const std::filesystem::path& file, Loaded& out) {
    Bytes bytes;
    if (Status st = ReadWholeFile(file, kMaxFileBytes, bytes); !st) return st;
    ContainerReader zip;
    if (Status st = ContainerReader::open(std::move(bytes), zip); !st) return st;
    const ContainerReader::Entry* manifestEntry = zip.find(kManifestEntry);
    if (!manifestEntry) return Status::failure("no " + std::string(kManifestEntry) + ": not a project");
    // No manifest lists the manifest's own size, so its size in the archive's directory is held
    // against a fixed limit before it is unpacked.
    if (manifestEntry->size > kMaxManifestBytes)
        return Status::failure(std::string(kManifestEntry) + " unpacks to " + std::to_string(manifestEntry->size) +
                               " bytes, more than the " + std::to_string(kMaxManifestBytes) + " a manifest may hold");
    Bytes text;
    if (Status st = zip.read(*manifestEntry, manifestEntry->size, text); !st) return st;
    if (Status st = ReadManifest(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
                                 out.manifest);
        !st)
        return st;
    // Refers to out.manifest, which must be complete by now and is not changed afterwards.
    const Unpacker unpacker(zip, out.manifest);
    if (Status st = unpacker.checkListing(); !st) return st;
    if (Status st = unpackAll(unpacker, out.manifest, *out.ws); !st) return st;
    if (const auto& music = out.manifest.program.music) {
        // The tune is read again as when it was chosen: what it writes and its
        // longest play call come from running it.
        Bytes tune;
        if (Status st = unpacker.unpackFile(kTuneEntry, tune); !st) return st;
        if (Status st = ChooseMusic(std::move(tune), music->source, music->song, out.music); !st)
            return Status::failure("entry \"" + std::string(kTuneEntry.name) + "\": " + st.message);
    }
    return Status::success();
}

// The pictures of the loaded work, drawn from its buffers without taking
// anything into the C64 screen: it is computed from what the project holds.
void show(Application& app) {
    Workspace& ws = app.ws;
    ws.picture(PictureId::Source).paintGrey(ws.sourceFrame());
    ws.picture(PictureId::Dest).paintGrey(ws.DestImage.data());
    ws.picture(PictureId::Codebook8x8).paintGrey(ws.codebook(BlockKind::Char8x8).data());
    ws.picture(PictureId::Codebook16x16).paintGrey(ws.codebook(BlockKind::Block16x16).data());
    ws.picture(PictureId::Codebook24x21).paintGrey(ws.codebook(BlockKind::Sprite24x21).data());
    // The C64 screen is asked for only when the display shows pictures; otherwise its three
    // pictures are not repainted here.
    if (app.display.showsPictures()) {
        const C64Screen& screen = C64ScreenOf(ws);
        ws.picture(PictureId::C64).paintGrey(screen.view.data());
        ws.picture(PictureId::C64Codebook8x8).paintGrey(screen.codebook8x8.data());
        ws.picture(PictureId::C64Codebook16x16).paintGrey(screen.codebook16x16.data());
    }
    // Announced once all the painting above is done. The banner is left out, as nothing here has
    // drawn it.
    for (int p = 0; p < kPictureCount; ++p)
        if (p != int(PictureId::Banner)) app.display.pictureChanged(static_cast<PictureId>(p));
    for (BlockKind k : kAllBlockKinds) app.views.MarkSelectedCodeword(k);
    app.views.MarkSelection();
}

}  // namespace

Status OpenProject(Application& app, const std::filesystem::path& file) {
    Loaded loaded;
    // Up to this point only `loaded` has been written to, so returning here leaves the application
    // untouched.
    if (Status st = read(file, loaded); !st)
        return Status::failure("could not open " + FileNameText(file) + ": " + st.message);

    Workspace& ws = app.ws;
    Workspace& next = *loaded.ws;
    // After the swap `next` holds the old frames, and they are freed with `loaded` at the end of
    // the function.
    ws.FrameStore.swap(next.FrameStore);
    ws.colourFrames = std::move(next.colourFrames);
    ws.document() = std::move(next.document());
    ws.marks() = std::move(next.marks());
    ws.settings = next.settings;

    const Manifest& m = loaded.manifest;
    app.randomSeed = m.randomSeed;
    app.lastPicture = m.lastPicture;
    app.lastVideo = m.lastVideo;
    app.codebook8x8Loaded = m.codebook8x8Loaded;
    app.codebook16x16Loaded = m.codebook16x16Loaded;
    app.exports = m.exports;
    ProgramState program;
    program.options.standards = m.program.standards;
    program.options.playback = m.program.playback;
    program.options.layout = m.program.layout;
    program.options.entryPoints = m.program.entryPoints;
    // Taken from the music before the next line moves it away; the other way round the pointer
    // would be null and the tune would be missing from the options.
    if (loaded.music) program.options.tune = ProgramTuneOf(loaded.music->music);
    program.music = std::move(loaded.music);
    PutProgramState(app, std::move(program));
    // The undo steps belong to the work just replaced. With the history empty, the present state
    // is marked as the saved one.
    app.history.clear();
    app.history.markSaved();
    // Comes last, since it draws from the buffers, settings and selection put in place above.
    show(app);
    return Status::success();
}

Status NewProject(Application& app) {
    std::unique_ptr<Workspace> fresh;
    try {
        // Allocated before anything is changed, so running out of memory here leaves the current
        // work as it was.
        fresh = std::make_unique<Workspace>();
    } catch (const std::bad_alloc&) {
        return Status::failure("not enough memory for a new workspace");
    }
    Workspace& ws = app.ws;
    ws.FrameStore.swap(fresh->FrameStore);
    ws.colourFrames = std::move(fresh->colourFrames);
    ws.document() = std::move(fresh->document());
    ws.marks() = std::move(fresh->marks());
    // The look settings carry over into the new project, so they are copied before the fresh
    // settings overwrite them and put back afterwards.
    const LookSettings look = ws.settings.look;
    ws.settings = fresh->settings;
    ws.settings.look = look;

    app.lastPicture.clear();
    app.lastVideo.clear();
    app.codebook8x8Loaded = false;
    app.codebook16x16Loaded = false;
    app.exports = {};
    ResetProgramSettings(app);
    app.history.clear();
    app.history.markSaved();
    show(app);
    return Status::success();
}

}  // namespace vz
