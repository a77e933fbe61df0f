// Every save command onto a file system that is really full, in a process of
// its own: in a private mount namespace it mounts a 64 KB tmpfs on FOLDER,
// puts an old file there, fills the rest and runs the saves onto the old file.
//   full_disk_probe FOLDER PICTURE.bmp
// Prints "skip <reason>" when it may not mount (not root, no CAP_SYS_ADMIN),
// otherwise one line per save: name, 1/0 saved, 1/0 old file intact, the
// number of files in FOLDER afterwards, and the message, separated by tabs.
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/commands/open_bitmap.h"
#include "save_commands.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<char>;

const Bytes kOld = [] {
    Bytes b(3000);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = char(i * 37 + 11);
    return b;
}();

Bytes readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Writes until the file system refuses another byte.
void fill(const fs::path& file) {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return;
    const std::vector<char> block(512, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
    // The last partial block may still have fitted: top up byte by byte.
    f = std::fopen(file.c_str(), "ab");
    while (f && std::fputc('x', f) != EOF && std::fflush(f) == 0) {
    }
    if (f) std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER PICTURE.bmp\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    if (::unshare(CLONE_NEWNS) != 0) {
        std::printf("skip cannot make a mount namespace: %s\n", std::strerror(errno));
        return 0;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
        std::printf("skip cannot mount a small tmpfs: %s\n", std::strerror(errno));
        return 0;
    }

    vz::Workspace ws;
    vz::NullDisplay display;
    vz::Application app(ws, display);
    app.showFirstDisplay();
    if (!vz::OpenBitmap(app, argv[2]).ok) {
        std::printf("error cannot load %s\n", argv[2]);
        return 1;
    }

    const fs::path target = folder / "old.out";
    {
        std::ofstream out(target, std::ios::binary);
        out.write(kOld.data(), std::streamsize(kOld.size()));
    }
    fill(folder / "filler");

    for (const vz::hardening::SaveCommand& save : vz::hardening::saveCommands()) {
        const vz::Status s = save.run(app, target);
        const bool intact = readAll(target) == kOld;
        const auto entries = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
        std::printf("%s\t%d\t%d\t%ld\t%s\n", save.name.c_str(), s.ok ? 1 : 0, intact ? 1 : 0, long(entries), s.message.c_str());
    }
    ::umount(folder.c_str());
    return 0;
}
