// Damaged and hostile project files: each is refused in one line naming the
// file and the reason, and the Workspace stays exactly as it was.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/project/container_read.h"
#include "app/project/container_write.h"
#include "app/project/png_entry.h"
#include "app/project/open_project.h"
#include "app/project/save_project.h"
#include "app/program_settings.h"
#include "file_bytes.h"
#include "psid_bytes.h"
#include "temp_folder.h"
#include "workspace_snapshot.h"

namespace vz {
namespace {

using project::Bytes;
using project::ContainerEntry;
using Entries = std::vector<ContainerEntry>;

// The entries of a valid project, with a picture in frame 1.
Entries validEntries(const std::filesystem::path& folder) {
    // This Workspace and its Application live only inside this function, so the state used to make
    // the valid project can't leak into the Application that a test later opens the file with.
    Workspace ws;
    NullDisplay display;
    Application app(ws, display);
    // Sample i holds i * 7, so sample 1 is 7; ValidEntriesGiveAProjectThatOpens looks for that
    // value after the round trip.
    for (int i = 0; i < kFrameSamples; ++i) ws.frame(1)[i] = Sample(i * 7);
    const auto file = folder / "valid.vezozu";
    // Failure throws here and below instead of returning an empty list. A broken starting project
    // then stops the test with an exception and can't pass for a refusal.
    if (!SaveProject(app, file)) throw std::runtime_error("could not save the valid project");
    project::ContainerReader zip;
    if (!project::ContainerReader::open(test::ReadFileBytes(file), zip)) throw std::runtime_error("unreadable");
    Entries list;
    for (const auto& e : zip.entries()) {
        Bytes bytes;
        if (!zip.read(e, e.size, bytes)) throw std::runtime_error("unreadable entry");
        // The last field is false for a .png entry and true for the others. The damaged picture
        // case relies on this: it looks for the PNG signature in the finished archive, so the
        // picture's bytes must stand there unchanged.
        list.push_back({e.name, bytes, !e.name.ends_with(".png")});
    }
    return list;
}

// The name must be in the list, because the search result is dereferenced without a check. The
// reference points into the vector and ends with the next push_back or erase.
ContainerEntry& named(Entries& list, const std::string& name) {
    return *std::find_if(list.begin(), list.end(), [&](const ContainerEntry& e) { return e.name == name; });
}

// Parses the manifest entry, lets the callback change it and writes the text back into the same
// entry. It touches no other entry, so an edit can make the manifest disagree with the contents on
// purpose. The entry must still be present and hold valid JSON, so a case that removes or breaks
// the manifest does that without this helper.
void editManifest(Entries& list, const std::function<void(nlohmann::json&)>& edit) {
    ContainerEntry& m = named(list, "manifest.json");
    nlohmann::json j = nlohmann::json::parse(m.bytes);
    edit(j);
    const std::string text = j.dump();
    m.bytes.assign(text.begin(), text.end());
}

// A new entry, listed in the manifest with its true size.
void addListed(Entries& list, const std::string& name, Bytes bytes) {
    // The size is taken before the bytes are moved into the list; after the move the vector no
    // longer holds them.
    const std::size_t size = bytes.size();
    editManifest(list, [&](nlohmann::json& j) { j["entries"][name] = size; });
    list.push_back({name, std::move(bytes), true});
}

// The test's own folder, for a case that names a path in it.
using Folder = std::filesystem::path;

// One case of the table. The make function gets its own fresh list of valid entries and may change
// it freely, so cases don't depend on each other or on their order.
struct HostileProject {
    const char* name;
    std::function<Bytes(Entries&, const Folder&)> make;  // from the valid entries to the file's bytes
    const char* reason;                   // part of the one-line refusal
};

Bytes zipOf(Entries& list) { return project::WriteContainer(list); }

// manifest.program.music naming the tune's entry.
nlohmann::json musicJson(int song) { return {{"entry", "music/tune.sid"}, {"song", song}, {"source", "tune.sid"}}; }

// Apart from the first two, which return fixed bytes, the cases start from the valid project and
// damage one aspect of it, keeping the rest consistent so that the expected reason is the one
// reached. The names become test names, so two of them must not turn equal once their punctuation
// and spaces are replaced.
const std::vector<HostileProject> kCases{
    {"not a ZIP", [](Entries&, const Folder&) { return Bytes{'P', 'K', 3, 4, 'x', 'y'}; }, "not a ZIP archive"},
    {"empty file", [](Entries&, const Folder&) { return Bytes{}; }, "not a project"},
    {"cut short",
     [](Entries& l, const Folder&) {
         // A ZIP archive keeps its central directory at the end, so dropping the second half
         // removes the directory while the first bytes still look like a ZIP.
         Bytes b = zipOf(l);
         b.resize(b.size() / 2);
         return b;
     },
     "not a ZIP archive"},
    {"entry climbing out", [](Entries& l, const Folder&) { addListed(l, "../escape.bin", {1, 2}); return zipOf(l); },
     "names a path outside the project"},
    {"absolute entry",
     [](Entries& l, const Folder& folder) {
         // The absolute path lies in the test's temporary folder, so even an entry that did get
         // written would land there.
         addListed(l, (folder / "escape.bin").string(), {1, 2});
         return zipOf(l);
     },
     "names a path outside the project"},
    {"dot entry in a folder", [](Entries& l, const Folder&) { addListed(l, "frames/../../x", {1}); return zipOf(l); },
     "names a path outside the project"},
    {"unknown entry", [](Entries& l, const Folder&) { addListed(l, "notes.txt", {'h', 'i'}); return zipOf(l); },
     "is no part of a project"},
    {"unlisted entry",
     [](Entries& l, const Folder&) {
         // The picture is a copy of frame 1's valid one, added without addListed. The absent
         // manifest line is then the only thing wrong with it.
         l.push_back({"frames/002.png", named(l, "frames/001.png").bytes, false});
         return zipOf(l);
     },
     "is not listed in the manifest"},
    {"ZIP bomb",
     [](Entries& l, const Folder&) {
         // 32 << 20 is 33554432 bytes. The manifest is given the same number, so the entry is
         // refused for its size and not for a mismatch with the manifest.
         named(l, "reconstruction.png").bytes.assign(std::size_t(32) << 20, 0);
         editManifest(l, [](nlohmann::json& j) { j["entries"]["reconstruction.png"] = 32 << 20; });
         return zipOf(l);
     },
     "refused as a ZIP bomb"},
    {"entry larger than the manifest says",
     [](Entries& l, const Folder&) {
         // Only the manifest changes here; the picture keeps its real bytes. The refusal has to
         // quote the stated 100.
         editManifest(l, [](nlohmann::json& j) { j["entries"]["reconstruction.png"] = 100; });
         return zipOf(l);
     },
     "not the 100 the manifest gives"},
    {"raw buffer of the wrong size",
     [](Entries& l, const Folder&) {
         // One byte short of the 1000 the buffer needs. The manifest also says 999, so the
         // comparison with the manifest passes and the fixed size is what fails.
         named(l, "screen-codes.bin").bytes.resize(999);
         editManifest(l, [](nlohmann::json& j) { j["entries"]["screen-codes.bin"] = 999; });
         return zipOf(l);
     },
     "entry \"screen-codes.bin\" holds 999 bytes, not 1000"},
    {"missing entry",
     [](Entries& l, const Folder&) {
         // The entry goes but its line in the manifest stays.
         std::erase_if(l, [](const ContainerEntry& e) { return e.name == "codebooks/16x16.png"; });
         return zipOf(l);
     },
     "entry \"codebooks/16x16.png\" is missing"},
    {"no manifest",
     [](Entries& l, const Folder&) {
         std::erase_if(l, [](const ContainerEntry& e) { return e.name == "manifest.json"; });
         return zipOf(l);
     },
     "no manifest.json: not a project"},
    {"manifest not JSON",
     [](Entries& l, const Folder&) {
         // An object whose first key is never closed: the text ends in the middle of a string.
         named(l, "manifest.json").bytes = {'{', '"'};
         return zipOf(l);
     },
     "manifest.json is not valid JSON"},
    {"newer version",
     [](Entries& l, const Folder&) {
         editManifest(l, [](nlohmann::json& j) { j["version"] = 7; });
         return zipOf(l);
     },
     "format version 7, newer than the version 1"},
    {"setting out of range",
     [](Entries& l, const Folder&) {
         editManifest(l, [](nlohmann::json& j) { j["settings"]["IterationCount"] = 99; });
         return zipOf(l);
     },
     "manifest.settings.IterationCount is 99, not 0 to 63"},
    {"sprite selected past the frame",
     [](Entries& l, const Folder&) {
         // A frame 320 pixels wide holds 13 whole cells of 24 pixels (320 / 24 = 13.3), numbered 0
         // to 12, so 13 is the first column past the end.
         editManifest(l, [](nlohmann::json& j) { j["selection"]["24x21"]["cellCol"] = 13; });
         return zipOf(l);
     },
     "manifest.selection.24x21.cellCol is 13, not 0 to 12"},
    {"setting missing",
     [](Entries& l, const Folder&) {
         editManifest(l, [](nlohmann::json& j) { j["settings"].erase("look"); });
         return zipOf(l);
     },
     "manifest.settings.look is missing"},
    {"picture of the wrong size",
     [](Entries& l, const Folder&) {
         // The PNG itself is valid and the manifest gets its new length. Only the picture's
         // dimensions are left to object to.
         const Bytes png = project::EncodePng(Bytes(64 * 64, 9), 64, 64);
         named(l, "codebooks/8x8.png").bytes = png;
         editManifest(l, [&](nlohmann::json& j) { j["entries"]["codebooks/8x8.png"] = png.size(); });
         return zipOf(l);
     },
     "a 64x64 picture, not 128x128"},
    {"damaged picture data",
     [](Entries& l, const Folder&) {
         Bytes b = zipOf(l);
         // Inside frame 1's stored PNG: the archive's checksum or the PNG's own catches it.
         const Bytes signature{0x89, 'P', 'N', 'G'};
         // Finds the first PNG signature in the archive. The expected reason names frame 1, so
         // that picture has to come before the other PNG entries.
         const auto at = std::search(b.begin(), b.end(), signature.begin(), signature.end());
         // The XOR changes four bits of the byte whatever its value, so the data is sure to
         // differ. Since either checksum may notice first, the expected reason is no more than the
         // entry's name.
         at[200] ^= 0x55;
         return b;
     },
     "frames/001.png"},
    {"too many entries",
     [](Entries& l, const Folder&) {
         // These 600 entries are also unknown and unlisted, so the expected reason holds only if
         // the count is checked before the names.
         for (int i = 0; i < 600; ++i) l.push_back({"x" + std::to_string(i), {}, true});
         return zipOf(l);
     },
     "entries, more than the 528 a project has"},
    {"frame colour in grey",
     [](Entries& l, const Folder&) {
         // The right size, 320x200, but one byte per pixel where a colour frame needs three.
         addListed(l, "frames-colour/001.png", project::EncodePng(Bytes(320 * 200, 9), 320, 200));
         return zipOf(l);
     },
     "entry \"frames-colour/001.png\": not an 8-bit RGB PNG"},
    {"source colour of the wrong size",
     [](Entries& l, const Folder&) {
         addListed(l, "c64-inputs/source-colour.png", project::EncodePng(Bytes(64 * 64 * 3, 9), 64, 64, 3));
         return zipOf(l);
     },
     "entry \"c64-inputs/source-colour.png\": a 64x64 picture, not 320x200"},
    {"frame colour of no frame",
     [](Entries& l, const Folder&) {
         // A correct 320x200 RGB picture, listed with its true size; only the frame number in its
         // name is wrong.
         addListed(l, "frames-colour/257.png", project::EncodePng(Bytes(320 * 200 * 3, 9), 320, 200, 3));
         return zipOf(l);
     },
     "entry \"frames-colour/257.png\" is no part of a project"},
    // The programs' settings and their tune.
    {"tune with no word of it in the manifest",
     [](Entries& l, const Folder&) {
         addListed(l, "music/tune.sid", test::MakePsid());
         return zipOf(l);
     },
     "entry \"music/tune.sid\" has no manifest.program.music"},
    {"music with no tune",
     [](Entries& l, const Folder&) {
         editManifest(l, [](nlohmann::json& j) { j["program"]["music"] = musicJson(1); });
         return zipOf(l);
     },
     "entry \"music/tune.sid\" is missing"},
    {"tune the programs cannot play",
     [](Entries& l, const Folder&) {
         // A PSID file with another magic word. The expected reason stops after the colon, leaving
         // the wording of the tune's own error open.
         addListed(l, "music/tune.sid", test::MakePsid({.magic = "RSID"}));
         editManifest(l, [](nlohmann::json& j) { j["program"]["music"] = musicJson(1); });
         return zipOf(l);
     },
     "entry \"music/tune.sid\": "},
    {"tune larger than any",
     [](Entries& l, const Folder&) {
         // 70000 bytes is more than the 65536 a C64 can address. The size refusal has to come
         // before the tune is parsed, or the zeros would be reported as a bad tune instead.
         addListed(l, "music/tune.sid", Bytes(70000, 0));
         editManifest(l, [](nlohmann::json& j) { j["program"]["music"] = musicJson(1); });
         return zipOf(l);
     },
     "refused as a ZIP bomb"},
    {"song out of range",
     [](Entries& l, const Folder&) {
         // Songs count from 1, so 0 is the value just below the range. The tune itself is present
         // and listed.
         addListed(l, "music/tune.sid", test::MakePsid());
         editManifest(l, [](nlohmann::json& j) { j["program"]["music"] = musicJson(0); });
         return zipOf(l);
     },
     "manifest.program.music.song is 0, not 1 to 256"},
    {"unknown video standard",
     [](Entries& l, const Folder&) {
         editManifest(l, [](nlohmann::json& j) { j["program"]["videoStandard"] = "secam"; });
         return zipOf(l);
     },
     "manifest.program.videoStandard: \"secam\" is not one of both, pal, ntsc"},
    {"VIC bank out of range",
     [](Entries& l, const Folder&) {
         // The VIC-II sees one of four 16 KB banks, numbered 0 to 3; 4 is the first number past
         // them.
         editManifest(l, [](nlohmann::json& j) { j["program"]["vicBank"] = 4; });
         return zipOf(l);
     },
     "manifest.program.vicBank is 4, not 0 to 3"},
};

class ProjectRefusal : public ::testing::TestWithParam<HostileProject> {};

// Writes the case's file, gives a second Application recognisable state, then opens the file there
// and compares everything afterwards.
TEST_P(ProjectRefusal, NamesTheReasonAndChangesNothing) {
    test::TempFolder folder;
    Entries list = validEntries(folder.path());
    const auto file = folder.path() / "hostile.vezozu";
    test::WriteFileBytes(file, GetParam().make(list, folder.path()));

    Workspace ws;
    NullDisplay display;
    Application app(ws, display);
    app.showFirstDisplay();
    // The project in the file has its picture in frame 1, while this one goes into frame 2. A load
    // that cleared or replaced frames before failing would show up in the comparison.
    for (int i = 0; i < kFrameSamples; ++i) ws.frame(2)[i] = Sample(i);
    app.randomSeed = 99;
    app.programOptions.playback = c64::Playback::Once;
    // Taken after the state above is set and right before the open, so a difference found later
    // comes from OpenProject.
    const hardening::WorkspaceSnapshot before(ws);

    const Status st = OpenProject(app, file);
    // Stops the test here if the project opened, since the checks on the message below mean
    // nothing without a refusal.
    ASSERT_FALSE(st.ok);
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the file's name.
    EXPECT_EQ(st.message.rfind("could not open " + file.string() + ": ", 0), 0u) << st.message;
    EXPECT_NE(st.message.find(GetParam().reason), std::string::npos) << st.message;
    EXPECT_EQ(st.message.find('\n'), std::string::npos) << st.message;
    EXPECT_EQ(before.differencesFrom(ws), "");
    EXPECT_EQ(app.randomSeed, 99u);
    // The other options must still have their defaults and the tune must still be null, which
    // covers the cases that carry music.
    EXPECT_TRUE(ProgramStateOf(app) == (ProgramState{{.playback = c64::Playback::Once}, nullptr}));
}

INSTANTIATE_TEST_SUITE_P(Hostile, ProjectRefusal, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name: "not a ZIP" becomes "not_a_ZIP".
                             std::string n = info.param.name;
                             std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return n;
                         });

// The counterpart to the refusals: the same entries, written by the same WriteContainer but left
// undamaged, must open. Without it, a fault in validEntries or in the rewriting could make the
// refusals above pass for the wrong reason.
TEST(ProjectFile, ValidEntriesGiveAProjectThatOpens) {
    test::TempFolder folder;
    Entries list = validEntries(folder.path());
    const auto file = folder.path() / "rewritten.vezozu";
    test::WriteFileBytes(file, project::WriteContainer(list));
    Workspace ws;
    NullDisplay display;
    Application app(ws, display);
    const Status st = OpenProject(app, file);
    EXPECT_TRUE(st) << st.message;
    EXPECT_EQ(ws.frame(1)[1], Sample(7));
}

}  // namespace
}  // namespace vz
