/*
 * Decides from a module's ELF bytes alone whether it serves a given entry point with the expected
 * version and table size. The ELF header leads to the program headers, those to the note segments,
 * and every matching note is collected before any is compared. An empty string means accepted; any
 * other result is the reason for refusal.
 */
#include "input/module_mark.h"

#include <link.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace vz {
namespace {

// Bounds on what is read: a module has a handful of program headers and
// notes of a few dozen bytes.
constexpr std::size_t kMaxProgramHeaders = 256;
constexpr std::size_t kMaxNoteBytes = 64 * 1024;

// Loops because pread may return fewer bytes than asked; end of file before `size` bytes counts as
// failure. A size of 0 succeeds without reading.
bool readAt(int fd, void* into, std::size_t size, off_t offset) {
    auto* at = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t n = ::pread(fd, at, size, offset);
        if (n <= 0) return false;
        at += n;
        offset += n;
        size -= std::size_t(n);
    }
    return true;
}

// Rounds up to a multiple of `align`: the 7-byte owner (its NUL included) takes 8 bytes at
// alignment 4.
std::size_t padded(std::size_t size, std::size_t align) { return (size + align - 1) / align * align; }

// The marks in one PT_NOTE segment's bytes.
void collectMarks(const std::vector<char>& notes, std::size_t align, std::vector<ModuleMark>& marks) {
    std::size_t at = 0;
    while (notes.size() - at >= sizeof(ElfW(Nhdr))) {
        ElfW(Nhdr) head;
        std::memcpy(&head, notes.data() + at, sizeof head);
        const std::size_t owner = at + sizeof head;
        const std::size_t description = owner + padded(head.n_namesz, align);
        const std::size_t next = description + padded(head.n_descsz, align);
        // Sizes come from the file, so a note reaching past the segment, or wrapping round, ends
        // the walk; marks already found are kept. This also keeps `at` within `notes`, so the
        // subtraction above cannot underflow.
        if (description > notes.size() || next > notes.size() || next <= at) return;
        ModuleMark mark;
        if (head.n_type == kModuleMarkType && head.n_namesz == sizeof kModuleMarkOwner &&
            std::memcmp(notes.data() + owner, kModuleMarkOwner, sizeof kModuleMarkOwner) == 0 &&
            head.n_descsz == mark.descriptionSize) {
            const char* d = notes.data() + description;
            std::memcpy(&mark.version, d, sizeof mark.version);
            std::memcpy(&mark.tableSize, d + sizeof mark.version, sizeof mark.tableSize);
            std::memcpy(mark.entry, d + sizeof mark.version + sizeof mark.tableSize, sizeof mark.entry);
            // Ensures the comparison with `entry` stops inside the array even if the file holds no
            // NUL.
            mark.entry[sizeof mark.entry - 1] = '\0';
            marks.push_back(mark);
        }
        at = next;
    }
}

}  // namespace

std::string CheckModuleMark(int fd, std::string_view entry, unsigned version, unsigned tableSize) {
    ElfW(Ehdr) file;
    if (!readAt(fd, &file, sizeof file, 0) || std::memcmp(file.e_ident, ELFMAG, SELFMAG) != 0 ||
        file.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) || file.e_type != ET_DYN)
        return "not a shared object";
    std::vector<ModuleMark> marks;
    if (file.e_phentsize == sizeof(ElfW(Phdr)) && file.e_phnum <= kMaxProgramHeaders) {
        std::vector<ElfW(Phdr)> headers(file.e_phnum);
        if (!readAt(fd, headers.data(), headers.size() * sizeof(ElfW(Phdr)), off_t(file.e_phoff)))
            return "not a shared object (cut short)";
        for (const ElfW(Phdr)& h : headers) {
            // An oversized note segment is passed over, not an error; a mark in another segment
            // still counts.
            if (h.p_type != PT_NOTE || h.p_filesz > kMaxNoteBytes) continue;
            std::vector<char> notes(h.p_filesz);
            if (!readAt(fd, notes.data(), notes.size(), off_t(h.p_offset))) return "not a shared object (cut short)";
            collectMarks(notes, h.p_align == 8 ? 8 : 4, marks);
        }
    }
    if (marks.empty()) return "not a module of this program (it carries no version mark)";
    for (const ModuleMark& m : marks) {
        // Marks for other entry points are skipped; the first one naming `entry` settles the
        // result.
        if (entry != m.entry) continue;
        if (m.version != version || m.tableSize != tableSize) return "built for another version of this program";
        return {};
    }
    return "no entry point " + std::string(entry);
}

}  // namespace vz
