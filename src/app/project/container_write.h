#pragma once
// Writing a project's ZIP container in memory: the entries in the order
// given, pictures stored as they are (PNG is compressed already), the rest
// deflated, every entry dated the same so that the same work gives the same
// bytes.
#include <string>
#include <vector>

#include "app/project/png_entry.h"

namespace vz::project {

struct ContainerEntry {
    std::string name;
    Bytes bytes;
    bool compress = true;
};

// Throws std::runtime_error when the archive cannot be made (no memory).
Bytes WriteContainer(const std::vector<ContainerEntry>& entries);

}  // namespace vz::project
