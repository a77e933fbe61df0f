// The six save commands on the Application: repaint, write, outline again, and
// the bytes of every file against separately computed contents.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "app/application.h"
#include "app/commands/save_c64.h"
#include "app/commands/save_pictures.h"
#include "app/display.h"
#include "c64/c64_conversion.h"

#include "file_bytes.h"
#include "folder_listing.h"
#include "temp_folder.h"
#include "c64_screen_parts.h"

namespace vz {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::FolderListing;

// ---- models -------------------------------------------------------------------------

// Exhaustive 8x8 search, first minimum of the squared distance over 0..limit.
Bytes modelScreenCodes(const Workspace& ws, std::vector<Sample>* reconstruction) {
    // The model reads the frame chosen in the settings and computes everything from the samples,
    // so it shares no search code with the command it checks.
    const Sample* frame = ws.frame(ws.settings.SourceFrame);
    const auto& cb = ws.codebook(BlockKind::Char8x8);
    // One code for each 8x8 cell of a 320x200 picture: 40 across times 25 down.
    Bytes codes(1000);
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 40; ++col) {
            long best = -1;
            int bestIndex = 0;
            // The limit is inclusive: with a CodebookLimit of 9 the ten codewords 0 to 9 are
            // tried.
            for (int i = 0; i <= ws.settings.CodebookLimit; ++i) {
                long sum = 0;
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x) {
                        const int a = frame[(row * 8 + y) * 320 + col * 8 + x];
                        // The codebook is a picture 128 samples wide with 16 tiles in a row.
                        // Codeword 37 is tile 5 of row 2, so its samples start at x 40, y 16.
                        const int b = cb[((i / 16) * 8 + y) * 128 + (i % 16) * 8 + x];
                        // Both samples were widened to int, so the difference can be negative. The
                        // largest possible sum, 64 times 255 squared, is 4161600 and fits a long.
                        sum += (a - b) * (a - b);
                    }
                // The start value -1 means that nothing has been tried yet. The strict comparison
                // keeps the lower index when two codewords are equally far away, and the command
                // has to break ties the same way for the bytes to match.
                if (best < 0 || sum < best) {
                    best = sum;
                    bestIndex = i;
                }
            }
            codes[row * 40 + col] = std::uint8_t(bestIndex);
            // The caller passes null when it wants the codes alone. Otherwise the vector must
            // already hold 64000 samples, because they are assigned by index and nothing here
            // resizes it.
            if (reconstruction)
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        (*reconstruction)[(row * 8 + y) * 320 + col * 8 + x] =
                            cb[((bestIndex / 16) * 8 + y) * 128 + (bestIndex % 16) * 8 + x];
        }
    return codes;
}

// Packs a converted codebook into 256 characters of 8 bytes, one byte for each row of a tile, with
// four two-bit codes in a byte. In hires the result stays all zero, which is what the command is
// expected to write.
Bytes modelCharset(const std::vector<Sample>& c64Codebook, int hires) {
    Bytes out(2048, 0);
    if (hires) return out;
    for (int i = 0; i < 256; ++i)
        for (int r = 0; r < 8; ++r)
            for (int p = 0; p < 4; ++p) {
                // Takes the left sample of each horizontal pair, so the right one has no influence
                // on the packed byte.
                const int level = c64Codebook[((i / 16) * 8 + r) * 128 + (i % 16) * 8 + 2 * p];
                // Three grey levels have a code of their own and any other level becomes 3. A row
                // with the levels 149, 68, 108 and some other one gives the codes 0, 1, 2, 3,
                // which pack to binary 00011011, or 0x1B.
                const int code = level == 149 ? 0 : level == 68 ? 1 : level == 108 ? 2 : 3;
                // The leftmost pair goes into the top two bits: the shift is 6 for p 0 and falls
                // to 0 for p 3. The byte has to start at zero, since the codes are combined with
                // or.
                out[i * 8 + r] |= std::uint8_t(code << (6 - 2 * p));
            }
    return out;
}

// The buffer is read row by row without gaps and must hold at least w times h samples.
Picture greyPicture(const std::vector<Sample>& buffer, int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.setPixel(x, y, greyColour(buffer[y * w + x]));
    return p;
}

// The picture is taken by value, so the caller's plain picture can still be compared after the
// outline is drawn on the copy.
Picture withOutline(Picture p, int x0, int y0, int w, int h) {
    p.outline(x0, y0, w, h);
    return p;
}

// The picture a BMP file holds, as Qt reads it.
Picture readBmp(const fs::path& file) {
    // BMP is named outright, so a file without an extension, such as dest, is read as BMP too. A
    // file that cannot be read gives a null image of size 0 by 0, and both loops are then skipped.
    const QImage image(QString::fromStdString(file.string()), "BMP");
    Picture p(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            p.setPixel(x, y, rgbColour(qRed(c), qGreen(c), qBlue(c)));
        }
    return p;
}

// ---- fixture ------------------------------------------------------------------------

class SaveCommands : public ::testing::Test {
protected:
    // One Workspace serves the whole suite. Only what SetUp writes again is fresh in each test;
    // other buffers, such as DestImage and ScreenCodes, keep what the previous test left until
    // something in the test recomputes them. A test that depends on them must set them or call
    // showEverything first.
    static void SetUpTestSuite() { ws_ = new Workspace(); }
    static void TearDownTestSuite() {
        delete ws_;
        // The derived CodebookSave suite uses the same static pointer, and its own suite setup
        // fills it again.
        ws_ = nullptr;
    }

    void SetUp() override {
        Workspace& w = ws();
        // Tests change the block mode, the limit and the dither settings freely, so the defaults
        // have to be put back before each one.
        w.settings = Settings{};
        w.selection = {};
        // The fixed seed gives each test the same codebooks and the same noise, so a failure can
        // be repeated. The codebooks are drawn first and the noise after them; another draw in
        // between would change all later samples.
        std::mt19937 rng(1234);
        for (BlockKind k : kAllBlockKinds)
            for (Sample& s : w.codebook(k)) s = Sample(rng() % 256);
        // The source is built from codewords plus noise, so that the search has real choices.
        Sample* frame = w.sourceFrame();
        const auto& cb = w.codebook(BlockKind::Char8x8);
        for (int n = 0; n < 1000; ++n) {
            // 37 shares no factor with 256, so any 256 cells in a row use each codeword once. Cell
            // 41, for instance, is column 1 of row 1 and gets codeword 237, since 41 times 37 is
            // 1517.
            const int i = (n * 37) % 256, col = n % 40, row = n / 40;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    // The noise runs from -30 to 30. A sample near either end can leave the byte
                    // range, 250 plus 30 for example, which is why it is clamped before the cast.
                    const int v = cb[((i / 16) * 8 + y) * 128 + (i % 16) * 8 + x] + int(rng() % 61) - 30;
                    frame[(row * 8 + y) * 320 + col * 8 + x] = Sample(std::clamp(v, 0, 255));
                }
        }
        // A new Application for each test, on the shared Workspace, so its views and other state
        // do not carry over.
        app_ = std::make_unique<Application>(w, display_);
    }

    // The state after a load: every view painted, selection outlines drawn.
    void showEverything() {
        Views& v = app().views;
        v.ShowCodebook8x8();
        v.ShowCodebook16x16();
        v.ShowCodebook24x21();
        v.RefreshFromSource();
        // The outlines come after the painting: a view painted later would cover them, and the
        // tests compare whole pictures with the outline in place.
        for (BlockKind k : kAllBlockKinds) v.MarkSelectedCodeword(k);
        v.MarkSelection();
    }

    static Workspace& ws() { return *ws_; }
    Application& app() { return *app_; }
    static Workspace* ws_;
    NullDisplay display_;
    // Declared after display_ and so destroyed before it, which keeps the display alive for as
    // long as the Application refers to it.
    std::unique_ptr<Application> app_;
    // Has to stay in front of dir_, because members are initialised in the order of declaration
    // and dir_ asks this folder for its path.
    const test::TempFolder folder_;
    const fs::path dir_ = folder_.path();
};
Workspace* SaveCommands::ws_ = nullptr;

// ---- "Save C64 VQ Frame" ----------------------------------------------------------------

TEST_F(SaveCommands, VQFrameIsTheScreenCodesOfAn8x8Encode) {
    // With 255 the whole codebook is open to the search. With 9 most cells were built from a
    // codeword that is out of reach, so the search has to settle for a more distant one.
    for (int limit : {255, 9}) {
        ws().settings.CodebookLimit = limit;
        showEverything();
        const fs::path file = dir_ / ("frame" + std::to_string(limit));  // no extension
        const Status s = SaveC64VQFrame(app(), file);
        ASSERT_TRUE(s.ok) << s.message;
        const Bytes written = test::ReadFileBytes(file);
        ASSERT_EQ(written.size(), 1000u);
        EXPECT_EQ(written, modelScreenCodes(ws(), nullptr)) << "limit " << limit;
        // The file and the screen codes in the Workspace have to agree, so a save also leaves the
        // buffer up to date.
        EXPECT_EQ(written, Bytes(ws().ScreenCodes.begin(), ws().ScreenCodes.end()));
        for (std::uint8_t code : written) EXPECT_LE(code, limit);
    }
    // The exact listing shows that the names were used as given: no extension was added and no
    // temporary file stayed behind.
    EXPECT_EQ(FolderListing(dir_), (std::vector<std::string>{"frame255", "frame9"}));
}

TEST_F(SaveCommands, VQFrameEncodes8x8WhateverTheBlockModeAndRedrawsNothing) {
    for (BlockKind mode : {BlockKind::Block16x16, BlockKind::Sprite24x21}) {
        ws().settings.BlockMode = mode;
        ws().selectionOf(mode).SelectedCell = {2, 2};
        showEverything();
        const auto picturesBefore = ws().pictures;
        const auto c64Before = C64ViewOf(ws());
        // Clearing the codes makes sure that the bytes in the file come from an encode made by
        // this command, and not from an earlier one.
        ws().ScreenCodes.fill(0);

        // Both modes write to the same name, so the second pass also replaces the file of the
        // first.
        const fs::path file = dir_ / "mode.vqframe";
        ASSERT_TRUE(SaveC64VQFrame(app(), file).ok);

        // One sample for each pixel of the 320x200 picture; the model fills it through the
        // pointer.
        std::vector<Sample> reconstruction(64000, 0);
        const Bytes codes = modelScreenCodes(ws(), &reconstruction);
        EXPECT_EQ(test::ReadFileBytes(file), codes);
        EXPECT_EQ(ws().DestImage, reconstruction) << "DestImage holds the 8x8 reconstruction";
        EXPECT_TRUE(ws().pictures == picturesBefore) << "no view is redrawn";
        EXPECT_EQ(C64ViewOf(ws()), c64Before) << "no conversion runs";
    }
}

TEST_F(SaveCommands, VQFrameFailureIsReportedAndTheEncodeStays) {
    ws().settings.BlockMode = BlockKind::Block16x16;
    showEverything();
    ws().ScreenCodes.fill(0);
    // The folder called missing is never created, so opening the file for writing fails.
    const fs::path file = dir_ / "missing" / "f.vqframe";
    const Status s = SaveC64VQFrame(app(), file);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message, "could not write " + file.string() + ": No such file or directory");
    // The encode runs before the file is opened. Although the write failed, the zeroed codes have
    // been replaced and DestImage holds the new reconstruction.
    std::vector<Sample> reconstruction(64000, 0);
    EXPECT_EQ(Bytes(ws().ScreenCodes.begin(), ws().ScreenCodes.end()), modelScreenCodes(ws(), &reconstruction));
    EXPECT_EQ(ws().DestImage, reconstruction);
}

TEST_F(SaveCommands, VQFrameReplacesAnExistingFile) {
    showEverything();
    const fs::path file = dir_ / "old.vqframe";
    // The old file is longer than the 1000 bytes of a frame, so a write that did not cut it short
    // would leave a tail of x. The stream is a temporary and closes at the end of this statement,
    // before the command opens the same file.
    std::ofstream(file) << std::string(5000, 'x');
    ASSERT_TRUE(SaveC64VQFrame(app(), file).ok);
    EXPECT_EQ(test::ReadFileBytes(file), modelScreenCodes(ws(), nullptr));
}

// ---- "Save C64 Codebook" --------------------------------------------------------------

TEST_F(SaveCommands, CodebookPacksTheCurrentConversionWithoutConvertingFirst) {
    // SetUp runs once for the test and not for each strength, so every pass starts from the
    // codebook that the previous pass inverted. showEverything converts that one anew, which keeps
    // the passes independent.
    for (int s = 0; s <= 3; ++s) {
        ws().settings.DitherStrength = s;
        showEverything();
        // Kept from before the grey samples are inverted. A command that converted again would
        // pack the inverted codebook and differ from the model built on this copy.
        const auto converted = C64Codebook8x8Of(ws());
        // A grey codebook change that no redraw followed: the converted codebook stays.
        for (Sample& v : ws().codebook(BlockKind::Char8x8)) v = Sample(255 - v);
        const fs::path file = dir_ / "cb";
        ASSERT_TRUE(SaveC64Codebook(app(), file).ok);
        const Bytes written = test::ReadFileBytes(file);
        ASSERT_EQ(written.size(), 2048u);
        EXPECT_EQ(written, modelCharset(converted, 0)) << "s " << s;
        EXPECT_EQ(C64Codebook8x8Of(ws()), converted);
        EXPECT_EQ(FolderListing(dir_), std::vector<std::string>{"cb"});
    }
}

// The size of the file does not depend on the mode: hires still writes the full 2048 bytes, with
// nothing packed into them.
TEST_F(SaveCommands, HiresCodebookIs2048ZeroBytes) {
    ws().settings.HiresMode = 1;
    showEverything();
    const fs::path file = dir_ / "hires.vqcodebook";
    ASSERT_TRUE(SaveC64Codebook(app(), file).ok);
    EXPECT_EQ(test::ReadFileBytes(file), Bytes(2048, 0));
}

TEST_F(SaveCommands, CodebookFailureIsReported) {
    showEverything();
    const fs::path file = dir_;  // a directory
    const Status s = SaveC64Codebook(app(), file);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message, "could not write " + file.string() + ": Is a directory");
    // The failed write leaves the packed character set intact: it still matches the model of the
    // current conversion.
    const CharsetBytes& charset = C64ScreenOf(ws()).charset;
    EXPECT_EQ(Bytes(charset.begin(), charset.end()), modelCharset(C64Codebook8x8Of(ws()), 0));
}

// ---- cancelled dialogs ------------------------------------------------------------------

TEST_F(SaveCommands, EmptyNameChangesNothing) {
    ws().settings.BlockMode = BlockKind::Sprite24x21;
    showEverything();
    // A stand-out value in every cell: an encode that ran in spite of the empty name would replace
    // it with real codes.
    ws().ScreenCodes.fill(7);
    const CharsetBytes charset = C64ScreenOf(ws()).charset;
    // Halving the samples puts DestImage out of step with the pictures and the C64 view made from
    // it. A repaint or a conversion would then change one of the copies taken below.
    for (Sample& v : ws().DestImage) v = Sample(v / 2);
    const auto dest = ws().DestImage;
    const auto c64 = C64ViewOf(ws());
    const auto pictures = ws().pictures;
    using Command = Status (*)(Application&, const fs::path&);
    // Each command has to report success for an empty path and return before its first step, ahead
    // of any encode, repaint or write.
    for (Command c : {Command(SaveC64VQFrame), Command(SaveC64Codebook), Command(SaveConvertedBitmap),
                      Command(SaveCodebook8x8), Command(SaveCodebook16x16), Command(SaveC64BitmapPreview)})
        EXPECT_TRUE(c(app(), fs::path()).ok);
    EXPECT_TRUE(std::all_of(ws().ScreenCodes.begin(), ws().ScreenCodes.end(), [](auto b) { return b == 7; }));
    EXPECT_EQ(C64ScreenOf(ws()).charset, charset);
    EXPECT_EQ(ws().DestImage, dest);
    EXPECT_EQ(C64ViewOf(ws()), c64);
    EXPECT_TRUE(ws().pictures == pictures);
    EXPECT_TRUE(FolderListing(dir_).empty());
}

// ---- picture saves ------------------------------------------------------------------------

struct Outline {
    // The top left corner and the size, in pixels of the picture that it is drawn on.
    int x0, y0, w, h;
};

// Where MarkSelection draws for each block mode, with the selected cell used below.
struct CellCase {
    BlockKind mode;
    CellPos cell;
    Outline outline;
};
// The corner is the cell times its unit: cell (5, 3) in 8x8 mode starts at 40, 24. The sprite case
// is the last cell that fits whole, since 12 times 24 plus 24 is 312 of 320 and 8 times 21 plus 21
// is 189 of 200.
const CellCase kCellCases[] = {
    {BlockKind::Char8x8, {5, 3}, {40, 24, 8, 8}},
    {BlockKind::Block16x16, {4, 6}, {32, 48, 16, 16}},  // stored in 8-pixel units, drawn halved
    {BlockKind::Sprite24x21, {12, 8}, {288, 168, 24, 21}},
};

// `shownDest` is what the destination view was last painted from.
void expectFramePicturesOutlined(const Workspace& ws, const Outline& o, const std::vector<Sample>& shownDest) {
    // Whole pictures are compared, so an outline that is missing, shifted or left over in another
    // place fails as well as a wrong pixel.
    EXPECT_TRUE(ws.picture(PictureId::Source) ==
                withOutline(greyPicture(std::vector<Sample>(ws.sourceFrame(), ws.sourceFrame() + 64000), 320, 200),
                            o.x0, o.y0, o.w, o.h));
    EXPECT_TRUE(ws.picture(PictureId::Dest) == withOutline(greyPicture(shownDest, 320, 200), o.x0, o.y0, o.w, o.h));
    EXPECT_TRUE(ws.picture(PictureId::C64) == withOutline(greyPicture(std::vector<Sample>(ws.c64.screen.view.begin(), ws.c64.screen.view.end()), 320, 200), o.x0, o.y0, o.w, o.h));
}

TEST_F(SaveCommands, ConvertedBitmapHoldsDestImageAndTheOutlineReturns) {
    for (const CellCase& c : kCellCases) {
        ws().settings.BlockMode = c.mode;
        ws().selectionOf(c.mode).SelectedCell = c.cell;
        showEverything();
        // A DestImage change that the view does not show yet: the save repaints first.
        for (Sample& v : ws().DestImage) v = Sample(v ^ 0x55);
        const fs::path file = dir_ / "dest";
        const Status s = SaveConvertedBitmap(app(), file);
        ASSERT_TRUE(s.ok) << s.message;
        // The file has to hold the plain picture although the view had an outline before the save
        // and has one again after it. The repaint wipes the outline, the file is written, and only
        // then is the outline drawn again.
        EXPECT_TRUE(readBmp(file) == greyPicture(ws().DestImage, 320, 200)) << "mode " << index(c.mode);
        // 54 bytes of BMP header and 200 rows of 320 pixels at 3 bytes each. A row of 960 bytes is
        // a multiple of 4 and needs no padding.
        EXPECT_EQ(test::ReadFileBytes(file).size(), 54u + 960u * 200u);
        expectFramePicturesOutlined(ws(), c.outline, ws().DestImage);
    }
}

TEST_F(SaveCommands, C64PreviewIsRecomputedFromDestImage) {
    for (const CellCase& c : kCellCases) {
        ws().settings.BlockMode = c.mode;
        // Both settings are changed from within the test so that the expected picture, which gets
        // them through DitherSettings::from, follows the current settings and not the defaults.
        ws().settings.HiresMode = 1;
        ws().settings.AdditiveDither = 1;
        ws().selectionOf(c.mode).SelectedCell = c.cell;
        showEverything();
        // A copy of what the destination view shows. This command converts and repaints the C64
        // view alone, so the destination is compared with this copy at the end.
        const auto shownDest = ws().DestImage;
        for (Sample& v : ws().DestImage) v = Sample(v ^ 0x33);  // the destination view keeps the old picture
        // The expected picture uses the dither matrix that belongs to the block mode: three
        // columns wide for sprites and four for the other two modes. The width argument has to
        // change together with the matrix.
        std::vector<Sample> want(64000);
        if (c.mode == BlockKind::Sprite24x21)
            ConvertToC64(ws().DestImage.data(), want.data(), 320, 200, &ws().Dither3x4[0][0], 3,
                         DitherSettings::from(ws().settings));
        else
            ConvertToC64(ws().DestImage.data(), want.data(), 320, 200, &ws().Dither4x4[0][0], 4,
                         DitherSettings::from(ws().settings));
        const fs::path file = dir_ / "preview.bmp";
        ASSERT_TRUE(SaveC64BitmapPreview(app(), file).ok);
        EXPECT_EQ(C64ViewOf(ws()), want);
        EXPECT_TRUE(readBmp(file) == greyPicture(want, 320, 200)) << "mode " << index(c.mode);
        expectFramePicturesOutlined(ws(), c.outline, shownDest);
    }
}

// One codebook with its save command and the two pictures that show it, grey and converted. Width
// and height describe the codebook buffer as well as the picture, so their product has to match
// the number of samples.
struct CodebookCase {
    const char* name;
    Status (*command)(Application&, const fs::path&);
    BlockKind kind;
    PictureId grey, c64;
    int width, height, selected;
    Outline outline;  // of the selected codeword
};

class CodebookSave : public SaveCommands, public ::testing::WithParamInterface<CodebookCase> {};

TEST_P(CodebookSave, HoldsTheGreyCodebookAndTheOutlineReturns) {
    const CodebookCase& c = GetParam();
    ws().selectionOf(c.kind).SelectedCodeword = c.selected;
    showEverything();
    // Changed after the views were painted, so the file can match only if the command repaints
    // from the samples before it writes.
    for (Sample& v : ws().codebook(c.kind)) v = Sample(v / 3);  // not yet shown
    const fs::path file = dir_ / "codebook";
    const Status s = c.command(app(), file);
    ASSERT_TRUE(s.ok) << s.message;
    const Picture plain = greyPicture(ws().codebook(c.kind), c.width, c.height);
    EXPECT_TRUE(readBmp(file) == plain);
    // Both widths give rows that need no padding, 384 and 1536 bytes, so the sizes are 49206 and
    // 196662 bytes.
    EXPECT_EQ(test::ReadFileBytes(file).size(), 54u + std::size_t(c.width) * 3 * c.height);
    const Outline& o = c.outline;
    EXPECT_TRUE(ws().picture(c.grey) == withOutline(plain, o.x0, o.y0, o.w, o.h));
    // The converted codebook was recomputed from the new samples, and outlined too.
    std::vector<Sample> converted(std::size_t(c.width) * c.height);
    // Codebooks are converted with the 4x4 matrix for either kind.
    ConvertToC64(ws().codebook(c.kind).data(), converted.data(), c.width, c.height, &ws().Dither4x4[0][0], 4,
                 DitherSettings::from(ws().settings));
    EXPECT_TRUE(ws().picture(c.c64) == withOutline(greyPicture(converted, c.width, c.height), o.x0, o.y0, o.w, o.h));
}

TEST_P(CodebookSave, FailureStillRepaintsAndOutlines) {
    const CodebookCase& c = GetParam();
    ws().selectionOf(c.kind).SelectedCodeword = c.selected;
    showEverything();
    for (Sample& v : ws().codebook(c.kind)) v = Sample(v / 3);
    const fs::path file = dir_ / "missing" / "codebook.bmp";
    const Status s = c.command(app(), file);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message, "could not write " + file.string() + ": No such file or directory");
    const Outline& o = c.outline;
    // The outline has to come back on the failure path too, and around the new samples. An early
    // return after the failed write would leave the view without its outline.
    EXPECT_TRUE(ws().picture(c.grey) ==
                withOutline(greyPicture(ws().codebook(c.kind), c.width, c.height), o.x0, o.y0, o.w, o.h));
}

// The outlines follow from the selected codeword. Codeword 37 at 16 tiles a row is tile 5 of row
// 2, at 40, 16. Codeword 70 at 32 tiles a row is tile 6 of row 2, at 96, 32.
INSTANTIATE_TEST_SUITE_P(
    Codebooks, CodebookSave,
    ::testing::Values(CodebookCase{"Codebook8x8", SaveCodebook8x8, BlockKind::Char8x8, PictureId::Codebook8x8,
                                   PictureId::C64Codebook8x8, 128, 128, 37, {40, 16, 8, 8}},  // tile (5, 2)
                      CodebookCase{"Codebook16x16", SaveCodebook16x16, BlockKind::Block16x16,
                                   PictureId::Codebook16x16, PictureId::C64Codebook16x16, 512, 128, 70,
                                   {96, 32, 16, 16}}),  // tile (6, 2)
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveCommands, PictureSaveFailureStillDrawsTheOutline) {
    ws().settings.BlockMode = BlockKind::Sprite24x21;
    ws().selectionOf(BlockKind::Sprite24x21).SelectedCell = {1, 1};
    showEverything();
    for (auto command : {SaveConvertedBitmap, SaveC64BitmapPreview}) {
        const fs::path file = dir_ / "missing" / "x.bmp";
        const Status s = command(app(), file);
        EXPECT_FALSE(s.ok);
        // The two commands are held only to naming the file in their message, not to its exact
        // wording.
        EXPECT_NE(s.message.find(file.string()), std::string::npos);
        // Cell (1, 1) in sprite mode starts one sprite to the right and one down, at 24, 21. The
        // current DestImage is also the shown one, because nothing has changed it since
        // showEverything.
        expectFramePicturesOutlined(ws(), {24, 21, 24, 21}, ws().DestImage);
    }
}

}  // namespace
}  // namespace vz
