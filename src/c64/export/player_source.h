#pragma once
// The animation player as assembler source (ACME or ca65): its code with
// labels and the entry points vz_init and vz_next_frame, then everything the
// program file holds around it (record tables, records as the program packs
// them, character sets, screens), labelled, with a memory map in a comment.
// Assembled (acme -f cbm; or ca65 and ld65 -t none -S <load address> with
// the stack symbols moved out of the way, which leave out the two-byte load
// address) it gives the program file's bytes.
#include <string>

#include "c64/export/asm_source.h"
#include "c64/prg/animation_program.h"

namespace vz::c64 {

// `program` built with entry points (or without: then only the start runs it).
// Throws std::invalid_argument for KickAssembler (not written).
std::string BuildPlayerSource(const AnimationProgram& program, AsmSyntax syntax);

}  // namespace vz::c64
