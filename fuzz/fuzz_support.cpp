/*
 * Gives the targets a private folder, file writes into it and a check that aborts. WriteFuzzFile
 * makes the folder through FuzzFolder, but a target that needs keys before it writes must call
 * FuzzFolder first.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/options/site_secrets.h"

namespace {

// Removes the folder when the process ends normally.
struct FolderOwner {
    std::string path;
    ~FolderOwner() {
        std::error_code ignored;
        if (!path.empty()) {
            std::filesystem::remove_all(path, ignored);
        }
    }
};

FolderOwner& Owner() {
    static FolderOwner owner;
    return owner;
}

}  // namespace

const std::string& FuzzFolder() {
    FolderOwner& owner = Owner();
    if (owner.path.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korvane-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "cannot make a folder under %s\n", pattern.c_str());
            std::abort();
        }
        // Set only once mkdtemp has succeeded, so the owner removes nothing this process did not
        // make.
        owner.path = pattern;
        setenv("KORVANE_USER_DATA_DIR", pattern.c_str(), 1);
        setenv("KORVANE_COMMON_DATA_DIR", pattern.c_str(), 1);
        // Must follow both setenv calls, so that the reload sees the new folder.
        ReloadSiteSecrets();
    }
    return owner.path;
}

std::string WriteFuzzFile(const std::string& name, const void* data, size_t size) {
    const std::string path = FuzzFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // Tested after close, so a failed open, write or last flush gives the empty text.
    return out ? path : std::string();
}

void FuzzCheck(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}
