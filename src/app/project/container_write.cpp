/*
 * Builds a ZIP in memory with libzip and returns its bytes. A growable buffer source stands in for
 * the file: the archive is opened on it, the entries are added, and closing the archive writes
 * them into the buffer, which is then read back. Failures throw with libzip's reason in the
 * message.
 */
#include "app/project/container_write.h"

#include <zip.h>

#include <stdexcept>

namespace vz::project {

namespace {

// 2000-01-01 00:00 UTC: any fixed date after the ZIP epoch of 1980.
constexpr time_t kEntryTime = 946684800;

[[noreturn]] void fail(const std::string& what, zip_error_t* error) {
    throw std::runtime_error("could not make the project archive: " + what + " (" + zip_error_strerror(error) + ")");
}

}  // namespace

Bytes WriteContainer(const std::vector<ContainerEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) fail("memory", &error);
    // The archive takes over one reference and drops it on close or discard; this second one is
    // dropped by Release.
    zip_source_keep(target);  // read back after the archive is closed
    struct Release {
        zip_source_t* s;
        ~Release() { zip_source_free(s); }
    } release{target};

    zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!zip) fail("open", &error);
    // The reason is copied before zip_discard, which frees the archive that owns the text.
    const auto failIn = [zip](const std::string& what) {
        std::string why = zip_strerror(zip);
        zip_discard(zip);
        throw std::runtime_error("could not make the project archive: " + what + " (" + why + ")");
    };
    for (const ContainerEntry& e : entries) {
        // The last argument, 0, leaves the bytes with the caller: libzip reads them at zip_close,
        // so `entries` must live until then.
        zip_source_t* data = zip_source_buffer(zip, e.bytes.data(), e.bytes.size(), 0);
        const zip_int64_t index = data ? zip_file_add(zip, e.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The source passes to the archive only when zip_file_add succeeds.
            if (data) zip_source_free(data);
            failIn(e.name);
        }
        const auto i = zip_uint64_t(index);
        if (zip_set_file_compression(zip, i, e.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, e.compress ? 9 : 0) != 0 ||
            zip_file_set_mtime(zip, i, kEntryTime, 0) != 0) {
            failIn(e.name);
        }
    }
    if (zip_close(zip) != 0) failIn("close");

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(target, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) fail("size", zip_source_error(target));
    Bytes bytes(st.size);
    if (zip_source_open(target) != 0) fail("read back", zip_source_error(target));
    const zip_int64_t n = zip_source_read(target, bytes.data(), bytes.size());
    zip_source_close(target);
    if (n < 0 || zip_uint64_t(n) != st.size) fail("read back", zip_source_error(target));
    return bytes;
}

}  // namespace vz::project
