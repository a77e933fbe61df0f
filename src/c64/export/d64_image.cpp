/*
 * Lays out a whole disk image in memory and returns it as bytes. BuildD64Image claims the BAM and
 * directory sectors first, then writes the files in turn: the Allocator picks a free sector, Disk
 * marks it used, and the data goes in as a chain of linked sectors with one directory entry
 * pointing at its start. The BAM is filled in last, because it records what the files left free.
 * Bad names or too much data end in an exception, so no partial image gets out.
 */
#include "c64/export/d64_image.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace vz::c64 {

namespace {

constexpr int kDirectoryTrack = 18;
constexpr int kInterleave = 10;
constexpr int kSectorBytes = 256;
constexpr int kDataBytes = 254;  // after the two link bytes
constexpr std::uint8_t kPad = 0xA0;
// File type 2 (PRG) with bit 7 set, which marks the file as properly closed.
constexpr std::uint8_t kClosedPrg = 0x82;

// The image bytes with a map of free sectors beside them. Writing through sector() does not claim
// anything; use() must be called as well, or the sector may be handed out again.
class Disk {
public:
    Disk() : image_(kD64Size, 0) {
        for (int t = 1; t <= kD64Tracks; ++t) free_[t].assign(D64SectorsOnTrack(t), true);
    }
    std::uint8_t* sector(int track, int s) { return image_.data() + D64SectorOffset(track, s); }
    void use(int track, int s) { free_[track][s] = false; }
    bool isFree(int track, int s) const { return free_[track][s]; }
    int freeOn(int track) const {
        int n = 0;
        for (bool f : free_[track]) n += f;
        return n;
    }
    // Moves the bytes out, so nothing may touch the disk's sectors afterwards.
    std::vector<std::uint8_t> take() { return std::move(image_); }

private:
    std::vector<std::uint8_t> image_;
    // Indexed by track number directly; entry 0 stays empty because tracks count from 1.
    std::array<std::vector<bool>, kD64Tracks + 1> free_;
};

// Where file data goes next: interleave on from the last sector, the next
// free one above it on the same track; on a full track, sector 0 of the next.
struct Allocator {
    Disk& disk;
    int track = 1, sector = -kInterleave;  // the first file starts at 1/0

    std::pair<int, int> next() {
        while (track <= kD64Tracks) {
            // The check for a free sector also guarantees that the search below ends.
            if (track != kDirectoryTrack && disk.freeOn(track) > 0) {
                const int n = D64SectorsOnTrack(track);
                // On an empty track of 21 sectors this gives 0, 10, 20, then 30 % 21 = 9, 19, 8
                // and so on.
                int s = ((sector + kInterleave) % n + n) % n;
                while (!disk.isFree(track, s)) s = (s + 1) % n;
                sector = s;
                disk.use(track, s);
                return {track, s};
            }
            ++track;
            sector = -kInterleave;
        }
        throw std::length_error("the files do not fit on the disk");
    }
};

void writeName(std::uint8_t* at, const std::vector<std::uint8_t>& petscii, std::size_t length) {
    for (std::size_t n = 0; n < length; ++n) at[n] = n < petscii.size() ? petscii[n] : kPad;
}

}  // namespace

int D64SectorsOnTrack(int track) {
    if (track < 1 || track > kD64Tracks) throw std::out_of_range("no such track");
    // The four zones add up to 357 + 133 + 108 + 85 = 683 sectors, which at 256 bytes each is
    // kD64Size.
    return track <= 17 ? 21 : track <= 24 ? 19 : track <= 30 ? 18 : 17;
}

std::size_t D64SectorOffset(int track, int sector) {
    std::size_t offset = 0;
    for (int t = 1; t < track; ++t) offset += static_cast<std::size_t>(D64SectorsOnTrack(t)) * kSectorBytes;
    return offset + static_cast<std::size_t>(sector) * kSectorBytes;
}

std::vector<std::uint8_t> PetsciiName(const std::string& name, std::size_t maxLength) {
    if (name.size() > maxLength) throw std::invalid_argument("name too long for the disk: " + name);
    std::vector<std::uint8_t> out;
    for (char c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // The characters let through have the same codes in ASCII and PETSCII, so no table is
        // needed.
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '.' ||
                           c == '/';
        if (!plain) throw std::invalid_argument("character not allowed in a disk name: " + name);
        out.push_back(static_cast<std::uint8_t>(c));
    }
    return out;
}

std::vector<std::uint8_t> BuildD64Image(const std::string& diskName, const std::string& diskId,
                                        const std::vector<DiskFile>& files) {
    if (diskId.size() != 2) throw std::invalid_argument("a disk ID has two characters");
    if (files.size() > 8) throw std::invalid_argument("one directory sector holds eight files");
    Disk disk;
    disk.use(kDirectoryTrack, 0);  // BAM
    disk.use(kDirectoryTrack, 1);  // directory
    std::uint8_t* directory = disk.sector(kDirectoryTrack, 1);
    directory[1] = 0xFF;  // last directory sector: all 256 bytes count

    Allocator allocate{disk};
    for (std::size_t f = 0; f < files.size(); ++f) {
        const DiskFile& file = files[f];
        // Entries are 32 bytes apart and their fields begin at byte 2; in the first entry, bytes 0
        // and 1 are the sector's own link.
        std::uint8_t* entry = directory + 32 * f;
        const auto name = PetsciiName(file.name, 16);
        // Rounds up: 254 bytes take one block, 255 take two. An empty file still gets one, since
        // its entry must point at a sector.
        const std::size_t blocks = std::max<std::size_t>(1, (file.bytes.size() + kDataBytes - 1) / kDataBytes);
        std::pair<int, int> at = allocate.next();
        entry[2] = kClosedPrg;
        entry[3] = static_cast<std::uint8_t>(at.first);
        entry[4] = static_cast<std::uint8_t>(at.second);
        writeName(entry + 5, name, 16);
        entry[30] = static_cast<std::uint8_t>(blocks & 0xFF);
        entry[31] = static_cast<std::uint8_t>(blocks >> 8);
        for (std::size_t b = 0; b < blocks; ++b) {
            std::uint8_t* s = disk.sector(at.first, at.second);
            const std::size_t from = b * kDataBytes;
            const std::size_t n = std::min<std::size_t>(kDataBytes, file.bytes.size() - std::min(from, file.bytes.size()));
            std::copy_n(file.bytes.begin() + static_cast<std::ptrdiff_t>(from), n, s + 2);
            if (b + 1 < blocks) {
                // The next sector is claimed before this one is finished, because the link has to
                // name it.
                at = allocate.next();
                s[0] = static_cast<std::uint8_t>(at.first);
                s[1] = static_cast<std::uint8_t>(at.second);
            } else {
                s[0] = 0;
                // Track 0 ends the chain, and this byte is then an index, not a link: 46 remaining
                // bytes occupy 2 to 47, so it is 47.
                s[1] = static_cast<std::uint8_t>(n + 1);  // the last byte used
            }
        }
    }

    std::uint8_t* bam = disk.sector(kDirectoryTrack, 0);
    bam[0] = kDirectoryTrack;
    bam[1] = 1;
    bam[2] = 'A';  // DOS version
    for (int t = 1; t <= kD64Tracks; ++t) {
        // Four bytes per track: the free count, then a bitmap where a set bit means free. Sector
        // 10 is bit 2 of e[2].
        std::uint8_t* e = bam + 4 * t;
        e[0] = static_cast<std::uint8_t>(disk.freeOn(t));
        for (int s = 0; s < D64SectorsOnTrack(t); ++s)
            if (disk.isFree(t, s)) e[1 + s / 8] |= static_cast<std::uint8_t>(1 << (s % 8));
    }
    writeName(bam + 0x90, PetsciiName(diskName, 16), 16);
    bam[0xA0] = bam[0xA1] = kPad;
    const auto id = PetsciiName(diskId, 2);
    bam[0xA2] = id[0];
    bam[0xA3] = id[1];
    bam[0xA4] = kPad;
    bam[0xA5] = '2';  // DOS type "2A"
    bam[0xA6] = 'A';
    for (int n = 0xA7; n <= 0xAA; ++n) bam[n] = kPad;
    return disk.take();
}

}  // namespace vz::c64
