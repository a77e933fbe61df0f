#pragma once
// The mark each reader module carries as an ELF note: which entry point it
// serves, the version and the size of its table. The loader reads it from
// the file and refuses a module of another build before dlopen runs any of
// its code (constructors run as it loads); the table head is checked again
// once it is loaded.
#include <cstdint>
#include <string>
#include <string_view>

namespace vz {

inline constexpr char kModuleMarkOwner[] = "VeZozu";  // the note's name
inline constexpr std::uint32_t kModuleMarkType = 1;

// One note, laid out as the ELF format has it: header, owner padded to four
// bytes, then the description.
struct ModuleMark {
    std::uint32_t ownerSize = sizeof kModuleMarkOwner;
    std::uint32_t descriptionSize = 2 * sizeof(std::uint32_t) + 32;
    std::uint32_t type = kModuleMarkType;
    char owner[8] = "VeZozu";
    std::uint32_t version = 0;
    std::uint32_t tableSize = 0;
    char entry[32] = {};  // the entry point's name, NUL-padded
};

consteval ModuleMark MakeModuleMark(std::string_view entry, unsigned version, unsigned tableSize) {
    ModuleMark mark;
    if (entry.size() >= sizeof mark.entry) throw "entry point name too long for the module mark";
    for (std::size_t i = 0; i < entry.size(); ++i) mark.entry[i] = entry[i];
    mark.version = version;
    mark.tableSize = tableSize;
    return mark;
}

// Puts a module's mark into its file (once, at namespace scope). A ".note"
// section is a note the linker lists in the program headers; notes are
// aligned to four bytes, which the compiler would otherwise raise.
#define VZ_MODULE_MARK(entry, version, tableSize)                                \
    [[gnu::used, gnu::section(".note.vezozu")]] alignas(4) constexpr ::vz::ModuleMark \
        vzModuleMark = ::vz::MakeModuleMark(entry, version, tableSize)

// Empty when the shared object open at `fd` is marked as serving `entry`
// with this version and table size; otherwise why it cannot be used
// ("not a shared object", "no entry point …", "built for another version …").
// Reads the file only; nothing in it runs.
std::string CheckModuleMark(int fd, std::string_view entry, unsigned version, unsigned tableSize);

}  // namespace vz
