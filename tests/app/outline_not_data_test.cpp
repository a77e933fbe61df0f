// The white selection outlines live in the views only. A picture (or a video's
// first frame) smaller than its view is drawn over the view repainted from its
// buffer, so an outline that lay outside the picture never reaches the frame
// or codebook, the training, the encode or any saved file: everything equals
// a twin workspace that was given the same samples directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "app/application.h"
#include "app/commands/open_bitmap.h"
#include "app/commands/open_codebook.h"
#include "app/commands/open_video.h"
#include "app/commands/process.h"
#include "app/commands/save_c64.h"
#include "app/commands/save_pictures.h"
#include "app/commands/save_prg.h"
#include "app/controls.h"
#include "file_bytes.h"
#include "picture_writers.h"
#include "session.h"
#include "temp_folder.h"
#include "video_fixture.h"

namespace vz {
namespace {

using test::ReadFileBytes;
using test::TempFolder;

constexpr int kPictureWidth = 100, kPictureHeight = 60;

// Greys below white everywhere: a white sample can only be an outline.
Picture SmallPicture(int width, int height) {
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int g = (x * 5 + y * 3 + (x / 7) * (y / 5) * 13) % 240;
            p.setPixel(x, y, rgbColour(g, (g + 9) % 240, (g * 3) % 240));
        }
    return p;
}

// The load's grey: the truncated mean of red, green and blue.
int MeanGrey(Colour c) { return (redOf(c) + greenOf(c) + blueOf(c)) / 3; }

Sample PatternSample(int i) { return Sample((i * 7 + i / 320 * 3) % 200); }

using Session = test::Session<>;

// A started session whose source frame holds a pattern (no white), with the
// selected cells of `kind` and of 8x8 outside the picture, both outlined.
std::unique_ptr<Session> Started(BlockKind kind, CellPos cell) {
    auto s = std::make_unique<Session>();
    s->app.showFirstDisplay();
    for (int i = 0; i < kFrameSamples; ++i) s->ws.sourceFrame()[i] = PatternSample(i);
    s->ws.selectionOf(BlockKind::Char8x8).SelectedCell = {30, 20};
    s->ws.selectionOf(kind).SelectedCell = cell;
    SetIterationLoop(s->app, 3);
    SetBlockMode(s->app, index(kind));
    s->app.views.MarkSelectedCell(BlockKind::Char8x8);
    return s;
}

int WhiteSamples(const Sample* samples, int count) { return int(std::count(samples, samples + count, 255)); }

struct Saves {
    std::filesystem::path dest, codebook8x8, codebook16x16, c64, charset, screen;
};

Saves SaveAll(Application& app, const TempFolder& dir, const std::string& prefix) {
    const Saves f{dir / (prefix + "-dest.bmp"),  dir / (prefix + "-cb8.bmp"),      dir / (prefix + "-cb16.bmp"),
                  dir / (prefix + "-c64.bmp"),   dir / (prefix + ".vqcodebook"), dir / (prefix + ".vqframe")};
    EXPECT_TRUE(SaveConvertedBitmap(app, f.dest));
    EXPECT_TRUE(SaveCodebook8x8(app, f.codebook8x8));
    EXPECT_TRUE(SaveCodebook16x16(app, f.codebook16x16));
    EXPECT_TRUE(SaveC64BitmapPreview(app, f.c64));
    EXPECT_TRUE(SaveC64Codebook(app, f.charset));
    EXPECT_TRUE(SaveC64VQFrame(app, f.screen));
    return f;
}

void ExpectSameFiles(const Saves& a, const Saves& b) {
    for (auto member : {&Saves::dest, &Saves::codebook8x8, &Saves::codebook16x16, &Saves::c64, &Saves::charset,
                        &Saves::screen}) {
        SCOPED_TRACE((b.*member).filename().string());
        const auto bytes = ReadFileBytes(a.*member);
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, ReadFileBytes(b.*member));
    }
}

// What a load of `picture` leaves in a frame that held the pattern: its greys
// top-left, the pattern around them.
std::vector<Sample> PictureOverPattern(const Picture& picture) {
    std::vector<Sample> samples(kFrameSamples);
    for (int i = 0; i < kFrameSamples; ++i) {
        const int x = i % kFrameWidth, y = i / kFrameWidth;
        samples[i] = x < picture.width() && y < picture.height() ? Sample(MeanGrey(picture.pixel(x, y))) : PatternSample(i);
    }
    return samples;
}

// Trains both sessions; the codebook (free of white), the reconstruction and
// every saved file must be alike.
void ExpectTrainedAndSavedAlike(Session& loaded, Session& twin, BlockKind kind, const TempFolder& dir) {
    ASSERT_TRUE(Process(loaded.app));
    ASSERT_TRUE(Process(twin.app));
    const auto& codebook = loaded.ws.codebook(kind);
    EXPECT_EQ(WhiteSamples(codebook.data(), int(codebook.size())), 0) << "an outline was trained";
    EXPECT_EQ(codebook, twin.ws.codebook(kind));
    EXPECT_EQ(loaded.ws.DestImage, twin.ws.DestImage);
    ExpectSameFiles(SaveAll(loaded.app, dir, "loaded"), SaveAll(twin.app, dir, "twin"));
}

struct OutlineCase {
    const char* name;
    BlockKind kind;
    CellPos cell;  // selected in `kind`, outside the 100x60 picture
    int outlineX, outlineY;  // a corner of its outline in the source view
};

void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }

const OutlineCase kOutlineCases[] = {
    {"Chars8x8", BlockKind::Char8x8, {30, 20}, 240, 160},
    {"Blocks16x16", BlockKind::Block16x16, {20, 10}, 160, 80},
    {"Sprites24x21", BlockKind::Sprite24x21, {10, 5}, 240, 105},
};

class SmallPictureLoad : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(SmallPictureLoad, FrameTrainingAndSavesCarryNoOutline) {
    const OutlineCase& c = GetParam();
    TempFolder dir;
    const Picture picture = SmallPicture(kPictureWidth, kPictureHeight);
    test::WriteFileBytes(dir / "small.bmp", test::MakeBmp24(picture));

    auto loaded = Started(c.kind, c.cell);
    ASSERT_EQ(loaded->ws.picture(PictureId::Source).pixel(c.outlineX, c.outlineY), kWhite);
    ASSERT_EQ(loaded->ws.picture(PictureId::Source).pixel(240, 160), kWhite);  // the 8x8 cell (30, 20)
    ASSERT_TRUE(OpenBitmap(loaded->app, dir / "small.bmp"));

    // The frame: the picture's greys over the frame's own samples, nothing else.
    const std::vector<Sample> expected = PictureOverPattern(picture);
    const Sample* frame = loaded->ws.sourceFrame();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), frame));
    EXPECT_EQ(WhiteSamples(frame, kFrameSamples), 0);

    // The twin gets the same samples without any load.
    auto twin = Started(c.kind, c.cell);
    std::copy(expected.begin(), expected.end(), twin->ws.sourceFrame());
    twin->ws.settings.SourceLoaded = 1;

    ExpectTrainedAndSavedAlike(*loaded, *twin, c.kind, dir);
}

INSTANTIATE_TEST_SUITE_P(
    BlockModes, SmallPictureLoad,
    ::testing::ValuesIn(kOutlineCases),
    [](const auto& info) { return std::string(info.param.name); });

// The same for a video of small frames: the first covers the top-left part of
// the SourceFrame over its own samples, each later one over what the frame
// before left; the player (of 8x8 characters) holds no outline either.
class SmallVideoImport : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(SmallVideoImport, FramesTrainingAndSavesCarryNoOutline) {
    const OutlineCase& c = GetParam();
    constexpr int kVideoFrames = 3;
    TempFolder dir;
    std::vector<Picture> frames;
    for (int i = 0; i < kVideoFrames; ++i) {
        Picture f = SmallPicture(kPictureWidth, kPictureHeight);
        for (int y = 0; y < kPictureHeight; ++y)  // each frame its own content
            for (int x = 0; x < kPictureWidth; ++x)
                if ((x + y + i) % 3 == 0) f.setPixel(x, y, rgbColour(20 * i, 30 * i, 40 * i));
        frames.push_back(std::move(f));
    }
    test::WriteVideo(dir / "small.avi", {.width = kPictureWidth, .height = kPictureHeight}, frames);

    auto loaded = Started(c.kind, c.cell);
    loaded->ws.settings.FrameCount = kVideoFrames;
    ASSERT_EQ(loaded->ws.picture(PictureId::Source).pixel(c.outlineX, c.outlineY), kWhite);
    ASSERT_EQ(loaded->ws.picture(PictureId::Source).pixel(240, 160), kWhite);  // the 8x8 cell (30, 20)
    const Status s = OpenVideo(loaded->app, dir / "small.avi");
    ASSERT_TRUE(s) << s.message;

    // Each frame: the video frame's greys over the SourceFrame's own samples.
    auto twin = Started(c.kind, c.cell);
    twin->ws.settings.FrameCount = kVideoFrames;
    for (int k = 0; k < kVideoFrames; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k + 1));
        const std::vector<Sample> expected = PictureOverPattern(frames[k]);
        const Sample* frame = loaded->ws.frame(1 + k);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), frame));
        EXPECT_EQ(WhiteSamples(frame, kFrameSamples), 0);
        std::copy(expected.begin(), expected.end(), twin->ws.frame(1 + k));
    }
    twin->ws.settings.SourceLoaded = 1;

    ExpectTrainedAndSavedAlike(*loaded, *twin, c.kind, dir);
    if (c.kind != BlockKind::Char8x8) return;  // the player shows the trained 8x8 characters
    ASSERT_TRUE(SaveC64Animation(loaded->app, dir / "loaded.prg", 25));
    ASSERT_TRUE(SaveC64Animation(twin->app, dir / "twin.prg", 25));
    const auto player = ReadFileBytes(dir / "loaded.prg");
    EXPECT_FALSE(player.empty());
    EXPECT_EQ(player, ReadFileBytes(dir / "twin.prg"));
}

INSTANTIATE_TEST_SUITE_P(
    BlockModes, SmallVideoImport,
    ::testing::ValuesIn(kOutlineCases),
    [](const auto& info) { return std::string(info.param.name); });

// The same for a codebook picture smaller than the codebook view, with the
// selected codeword's outline outside it.
TEST(SmallCodebookLoad, CodebookAndSavesCarryNoOutline) {
    TempFolder dir;
    const Picture picture = SmallPicture(32, 16);
    test::WriteFileBytes(dir / "part.bmp", test::MakeBmp24(picture));

    auto loaded = Started(BlockKind::Char8x8, {0, 0});
    auto twin = Started(BlockKind::Char8x8, {0, 0});
    for (Session* s : {loaded.get(), twin.get()}) {
        auto& cb = s->ws.codebook(BlockKind::Char8x8);
        for (std::size_t i = 0; i < cb.size(); ++i) cb[i] = PatternSample(int(i));
        s->ws.selectionOf(BlockKind::Char8x8).SelectedCodeword = 200;  // tile (8, 12): x 64..71, y 96..103
        s->app.views.ShowCodebook8x8();
        s->app.views.MarkSelectedCodeword(BlockKind::Char8x8);
    }
    ASSERT_EQ(loaded->ws.picture(PictureId::Codebook8x8).pixel(64, 96), kWhite);
    ASSERT_TRUE(OpenCodebook8x8(loaded->app, dir / "part.bmp"));

    auto& expected = twin->ws.codebook(BlockKind::Char8x8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) expected[y * 128 + x] = Sample(MeanGrey(picture.pixel(x, y)));
    const auto& codebook = loaded->ws.codebook(BlockKind::Char8x8);
    EXPECT_EQ(WhiteSamples(codebook.data(), int(codebook.size())), 0);
    EXPECT_EQ(codebook, expected);

    for (Session* s : {loaded.get(), twin.get()}) s->ws.settings.SourceLoaded = 1;
    twin->app.views.ShowCodebook8x8();  // and its C64 conversion, as the load does
    twin->app.views.RefreshFromSource();
    ExpectSameFiles(SaveAll(loaded->app, dir, "loaded"), SaveAll(twin->app, dir, "twin"));
}

}  // namespace
}  // namespace vz
