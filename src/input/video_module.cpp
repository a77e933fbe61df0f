/*
 * Forwards video reading to a loaded module through its table of function pointers. The first
 * open() loads the table and creates the reader, which later calls are passed to. Until then they
 * return an empty length, End or the load error.
 */
#include "input/video_module.h"

#include "input/reader_module.h"

namespace vz {

Status VideoModuleReady() {
    std::string error;
    return LoadReaderModule(kVideoModuleFile, kVideoModuleEntry, kVideoModuleVersion, sizeof(VideoModuleTable), error)
               ? Status::success()
               : Status::failure(error);
}

ModuleVideoReader::ModuleVideoReader(const VideoReader::Limits& limits) : limits_(limits) {}

ModuleVideoReader::~ModuleVideoReader() {
    // table_ is set before reader_, so a non-null reader always has its table.
    if (reader_) table_->destroy(reader_);
}

Status ModuleVideoReader::open(const std::filesystem::path& file) {
    // A failed load leaves reader_ null, so a later open() tries again.
    if (!reader_) {
        table_ = static_cast<const VideoModuleTable*>(LoadReaderModule(
            kVideoModuleFile, kVideoModuleEntry, kVideoModuleVersion, sizeof(VideoModuleTable), error_));
        if (!table_) return Status::failure(error_);
        reader_ = table_->create(limits_);
    }
    return table_->open(*reader_, file);
}

std::optional<std::int64_t> ModuleVideoReader::statedLength() const {
    return reader_ ? table_->statedLength(*reader_) : std::nullopt;
}

VideoReader::Step ModuleVideoReader::next(Picture& out, int maxWidth, int maxHeight) {
    if (!reader_) return VideoReader::Step::End;
    return table_->next(*reader_, out, maxWidth, maxHeight);
}

const std::string& ModuleVideoReader::lastError() const { return reader_ ? table_->lastError(*reader_) : error_; }

}  // namespace vz
