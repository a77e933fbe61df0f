#pragma once
// A standard 35-track 1541 disk image (.d64, 174,848 bytes) holding PRG files:
// BAM and directory on track 18, files from track 1 up (skipping 18) with
// sector interleave 10, each file starting interleave sectors after the last
// one ended, as the common image tools place them.
#include <cstdint>
#include <string>
#include <vector>

namespace vz::c64 {

inline constexpr int kD64Tracks = 35;
inline constexpr std::size_t kD64Size = 174'848;
inline constexpr int kD64DirectoryEntries = 144;  // 18 directory sectors of 8

struct DiskFile {
    std::string name;                 // up to 16 characters: letters, digits, space and - . /
    std::vector<std::uint8_t> bytes;  // the whole .prg, load address first
};

// Throws std::invalid_argument for names that do not fit or hold other
// characters, and std::length_error when the files do not fit on the disk.
std::vector<std::uint8_t> BuildD64Image(const std::string& diskName, const std::string& diskId,
                                        const std::vector<DiskFile>& files);

// Sectors on a track (1..35).
int D64SectorsOnTrack(int track);
// Offset of a sector in the image.
std::size_t D64SectorOffset(int track, int sector);
// The PETSCII a name is written in: letters as unshifted capitals.
std::vector<std::uint8_t> PetsciiName(const std::string& name, std::size_t maxLength);

}  // namespace vz::c64
