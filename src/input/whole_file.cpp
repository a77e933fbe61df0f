/*
 * Checks a path step by step, then loads its bytes through a C stream that closes itself on every
 * return; the caller's vector stays untouched until the size has passed the limit.
 */
#include "input/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

namespace vz {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

Status ReadWholeFile(const std::filesystem::path& file, std::uintmax_t maxBytes, std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // A folder on the way that may not be searched is not a missing file.
    if (ec && status.type() != std::filesystem::file_type::not_found) return Status::failure(ec.message());
    if (!std::filesystem::exists(status)) return Status::failure("no such file");
    if (std::filesystem::is_directory(status)) return Status::failure("is a directory");
    // Tested before the open, since opening a named pipe for reading can block until a writer
    // appears.
    if (!std::filesystem::is_regular_file(status)) return Status::failure("not a regular file");
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(file.c_str(), "rb"));
    if (!f) return Status::failure(std::strerror(errno));
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return Status::failure(ec.message());
    // A file of exactly maxBytes still passes; refusing here comes before the resize, so an
    // oversized file costs no memory.
    if (size > maxBytes)
        return Status::failure("file too large (" + std::to_string(size) + " bytes; at most " +
                               std::to_string(maxBytes) + " are read)");
    bytes.resize(static_cast<std::size_t>(size));
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f.get());
    // A short count alone may just mean end of file, so only the stream's error flag fails the
    // read.
    if (std::ferror(f.get())) return Status::failure(std::strerror(errno));
    bytes.resize(got);  // the file may have shrunk since its size was taken
    return Status::success();
}

}  // namespace vz
