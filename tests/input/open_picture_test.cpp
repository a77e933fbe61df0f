// "Open Bitmap", "Open Codebook 8x8" and "Open Codebook 16x16" on a whole
// workspace: what each load changes, what it leaves, and that a file that
// cannot be read changes nothing at all.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>

#include "app/application.h"
#include "app/commands/open_bitmap.h"
#include "app/commands/open_codebook.h"
#include "app/commands/save_pictures.h"
#include "encoding/encode_frame.h"
#include "fixtures.h"
#include "input/grey_capture.h"
#include "input/picture_reader.h"
#include "session.h"
#include "test_user.h"
#include "c64_screen_parts.h"

namespace vz {
namespace {

using namespace vz::test;

// Counts the picture notifications, so that a test can tell a command that repainted something
// from one that left the views alone.
class CountingDisplay final : public Display {
public:
    void pictureChanged(PictureId) override { ++changes; }
    void progressChanged(int) override {}
    int changes = 0;
};

// Everything a load could touch, to compare before and after.
struct Snapshot {
    // The parts are held by value, so a snapshot keeps its state while the workspace goes on
    // changing. The C64 view and its codebooks are obtained through helper functions, the other
    // parts straight from the workspace's fields.
    explicit Snapshot(const Workspace& ws)
        : frameStore(ws.FrameStore), dest(ws.DestImage), codebooks(ws.Codebook), c64(C64ViewOf(ws)),
          c64Codebook8x8(C64Codebook8x8Of(ws)), c64Codebook16x16(C64Codebook16x16Of(ws)), screenCodes(ws.ScreenCodes),
          pictures(ws.pictures), settings(ws.settings), selection(ws.selection) {}
    FrameSamples frameStore;
    std::vector<Sample> dest;
    std::array<std::vector<Sample>, 3> codebooks;
    std::vector<Sample> c64, c64Codebook8x8, c64Codebook16x16;
    std::array<std::uint8_t, 1000> screenCodes;
    std::array<Picture, kPictureCount> pictures;
    Settings settings;
    std::array<Selection, 3> selection;

    // Names of the parts that differ, empty when none does.
    std::string differences(const Snapshot& o) const {
        std::string d;
        // Takes the result of an equality test, so a name is added when the flag is false.
        auto note = [&d](bool same, const char* what) {
            if (!same) d += std::string(d.empty() ? "" : ", ") + what;
        };
        note(frameStore == o.frameStore, "FrameStore");
        note(dest == o.dest, "DestImage");
        note(codebooks == o.codebooks, "codebooks");
        note(c64 == o.c64, "C64Image");
        note(c64Codebook8x8 == o.c64Codebook8x8 && c64Codebook16x16 == o.c64Codebook16x16, "C64 codebooks");
        note(screenCodes == o.screenCodes, "ScreenCodes");
        note(pictures == o.pictures, "pictures");
        // Comparing bytes is exact here because Settings has no padding; WorkspaceSnapshot asserts
        // that at compile time.
        note(std::memcmp(&settings, &o.settings, sizeof settings) == 0, "settings");
        // Each block kind is noted on its own, so the word can appear up to three times in one
        // message.
        for (int k = 0; k < 3; ++k)
            note(selection[k].SelectedCodeword == o.selection[k].SelectedCodeword &&
                     selection[k].SelectedCell == o.selection[k].SelectedCell,
                 "selection");
        return d;
    }
};

// A workspace that has seen some use: frames, codebooks, a selection and outlines.
struct Rig : test::Session<CountingDisplay> {
    // The order matters: samples, codebooks and selections are set before the views are drawn from
    // them. Afterwards the 8x8 outlines are in the views, and the small-picture tests first assert
    // that they are, so that the absence of an outline in the samples proves something.
    Rig() {
        // The row number is added so that the pattern shifts from row to row. The sample under the
        // outlined corner (240, 160) is number 51440 and gets (360080 + 160) & 255 = 48, which
        // differs from the outline's white.
        for (std::size_t i = 0; i < ws.FrameStore.size(); ++i) ws.FrameStore[i] = Sample((i * 7 + i / 320) & 255);
        for (auto& cb : ws.Codebook)
            for (std::size_t i = 0; i < cb.size(); ++i) cb[i] = Sample((i * 13 + 5) & 255);
        // Cell (30, 20) has its corner at pixel (240, 160), and codeword 37 is tile (5, 2) in a
        // row of 16 tiles.
        ws.selectionOf(BlockKind::Char8x8) = {37, {30, 20}};
        // The cell is counted in steps of 8 pixels for this kind too: (8, 6) is outlined from (64,
        // 48), as the encode test below expects.
        ws.selectionOf(BlockKind::Block16x16) = {70, {8, 6}};
        app.showFirstDisplay();
        app.views.ShowCodebook8x8();
        app.views.MarkSelectedCodeword(BlockKind::Char8x8);
        app.views.RefreshFromSource();
        app.views.MarkSelectedCell(BlockKind::Char8x8);
        // Drawing the first views has already notified the display; from here on the count belongs
        // to the command under test.
        display.changes = 0;
    }
    TempDir dir;
};

// Frames are numbered from 1, and a frame's samples lie in rows of 320.
int frameSample(const Workspace& ws, int frame, int x, int y) { return ws.frame(frame)[y * 320 + x]; }

TEST(OpenBitmap, GreyIsTheTruncatedMeanOfRedGreenAndBlue) {
    Rig rig;
    Picture p(4, 1);
    // The sums are chosen to separate truncation from rounding: 764 / 3 gives 254 and not 255, 5 /
    // 3 gives 1 and not 2, and 2 / 3 gives 0 and not 1.
    p.setPixel(0, 0, rgbColour(255, 255, 255));
    p.setPixel(1, 0, rgbColour(255, 255, 254));
    p.setPixel(2, 0, rgbColour(2, 2, 1));
    p.setPixel(3, 0, rgbColour(1, 1, 0));
    ASSERT_TRUE(OpenBitmap(rig.app, rig.dir.file("grey.bmp", MakeBmp24(p))).ok);
    const int expected[] = {255, 254, 1, 0};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(frameSample(rig.ws, 1, x, 0), expected[x]) << x;
    EXPECT_EQ(rig.ws.settings.SourceLoaded, 1);
}

// The frame holds exactly the grey of the file's top-left 320x200, for every format.
TEST(OpenBitmap, LargePictureFillsTheFrameWithItsTopLeftPart) {
    // Twice the frame in both directions, so a load that scaled the picture instead of cutting it
    // would give other samples.
    const Picture p = ColourPhotoLike(640, 400, 21);
    const Bytes jpeg = MakeJpeg(p);
    // JPEG loses detail, so the expected pixels come from decoding the file and not from the
    // picture it was made from.
    const Picture jpegPixels = ReferenceJpegDecode(jpeg);
    std::vector<Colour> palette(256);
    // The grey of an entry differs from its index in general: entry 200 is (200, 88, 55), whose
    // mean is 114. A load that stored indices as samples would therefore fail.
    for (int i = 0; i < 256; ++i) palette[i] = rgbColour(i, (i * 3) & 255, 255 - i);
    auto index = [](int x, int y) { return (x + y * 7) & 255; };
    Picture gifPixels(640, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) gifPixels.setPixel(x, y, palette[index(x, y)]);
    // Holds a reference to the expected pixels, so the pictures above must outlive the table.
    struct Case {
        const char* name;
        Bytes bytes;
        const Picture& pixels;
    };
    const Case cases[] = {{"bmp", MakeBmp24(p), p},
                          {"png", MakePng(p), p},
                          {"gif", MakeGif(640, 400, palette, index), gifPixels},
                          {"jpg", jpeg, jpegPixels}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh workspace for each format, so that a frame left by the format before cannot pass
        // for this one's.
        Rig rig;
        ASSERT_TRUE(OpenBitmap(rig.app, rig.dir.file(std::string("big.") + c.name, c.bytes)).ok);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) ASSERT_EQ(frameSample(rig.ws, 1, x, y), greyOf(c.pixels.pixel(x, y)));
    }
}

// The outline is drawn into the view only: the rest of the frame keeps the
// frame's own samples, the outlined cell included.
TEST(OpenBitmap, SmallPictureKeepsTheRestOfTheFrameWithoutTheOutline) {
    Rig rig;
    // Copied from the frame and not from the view, which already carries the outline.
    const std::vector<Sample> before(rig.ws.frame(1), rig.ws.frame(1) + kFrameSamples);
    // The 8x8 cell (30, 20) was outlined at x 240..247, y 160..167: outside the file's 100x60.
    ASSERT_EQ(rig.ws.picture(PictureId::Source).pixel(240, 160), kWhite);
    // Were this sample 255 itself, an outline that leaked into the frame could not be told from
    // the original; the Rig's pattern puts 48 here.
    ASSERT_NE(before[160 * 320 + 240], 255);
    const Picture p = ColourPhotoLike(100, 60, 4);
    ASSERT_TRUE(OpenBitmap(rig.app, rig.dir.file("small.png", MakePng(p))).ok);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // Inside the file's 100x60 the frame takes the file's grey; to the right of it and
            // below it the old samples must still stand.
            const int expected = (x < 100 && y < 60) ? greyOf(p.pixel(x, y)) : before[y * 320 + x];
            ASSERT_EQ(frameSample(rig.ws, 1, x, y), expected) << x << "," << y;
        }
}

TEST(OpenBitmap, RefreshesTheViewsLikeTheLoadRefresh) {
    Rig rig;
    // A mode other than 8x8 makes the two encodes distinguishable: the screen codes must come from
    // one kind and the destination image from the other.
    rig.ws.settings.BlockMode = BlockKind::Block16x16;
    ASSERT_TRUE(OpenBitmap(rig.app, rig.dir.file("a.bmp", MakeBmp24(ColourPhotoLike(320, 200, 8)))).ok);
    Workspace& ws = rig.ws;
    // The last encode is in the current block mode; ScreenCodes come from the 8x8 encode.
    auto twin = std::make_unique<Workspace>();
    // The twin gets the loaded frame and the same codebooks and is encoded directly, which gives
    // the expected result without going through the command.
    std::copy_n(ws.sourceFrame(), kFrameSamples, twin->sourceFrame());
    twin->Codebook = ws.Codebook;
    // The screen codes are compared between the two encodes, while the twin still holds the 8x8
    // result; the destination image is compared after the second, the one that must have come
    // last.
    EncodeFrame(*twin, BlockKind::Char8x8);
    EXPECT_EQ(ws.ScreenCodes, twin->ScreenCodes);
    EncodeFrame(*twin, BlockKind::Block16x16);
    EXPECT_EQ(ws.DestImage, twin->DestImage);
    // Outlines: the 8x8 cell (30, 20) in the frame views, codeword 37 in the 8x8 codebook view.
    for (PictureId id : Workspace::kFramePictures) EXPECT_EQ(ws.picture(id).pixel(240, 167), kWhite);
    // 37 % 16 = 5 and 37 / 16 = 2, so the outline's corner is at pixel (40, 16).
    EXPECT_EQ(ws.picture(PictureId::Codebook8x8).pixel((37 % 16) * 8, (37 / 16) * 8), kWhite);
    EXPECT_GT(rig.display.changes, 0);
    EXPECT_EQ(ws.settings.SourceLoaded, 1);
}

TEST(OpenBitmap, WritesOnlyTheSourceFrame) {
    Rig rig;
    // The frame number and its offset are set together and must agree: frame 5 starts after four
    // slots of 65536 samples, at 262144.
    rig.ws.settings.SourceFrame = 5;
    rig.ws.settings.SourceFrameOffset = 4 * 65536;
    const FrameSamples before = rig.ws.FrameStore;
    ASSERT_TRUE(OpenBitmap(rig.app, rig.dir.file("f5.bmp", MakeBmp24(ColourPhotoLike(320, 200, 2)))).ok);
    const auto& after = rig.ws.FrameStore;
    for (std::size_t i = 0; i < after.size(); ++i) {
        // The range covers the picture's samples and not the whole slot, so the remainder of frame
        // 5's own slot must stay unchanged as well.
        const bool inFrame5 = i >= 4u * 65536 && i < 4u * 65536 + kFrameSamples;
        if (!inFrame5) {
            ASSERT_EQ(after[i], before[i]) << "sample " << i;
        }
    }
    // Made again with the same size and seed; the check relies on ColourPhotoLike giving the same
    // picture for the same arguments.
    const Picture p = ColourPhotoLike(320, 200, 2);
    EXPECT_EQ(frameSample(rig.ws, 5, 10, 10), greyOf(p.pixel(10, 10)));
}

TEST(OpenBitmap, FormatIsRecognisedByContentNotByName) {
    const Picture p = ColourPhotoLike(320, 200, 6);
    const Bytes jpeg = MakeJpeg(p);
    const Picture jpegPixels = ReferenceJpegDecode(jpeg);
    struct Case {
        const char* name;
        Bytes bytes;
        const Picture& pixels;
    };
    // Three names carry the extension of another format and one has none, so a choice made by
    // extension would pick the wrong reader or no reader.
    const Case cases[] = {{"png-named.bmp", MakePng(p), p},
                          {"jpeg-named.png", jpeg, jpegPixels},
                          {"bmp-named.jpg", MakeBmp24(p), p},
                          {"no-extension", MakePng(p), p}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        const Status s = OpenBitmap(rig.app, rig.dir.file(c.name, c.bytes));
        ASSERT_TRUE(s.ok) << s.message;
        // One pixel inside the frame and its very last one, which shows that the rows were filled
        // to the end.
        EXPECT_EQ(frameSample(rig.ws, 1, 17, 33), greyOf(c.pixels.pixel(17, 33)));
        EXPECT_EQ(frameSample(rig.ws, 1, 319, 199), greyOf(c.pixels.pixel(319, 199)));
    }
}

TEST(OpenBitmap, CancelledDialogChangesNothing) {
    Rig rig;
    const Snapshot before(rig.ws);
    // An empty path stands for the cancelled dialog: the command reports success, yet changes and
    // repaints nothing.
    EXPECT_TRUE(OpenBitmap(rig.app, "").ok);
    EXPECT_EQ(before.differences(Snapshot(rig.ws)), "");
    EXPECT_EQ(rig.display.changes, 0);
}

// --- codebooks -----------------------------------------------------------------------------

TEST(OpenCodebook, SavedCodebookLoadsBackIntoTheSameCodewords) {
    // Pairs the save and open commands of one block kind, so that the same round trip runs for
    // both.
    struct Case {
        BlockKind kind;
        Status (*save)(Application&, const std::filesystem::path&);
        Status (*open)(Application&, const std::filesystem::path&);
    };
    for (const Case& c : {Case{BlockKind::Char8x8, SaveCodebook8x8, OpenCodebook8x8},
                          Case{BlockKind::Block16x16, SaveCodebook16x16, OpenCodebook16x16}}) {
        SCOPED_TRACE(index(c.kind));
        Rig saver;
        auto& cb = saver.ws.codebook(c.kind);
        // A pattern other than the one the Rig writes. The loader below starts with the Rig's
        // codebook, so equality at the end can only come from the file.
        for (std::size_t i = 0; i < cb.size(); ++i) cb[i] = Sample((i * 2654435761u) >> 13);
        const auto file = saver.dir.path() / "codebook.bmp";
        ASSERT_TRUE(c.save(saver.app, file).ok);

        Rig loader;
        // With the mode equal to the codebook's kind the load also encodes the frame again; the
        // codebook must come through that unchanged.
        loader.ws.settings.BlockMode = c.kind;
        ASSERT_TRUE(c.open(loader.app, file).ok);
        EXPECT_TRUE(loader.ws.codebook(c.kind) == cb);
        // This flag reports a loaded source picture, so opening a codebook leaves it at 0.
        EXPECT_EQ(loader.ws.settings.SourceLoaded, 0);
    }
}

TEST(OpenCodebook, SmallPictureKeepsTheRestOfTheCodebookWithoutTheOutline) {
    Rig rig;
    rig.ws.settings.BlockMode = BlockKind::Block16x16;  // no encode: only the codebook changes
    // A copy and not a reference, since the load writes into this same codebook.
    const std::vector<Sample> before = rig.ws.codebook(BlockKind::Char8x8);
    // Codeword 37 is outlined at tile (5, 2): x 40..47, y 16..23, outside the file's 32x16.
    ASSERT_EQ(rig.ws.picture(PictureId::Codebook8x8).pixel(40, 16), kWhite);
    // The Rig's pattern puts (2088 * 13 + 5) & 255 = 13 here, so a white outline taken over from
    // the view would show up as a changed sample.
    ASSERT_NE(before[16 * 128 + 40], 255);
    const Picture p = ColourPhotoLike(32, 16, 9);
    ASSERT_TRUE(OpenCodebook8x8(rig.app, rig.dir.file("part.bmp", MakeBmp24(p))).ok);
    const auto& cb = rig.ws.codebook(BlockKind::Char8x8);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // The file covers the first four tiles of the top two rows; beyond them the old
            // codebook must remain, tile 37 included.
            const int expected = (x < 32 && y < 16) ? greyOf(p.pixel(x, y)) : before[y * 128 + x];
            ASSERT_EQ(cb[y * 128 + x], expected) << x << "," << y;
        }
}

TEST(OpenCodebook, LoadsExactGreySamplesFromABmp) {
    // Each grey sample g written as (g, g, g) comes back as g; other colours as their mean.
    Rig rig;
    // The 16x16 codebook picture is 512x128: 32 tiles in a row and 8 rows.
    Picture p(512, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 512; ++x) p.setPixel(x, y, greyColour((x * 5 + y * 3) & 255));
    // The one pixel that is not grey: 764 / 3 is cut to 254, which is checked again by its number
    // after the loop.
    p.setPixel(1, 0, rgbColour(255, 255, 254));
    ASSERT_TRUE(OpenCodebook16x16(rig.app, rig.dir.file("cb16.bmp", MakeBmp24(p))).ok);
    const auto& cb = rig.ws.codebook(BlockKind::Block16x16);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 512; ++x) ASSERT_EQ(cb[y * 512 + x], greyOf(p.pixel(x, y)));
    EXPECT_EQ(cb[1], 254);
}

TEST(OpenCodebook, InAnotherBlockModeOnlyTheCodebookViewsChange) {
    // The width serves as the key further down: 128 means the 8x8 codebook and its view, anything
    // else the 16x16 pair.
    struct Case {
        const char* name;
        BlockKind mode;
        Status (*open)(Application&, const std::filesystem::path&);
        int w, h;
    };
    const Case cases[] = {{"8x8 in 16x16 mode", BlockKind::Block16x16, OpenCodebook8x8, 128, 128},
                          {"8x8 in sprite mode", BlockKind::Sprite24x21, OpenCodebook8x8, 128, 128},
                          {"16x16 in 8x8 mode", BlockKind::Char8x8, OpenCodebook16x16, 512, 128},
                          {"16x16 in sprite mode", BlockKind::Sprite24x21, OpenCodebook16x16, 512, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.ws.settings.BlockMode = c.mode;
        // Taken after the mode is set, so the snapshot differs from the later one by the load
        // alone.
        const Snapshot before(rig.ws);
        ASSERT_TRUE(c.open(rig.app, rig.dir.file("cb.png", MakePng(ColourPhotoLike(c.w, c.h, 12)))).ok);
        const Snapshot after(rig.ws);
        EXPECT_TRUE(after.dest == before.dest);
        EXPECT_TRUE(after.frameStore == before.frameStore);
        EXPECT_EQ(after.screenCodes, before.screenCodes);
        EXPECT_TRUE(after.c64 == before.c64);
        // The frame views are compared as whole pictures, so the outlines the Rig drew in them
        // must survive too.
        for (PictureId id : Workspace::kFramePictures)
            EXPECT_EQ(after.pictures[int(id)], before.pictures[int(id)]);
        // Guards against a load that did nothing, which would satisfy the equalities above.
        EXPECT_FALSE(after.codebooks == before.codebooks);
        EXPECT_EQ(after.settings.SourceLoaded, 0);
        // The codebook view shows the new codebook, repainted without an outline.
        const PictureId view = c.w == 128 ? PictureId::Codebook8x8 : PictureId::Codebook16x16;
        const auto& cb = rig.ws.codebook(c.w == 128 ? BlockKind::Char8x8 : BlockKind::Block16x16);
        // Painted from the samples alone. In the 8x8 case the Rig had outlined codeword 37 in this
        // view, so equality also shows that the outline is gone.
        Picture expected(c.w, c.h);
        expected.paintGrey(cb.data());
        EXPECT_EQ(rig.ws.picture(view), expected);
    }
}

// Carries the outline corners as pixel positions, worked out from the selections the Rig sets, so
// a change there must be repeated here.
TEST(OpenCodebook, InItsOwnBlockModeTheFrameIsEncodedAgain) {
    struct Case {
        const char* name;
        BlockKind kind;
        Status (*open)(Application&, const std::filesystem::path&);
        int w;
        int outlineX, outlineY;  // selected cell's outline corner in the frame views
        PictureId codebookView;
        int codewordX, codewordY;  // selected codeword's outline corner
    };
    // For the 16x16 kind the codebook has 32 tiles in a row: codeword 70 is at 70 % 32 = 6 and 70
    // / 32 = 2, which is pixel (96, 32).
    const Case cases[] = {
        {"8x8", BlockKind::Char8x8, OpenCodebook8x8, 128, 240, 160, PictureId::Codebook8x8, (37 % 16) * 8, (37 / 16) * 8},
        {"16x16", BlockKind::Block16x16, OpenCodebook16x16, 512, 64, 48, PictureId::Codebook16x16, (70 % 32) * 16,
         (70 / 32) * 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        Workspace& ws = rig.ws;
        ws.settings.BlockMode = c.kind;
        ASSERT_TRUE(c.open(rig.app, rig.dir.file("cb.bmp", MakeBmp24(ColourPhotoLike(c.w, 128, 13)))).ok);
        auto twin = std::make_unique<Workspace>();
        // The same frame and the newly loaded codebooks, encoded directly: a destination image
        // left from before the load would not match.
        std::copy_n(ws.sourceFrame(), kFrameSamples, twin->sourceFrame());
        twin->Codebook = ws.Codebook;
        EncodeFrame(*twin, c.kind);
        EXPECT_TRUE(ws.DestImage == twin->DestImage);
        // Each frame view shows its buffer with the selected cell's outline on top.
        const int size = c.kind == BlockKind::Char8x8 ? 8 : 16;
        // Kept in a variable because the table below holds only a pointer to its samples.
        const std::vector<Sample> c64 = C64ViewOf(ws);
        const std::pair<PictureId, const Sample*> views[] = {
            {PictureId::Source, ws.sourceFrame()}, {PictureId::Dest, ws.DestImage.data()}, {PictureId::C64, c64.data()}};
        for (const auto& [id, samples] : views) {
            // Samples first, outline second, in the order the views need: painting the grey
            // afterwards would cover the outline.
            Picture expected(320, 200);
            expected.paintGrey(samples);
            expected.outline(c.outlineX, c.outlineY, size, size);
            EXPECT_EQ(ws.picture(id), expected) << int(id);
        }
        // Here the codeword is outlined again after the load, unlike in another block mode, where
        // the codebook view is left bare.
        EXPECT_EQ(ws.picture(c.codebookView).pixel(c.codewordX, c.codewordY), kWhite);
        EXPECT_EQ(ws.settings.SourceLoaded, 0);
    }
}

// --- files that cannot be read -----------------------------------------------------------

Bytes truncated(Bytes b, std::size_t cut) {
    // The cut must not exceed the size, or the unsigned difference wraps round to a huge length.
    b.resize(b.size() - cut);
    return b;
}

// `b` with `patch` written at `at`: here a header that claims another size.
Bytes withBytes(Bytes b, std::size_t at, std::initializer_list<std::uint8_t> patch) {
    // Overwrites without growing the data, so the patch must lie wholly inside `b`.
    std::copy(patch.begin(), patch.end(), b.begin() + at);
    return b;
}

Bytes hugeBmpHeader() {
    // Claims 100000 x 100000 at 24 bits (30 GB of pixels) with 100 bytes of data.
    BmpLayout s;
    // A real 2x2 file is made first and its header changed afterwards, so the writer never has to
    // produce the claimed size.
    s.width = 2;
    s.height = 2;
    s.value = [](int, int) { return 0u; };
    Bytes b = MakeBmp(s);
    // Width and height are 4 bytes each at offsets 18 and 22, lowest byte first: 100000 is written
    // as A0 86 01 00.
    for (int at : {18, 22})
        for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(100000u >> (8 * i));
    b.resize(b.size() + 100, 7);
    return b;
}

// With run-length compression the length of the data does not follow from the width and height, so
// a short file is no proof of truncation. The table therefore expects this one to be refused for
// its size, and the uncompressed one as truncated.
Bytes hugeRleBmpHeader() {
    BmpLayout s;
    s.width = 4;
    s.height = 4;
    s.bitsPerPixel = 8;
    s.compression = 1;
    s.palette.assign(256, 0);
    s.value = [](int, int) { return 0u; };
    Bytes b = MakeBmp(s);
    for (int at : {18, 22})
        for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(100000u >> (8 * i));
    return b;
}

// A small JPEG whose frame header is patched: new size or sample precision.
Bytes patchedJpeg(int width, int height, int precision) {
    // The compressed data stays that of a 16x16 picture; just the header's claims change. From the
    // frame marker, precision is at 4, height at 5 and width at 7, with the high byte first: 65000
    // is FD E8.
    Bytes j = MakeJpeg(ColourPhotoLike(16, 16, 1));
    const std::size_t sof = FindJpegFrameHeader(j);
    if (precision != 8) j[sof + 1] = 0xC1;  // extended sequential: the frame type that carries 12 bits
    j[sof + 4] = std::uint8_t(precision);
    j[sof + 5] = std::uint8_t(height >> 8);
    j[sof + 6] = std::uint8_t(height);
    j[sof + 7] = std::uint8_t(width >> 8);
    j[sof + 8] = std::uint8_t(width);
    return j;
}

Bytes hugeProgressiveJpeg() {
    // Progressive pictures keep all coefficients: 65000 x 65000 would need gigabytes.
    JpegOptions options;
    options.progressive = true;
    Bytes j = MakeJpeg(ColourPhotoLike(16, 16, 1), options);
    const std::size_t sof = FindJpegFrameHeader(j);
    // Offsets of the height and the width from the frame marker, each two bytes with the high byte
    // first.
    for (int at : {5, 7}) {
        j[sof + at] = std::uint8_t(65000 >> 8);
        j[sof + at + 1] = std::uint8_t(65000 & 255);
    }
    return j;
}

// Unexpected restart markers in the middle of the scan: the library resyncs and warns.
Bytes corruptedJpeg() {
    Bytes j = MakeJpeg(ColourPhotoLike(64, 48, 3));
    std::size_t sos = 0;
    // Ends with the last start-of-scan marker. Inside compressed data an FF byte is followed by 00
    // or a restart code, so the pair FF DA cannot turn up there by chance.
    for (std::size_t i = 2; i + 1 < j.size(); ++i)
        if (j[i] == 0xFF && j[i + 1] == 0xDA) sos = i;
    // A third of the way from the marker to the end, which leaves the headers before it and the
    // end marker intact.
    const std::size_t at = sos + (j.size() - sos) / 3;
    for (std::size_t i = at; i < at + 16; i += 2) {
        j[i] = 0xFF;
        j[i + 1] = 0xD5;
    }
    return j;
}

// The base for the single-byte patches below: its width, bit depth and compression all fit in the
// lowest byte of their fields, so changing that byte sets the whole value.
Bytes smallBmp() {
    BmpLayout s;
    s.width = 4;
    s.height = 4;
    s.value = [](int x, int y) { return std::uint32_t(x * 60 + y); };
    return MakeBmp(s);
}
Bytes bmpWithCompression(std::uint8_t c) {
    Bytes b = smallBmp();
    // The lowest byte of the compression field.
    b[30] = c;
    return b;
}
Bytes bmpWithBitsPerPixel(std::uint8_t bpp) {
    Bytes b = smallBmp();
    // The lowest byte of the bits per pixel.
    b[28] = bpp;
    return b;
}
Bytes bmpWithWidth(std::uint8_t w) {
    Bytes b = smallBmp();
    // The lowest byte of the width; the upper ones are 0 for a 4-pixel picture, so a 0 here makes
    // the width 0.
    b[18] = w;
    return b;
}

// The file is made by a function of the folder, because the table is built without one and some
// cases are a bare path or a folder instead of written bytes.
struct BadFile {
    const char* name;
    std::function<std::filesystem::path(const TempDir&)> make;
    const char* reason;  // part of the expected message
    // The same when fitted, where that reads the picture whole and refuses sooner.
    const char* fittedReason = nullptr;
};

std::vector<BadFile> badFiles() {
    const Picture p = ColourPhotoLike(64, 48, 3);
    const Bytes bmp = MakeBmp24(p), png = MakePng(p), jpeg = MakeJpeg(p);
    // 256 equal greys; the indices run from 0 to 63 across a row, all within the table.
    const Bytes gif = MakeGif(64, 48, std::vector<Colour>(256, 0x808080), [](int x, int) { return x; });
    auto file = [](const char* name, Bytes bytes) {
        // The bytes are captured by value, since the function runs after badFiles has returned and
        // its local pictures are gone.
        return [name, bytes](const TempDir& d) { return d.file(name, bytes); };
    };
    // Short cuts remove exactly one closing part: 12 bytes for the PNG end chunk, 2 for the JPEG
    // end marker, 1 for the GIF trailer. The huge JPEG has two reasons: opened cut to the frame it
    // fails in its 16x16 data, while a fit refuses the declared size first.
    return {
        {"missing", [](const TempDir& d) { return d.path() / "nothing-here.bmp"; }, "no such file"},
        {"empty", file("empty.bmp", {}), "empty"},
        {"directory", [](const TempDir& d) { return d.path(); }, "directory"},
        {"text", file("notes.bmp", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}), "not a picture"},
        {"truncated BMP", file("cut.bmp", truncated(bmp, 10)), "truncated"},
        {"BMP header only", file("head.bmp", Bytes(bmp.begin(), bmp.begin() + 20)), "truncated"},
        {"truncated PNG", file("cut.png", truncated(png, png.size() / 2)), "truncated"},
        {"PNG without its end chunk", file("noend.png", truncated(png, 12)), "truncated"},
        {"truncated GIF", file("cut.gif", truncated(gif, 40)), "truncated"},
        {"GIF without trailer", file("noend.gif", truncated(gif, 1)), "truncated"},
        {"truncated JPEG", file("cut.jpg", truncated(jpeg, jpeg.size() / 2)), "truncated"},
        {"JPEG without end marker", file("noend.jpg", truncated(jpeg, 2)), "truncated"},
        {"JPEG header only", file("head.jpg", Bytes(jpeg.begin(), jpeg.begin() + 4)), "truncated"},
        {"huge BMP", file("huge.bmp", hugeBmpHeader()), "truncated"},
        {"huge RLE BMP", file("hugerle.bmp", hugeRleBmpHeader()), "too large"},
        {"huge PNG", file("huge.png", withBytes(png, 16, {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0})), "too large"},
        {"PNG of the largest declarable size", file("max.png", withBytes(png, 16, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})),
         "too large"},
        {"BMP of the largest declarable size",
         file("max.bmp", withBytes(withBytes(bmp, 18, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F}), 28, {32})),
         "truncated"},
        {"huge GIF", file("huge.gif", withBytes(gif, 6, {0xFF, 0xFF, 0xFF, 0xFF})), "too large"},
        {"huge JPEG", file("huge.jpg", patchedJpeg(65000, 65000, 8)), "JPEG data could not be decoded",
         "65000x65000 pixels is too large to fit"},
        {"huge progressive JPEG", file("hugep.jpg", hugeProgressiveJpeg()), "too large"},
        {"JPEG beyond the format's limit", file("limit.jpg", patchedJpeg(65535, 65535, 8)), "65500"},
        {"CMYK JPEG", file("cmyk.jpg", MakeCmykJpeg(32, 16, false)), "CMYK"},
        {"YCCK JPEG", file("ycck.jpg", MakeCmykJpeg(32, 16, true)), "CMYK"},
        {"12-bit JPEG", file("twelve.jpg", patchedJpeg(16, 16, 12)), "12-bit JPEG pictures are not supported"},
        {"corrupt JPEG data", file("corrupt.jpg", corruptedJpeg()), "Corrupt JPEG data"},
        {"BMP with PNG compression", file("bipng.bmp", bmpWithCompression(5)), "compression type 5"},
        {"BMP with 2 bits per pixel", file("bpp2.bmp", bmpWithBitsPerPixel(2)), "2 bits per pixel"},
        {"BMP of width 0", file("w0.bmp", bmpWithWidth(0)), "empty picture"},
        {"BMP with an unknown header", file("hdr.bmp", withBytes(smallBmp(), 14, {41})), "header of 41 bytes"},
        {"oversized file", [](const TempDir& d) {
             const auto p = d.file("sparse.bmp", Bytes{'B', 'M'});
             // One byte past the limit, so the case also pins where the limit lies.
             std::filesystem::resize_file(p, kMaxPictureFileBytes + 1);  // sparse: costs no disk
             return p;
         }, "too large"},
    };
}

// Runs the whole table of bad files through each command. The message must name the path and give
// the expected reason, and neither the workspace nor the display may notice the attempt.
TEST(OpenCommands, FileThatCannotBeReadChangesNothing) {
    struct Command {
        const char* name;
        Status (*run)(Application&, const std::filesystem::path&);
        FitKind fit = FitKind::Cut;
    };
    // Open Bitmap appears three times because the fit setting decides how the file is read; the
    // entries without a fit use Cut.
    const Command commands[] = {{"Open Bitmap", OpenBitmap},
                                {"Open Bitmap, covered", OpenBitmap, FitKind::Cover},
                                {"Open Bitmap, contained", OpenBitmap, FitKind::Contain},
                                {"Open Codebook 8x8", OpenCodebook8x8},
                                {"Open Codebook 16x16", OpenCodebook16x16}};
    // One workspace per command: every refused file must leave it as it was.
    for (const Command& command : commands) {
        Rig rig;
        // The mode matches the codebook being opened, the case in which a load would also encode
        // the frame again and so has the most to disturb.
        rig.ws.settings.BlockMode = command.run == OpenCodebook16x16 ? BlockKind::Block16x16 : BlockKind::Char8x8;
        rig.ws.settings.look.fit = command.fit;
        // Taken once before all files: a change made by one of them would show in the comparisons
        // of those after it too.
        const Snapshot before(rig.ws);
        for (const BadFile& bad : badFiles()) {
            SCOPED_TRACE(std::string(bad.name) + " / " + command.name);
            const auto path = bad.make(rig.dir);
            const Status s = command.run(rig.app, path);
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the path.
            EXPECT_EQ(s.message.rfind("could not read " + path.string() + ": ", 0), 0u) << s.message;
            // The second reason applies when the command fits the picture and the case has one;
            // otherwise both ways must give the first.
            const bool fitted = command.fit != FitKind::Cut && bad.fittedReason;
            EXPECT_NE(s.message.find(fitted ? bad.fittedReason : bad.reason), std::string::npos) << s.message;
            EXPECT_EQ(before.differences(Snapshot(rig.ws)), "");
            EXPECT_EQ(rig.display.changes, 0);
        }
    }
}

TEST(OpenCommands, UnreadableFileChangesNothing) {
    Rig rig;
    // Refused for the file's own rights only if the reader could reach the folder at all.
    const TempDir shared(TempFolder::Access::EveryUser);
    // An empty answer means the folder can be reached. Without this check a refusal could come
    // from the folder and the test would pass for the wrong reason.
    ASSERT_EQ(WhyTestUserCannotReach(shared.path()), "");
    const auto path = shared.file("locked.bmp", MakeBmp24(ColourPhotoLike(8, 8, 1)));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    // Gives its verdict as a bool and not through test macros, because in the child process a
    // failed expectation would not reach the parent's results.
    auto refusedAndUnchanged = [&] {
        const Snapshot before(rig.ws);
        const Status s = OpenBitmap(rig.app, path);
        // The first letter is left out so that either case of it matches.
        return !s.ok && s.message.find("ermission denied") != std::string::npos &&
               before.differences(Snapshot(rig.ws)).empty() && rig.display.changes == 0;
    };
    // An ordinary user is refused by the file's rights directly, so no child process is needed.
    if (geteuid() != 0) {
        EXPECT_TRUE(refusedAndUnchanged());
        return;
    }
    // Root reads every file: try it as an unprivileged user in a child process
    // (which only reads files and compares memory, so forking is safe here).
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user id is dropped, the process no longer has the right
        // to change its group.
        if (setgid(kNobodyGid) != 0 || setuid(kNobodyUid) != 0) _exit(2);
        // _exit leaves out the destructors and exit handlers copied from the parent, so the child
        // does not clean up or report in the parent's place.
        _exit(refusedAndUnchanged() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit status exists only after a normal exit, so a child ended by a signal has to fail
    // here, before the status is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: accepted or changed something; 2: could not drop privileges";
}

}  // namespace
}  // namespace vz
