#pragma once
// The video reader as the core uses it: the same calls as VideoReader, served
// by the "vezozu-video.so" module, which is opened on the first video (FFmpeg
// and its codecs are loaded only then).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "input/video_reader.h"
#include "workspace/picture.h"
#include "workspace/status.h"

namespace vz {

inline constexpr const char* kVideoModuleFile = "vezozu-video.so";
inline constexpr const char* kVideoModuleEntry = "vezozu_video_module";
inline constexpr unsigned kVideoModuleVersion = 1;

// What the module's entry point returns. Plain C++ types cross the boundary:
// the module is built with the program, from the same sources and compiler.
struct VideoModuleTable {
    unsigned size;
    unsigned version;
    VideoReader* (*create)(const VideoReader::Limits& limits);
    void (*destroy)(VideoReader* reader);
    Status (*open)(VideoReader& reader, const std::filesystem::path& file);
    std::optional<std::int64_t> (*statedLength)(const VideoReader& reader);
    VideoReader::Step (*next)(VideoReader& reader, Picture& out, int maxWidth, int maxHeight);
    const std::string& (*lastError)(const VideoReader& reader);
};

// Whether the module loads; its error otherwise.
Status VideoModuleReady();

class ModuleVideoReader {
public:
    explicit ModuleVideoReader(const VideoReader::Limits& limits);
    ~ModuleVideoReader();
    ModuleVideoReader(const ModuleVideoReader&) = delete;
    ModuleVideoReader& operator=(const ModuleVideoReader&) = delete;

    // Fails with the module's error when it cannot be loaded.
    Status open(const std::filesystem::path& file);
    std::optional<std::int64_t> statedLength() const;
    VideoReader::Step next(Picture& out, int maxWidth, int maxHeight);
    const std::string& lastError() const;

private:
    VideoReader::Limits limits_;
    const VideoModuleTable* table_ = nullptr;
    VideoReader* reader_ = nullptr;
    std::string error_;
};

}  // namespace vz
