#pragma once
// Reading a project's ZIP container as hostile input: the archive is opened
// from memory, every name checked before anything is unpacked, and each entry
// unpacked only up to the size it has to have.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/project/png_entry.h"
#include "workspace/status.h"

typedef struct zip zip_t;

namespace vz::project {

class ContainerReader {
public:
    struct Entry {
        std::string name;
        std::uint64_t size;  // unpacked, as the archive's directory gives it
    };

    // Opens `bytes` (the whole file) as a ZIP: refused when it is no ZIP, holds
    // more than kMaxEntries entries, or an entry whose name leads elsewhere
    // (absolute, "..", a backslash or a NUL) or appears twice.
    static Status open(Bytes bytes, ContainerReader& out);

    ContainerReader() = default;
    ContainerReader(ContainerReader&&) noexcept;
    ContainerReader& operator=(ContainerReader&&) noexcept;
    ~ContainerReader();

    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(std::string_view name) const;
    // The entry's bytes, which must be exactly `size` (checked against the
    // directory first, then while unpacking, so that nothing past it is
    // unpacked) and pass the archive's checksum.
    Status read(const Entry& entry, std::uint64_t size, Bytes& out) const;

private:
    Bytes bytes_;
    zip_t* zip_ = nullptr;
    std::vector<Entry> entries_;
};

}  // namespace vz::project
