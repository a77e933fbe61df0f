#pragma once
// How the C64 programs show the converted codebook: multicolour characters, or
// two-colour hires ones.

namespace vz::c64 {

enum class CharacterMode { Multicolour, Hires };

}  // namespace vz::c64
