/*
 * Describes the window as constant data: where each control sits, what it starts with and how the
 * menu items are ordered. Small constexpr helpers turn short rows into ControlSpec values and
 * leave the members a kind doesn't use at their defaults. ControlTable and MenuTable return
 * references to the tables, so callers share one copy and may keep pointers into it.
 * TabOrderByRows derives the keyboard order from the positions, so moving a control in the table
 * can also move it in the focus order.
 */
#include "shell/control_layout.h"

#include <algorithm>

namespace vz::shell {

namespace {

using K = ControlKind;

// An item's position is its value: ShowSettings selects the item at int(s.InitMethod), so items
// may only be added or moved in step with that enum.
constexpr std::string_view kInitItems[] = {"Random from Image(s)", "Step Block brightness",
                                           "Extract and prune similar", "IPR-Iterative Pair Reduction",
                                           "Use Current Codebook"};
constexpr std::string_view kClusteringItems[] = {"Direct Cluster Centroid", "Cluster Hoard and Merge"};
// Positions must match index(s.BlockMode). "Disable", item 0, is the mode in which the 8x8
// codebook is used.
constexpr std::string_view kBlockModeItems[] = {"Disable", "16x16", "24x21 Sprites"};

constexpr ControlSpec frame(int id, int x, int y, int w, int h) { return {id, K::Frame, x, y, w, h}; }
constexpr ControlSpec text(int id, int x, int y, int w, int h, std::string_view caption) {
    return {id, K::Text, x, y, w, h, caption};
}
constexpr ControlSpec button(int id, int x, int y, int w, int h, std::string_view caption) {
    return {id, K::Button, x, y, w, h, caption};
}
constexpr ControlSpec check(int id, int x, int y, int w, int h, std::string_view caption) {
    return {id, K::Check, x, y, w, h, caption};
}
// ControlSpec is filled by position, so the empty braces stand in for the caption. The last three
// numbers are minimum, maximum and start value: 0, 63, 16 for id 9.
constexpr ControlSpec spin(int id, int x, int y, int w, int h, int min, int max, int value) {
    return {id, K::Spin, x, y, w, h, {}, min, max, value};
}
constexpr ControlSpec view(int id, int x, int y, int w, int h, PictureId picture) {
    return {id, K::View, x, y, w, h, {}, 0, 0, 0, picture};
}
// The start item goes into value, and PictureId::Source is only there to reach items. The spec
// keeps a span, not a copy, so the item array must live as long as the table, as the static ones
// above do.
constexpr ControlSpec combo(int id, int x, int y, int w, int h, std::span<const std::string_view> items,
                            int selected) {
    return {id, K::Combo, x, y, w, h, {}, 0, 0, selected, PictureId::Source, items};
}

// Row n holds id n. ShowSettings uses ids as array indexes, so they must stay below kControlCount.
// If the count is raised without a new row, the code still compiles and the last entry becomes a
// zero-filled progress bar with id 0.
const std::array<ControlSpec, kControlCount> kControls{{
    {0, K::ProgressBar, 0, 830, 1050, 20, {}, 0, 256, 0},
    frame(1, 10, 80, 336, 216),
    frame(2, 360, 80, 336, 216),
    view(3, 20, 90, 320, 200, PictureId::Source),
    view(4, 370, 90, 320, 200, PictureId::Dest),
    frame(5, 10, 320, 144, 144),
    view(6, 20, 330, 128, 128, PictureId::Codebook8x8),
    button(7, 910, 630, 110, 20, "Process"),
    spin(8, 720, 328, 50, 20, 2, 256, 256),
    spin(9, 720, 420, 50, 20, 0, 63, 16),
    frame(10, 710, 318, 170, 42),
    text(11, 780, 332, 90, 20, "Codebook amount"),
    text(12, 780, 422, 90, 20, "Iteration loop"),
    frame(13, 170, 320, 528, 144),
    view(14, 180, 330, 512, 128, PictureId::Codebook16x16),
    text(15, 10, 60, 100, 20, "Source Image frame"),
    spin(16, 120, 58, 60, 20, 1, 255, 1),
    text(17, 190, 60, 90, 20, "Amount of Frames"),
    spin(18, 284, 58, 60, 20, 1, 255, 1),
    frame(19, 710, 80, 336, 216),
    view(20, 720, 90, 320, 200, PictureId::C64),
    text(21, 480, 60, 100, 20, "Destination Image"),
    text(22, 820, 60, 130, 20, "C64 Image conversion"),
    text(23, 48, 306, 90, 20, "Codebook 8x8"),
    text(24, 376, 306, 100, 20, "Codebook 16x16"),
    combo(25, 890, 360, 150, 20, kInitItems, 2),
    frame(26, 886, 318, 160, 76),
    text(27, 900, 330, 130, 20, "Initial Codebook creation"),
    frame(28, 886, 400, 160, 80),
    check(29, 900, 410, 70, 20, "Hires C64"),
    check(30, 720, 550, 120, 20, "Save Block x2 mode"),
    view(31, 12, 0, 1030, 54, PictureId::Banner),
    check(32, 900, 430, 100, 20, "Additive Dither"),
    spin(33, 900, 450, 40, 20, 0, 3, 2),
    text(34, 950, 454, 80, 20, "Dither Strength"),
    button(35, 910, 494, 120, 20, "Clear Codebook 8x8"),
    button(36, 910, 520, 120, 20, "Clear Codebook 16x16"),
    check(37, 910, 580, 130, 20, "Inc codebook value"),
    check(38, 980, 410, 60, 20, "2 Colors"),
    spin(39, 720, 460, 50, 20, 0, 2047, 8),
    text(40, 780, 464, 80, 20, "Prune Threshold"),
    frame(41, 10, 470, 144, 144),
    frame(42, 170, 470, 528, 144),
    view(43, 20, 480, 128, 128, PictureId::C64Codebook8x8),
    view(44, 180, 480, 512, 128, PictureId::C64Codebook16x16),
    frame(45, 710, 360, 170, 90),
    combo(46, 720, 390, 150, 20, kClusteringItems, 1),
    text(47, 720, 370, 140, 20, "Clustering Algorithm"),
    frame(48, 710, 450, 170, 40),
    frame(49, 710, 490, 170, 140),
    frame(50, 886, 480, 160, 140),
    button(51, 730, 570, 130, 20, "Dest to Source"),
    button(52, 730, 600, 130, 20, "C64 Dest to Source"),
    frame(53, 10, 640, 784, 184),
    view(54, 20, 650, 768, 168, PictureId::Codebook24x21),
    text(55, 350, 626, 120, 20, "Codebook 24x21"),
    combo(56, 720, 520, 150, 20, kBlockModeItems, 0),
    text(57, 730, 500, 130, 20, "Block mode"),
    button(58, 910, 550, 120, 20, "Clear Codebook 24x21"),
}};

// Ordered by place in the menu, not by enum value: New comes first here but after Credits in
// MenuItem. Look a row up by its item, never by using the enum value as an index.
const std::array<MenuSpec, kMenuItemCount> kMenu{{
    {MenuItem::New, "File", "New"},
    {MenuItem::Open, "File", "Open"},
    {MenuItem::OpenProject, "File", "Open Project"},
    {MenuItem::OpenBitmap, "File", "Open Bitmap"},
    {MenuItem::OpenAvi, "File", "Open AVI"},
    {MenuItem::OpenCodebook8x8, "File", "Open Codebook 8x8"},
    {MenuItem::OpenCodebook16x16, "File", "Open Codebook 16x16"},
    {MenuItem::Save, "File", "Save"},
    {MenuItem::SaveAs, "File", "Save As"},
    {MenuItem::SaveConvertedBitmap, "Export", "Save Converted Bitmap"},
    {MenuItem::SaveCodebook8x8, "Export", "Save Codebook 8x8"},
    {MenuItem::SaveCodebook16x16, "Export", "Save Codebook 16x16"},
    {MenuItem::SaveC64BitmapPreview, "Export", "Save C64 Bitmap Preview"},
    {MenuItem::SaveC64VQFrame, "Export", "Save C64 VQ Frame"},
    {MenuItem::SaveC64Codebook, "Export", "Save C64 Codebook"},
    {MenuItem::SaveC64Colours, "Export", "Save C64 Colours"},
    {MenuItem::SaveC64Program, "Export", "Save C64 Program"},
    {MenuItem::SaveC64Animation, "Export", "Save C64 Animation"},
    {MenuItem::SaveC64DiskImage, "Export", "Save C64 Disk Image"},
    {MenuItem::SaveC64Cartridge, "Export", "Save C64 Cartridge"},
    {MenuItem::ExportAgain, "File", "Export Again"},
    {MenuItem::ExportAs, "File", "Export As"},
    {MenuItem::Exit, "File", "Exit"},
    {MenuItem::Credits, "About", "Credits"},
}};

}  // namespace

const std::array<ControlSpec, kControlCount>& ControlTable() { return kControls; }

// Sorts by top edge, cuts the result into rows, then sorts each row by left edge. The result holds
// control ids, not positions in the list.
std::vector<int> TabOrderByRows() {
    constexpr int kRowTolerance = 12;
    std::vector<const ControlSpec*> focusable;
    for (const ControlSpec& c : kControls)
        if (c.kind == K::Spin || c.kind == K::Combo || c.kind == K::Check || c.kind == K::Button)
            focusable.push_back(&c);
    // The rows can be cut in a single pass only once the tops ascend. A stable sort keeps controls
    // with equal tops in id order.
    std::stable_sort(focusable.begin(), focusable.end(), [](auto* a, auto* b) { return a->y < b->y; });
    std::vector<int> order;
    for (std::size_t start = 0; start < focusable.size();) {
        // Measures from the row's first control, not from the previous one, so a row can't creep
        // down the window. Tops 410, 410 and 420 (ids 29, 38 and 9) share a row, while 430 (id 32)
        // starts a new one although it is only 10 below 420. The first control always passes, so
        // end moves beyond start and the outer loop finishes.
        std::size_t end = start;
        while (end < focusable.size() && focusable[end]->y - focusable[start]->y <= kRowTolerance) ++end;
        // Reorders this row alone. The row of ids 29, 38 and 9 becomes 9, 29, 38, from left edges
        // 720, 900 and 980.
        std::stable_sort(focusable.begin() + long(start), focusable.begin() + long(end),
                         [](auto* a, auto* b) { return a->x < b->x; });
        for (std::size_t i = start; i < end; ++i) order.push_back(focusable[i]->id);
        start = end;
    }
    return order;
}
const std::array<MenuSpec, kMenuItemCount>& MenuTable() { return kMenu; }

}  // namespace vz::shell
