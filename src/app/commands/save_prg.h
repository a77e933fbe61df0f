#pragma once
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "c64/export/asm_source.h"
#include "workspace/status.h"

namespace vz {

// The C64 programs show the 8x8 encode as characters: in the other block
// modes the 8x8 codebook is not what was trained. Failure says why and what
// to switch; the window disables the program saves while it fails.
Status C64ProgramBlockModeCheck(const Application& app);
// Everything a program save needs from the settings (block mode, and a
// conversion a character screen can show); checked before a file is chosen.
Status C64ProgramSettingsCheck(const Application& app);
// Whether the programs can be laid out so, the tune left aside (its memory is
// checked against the layout when a program is saved); refused naming the address.
Status ProgramLayoutCheck(const Application& app, const c64::ProgramLayout& layout);

// "Save C64 Program": a runnable viewer of the current screen and character set.
Status SaveC64Program(Application& app, const std::filesystem::path& file);
// "Save C64 Animation": a player of the training frames encoded with the 8x8 codebook.
Status SaveC64Animation(Application& app, const std::filesystem::path& file, int framesPerSecond);

// Where the player goes: a program file, or an EasyFlash cartridge image
// (.crt, up to 1 MiB, the whole clip; see c64::PlayerOptions::cartridge).
enum class PlayerTarget { Program, Cartridge };
// The player's file for the target, or its refusal (as below, the memory
// being the cartridge's for a cartridge). Rewrites nothing the views show.
Status C64PlayerFile(Application& app, int framesPerSecond, PlayerTarget target, std::vector<std::uint8_t>& file);

// The animation's refusals (Status::refused) without writing a file: the
// settings as above, the frame rate, frames that do not fit in the C64's
// memory or cannot be built at the rate, which takes building the player.
Status AnimationRefusal(Application& app, int framesPerSecond);
// When the training frames, as trained now, do not all fit in the C64's
// memory: how many leading ones do. nullopt when they fit, or when the
// settings or the rate refuse the animation first.
std::optional<int> AnimationFramesThatFit(Application& app, int framesPerSecond);

// "Save C64 Disk Image": a 1541 disk (.d64) holding the viewer and, when
// "Amount of Frames" gives more than one frame, the player; each refused as
// its own save would be.
inline constexpr std::string_view kDiskName = "VEZOZU", kDiskId = "VZ";
inline constexpr std::string_view kDiskViewerName = "VIEWER", kDiskPlayerName = "PLAYER";
Status SaveC64DiskImage(Application& app, const std::filesystem::path& file, int framesPerSecond);

// Assembler source of what the programs show: the viewer's character set,
// screen and colour RAM, and the player's frames with their address table (in
// a look, with their colour RAM and character set where those are their own;
// see c64/export/asm_source.h).
// Rewrites DestImage and ScreenCodes as "Save C64 VQ Frame" does.
Status SaveC64AssemblerSource(Application& app, const std::filesystem::path& file, c64::AsmSyntax syntax);

// The player as ACME or ca65 source (c64/export/player_source.h), with the
// entry points vz_init and vz_next_frame: the bytes "Save C64 Animation"
// writes with them. Refused as the animation would be, and for KickAssembler.
Status SaveC64PlayerSource(Application& app, const std::filesystem::path& file, int framesPerSecond,
                           c64::AsmSyntax syntax);

}  // namespace vz
