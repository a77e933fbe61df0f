// A save that stalls half-way, for the test that stops it with a signal:
//   save_interrupt_probe replace|in-place FOLDER PICTURE.bmp
// Loads PICTURE, writes FOLDER/reference.out with "Save C64 VQ Frame", then
// runs the same save onto FOLDER/old.out (prepared by the test) through a file
// system whose writes stall after 100 bytes: "replace" stalls in the temporary
// file, "in-place" in old.out itself (which then has a second hard link). On
// stalling it prints "stalled" and waits for a signal (at most 10 s), then goes on.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/application.h"
#include "app/commands/open_bitmap.h"
#include "app/commands/save_c64.h"
#include "workspace/file_system.h"

namespace {

class StallingFiles final : public vz::SystemFileSystem {
public:
    bool armed = false;
    bool inPlace = false;

    long write(int fd, const void* data, std::size_t size) override {
        if (armed && writesTheRightFile(fd)) {
            if (written_ == 0) {
                written_ = SystemFileSystem::write(fd, data, std::min<std::size_t>(size, 100));
                return written_;
            }
            armed = false;
            std::puts("stalled");
            std::fflush(stdout);
            // Ends early when a signal's handler returns (a signal held back until the save is done).
            for (int i = 0; i < 100 && ::usleep(100000) == 0; ++i) {
            }
        }
        return SystemFileSystem::write(fd, data, size);
    }

private:
    bool writesTheRightFile(int fd) const {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_nlink > 1) == inPlace;
    }
    long written_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "replace") != 0 && std::strcmp(argv[1], "in-place") != 0)) {
        std::fprintf(stderr, "usage: %s replace|in-place FOLDER PICTURE.bmp\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[2];
    vz::Workspace ws;
    vz::NullDisplay display;
    StallingFiles files;
    files.inPlace = std::strcmp(argv[1], "in-place") == 0;
    vz::Application app(ws, display, files);
    app.showFirstDisplay();
    if (vz::Status s = vz::OpenBitmap(app, argv[3]); !s) {
        std::fprintf(stderr, "%s\n", s.message.c_str());
        return 1;
    }
    if (vz::Status s = vz::SaveC64VQFrame(app, folder / "reference.out"); !s) {
        std::fprintf(stderr, "%s\n", s.message.c_str());
        return 1;
    }
    files.armed = true;
    const vz::Status s = vz::SaveC64VQFrame(app, folder / "old.out");
    std::printf("%s\n", s.ok ? "saved" : s.message.c_str());
    return 0;
}
