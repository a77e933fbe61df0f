/*
 * Creates the Workspace, turning std::bad_alloc alone into a message and null, and draws a random
 * seed.
 */
#include "shell/startup.h"

#include <new>
#include <random>

namespace vz::shell {

std::unique_ptr<Workspace> CreateWorkspace(std::ostream& err, const WorkspaceFactory& make) {
    try {
        return make();
    } catch (const std::bad_alloc&) {
        err << "vezozu: not enough memory for the workspace; close other programs and start again\n";
        return nullptr;
    }
}

std::uint64_t FreshRandomSeed() {
    std::random_device entropy;
    // Widened before the shift, because shifting a 32-bit value by 32 is undefined.
    return (std::uint64_t(entropy()) << 32) | entropy();
}

}  // namespace vz::shell
