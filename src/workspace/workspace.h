#pragma once
// The whole state of the program: frames, codebooks, block buffers, C64 results,
// export tables, the display pictures, settings and selection. Built once at
// start-up and never resized.
//
// Samples are stored as bytes: every grey sample and every C64 level is 0..255,
// so nothing observable changes, and the searches touch a quarter of the memory.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "workspace/block_geometry.h"
#include "workspace/c64_screen.h"
#include "workspace/colour_frames.h"
#include "workspace/look_settings.h"
#include "workspace/picture.h"
#include "workspace/zero_page_allocator.h"

namespace vz {

// The FrameStore's samples: its pages stay untouched until a frame is written.
using FrameSamples = std::vector<Sample, ZeroPageAllocator<Sample>>;

inline constexpr int kFrameSlots = 256;
inline constexpr int kFrameSlotSize = 65536;

enum class PictureId : int {
    Source,
    Dest,
    Codebook8x8,
    Codebook16x16,
    C64,
    Banner,
    C64Codebook8x8,
    C64Codebook16x16,
    Codebook24x21,
};
inline constexpr int kPictureCount = 9;

enum class InitMethod : int { Random = 0, Step = 1, Extract = 2, PairReduction = 3, UseCurrent = 4 };
enum class ClusteringMethod : int { DirectCentroid = 0, HoardAndMerge = 1 };

struct Settings {
    int CodebookLimit = 255;   // highest codeword index the search uses
    int IterationCount = 16;
    int PruneThreshold = 800;
    vz::InitMethod InitMethod = vz::InitMethod::Extract;
    vz::ClusteringMethod ClusteringMethod = vz::ClusteringMethod::HoardAndMerge;
    BlockKind BlockMode = BlockKind::Char8x8;
    int SourceFrame = 1;       // 1..255
    int SourceFrameOffset = 0; // (SourceFrame - 1) * 65536
    int FrameCount = 1;        // 1..255
    int HiresMode = 0;
    int TwoColours = 0;
    int AdditiveDither = 0;
    int DitherStrength = 2;
    int IncCodebookValue = 0;
    int SourceLoaded = 0;
    LookSettings look;  // beyond the classic conversion; default: classic

    // Not a control: the frames the last video import stored, from frame
    // VideoFirstFrame on (VideoFramesRead 0: none since the last picture load).
    int VideoFirstFrame = 0;
    int VideoFramesRead = 0;

    // Frames from the SourceFrame that "Amount of Frames" asks for, never past
    // frame 256 of the FrameStore.
    int framesWanted() const { return std::clamp(FrameCount, 1, kFrameSlots + 1 - SourceFrame); }

    // Training frames actually walked (and played by the animation): the
    // frames wanted, but when they start inside an imported video, only up to
    // its last frame read, never into frames the video did not fill.
    int trainingFrameCount() const {
        const int wanted = framesWanted();
        const int videoEnd = VideoFirstFrame + VideoFramesRead;  // one past the video's last frame
        if (VideoFramesRead > 0 && SourceFrame >= VideoFirstFrame && SourceFrame < videoEnd)
            return std::min(wanted, videoEnd - SourceFrame);
        return wanted;
    }
};

struct CellPos {
    int col = 0, row = 0;
    bool operator==(const CellPos&) const = default;
};

struct Selection {
    int SelectedCodeword = 0;
    CellPos SelectedCell;  // units per block kind, as picking stores them
    bool operator==(const Selection&) const = default;
};

// What the commands make of the frames: the reconstruction, the codebooks,
// the 8x8 screen codes and the C64 screen. One value, so that an undo copies
// and compares every field, including any added later.
struct WorkspaceDocument {
    std::vector<Sample> DestImage;                  // 320x200
    std::array<std::vector<Sample>, 3> Codebook;    // by BlockKind: 128x128, 512x128, 768x168
    std::array<std::uint8_t, 1000> ScreenCodes{};   // the last 8x8 encoding
    // What the C64 shows: the C64 view, the converted codebooks, the character
    // set, screen, colour RAM and greys, with the inputs they come from
    // (app/c64_screen.h takes them in and computes it).
    C64ScreenCache c64;

    bool operator==(const WorkspaceDocument&) const = default;
};

// Where the user points and the buffers that pass one block on: an undo puts
// them back, but they are no change of the work itself.
struct WorkspaceMarks {
    std::array<std::vector<Sample>, 3> WorkBlock;   // by BlockKind: 64, 256, 504
    std::array<Selection, 3> selection;             // by BlockKind

    bool operator==(const WorkspaceMarks&) const = default;
};

class Workspace : public WorkspaceDocument, public WorkspaceMarks {
public:
    Workspace();  // throws std::bad_alloc when memory cannot be had

    FrameSamples FrameStore;                        // 256 slots of 65536; 320x200 used
    ColourFrames colourFrames;                      // each frame's colour, beside its grey

    std::array<std::array<int, 4>, 4> Dither4x4;
    std::array<std::array<int, 4>, 3> Dither3x4;
    std::array<std::array<int, 8>, 8> Dither8x8;  // kept for completeness; nothing reads it

    Settings settings;

    std::array<Picture, kPictureCount> pictures;

    // --- convenience accessors -------------------------------------------------
    WorkspaceDocument& document() { return *this; }
    const WorkspaceDocument& document() const { return *this; }
    WorkspaceMarks& marks() { return *this; }
    const WorkspaceMarks& marks() const { return *this; }
    Picture& picture(PictureId id) { return pictures[static_cast<int>(id)]; }
    const Picture& picture(PictureId id) const { return pictures[static_cast<int>(id)]; }

    std::vector<Sample>& codebook(BlockKind k) { return Codebook[index(k)]; }
    const std::vector<Sample>& codebook(BlockKind k) const { return Codebook[index(k)]; }
    std::vector<Sample>& workBlock(BlockKind k) { return WorkBlock[index(k)]; }
    const std::vector<Sample>& workBlock(BlockKind k) const { return WorkBlock[index(k)]; }
    Selection& selectionOf(BlockKind k) { return selection[index(k)]; }
    const Selection& selectionOf(BlockKind k) const { return selection[index(k)]; }

    // Frame f of the FrameStore, 1-based (1..256).
    Sample* frame(int f) { return FrameStore.data() + std::size_t(f - 1) * kFrameSlotSize; }
    const Sample* frame(int f) const { return FrameStore.data() + std::size_t(f - 1) * kFrameSlotSize; }
    // Training frame k (0-based offset from the SourceFrame).
    Sample* trainingFrame(int k) { return frame(settings.SourceFrame + k); }
    const Sample* trainingFrame(int k) const { return frame(settings.SourceFrame + k); }
    Sample* sourceFrame() { return trainingFrame(0); }
    const Sample* sourceFrame() const { return trainingFrame(0); }

    // The frame-size pictures that cell outlines go into, in drawing order.
    static constexpr std::array<PictureId, 3> kFramePictures{PictureId::Source, PictureId::Dest, PictureId::C64};
};

}  // namespace vz
