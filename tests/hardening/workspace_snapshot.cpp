/*
 * Tells how a later Workspace state differs from a stored copy. The two are compared part by part
 * and the name of a differing part is appended to one string, so an empty string means that no
 * comparison failed. The document and the marks are compared whole first and then searched for a
 * name, which keeps a difference without a name of its own from being lost.
 */
#include "workspace_snapshot.h"

#include <cstring>
#include <type_traits>

namespace vz::hardening {
namespace {

// Settings and Selection are plain ints and int enums: comparing their bytes
// compares every field, including any added later.
static_assert(std::has_unique_object_representations_v<Settings>);
static_assert(std::has_unique_object_representations_v<Selection>);

// Sound only for a T without padding, whose bytes could differ between equal values; the assertion
// on Settings covers the one use below.
template <typename T>
bool sameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The first differing frame of the FrameStore, for a readable message.
std::string frameStoreDifference(const Workspace& a, const Workspace& b) {
    for (int f = 1; f <= kFrameSlots; ++f)
        if (std::memcmp(a.frame(f), b.frame(f), kFrameSlotSize) != 0) return "FrameStore frame " + std::to_string(f);
    return {};
}

std::string sizeName(BlockKind k) { return std::to_string(geometry(k).width) + "x" + std::to_string(geometry(k).height); }

// Indexed with the same number as Workspace::pictures, so the names must stand in the order of
// that array.
const char* kPictureNames[kPictureCount] = {"SourcePicture",      "DestPicture",        "Codebook8x8Picture",
                                            "Codebook16x16Picture", "C64Picture",         "BannerPicture",
                                            "C64Codebook8x8Picture", "C64Codebook16x16Picture", "Codebook24x21Picture"};

}  // namespace

std::string WorkspaceSnapshot::differencesFrom(const Workspace& now) const {
    std::string out;
    auto note = [&out](const std::string& what) { out += (out.empty() ? "" : ", ") + what; };
    const Workspace& then = copy_;
    // The sizes come first because frameStoreDifference reads kFrameSlots slots from both stores;
    // with unequal sizes it is not called.
    if (then.FrameStore.size() != now.FrameStore.size()) note("FrameStore size");
    else if (std::string f = frameStoreDifference(then, now); !f.empty()) note(f);
    if (!(then.colourFrames == now.colourFrames)) note("colour frames");
    // The document and the marks are compared whole; the parts named here
    // only make the message readable.
    if (!(then.document() == now.document())) {
        // If the length is unchanged after the named checks, none of them fired, and the general
        // name is added so that the difference still shows.
        const std::size_t before = out.size();
        if (then.DestImage != now.DestImage) note("DestImage");
        for (BlockKind k : kAllBlockKinds)
            if (then.codebook(k) != now.codebook(k)) note("Codebook" + sizeName(k));
        if (then.ScreenCodes != now.ScreenCodes) note("ScreenCodes");
        if (!(then.c64 == now.c64)) note("C64 screen inputs");
        if (out.size() == before) note("WorkspaceDocument");
    }
    if (!(then.marks() == now.marks())) {
        const std::size_t before = out.size();
        for (BlockKind k : kAllBlockKinds) {
            if (then.workBlock(k) != now.workBlock(k)) note("WorkBlock" + sizeName(k));
            if (!(then.selectionOf(k) == now.selectionOf(k))) note("selection " + sizeName(k));
        }
        if (out.size() == before) note("WorkspaceMarks");
    }
    if (then.Dither4x4 != now.Dither4x4 || then.Dither3x4 != now.Dither3x4 || then.Dither8x8 != now.Dither8x8)
        note("dither matrices");
    if (!sameBytes(then.settings, now.settings)) note("settings");
    for (int i = 0; i < kPictureCount; ++i)
        if (!(then.pictures[i] == now.pictures[i])) note(kPictureNames[i]);
    return out;
}

}  // namespace vz::hardening
