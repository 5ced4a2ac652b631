/*
 * Gives a test a folder whose life is tied to a TempFolder object, and free helpers that read and
 * write whole files as bytes. Names passed to the object are taken relative to its folder, while
 * the free helpers take a complete path.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "foundation/text/brix_string.h"

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        // Two random numbers make a clash unlikely, which matters because create_directories
        // accepts an existing folder without complaint.
        path_ = std::filesystem::temp_directory_path() /
                ("korvane_engine_" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& name) const { return (path_ / name).string(); }
    CBrixString Text(const std::string& name) const { return CBrixString(Path(name).c_str()); }
    // The trailing slash lets a caller append a file name directly.
    std::string Folder() const { return path_.string() + "/"; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

private:
    std::filesystem::path path_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces earlier content; the parent folder must already exist, since ofstream creates none.
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}
