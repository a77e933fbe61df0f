#include "c64/prg/viewer_program.h"

#include "c64/prg/memory_map.h"
#include "c64/prg/prg_image.h"
#include "c64/prg/program_layout.h"

namespace vz::c64 {

using enum Op;
using enum Mode;

namespace {

std::vector<std::uint8_t> build(std::span<const std::uint8_t, 2048> charset, std::span<const std::uint8_t, 1000> screen,
                                CharacterMode mode, const std::uint8_t* colours, const SharedColours& shared,
                                const ProgramLayout& layout, bool hiresBackgroundShared = false) {
    const std::uint16_t codeStart = CodeStartOf(layout);
    const std::uint16_t charsetAt = CharsetOf(layout, kCharsetAddress), screenAt = ScreenOf(layout, kScreenAddress);
    const auto coloursAt = static_cast<std::uint16_t>(screenAt + (kViewerColoursAddress - kScreenAddress));
    Assembler a(codeStart);
    const SavedState saved = newSavedState(a, layout.vicBank);
    DisplayStyle style = DisplayStyle::of(mode, shared);
    // A colour screen in hires shares its $D021 too (a grey one keeps black).
    if (hiresBackgroundShared && mode == CharacterMode::Hires) style.background0 = shared.background0;
    style.d018 = D018Of(screenAt, charsetAt);
    style.vicBank = layout.vicBank;
    emitDisplaySetup(a, saved, style);
    // Each cell's own colour over the fill.
    if (colours) emitColourRamCopy(a, coloursAt);

    const Label waitKey = a.newLabel();
    a.bind(waitKey);
    a.emit(JSR, Absolute, kKernalGetin);
    a.emit(CMP, Immediate, 0);
    a.emit(BEQ, Relative, waitKey);

    emitDisplayRestore(a, saved);
    a.emit(RTS);
    emitSavedState(a, saved);
    const std::vector<std::uint8_t> code = a.finish();

    std::vector<Part> parts{{"the character set", charsetAt, kCharsetSize, 0x800, true},
                            {"the screen", screenAt, kScreenSize, 0x400, true}};
    if (colours) parts.push_back({"the colour-RAM copy", coloursAt, kScreenSize, 1, false, true});
    CheckParts(parts, layout, codeStart + code.size());
    PrgImage image(layout.loadAddress);
    if (layout.loadAddress == kBasicStart) image.place(kBasicStart, BasicStartLine(codeStart));
    image.place(codeStart, code);
    image.place(charsetAt, charset);
    image.place(screenAt, screen);
    if (colours) image.place(coloursAt, std::span<const std::uint8_t>(colours, 1000));
    return image.fileBytes();
}

}  // namespace

std::vector<std::uint8_t> BuildViewerProgram(std::span<const std::uint8_t, 2048> charset,
                                             std::span<const std::uint8_t, 1000> screen, CharacterMode mode,
                                             const SharedColours& shared, const ProgramLayout& layout) {
    return build(charset, screen, mode, nullptr, shared, layout);
}

std::vector<std::uint8_t> BuildViewerProgram(std::span<const std::uint8_t, 2048> charset,
                                             std::span<const std::uint8_t, 1000> screen, CharacterMode mode,
                                             std::span<const std::uint8_t, 1000> colours,
                                             const ProgramLayout& layout) {
    return build(charset, screen, mode, colours.data(), SharedColours{}, layout);
}

std::vector<std::uint8_t> BuildViewerProgram(std::span<const std::uint8_t, 2048> charset,
                                             std::span<const std::uint8_t, 1000> screen, CharacterMode mode,
                                             std::span<const std::uint8_t, 1000> colours, const SharedColours& shared,
                                             const ProgramLayout& layout) {
    return build(charset, screen, mode, colours.data(), shared, layout, true);
}

}  // namespace vz::c64
