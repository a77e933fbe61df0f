/*
 * Turns a Manifest into JSON text and back. Writing puts the document together from one small
 * function per part; reading parses the text and walks it through Node, which checks each value
 * and knows the path of keys leading to it. A fault on the way down throws Refused, which
 * ReadManifest turns into a Status. The two halves must stay in step: a key, range or enum value
 * changed on one side has to be changed on the other.
 */
#include "app/project/manifest.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "app/program_choices.h"
#include "app/project/project_format.h"

namespace vz::project {

namespace {

using Json = nlohmann::ordered_json;

// Indexed by index(kind) and used for both writing and reading the selection, so a changed key
// makes existing projects unreadable.
constexpr std::array<std::string_view, kBlockKindCount> kBlockKeys{"8x8", "16x16", "24x21"};
// In bytes; it bounds the strings read through Node::text, names as well as paths.
constexpr std::size_t kMaxPathText = 4096;

// --- writing -------------------------------------------------------------------

Json lookJson(const LookSettings& l) {
    // Enums are stored as their numbers, so their order is part of the file format: moving an
    // enumerator changes the meaning of projects already saved. A new one also needs a higher
    // count in readLook.
    return {{"dither", int(l.dither)}, {"trainIn", int(l.trainIn)}, {"cellColours", int(l.cellColours)},
            {"fit", int(l.fit)},       {"levels", int(l.levels)},   {"greys", int(l.greys)},
            {"interlace", int(l.interlace)}, {"colour", int(l.colour)}, {"palette", int(l.palette)},
            {"hiresCells", int(l.hiresCells)}, {"likeness", int(l.likeness)},
            {"flatLevels", int(l.flatLevels)}};
}

// Written five times under "c64Inputs", once for each part of the C64 screen's inputs. HiresMode,
// TwoColours and AdditiveDither go out as the integers 0 or 1, and readConversion expects numbers
// there, not true or false.
Json conversionJson(const ConversionSettings& c) {
    return {{"BlockMode", index(c.BlockMode)}, {"CodebookLimit", c.CodebookLimit},   {"HiresMode", c.HiresMode},
            {"TwoColours", c.TwoColours},      {"AdditiveDither", c.AdditiveDither}, {"DitherStrength", c.DitherStrength},
            {"look", lookJson(c.look)}};
}

// SourceFrameOffset is left out because readSettings works it out again from SourceFrame.
Json settingsJson(const Settings& s) {
    return {{"CodebookLimit", s.CodebookLimit},
            {"IterationCount", s.IterationCount},
            {"PruneThreshold", s.PruneThreshold},
            {"InitMethod", int(s.InitMethod)},
            {"ClusteringMethod", int(s.ClusteringMethod)},
            {"BlockMode", index(s.BlockMode)},
            {"SourceFrame", s.SourceFrame},
            {"FrameCount", s.FrameCount},
            {"HiresMode", s.HiresMode},
            {"TwoColours", s.TwoColours},
            {"AdditiveDither", s.AdditiveDither},
            {"DitherStrength", s.DitherStrength},
            {"IncCodebookValue", s.IncCodebookValue},
            {"SourceLoaded", s.SourceLoaded},
            {"VideoFirstFrame", s.VideoFirstFrame},
            {"VideoFramesRead", s.VideoFramesRead},
            {"look", lookJson(s.look)}};
}

Json exportsJson(const ExportTargets& e) {
    // Made an object explicitly: a default Json is null, and with no exports at all it would be
    // written as null, which Node refuses on reading.
    Json files = Json::object();
    for (int k = 0; k < kExportKindCount; ++k)
        if (!e.files[std::size_t(k)].empty()) files[std::string(kExportKindNames[std::size_t(k)])] = e.files[std::size_t(k)].string();
    Json j{{"files", files}};
    // Null stands for no newest export. A kind named here needs a file above, as readExports
    // refuses a newest without one.
    j["newest"] = e.newest ? Json(std::string(kExportKindNames[std::size_t(*e.newest)])) : Json(nullptr);
    j["framesPerSecond"] = e.framesPerSecond;
    j["asmSyntax"] = e.asmSyntax;
    j["binLoadAddress"] = e.binLoadAddress ? Json(*e.binLoadAddress) : Json(nullptr);
    return j;
}

// Null stands for an address that is not set; readProgram turns it back into an empty optional.
Json addressJson(const std::optional<std::uint16_t>& at) { return at ? Json(*at) : Json(nullptr); }

// Unlike the enums of the settings, these choices are stored by name, so their numbers may change
// without harm to saved projects. readProgram finds the value again through choiceNamed.
Json programJson(const ProgramManifest& p) {
    Json j{{"videoStandard", VideoStandardChoices().choiceOf(int(p.standards))->cliName},
           {"playback", PlaybackChoices().choiceOf(int(p.playback))->cliName},
           {"vicBank", p.layout.vicBank},
           {"screen", addressJson(p.layout.screen)},
           {"charset", addressJson(p.layout.charset)},
           {"loadAddress", p.layout.loadAddress},
           {"entryPoints", p.entryPoints}};
    j["music"] = p.music ? Json{{"entry", std::string(kTuneEntry.name)}, {"song", p.music->song}, {"source", p.music->source.string()}}
                         : Json(nullptr);
    return j;
}

// --- reading -------------------------------------------------------------------

// A refusal on the way down; becomes the Status of ReadManifest.
struct Refused {
    std::string why;
};

// An object of the manifest with the path of keys that leads to it, for the message.
class Node {
public:
    // Refusing anything but an object here lets the other methods look up keys without asking
    // again. The path is set before the check because the message needs it.
    Node(const Json& j, std::string path) : j_(j), path_(std::move(path)) {
        if (!j_.is_object()) throw Refused{where() + " is not an object"};
    }

    // For a required key: a missing one is refused with its full path, such as
    // "manifest.settings.look.dither is missing". Optional keys are asked for with has() first.
    const Json& at(std::string_view key) const {
        const auto it = j_.find(key);
        if (it == j_.end()) throw Refused{where(key) + " is missing"};
        return *it;
    }
    Node object(std::string_view key) const { return Node(at(key), where(key)); }
    bool has(std::string_view key) const { return j_.contains(key); }

    // Reads a whole number within min to max, both included; `max` must not be negative. A value
    // such as 2.0 is stored as floating point and refused, even though it is whole.
    std::int64_t integer(std::string_view key, std::int64_t min, std::int64_t max) const {
        const Json& v = at(key);
        if (!v.is_number_integer()) throw Refused{where(key) + " is not a whole number"};
        // The parser keeps non-negative numbers as unsigned and negative ones as signed. An
        // unsigned value is compared with max before it is cast, so one above the signed range
        // cannot wrap to a negative number and pass. With 1 to 255, 300 fails the first
        // comparison, and -1 takes the signed branch and fails against min.
        const bool inRange = v.is_number_unsigned()
                                 ? v.get<std::uint64_t>() <= std::uint64_t(max) && std::int64_t(v.get<std::uint64_t>()) >= min
                                 : v.get<std::int64_t>() >= min && v.get<std::int64_t>() <= max;
        if (!inRange)
            throw Refused{where(key) + " is " + v.dump() + ", not " + std::to_string(min) + " to " + std::to_string(max)};
        return v.get<std::int64_t>();
    }
    // The cast loses nothing, as the value lies between two ints.
    int number(std::string_view key, int min, int max) const { return int(integer(key, min, max)); }
    // `count` is the number of enumerators, which must run from 0 without gaps: a count of 5
    // accepts 0 to 4.
    template <typename Enum>
    Enum choice(std::string_view key, int count) const {
        return static_cast<Enum>(number(key, 0, count - 1));
    }
    bool flag(std::string_view key) const {
        const Json& v = at(key);
        if (!v.is_boolean()) throw Refused{where(key) + " is not true or false"};
        return v.get<bool>();
    }
    // The value is passed apart from its key, which serves only the message, so that readExports
    // can hand over values it is iterating over.
    std::string text(std::string_view key, const Json& v) const {
        if (!v.is_string()) throw Refused{where(key) + " is not a string"};
        std::string s = v.get<std::string>();
        if (s.size() > kMaxPathText) throw Refused{where(key) + " is longer than " + std::to_string(kMaxPathText) + " bytes"};
        // JSON can carry a NUL as an escape, and a path holding one would be cut short wherever it
        // is used as a C string.
        if (s.find('\0') != std::string::npos) throw Refused{where(key) + " holds a NUL"};
        return s;
    }
    std::string text(std::string_view key) const { return text(key, at(key)); }
    const Json& json() const { return j_; }
    std::string where(std::string_view key = {}) const {
        return key.empty() ? path_ : path_ + "." + std::string(key);
    }

private:
    // A reference, not a copy: the parsed document must outlive its Nodes. ReadManifest keeps it
    // in a local until readManifest returns.
    const Json& j_;
    std::string path_;
};

// Every key is required. The counts are written by hand and must match the enums, since a number
// past the last enumerator would otherwise be cast to a value without a name.
LookSettings readLook(const Node& n) {
    LookSettings l;
    l.dither = n.choice<DitherKind>("dither", 5);
    l.trainIn = n.choice<TrainIn>("trainIn", 2);
    l.cellColours = n.choice<CellColours>("cellColours", 2);
    l.fit = n.choice<FitKind>("fit", 3);
    l.levels = n.choice<LevelsKind>("levels", 2);
    l.greys = n.choice<SharedGreys>("greys", 2);
    l.interlace = n.choice<Interlace>("interlace", 2);
    l.colour = n.choice<ColourLook>("colour", 3);
    l.palette = n.choice<PaletteKind>("palette", 2);
    l.hiresCells = n.choice<HiresCells>("hiresCells", 2);
    l.likeness = n.choice<Likeness>("likeness", 2);
    l.flatLevels = n.choice<FlatLevels>("flatLevels", 3);
    return l;
}

ConversionSettings readConversion(const Node& n) {
    ConversionSettings c;
    c.BlockMode = n.choice<BlockKind>("BlockMode", kBlockKindCount);
    c.CodebookLimit = n.number("CodebookLimit", 1, 255);
    c.HiresMode = n.number("HiresMode", 0, 1);
    c.TwoColours = n.number("TwoColours", 0, 1);
    c.AdditiveDither = n.number("AdditiveDither", 0, 1);
    c.DitherStrength = n.number("DitherStrength", 0, 3);
    c.look = readLook(n.object("look"));
    return c;
}

// The ranges are the only check between the file and the workspace, which takes these settings as
// they are. Every key is required.
Settings readSettings(const Node& n) {
    Settings s;
    s.CodebookLimit = n.number("CodebookLimit", 1, 255);
    s.IterationCount = n.number("IterationCount", 0, 63);
    s.PruneThreshold = n.number("PruneThreshold", 0, 2047 * 100);
    s.InitMethod = static_cast<vz::InitMethod>(n.number("InitMethod", 0, 4));
    s.ClusteringMethod = static_cast<vz::ClusteringMethod>(n.number("ClusteringMethod", 0, 1));
    s.BlockMode = n.choice<BlockKind>("BlockMode", kBlockKindCount);
    s.SourceFrame = n.number("SourceFrame", 1, 255);
    // Frames count from 1, so frame 1 starts at offset 0 and frame 3 at 2 * kFrameSlotSize.
    // Deriving the offset keeps a manifest from giving one that disagrees with its frame.
    s.SourceFrameOffset = (s.SourceFrame - 1) * kFrameSlotSize;
    s.FrameCount = n.number("FrameCount", 1, 255);
    s.HiresMode = n.number("HiresMode", 0, 1);
    s.TwoColours = n.number("TwoColours", 0, 1);
    s.AdditiveDither = n.number("AdditiveDither", 0, 1);
    s.DitherStrength = n.number("DitherStrength", 0, 3);
    s.IncCodebookValue = n.number("IncCodebookValue", 0, 1);
    s.SourceLoaded = n.number("SourceLoaded", 0, 1);
    s.VideoFirstFrame = n.number("VideoFirstFrame", 0, kFrameSlots);
    s.VideoFramesRead = n.number("VideoFramesRead", 0, kFrameSlots);
    s.look = readLook(n.object("look"));
    return s;
}

// `kind` must be the kind whose key led to this node, as the cell limits come from its grid.
Selection readSelection(const Node& n, BlockKind kind) {
    const BlockGeometry& g = geometry(kind);
    Selection s;
    s.SelectedCodeword = n.number("codeword", 0, kCodewordCount - 1);
    // As picking stores the cell: in 8x8 cells, but a sprite's in whole sprites.
    const int cols = g.cyInPixels ? g.gridCols : g.gridCols * g.cxStep;
    const int rows = g.cyInPixels ? g.gridRows : g.gridRows * g.cyStep;
    s.SelectedCell.col = n.number("cellCol", 0, cols - 1);
    s.SelectedCell.row = n.number("cellRow", 0, rows - 1);
    return s;
}

// The way back from a name to its place in kExportKindNames; `key` is used only to say where an
// unknown name stood.
ExportKind exportKindOf(const Node& n, std::string_view key, const std::string& name) {
    for (int k = 0; k < kExportKindCount; ++k)
        if (kExportKindNames[std::size_t(k)] == name) return static_cast<ExportKind>(k);
    throw Refused{n.where(key) + ": \"" + name + "\" is no kind of export"};
}

ExportTargets readExports(const Node& n) {
    ExportTargets e;
    const Node files = n.object("files");
    // Each key of "files" is itself the name of an export kind, hence `name` twice: as the place
    // for the message and as the name to look up.
    for (const auto& [name, value] : files.json().items())
        e.files[std::size_t(exportKindOf(files, name, name))] = files.text(name, value);
    // The key must be present even when its value is null. "files" has been read by now, which the
    // check for a newest export without a file depends on.
    if (const Json& newest = n.at("newest"); !newest.is_null()) {
        e.newest = exportKindOf(n, "newest", n.text("newest"));
        if (e.file(*e.newest).empty()) throw Refused{n.where("newest") + " names an export with no file"};
    }
    e.framesPerSecond = n.number("framesPerSecond", 1, 50);
    e.asmSyntax = n.number("asmSyntax", 0, 2);
    if (!n.at("binLoadAddress").is_null()) e.binLoadAddress = n.number("binLoadAddress", 0, 65535);
    return e;
}

// A key of "program" that is missing keeps its default.
ProgramManifest readProgram(const Node& n) {
    ProgramManifest p;
    // Gives the value already in `p` when the key is missing; a name not on the list is refused,
    // and the message lists the valid ones.
    const auto choice = [&n](std::string_view key, const ProgramChoiceList& list, int fallback) {
        if (!n.has(key)) return fallback;
        const std::string name = n.text(key);
        const ProgramChoice* c = list.choiceNamed(name);
        if (!c) throw Refused{n.where(key) + ": \"" + name + "\" is not one of " + list.names(", ")};
        return c->value;
    };
    // A missing key and a null both give an empty optional. The range 0 to 65535 is what makes the
    // cast to 16 bits lossless.
    const auto address = [&n](std::string_view key) -> std::optional<std::uint16_t> {
        if (!n.has(key) || n.at(key).is_null()) return std::nullopt;
        return std::uint16_t(n.number(key, 0, 65535));
    };
    p.standards = c64::VideoStandards(choice("videoStandard", VideoStandardChoices(), int(p.standards)));
    p.playback = c64::Playback(choice("playback", PlaybackChoices(), int(p.playback)));
    if (n.has("vicBank")) p.layout.vicBank = n.number("vicBank", 0, 3);
    p.layout.screen = address("screen");
    p.layout.charset = address("charset");
    if (n.has("loadAddress")) p.layout.loadAddress = std::uint16_t(n.number("loadAddress", 0, 65535));
    if (n.has("entryPoints")) p.entryPoints = n.flag("entryPoints");
    // No tune is written as null, so a missing key and a null mean the same. Once "music" is an
    // object, its entry, song and source are all required.
    if (n.has("music") && !n.at("music").is_null()) {
        const Node music = n.object("music");
        if (music.text("entry") != kTuneEntry.name)
            throw Refused{music.where("entry") + " is not \"" + std::string(kTuneEntry.name) + "\""};
        p.music = ProgramManifest::Music{music.number("song", 1, 256), music.text("source")};
    }
    return p;
}

Manifest readManifest(const Json& j) {
    const Node root(j, "manifest");
    Manifest m;
    // The type is tested first: get() on a value that is no string would throw a JSON exception,
    // and ReadManifest would then report the file as invalid JSON. Format and version come before
    // the rest, so a newer project is named as such instead of failing on some key it has changed.
    if (!root.at("format").is_string() || root.at("format").get<std::string>() != kFormatName)
        throw Refused{"manifest.format is not \"" + std::string(kFormatName) + "\": not a project"};
    // The upper limit is as wide as an int, so that a newer version passes this check and reaches
    // the clearer message below.
    m.version = root.number("version", 1, std::numeric_limits<int>::max());
    if (m.version > kFormatVersion)
        throw Refused{"the project is of format version " + std::to_string(m.version) +
                      ", newer than the version " + std::to_string(kFormatVersion) +
                      " this program reads: open it with a newer VE Zozu"};

    m.settings = readSettings(root.object("settings"));
    const Node selection = root.object("selection");
    for (BlockKind k : kAllBlockKinds) m.selection[index(k)] = readSelection(selection.object(kBlockKeys[index(k)]), k);

    const Node c64 = root.object("c64Inputs");
    m.c64View = readConversion(c64.object("view"));
    m.c64Codebook8x8 = readConversion(c64.object("codebook8x8"));
    m.c64Codebook16x16 = readConversion(c64.object("codebook16x16"));
    m.c64Saved = readConversion(c64.object("saved"));
    m.c64Latest = readConversion(c64.object("latest"));

    const Node session = root.object("session");
    // Checked by hand because the seed may use all 64 bits, while integer() takes signed limits. A
    // negative number is not stored as unsigned and so is refused too.
    if (!session.at("randomSeed").is_number_unsigned())
        throw Refused{session.where("randomSeed") + " is not a whole number from 0 to 18446744073709551615"};
    m.randomSeed = session.at("randomSeed").get<std::uint64_t>();
    m.lastPicture = session.text("lastPicture");
    m.lastVideo = session.text("lastVideo");
    m.codebook8x8Loaded = session.flag("codebook8x8Loaded");
    m.codebook16x16Loaded = session.flag("codebook16x16Loaded");
    m.exports = readExports(root.object("exports"));
    // Optional, as WriteManifest leaves it out for the default; `m.program` then keeps its initial
    // values.
    if (root.has("program")) m.program = readProgram(root.object("program"));

    const Node entries = root.object("entries");
    // The limit comes before the loop, in which each name is looked up again, and a lookup in
    // ordered_json is a linear search.
    if (entries.json().size() > std::size_t(kMaxEntries))
        throw Refused{"manifest.entries lists more than " + std::to_string(kMaxEntries) + " entries"};
    for (const auto& [name, size] : entries.json().items())
        m.entries.emplace(name, std::uint64_t(entries.integer(name, 0, std::int64_t(kMaxFileBytes))));
    return m;
}

}  // namespace

// Writes the current kFormatVersion whatever m.version holds. Keys keep the order they are
// inserted in, and the entries come sorted out of the map, so equal manifests give equal text.
std::string WriteManifest(const Manifest& m) {
    Json j;
    j["format"] = kFormatName;
    j["version"] = kFormatVersion;
    j["settings"] = settingsJson(m.settings);
    Json selection;
    for (BlockKind k : kAllBlockKinds) {
        const Selection& s = m.selection[index(k)];
        selection[std::string(kBlockKeys[index(k)])] = {
            {"codeword", s.SelectedCodeword}, {"cellCol", s.SelectedCell.col}, {"cellRow", s.SelectedCell.row}};
    }
    j["selection"] = selection;
    j["c64Inputs"] = {{"view", conversionJson(m.c64View)},
                      {"codebook8x8", conversionJson(m.c64Codebook8x8)},
                      {"codebook16x16", conversionJson(m.c64Codebook16x16)},
                      {"saved", conversionJson(m.c64Saved)},
                      {"latest", conversionJson(m.c64Latest)}};
    j["session"] = {{"randomSeed", m.randomSeed},
                    {"lastPicture", m.lastPicture.string()},
                    {"lastVideo", m.lastVideo.string()},
                    {"codebook8x8Loaded", m.codebook8x8Loaded},
                    {"codebook16x16Loaded", m.codebook16x16Loaded}};
    j["exports"] = exportsJson(m.exports);
    // The comparison covers every member of ProgramManifest, so a member added there is taken into
    // account here, but programJson and readProgram must learn of it too.
    if (m.program != ProgramManifest{}) j["program"] = programJson(m.program);
    // An object from the start, since an empty list would otherwise be written as null and refused
    // by Node.
    Json entries = Json::object();
    for (const auto& [name, size] : m.entries) entries[name] = size;
    j["entries"] = entries;
    // A file name that is not UTF-8 is kept as far as it is.
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

Status ReadManifest(std::string_view text, Manifest& out) {
    try {
        const Json j = Json::parse(text);
        // Assigned only after readManifest has returned, so a refusal leaves `out` as it was.
        out = readManifest(j);
        return Status::success();
    } catch (const Refused& r) {
        return Status::failure(r.why);
    } catch (const Json::exception& e) {
        return Status::failure(std::string("manifest.json is not valid JSON: ") + e.what());
    }
}

}  // namespace vz::project
