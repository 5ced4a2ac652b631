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
    std::string Folder() const { return path_.string() + "/"; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

private:
    std::filesystem::path path_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The 54-byte start of every file: zero-filled magic and a version.
inline std::vector<uint8_t> HeaderPrefix(const std::string& magic, int32_t version) {
    std::vector<uint8_t> bytes(54, 0);
    std::copy(magic.begin(), magic.end(), bytes.begin());
    for (int i = 0; i < 4; ++i) {
        bytes[50 + i] = static_cast<uint8_t>(static_cast<uint32_t>(version) >> (8 * i));
    }
    return bytes;
}

inline void AppendLE(std::vector<uint8_t>& bytes, int64_t value, int width) {
    for (int i = 0; i < width; ++i) {
        bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
    }
}
