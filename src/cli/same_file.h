#pragma once
// Whether two saves of one run would write the same file, however its name is
// spelled: ./X and X, a hard or symbolic link to it, a file still to be made
// in one folder reached two ways, or "-" and the file standard output writes.
#include <string>
#include <utility>
#include <vector>

namespace vz::cli {

// The saves as (option, file name); names left empty are not given. The first
// save that writes a file an earlier one writes, named with both options, or
// nothing.
std::string SameFileClash(const std::vector<std::pair<const char*, const std::string*>>& saves);

}  // namespace vz::cli
