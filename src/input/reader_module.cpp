#include "input/reader_module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace vz {
namespace {

// Leading fields of every module table.
struct TableHead {
    unsigned size;
    unsigned version;
};

std::string modulePath(const char* fileName) {
    const char* dir = std::getenv("VZ_MODULE_DIR");
    if (!dir || !*dir) return fileName;  // a bare name: the run path decides
    std::string path = dir;
    if (path.back() != '/') path += '/';
    return path + fileName;
}

const void* open(const char* fileName, const char* entryPoint, unsigned version, unsigned tableSize,
                 std::string& error) {
    const std::string path = modulePath(fileName);
    // dlerror() names the file it tried; the path is added where it was given.
    std::string what = std::string("cannot load the module ") + fileName;
    if (path != fileName) what += " (" + path + ")";
    what += ": ";
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = what + (why ? why : "dlopen failed");
        return nullptr;
    }
    using Entry = const void* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, entryPoint));
    const auto* head = entry ? static_cast<const TableHead*>(entry()) : nullptr;
    if (!head) {
        error = what + "no entry point " + entryPoint;
    } else if (head->version != version || head->size != tableSize) {
        error = what + "built for another version of this program";
    } else {
        return head;  // stays loaded for the rest of the run
    }
    dlclose(handle);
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
