// EncodeFrame against a cell-by-cell encode written from its definition, on
// codebooks that end in runs of equal codewords (the encoder leaves those
// out of its search): every screen code and DestImage sample must agree.
#include "encoding/encode_frame.h"

#include <gtest/gtest.h>

#include <memory>

#include "codebook_access.h"
#include "photo_frames.h"
#include "training/block_ops.h"
#include "training/reference_forms.h"

namespace vz {
namespace {

using testing::codeword;
using testing::kindName;
using testing::setCodeword;

// ExtractBlock, exhaustive search and PaintCodeword for every cell in scan order.
void plainEncode(Workspace& ws, BlockKind kind) {
    const BlockGeometry& g = geometry(kind);
    std::fill(ws.DestImage.begin(), ws.DestImage.end(), Sample(0));
    for (int n = 0; n < g.cellCount(); ++n) {
        ExtractBlock(ws, kind, g.cellCx(n), g.cellCy(n), 0);
        const int i = reference::FindNearestCodeword(ws, kind);
        PaintCodeword(ws, kind, g.cellCx(n), g.cellCy(n), i);
        if (kind == BlockKind::Char8x8) ws.ScreenCodes[n] = static_cast<std::uint8_t>(i);
    }
}

struct Book {
    const char* name;
    int distinct;   // codewords 0..distinct-1 drawn from the frame's own cells
    int tailFrom;   // the codeword every later one copies (-1: they stay black)
};

TEST(EncodeFrame, CodebooksEndingInEqualCodewordsEncodeAsTheExhaustiveSearch) {
    const Book books[] = {
        {"all black", 0, -1},
        {"one codeword, then black", 1, -1},
        {"100 codewords, then black", 100, -1},
        {"100 codewords, then copies of the last", 100, 99},
        {"100 codewords, then copies of an earlier one", 100, 40},
        {"255 codewords, then a copy of the last", 255, 254},
        {"all 256 drawn", 256, -1},
    };
    for (BlockKind kind : kAllBlockKinds)
        for (const Book& book : books)
            for (int limit : {255, 150, 99, 50, 0}) {
                SCOPED_TRACE(std::string(kindName(kind)) + ", " + book.name + ", limit " + std::to_string(limit));
                auto ws = std::make_unique<Workspace>();
                test::GrainyDiscsFrame(ws->sourceFrame(), 3);
                ws->settings.CodebookLimit = limit;
                const BlockGeometry& g = geometry(kind);
                // Cells spread over the frame; a cell may be drawn twice, as in a real codebook.
                for (int i = 0; i < book.distinct; ++i) {
                    const int n = (i * 37) % g.cellCount();
                    std::vector<Sample> b(g.samples);
                    extractBlockInto(*ws, kind, g.cellCx(n), g.cellCy(n), 0, b.data());
                    setCodeword(*ws, kind, i, b);
                }
                if (book.tailFrom >= 0)
                    for (int i = book.distinct; i < kCodewordCount; ++i)
                        setCodeword(*ws, kind, i, codeword(*ws, kind, book.tailFrom));
                ws->ScreenCodes.fill(77);  // only 8x8 encodes write them
                plainEncode(*ws, kind);
                const auto screenCodes = ws->ScreenCodes;
                const std::vector<Sample> dest = ws->DestImage, workBlock = ws->workBlock(kind);
                // Stale results that the encode must overwrite.
                ws->ScreenCodes.fill(77);
                std::fill(ws->DestImage.begin(), ws->DestImage.end(), Sample(5));
                std::fill(ws->workBlock(kind).begin(), ws->workBlock(kind).end(), Sample(9));

                EncodeFrame(*ws, kind);
                EXPECT_EQ(ws->ScreenCodes, screenCodes);
                EXPECT_EQ(ws->DestImage, dest);
                EXPECT_EQ(ws->workBlock(kind), workBlock);
            }
}

}  // namespace
}  // namespace vz
