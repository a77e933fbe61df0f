#pragma once
// The window's controls, in id order (which is also the focus order), with the
// client positions, captions, ranges and defaults they are created with.
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "workspace/workspace.h"

namespace vz::shell {

enum class ControlKind { ProgressBar, Frame, View, Button, Spin, Text, Combo, Check };

struct ControlSpec {
    int id;
    ControlKind kind;
    int x, y, width, height;
    std::string_view caption = {};    // buttons, check boxes, texts
    int min = 0, max = 0, value = 0;  // spin fields and the progress bar; combo: value = selected item
    PictureId picture = PictureId::Source;  // views
    std::span<const std::string_view> items = {};  // combo boxes
};

inline constexpr int kControlCount = 59;

// Controls with a handler of their own.
namespace id {
inline constexpr int ProgressBar = 0;
inline constexpr int SourceView = 3;
inline constexpr int DestView = 4;
inline constexpr int Codebook8x8View = 6;
inline constexpr int Process = 7;
inline constexpr int CodebookAmount = 8;
inline constexpr int IterationLoop = 9;
inline constexpr int Codebook16x16View = 14;
inline constexpr int SourceImageFrame = 16;
inline constexpr int AmountOfFrames = 18;
inline constexpr int C64View = 20;
inline constexpr int InitMethod = 25;
inline constexpr int HiresC64 = 29;
inline constexpr int SaveBlockX2 = 30;
inline constexpr int BannerView = 31;
inline constexpr int AdditiveDither = 32;
inline constexpr int DitherStrength = 33;
inline constexpr int ClearCodebook8x8 = 35;
inline constexpr int ClearCodebook16x16 = 36;
inline constexpr int IncCodebookValue = 37;
inline constexpr int TwoColours = 38;
inline constexpr int PruneThreshold = 39;
inline constexpr int C64Codebook8x8View = 43;
inline constexpr int C64Codebook16x16View = 44;
inline constexpr int ClusteringAlgorithm = 46;
inline constexpr int DestToSource = 51;
inline constexpr int C64DestToSource = 52;
inline constexpr int Codebook24x21View = 54;
inline constexpr int BlockMode = 56;
inline constexpr int ClearCodebook24x21 = 58;
}  // namespace id

const std::array<ControlSpec, kControlCount>& ControlTable();

// The keyboard focus order over the controls that take focus (spin fields,
// combo boxes, check boxes, buttons): row by row down the layout, left to
// right within a row; controls whose tops lie within 12 pixels share a row.
std::vector<int> TabOrderByRows();

// The menu items. Ids 0..9 and Exit and Credits are the classic items; the
// program saves and the disk image follow the classic saves; the project
// items, "Save C64 Colours", the export repeats and the cartridge came last. MenuTable gives
// the menu order: the saves of pictures and C64 data sit in "File > Export".
enum class MenuItem : int {
    OpenBitmap,
    OpenAvi,
    OpenCodebook8x8,
    OpenCodebook16x16,
    SaveConvertedBitmap,
    SaveCodebook8x8,
    SaveCodebook16x16,
    SaveC64BitmapPreview,
    SaveC64VQFrame,
    SaveC64Codebook,
    SaveC64Program,
    SaveC64Animation,
    SaveC64DiskImage,
    Exit,
    Credits,
    New,
    Open,  // anything the window reads, judged by content
    OpenProject,
    Save,
    SaveAs,
    SaveC64Colours,
    ExportAgain,
    ExportAs,
    SaveC64Cartridge,
};
inline constexpr int kMenuItemCount = 24;

struct MenuSpec {
    MenuItem item;
    std::string_view menu;  // "File", "Export" (inside "File") or "About"
    std::string_view label;
};
const std::array<MenuSpec, kMenuItemCount>& MenuTable();

inline constexpr int kClientWidth = 1054;
inline constexpr int kClientHeight = 873;  // the menu bar takes its height from this
inline constexpr int kWindowX = 169;
inline constexpr int kWindowY = 18;
inline constexpr int kAnimationFramesPerSecond = 25;

}  // namespace vz::shell
