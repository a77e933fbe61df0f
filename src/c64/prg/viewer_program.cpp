#include "c64/prg/viewer_program.h"

#include "c64/prg/memory_map.h"
#include "c64/prg/prg_image.h"

namespace vz::c64 {

using enum Op;
using enum Mode;

namespace {

std::vector<std::uint8_t> build(std::span<const std::uint8_t, 2048> charset, std::span<const std::uint8_t, 1000> screen,
                                CharacterMode mode, const std::uint8_t* colours, const SharedColours& shared) {
    const std::uint16_t codeStart = CodeStartAddress();
    Assembler a(codeStart);
    const SavedState saved = newSavedState(a);
    emitDisplaySetup(a, saved, DisplayStyle::of(mode, shared));
    // Each cell's own colour over the fill.
    if (colours) emitColourRamCopy(a, kViewerColoursAddress);

    const Label waitKey = a.newLabel();
    a.bind(waitKey);
    a.emit(JSR, Absolute, kKernalGetin);
    a.emit(CMP, Immediate, 0);
    a.emit(BEQ, Relative, waitKey);

    emitDisplayRestore(a, saved);
    a.emit(RTS);
    emitSavedState(a, saved);

    PrgImage image;
    image.place(kBasicStart, BasicStartLine(codeStart));
    image.place(codeStart, a.finish());
    image.place(kCharsetAddress, charset);
    image.place(kScreenAddress, screen);
    if (colours) image.place(kViewerColoursAddress, std::span<const std::uint8_t>(colours, 1000));
    return image.fileBytes();
}

}  // namespace

std::vector<std::uint8_t> BuildViewerProgram(std::span<const std::uint8_t, 2048> charset,
                                             std::span<const std::uint8_t, 1000> screen, CharacterMode mode,
                                             const SharedColours& shared) {
    return build(charset, screen, mode, nullptr, shared);
}

std::vector<std::uint8_t> BuildViewerProgram(std::span<const std::uint8_t, 2048> charset,
                                             std::span<const std::uint8_t, 1000> screen, CharacterMode mode,
                                             std::span<const std::uint8_t, 1000> colours) {
    return build(charset, screen, mode, colours.data(), SharedColours{});
}

std::vector<std::uint8_t> BuildViewerProgram(std::span<const std::uint8_t, 2048> charset,
                                             std::span<const std::uint8_t, 1000> screen, CharacterMode mode,
                                             std::span<const std::uint8_t, 1000> colours, const SharedColours& shared) {
    return build(charset, screen, mode, colours.data(), shared);
}

}  // namespace vz::c64
