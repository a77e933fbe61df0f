#include "input/reader_module.h"

#include "input/module_file.h"
#include "input/module_mark.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

namespace vz {
namespace {

// Leading fields of every module table.
struct TableHead {
    unsigned size;
    unsigned version;
};

// The folder to look in: $VZ_MODULE_DIR when set (and the program is not
// run setuid or setgid: secure_getenv ignores it then); else lib/<triplet>/vezozu
// beside the program's bin folder, where an install puts them; else, for a
// program run from inside the build tree, the build's module folder. (Not
// left to dlopen's own search: that goes by the caller's run path, and a
// sanitizer's dlopen wrapper is the caller then.) Empty, with `why`, when
// none can be named.
std::filesystem::path moduleDir(std::string& why) {
    if (const char* dir = ::secure_getenv("VZ_MODULE_DIR"); dir && *dir) {
        // A relative folder would follow wherever the program is started.
        if (std::filesystem::path(dir).is_absolute()) return dir;
        why = std::string("VZ_MODULE_DIR must name an absolute folder, not \"") + dir + "\"";
        return {};
    }
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        why = "the program's own folder is unknown (set VZ_MODULE_DIR)";
        return {};
    }
    const std::filesystem::path installed = program.parent_path().parent_path() / VZ_MODULE_INSTALL_SUBDIR;
    if (std::filesystem::is_directory(installed, ec)) return installed;
    // The build tree as the program's own path names it; a folder on the way
    // that this user may not look into leaves the path as CMake wrote it.
    std::filesystem::path tree = std::filesystem::weakly_canonical(VZ_BUILD_TREE, ec);
    if (ec) tree = std::filesystem::path(VZ_BUILD_TREE).lexically_normal();
    if (program.string().starts_with(tree.string() + "/")) return VZ_MODULE_BUILD_DIR;
    return installed;  // named in the error
}

// dlerror's text without the name it was given (a /proc/self/fd entry):
// the message names the module's path already.
std::string loadError(const std::string& loadName) {
    const char* why = dlerror();
    std::string text = why ? why : "dlopen failed";
    if (text.starts_with(loadName + ": ")) text.erase(0, loadName.size() + 2);
    return text;
}

const void* open(const char* fileName, const char* entryPoint, unsigned version, unsigned tableSize,
                 std::string& error) {
    const std::string what = std::string("cannot load the module ") + fileName;
    std::string why;
    const std::filesystem::path dir = moduleDir(why);
    if (dir.empty()) {
        error = what + ": " + why;
        return nullptr;
    }
    const std::string path = (dir / fileName).string();
    // Checked from the open file before dlopen, which runs the module's
    // constructors: a module from elsewhere or another build never runs.
    OpenedModule file = OpenTrustedModule(dir, fileName);
    if (file.missing) {
        error = what + ": no such file (" + path + ")";
        return nullptr;
    }
    if (!file.fd) {
        error = what + " (" + path + "): " + file.why;
        return nullptr;
    }
    if (const std::string wrong = CheckModuleMark(file.fd.get(), entryPoint, version, tableSize); !wrong.empty()) {
        error = what + " (" + path + "): " + wrong;
        return nullptr;
    }
    const std::string loadName = LoadName(file.fd, path, why);
    if (loadName.empty()) {
        error = what + " (" + path + "): " + why;
        return nullptr;
    }
    void* handle = dlopen(loadName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = what + " (" + path + "): " + loadError(loadName);
        return nullptr;
    }
    file.fd.release();  // its number is the module's name now (see LoadName)
    using Entry = const void* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, entryPoint));
    const auto* head = entry ? static_cast<const TableHead*>(entry()) : nullptr;
    if (!head) {
        error = what + " (" + path + "): no entry point " + entryPoint;
    } else if (head->version != version || head->size != tableSize) {
        error = what + " (" + path + "): built for another version of this program";
    } else {
        return head;  // stays loaded for the rest of the run
    }
    // Not closed: its static objects may hold memory or threads that an unload
    // would leave dangling. A failed module is a one-off before the run ends.
    return nullptr;
}

}  // namespace

const void* LoadReaderModule(const char* fileName, const char* entryPoint, unsigned version, unsigned tableSize,
                             std::string& error) {
    // Few modules and few calls: one lock for all of them keeps it simple.
    static std::mutex lock;
    // A module that failed is tried again next time (it may have been installed since).
    struct Loaded {
        const char* name = nullptr;
        const void* table = nullptr;
    };
    static Loaded loaded[4];
    std::lock_guard guard(lock);
    for (Loaded& l : loaded) {
        if (l.name && std::strcmp(l.name, fileName) == 0) return l.table;
        if (l.name) continue;
        const void* table = open(fileName, entryPoint, version, tableSize, error);
        if (table) l = Loaded{fileName, table};
        return table;
    }
    error = std::string("cannot load the module ") + fileName + ": too many modules";
    return nullptr;
}

}  // namespace vz
