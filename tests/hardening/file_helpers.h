#pragma once
// Files and folders for the hardening tests: whole file writes that must succeed,
// and the shared helpers for a folder per test, folder listings and the user
// that permission checks are made as (also in CI, which runs as root).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "file_bytes.h"
#include "folder_listing.h"
#include "temp_folder.h"
#include "test_user.h"

namespace vz::hardening {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline void WriteAll(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    ASSERT_TRUE(out.good()) << "could not write the fixture " << p;
}

using test::FolderListing;
using test::ReadFileBytes;
using test::OrdinaryFileAccess;
using test::TempFolder;
using test::WhyTestUserCannotReach;

}  // namespace vz::hardening
