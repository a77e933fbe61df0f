/*
 * Opens a ZIP archive held in memory and unpacks its entries through libzip. A reader is handed
 * over by open only when every entry's name and size have passed its checks; find then looks up an
 * entry, and read unpacks it to exactly the size the caller expects. The archive handle reads
 * straight from the reader's own bytes, so the two are kept, moved and dropped together.
 */
#include "app/project/container_read.h"

#include <zip.h>

#include <algorithm>
#include <set>
#include <utility>

#include "app/project/project_format.h"

namespace vz::project {

namespace {

// Also ends the error, so call it once for each. The text is copied first because zip_error_fini
// can free it.
std::string zipError(zip_error_t& error) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Why a name stored in the archive may not be unpacked, or nothing.
std::string badName(std::string_view name) {
    if (name.empty()) return "an entry has no name";
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.front() == '/' || (name.size() > 1 && name[1] == ':'))
        return "entry \"" + std::string(name) + "\" names a path outside the project";
    std::size_t start = 0;
    // The <= lets the loop see the part after a last slash, and end is clamped for when find
    // returns npos. In "a/../b" the second part is ".." and is refused, while "a..b" is one
    // ordinary part and passes.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part == ".." || part == ".")
            return "entry \"" + std::string(name) + "\" names a path outside the project";
        start = end + 1;
    }
    return {};
}

}  // namespace

ContainerReader::ContainerReader(ContainerReader&& o) noexcept
    : bytes_(std::move(o.bytes_)), zip_(std::exchange(o.zip_, nullptr)), entries_(std::move(o.entries_)) {}

ContainerReader& ContainerReader::operator=(ContainerReader&& o) noexcept {
    if (this != &o) {
        // The old archive goes first, while the bytes it reads from are still there.
        if (zip_) zip_discard(zip_);
        bytes_ = std::move(o.bytes_);
        zip_ = std::exchange(o.zip_, nullptr);
        entries_ = std::move(o.entries_);
    }
    return *this;
}

ContainerReader::~ContainerReader() {
    if (zip_) zip_discard(zip_);
}

Status ContainerReader::open(Bytes bytes, ContainerReader& out) {
    ContainerReader r;
    r.bytes_ = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with r.bytes_: libzip neither copies nor frees it.
    zip_source_t* source = zip_source_buffer_create(r.bytes_.data(), r.bytes_.size(), 0, &error);
    if (!source) return Status::failure("not a ZIP archive (" + zipError(error) + ")");
    r.zip_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!r.zip_) {
        // A failed open does not take over the source, so it is freed here; after a successful one
        // the archive owns it.
        zip_source_free(source);
        return Status::failure("not a ZIP archive (" + zipError(error) + ")");
    }
    zip_error_fini(&error);

    // From here on an early return leaves closing the archive to r's destructor.
    const zip_int64_t count = zip_get_num_entries(r.zip_, 0);
    if (count < 0 || count > kMaxEntries)
        return Status::failure("the archive holds " + std::to_string(count) + " entries, more than the " +
                               std::to_string(kMaxEntries) + " a project has");
    std::set<std::string, std::less<>> seen;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(r.zip_, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE))
            return Status::failure("entry " + std::to_string(i + 1) + " of the archive cannot be read");
        std::string name(st.name);
        if (std::string why = badName(name); !why.empty()) return Status::failure(why);
        if (!seen.insert(name).second) return Status::failure("entry \"" + name + "\" appears twice");
        r.entries_.push_back({std::move(name), st.size});
    }
    // Written only now, so a failure leaves the caller's reader as it was.
    out = std::move(r);
    return Status::success();
}

// The result points into entries_, so it lasts no longer than the reader's list; nullptr when no
// entry has the name.
const ContainerReader::Entry* ContainerReader::find(std::string_view name) const {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
    return it == entries_.end() ? nullptr : &*it;
}

Status ContainerReader::read(const Entry& entry, std::uint64_t size, Bytes& out) const {
    const std::string name = "entry \"" + entry.name + "\"";
    if (entry.size != size)
        return Status::failure(name + " unpacks to " + std::to_string(entry.size) + " bytes, not the " +
                               std::to_string(size) + " the manifest gives");
    zip_file_t* file = zip_fopen(zip_, entry.name.c_str(), 0);
    if (!file) return Status::failure(name + " cannot be opened (" + zip_strerror(zip_) + ")");
    Bytes data(size + 1);  // one byte more: an entry that unpacks to more is refused
    std::uint64_t got = 0;
    // One read may return less than asked for, hence the loop. With size 10 the buffer holds 11:
    // an entry of the right length ends on a read of 0 with got at 10, while a longer one fills
    // the buffer, and 11 is refused below.
    while (got < data.size()) {
        const zip_int64_t n = zip_fread(file, data.data() + got, data.size() - got);
        if (n < 0) {
            const std::string why = zip_error_strerror(zip_file_get_error(file));
            zip_fclose(file);
            return Status::failure(name + " is damaged (" + why + ")");
        }
        if (n == 0) break;
        got += std::uint64_t(n);
    }
    const int closed = zip_fclose(file);
    if (got != size)
        return Status::failure(name + " unpacks to " + (got > size ? "more" : "fewer") + " bytes than its " +
                               std::to_string(size) + " given");
    if (closed != 0) return Status::failure(name + " is damaged (" + zip_strerror(zip_) + ")");
    data.resize(size);
    out = std::move(data);
    return Status::success();
}

}  // namespace vz::project
