/*
 * Turns a control id into its tooltip and supplies the fixed usage text. Each function returns a
 * QString by value and changes no state outside itself. The ids are those of the table in
 * control_layout.cpp, written here as bare numbers, so a control that is added or renumbered there
 * needs its row changed here too. The texts also quote captions, menu labels and ranges from that
 * file, and no check ties the two together.
 */
#include "shell/control_help.h"

#include <map>

namespace vz::shell {

// A label carries the tip of the field it names, so hovering over either explains the setting.
// Where the range is given, only the field has it: 15 and 16 both describe the frame shown, and 16
// adds (1..255).
QString ToolTipOf(int id) {
    // Built once, on the first call. The ranges repeat the limits in kControls, for example 0..63
    // for id 9, so change both together. Of two rows with the same id the map keeps one and drops
    // the other without an error.
    static const std::map<int, const char*> kTips{
        {0, "Progress of \"Process\" and \"Open AVI\""},
        {3, "The selected source frame. Click a block to store it in the codebook"},
        {4, "The frame rebuilt from the codebook. Click a block to store the source block there"},
        {6, "The 8x8 codebook: 256 characters. Click one to select it (block mode \"Disable\")"},
        {7, "Train the codebook on the frames from \"Source Image frame\" and rebuild the frame"},
        {8, "How many codewords the search may use (2..256)"},
        {9, "How many clustering passes \"Process\" runs (0..63)"},
        {11, "How many codewords the search may use"},
        {12, "How many clustering passes \"Process\" runs"},
        {14, "The 16x16 codebook. Click a block to select it (block mode \"16x16\")"},
        {15, "The frame shown and encoded, and the first training frame"},
        {16, "The frame shown and encoded, and the first training frame (1..255)"},
        {17, "How many frames \"Process\" trains on and \"Open AVI\" reads"},
        {18, "How many frames \"Process\" trains on and \"Open AVI\" reads (1..255)"},
        {20, "The rebuilt frame in C64 grey levels with dither. Click a block to store it"},
        {21, "The frame rebuilt from the codebook"},
        {22, "The rebuilt frame reduced to C64 grey levels"},
        {23, "The 8x8 codebook"},
        {24, "The 16x16 codebook"},
        {25, "How \"Process\" makes the codebook it starts from"},
        {27, "How \"Process\" makes the codebook it starts from"},
        {29, "Convert to black and white hires instead of four multicolour greys"},
        {30, "Kept for compatibility: it has no effect"},
        {31, "VE Zozu"},
        {32, "Add the dither value instead of centring it on the level"},
        {33, "How strong the ordered dither is (0..3)"},
        {34, "How strong the ordered dither is"},
        {35, "Set all 256 codewords of the 8x8 codebook to black"},
        {36, "Set all 256 codewords of the 16x16 codebook to black"},
        {37, "After storing a picked block, select the next codeword"},
        {38, "Hires in two colours only: needs \"Hires C64\""},
        {39, "How different extracted blocks must be, in hundreds (0..2047)"},
        {40, "How different extracted blocks must be, in hundreds"},
        {43, "The 8x8 codebook in C64 grey levels. Click one to select it"},
        {44, "The 16x16 codebook in C64 grey levels. Click one to select it"},
        {46, "How each pass moves the codewords towards their blocks"},
        {47, "How each pass moves the codewords towards their blocks"},
        {51, "Make the rebuilt frame the source frame"},
        {52, "Make the C64 conversion the source frame"},
        {54, "The 24x21 sprite codebook. Click a sprite to select it (block mode \"24x21 Sprites\")"},
        {55, "The 24x21 sprite codebook"},
        {56, "Block size of the codebook that \"Process\", encoding and picking use"},
        {57, "Block size of the codebook that \"Process\", encoding and picking use"},
        {58, "Set all 256 codewords of the 24x21 codebook to black"},
    };
    const auto it = kTips.find(id);
    // An id without a row, such as frame 1 or a number outside the table, gives a null QString
    // rather than an error.
    return it == kTips.end() ? QString() : QString::fromUtf8(it->second);
}

QString QuickHelpText() {
    // The pieces join into one literal and only \n breaks a line, so a piece that ends in
    // mid-sentence needs its trailing space to keep the words apart.
    return QStringLiteral(
        "1. Open a picture, a video or a project (File > Open, Ctrl+O), "
        "or drop one on the window.\n"
        "2. Press \"Process\" to train the codebook and rebuild the frame.\n"
        "3. Adjust \"Hires C64\", \"Additive Dither\" and \"Dither Strength\" for the C64 view.\n"
        "4. Export the result: File > Export > Save C64 Program, or the screen and character set "
        "(\"Save C64 VQ Frame\", \"Save C64 Codebook\"); Ctrl+E exports again to the same file. "
        "C64 Program sets the programs' music, video standard, playback and layout.\n"
        "5. Keep the work to go on later: File > Save (Ctrl+S) writes a project.\n\n"
        "Click a block in a frame view to store it in the codebook; click a codeword to select it.\n"
        "Edit > Undo (Ctrl+Z) takes back a command that changed frames or codebooks.");
}

}  // namespace vz::shell
