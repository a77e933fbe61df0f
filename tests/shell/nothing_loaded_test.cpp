// "Process" and the saves before anything they need is loaded: the window says
// what to open first (a message titled with the command) and shows no file
// dialog, so no black frame or codebook is ever written. A codebook picture
// alone is enough for the saves of that codebook.
#include <gtest/gtest.h>

#include <QPushButton>

#include "shell/control_layout.h"
#include "temp_folder.h"
#include "window_fixture.h"
#include "workspace/bmp_file.h"

namespace vz::shell::testing {
namespace {

namespace fs = std::filesystem;
using vz::test::TempFolder;

enum class Loaded { Nothing, Codebook8x8, Codebook16x16, Picture };

struct SaveCase {
    MenuItem item;
    const char* label;
    // Whether the save goes ahead after each load: nothing, an 8x8 codebook
    // picture, a 16x16 codebook picture.
    bool afterNothing, after8x8, after16x16;
    const char* opens;  // the menu item the message names besides "Open Bitmap" and "Open AVI"
};

const SaveCase kSaves[] = {
    {MenuItem::SaveConvertedBitmap, "Save Converted Bitmap", false, false, false, "Open AVI"},
    {MenuItem::SaveCodebook8x8, "Save Codebook 8x8", false, true, false, "Open Codebook 8x8"},
    {MenuItem::SaveCodebook16x16, "Save Codebook 16x16", false, false, true, "Open Codebook 16x16"},
    {MenuItem::SaveC64BitmapPreview, "Save C64 Bitmap Preview", false, false, false, "Open AVI"},
    {MenuItem::SaveC64VQFrame, "Save C64 VQ Frame", false, false, false, "Open AVI"},
    {MenuItem::SaveC64Codebook, "Save C64 Codebook", false, true, false, "Open Codebook 8x8"},
    {MenuItem::SaveC64Program, "Save C64 Program", false, false, false, "Open AVI"},
    {MenuItem::SaveC64Animation, "Save C64 Animation", false, false, false, "Open AVI"},
};

Picture Pattern(int width, int height) {
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.setPixel(x, y, greyColour((x * 3 + y * 7) % 240));
    return p;
}

class NothingLoaded : public ::testing::Test {
protected:
    // A window after the given load (through its menu).
    std::unique_ptr<WindowUnderTest> WindowAfter(Loaded loaded) {
        auto t = std::make_unique<WindowUnderTest>();
        switch (loaded) {
            case Loaded::Nothing: break;
            case Loaded::Codebook8x8:
                EXPECT_TRUE(WriteBmp(Pattern(128, 128), dir / "cb8.bmp"));
                t->choose(MenuItem::OpenCodebook8x8, dir / "cb8.bmp");
                break;
            case Loaded::Codebook16x16:
                EXPECT_TRUE(WriteBmp(Pattern(512, 128), dir / "cb16.bmp"));
                t->choose(MenuItem::OpenCodebook16x16, dir / "cb16.bmp");
                break;
            case Loaded::Picture:
                EXPECT_TRUE(WriteBmp(Pattern(320, 200), dir / "picture.bmp"));
                t->choose(MenuItem::OpenBitmap, dir / "picture.bmp");
                break;
        }
        EXPECT_TRUE(t->prompts.errors.empty());
        t->prompts.dialogs.clear();
        return t;
    }

    // Runs the save with a file ready for its dialog; true when it went ahead
    // (dialog shown, file written), false when it said what to load first.
    bool Save(WindowUnderTest& t, const SaveCase& c, const fs::path& file) {
        const std::size_t messagesBefore = t.prompts.messages.size();
        t.choose(c.item, file);
        const bool asked = !t.prompts.dialogs.empty();
        t.prompts.dialogs.clear();
        EXPECT_TRUE(t.prompts.errors.empty());
        if (asked) {
            EXPECT_TRUE(fs::exists(file));
            EXPECT_EQ(t.prompts.messages.size(), messagesBefore);
            return true;
        }
        t.prompts.answers.clear();
        EXPECT_FALSE(fs::exists(file)) << "written without a dialog";
        EXPECT_EQ(t.prompts.messages.size(), messagesBefore + 1);
        if (t.prompts.messages.size() == messagesBefore + 1) {
            const auto& [title, text] = t.prompts.messages.back();
            EXPECT_EQ(title, QString::fromUtf8(c.label));
            for (const char* item : {"Open Bitmap", "Open AVI", c.opens})
                EXPECT_TRUE(text.contains(QString::fromUtf8(item))) << text.toStdString();
            EXPECT_FALSE(text.contains('\n'));
        }
        return false;
    }

    TempFolder dir;
};

TEST_F(NothingLoaded, SavesSayWhatToOpenFirstInsteadOfWritingBlackFiles) {
    const struct {
        Loaded loaded;
        const char* name;
        bool SaveCase::*goesAhead;
    } states[] = {{Loaded::Nothing, "nothing", &SaveCase::afterNothing},
                  {Loaded::Codebook8x8, "8x8 codebook", &SaveCase::after8x8},
                  {Loaded::Codebook16x16, "16x16 codebook", &SaveCase::after16x16}};
    for (const auto& state : states) {
        auto t = WindowAfter(state.loaded);
        for (const SaveCase& c : kSaves) {
            SCOPED_TRACE(std::string(c.label) + " after loading " + state.name);
            const fs::path file = dir / (std::string(state.name) + " " + c.label + ".out");
            EXPECT_EQ(Save(*t, c, file), c.*state.goesAhead);
        }
    }
}

TEST_F(NothingLoaded, EverySaveGoesAheadOnceAPictureIsOpen) {
    auto t = WindowAfter(Loaded::Picture);
    for (const SaveCase& c : kSaves) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(Save(*t, c, dir / (std::string("picture ") + c.label + ".out")));
    }
    EXPECT_TRUE(t->prompts.messages.empty());
}

TEST_F(NothingLoaded, ProcessSaysWhatToOpenFirstAndChangesNothing) {
    for (Loaded loaded : {Loaded::Nothing, Loaded::Codebook8x8}) {
        auto t = WindowAfter(loaded);
        const Workspace& ws = t->ws;
        const auto pictures = ws.pictures;
        const auto codebooks = ws.Codebook;
        auto* process = static_cast<QPushButton*>(t->window.control(id::Process));
        EXPECT_FALSE(process->isEnabled());  // greyed out until a picture or video is open
        process->setEnabled(true);           // the command itself still refuses
        process->click();
        ASSERT_EQ(t->prompts.messages.size(), 1u);
        EXPECT_EQ(t->prompts.messages[0].first, QStringLiteral("Process"));
        EXPECT_TRUE(t->prompts.messages[0].second.contains(QStringLiteral("Open Bitmap")));
        EXPECT_TRUE(t->prompts.messages[0].second.contains(QStringLiteral("Open AVI")));
        EXPECT_TRUE(t->prompts.errors.empty());
        EXPECT_TRUE(t->prompts.dialogs.empty());
        EXPECT_TRUE(ws.pictures == pictures);
        EXPECT_TRUE(ws.Codebook == codebooks);
        EXPECT_FALSE(t->window.busy());
    }
    auto loaded = WindowAfter(Loaded::Picture);
    static_cast<QPushButton*>(loaded->window.control(id::Process))->click();
    EXPECT_TRUE(loaded->prompts.messages.empty());
    EXPECT_TRUE(loaded->prompts.errors.empty());
}

}  // namespace
}  // namespace vz::shell::testing
