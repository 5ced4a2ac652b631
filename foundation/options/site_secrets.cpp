/*
 * Looks up named secrets, taking a non-empty environment variable first, then a name=value file,
 * then the caller's default. The file is parsed on the first lookup that needs it and kept in a
 * map shared under one mutex. Storing a secret rereads the file, changes one entry, rewrites the
 * whole file and replaces the map only once the write succeeded.
 */
#include "foundation/options/site_secrets.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "foundation/files/file_interface.h"
#include "foundation/files/program_folders.h"

namespace {

constexpr int64_t kMaxFileSize = 1 << 20;

// Guards the two variables below. It is not recursive, so EnsureLoaded expects the caller to hold
// it already.
std::mutex g_mutex;
bool g_loaded = false;
std::map<std::string, std::string> g_entries;

// Keeps '=', '#' and blanks out of names, so that a line written by SetSiteSecret parses back to
// the same name.
bool IsPlainName(const char* name) {
    if (name == nullptr || name[0] == 0) {
        return false;
    }
    for (const char* c = name; *c != 0; ++c) {
        bool ok = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') ||
                  (*c >= '0' && *c <= '9') || *c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string SecretsPath() {
    CBrixString folder = GetCommonAppDataFolder();
    const char* text = folder.GetAnsi();
    if (text == nullptr || text[0] == 0) {
        return std::string();
    }
    std::string path(text);
    if (path.back() != '/') {
        path += '/';
    }
    return path + kSiteSecretsFileName;
}

// Reads the file into entries; a missing or unreadable file gives none.
std::map<std::string, std::string> ReadEntries(const std::string& path) {
    std::map<std::string, std::string> entries;
    if (path.empty()) {
        return entries;
    }
    CFileInterface file;
    if (!file.OpenForRead(CBrixString(path.c_str()))) {
        return entries;
    }
    // A secrets file is a few lines; anything larger is not one.
    int64_t size = file.GetSize();
    // The upper bound also keeps the int32_t cast in the read below from overflowing.
    if (size <= 0 || size > kMaxFileSize) {
        return entries;
    }
    std::string contents(static_cast<size_t>(size), '\0');
    if (!file.Read(contents.data(), static_cast<int32_t>(size), nullptr, true)) {
        return entries;
    }
    std::istringstream in(contents);
    std::fill(contents.begin(), contents.end(), '\0');
    std::string line;
    while (std::getline(in, line)) {
        // getline strips only the line feed, so with CRLF endings the carriage return would become
        // part of the value.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#') {
            continue;
        }
        // Only the first '=' separates, so "A=b=c" gives the name "A" and the value "b=c".
        size_t equals = trimmed.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        std::string name = Trim(trimmed.substr(0, equals));
        // The value runs to the end of the line as written: blanks may belong
        // to a password.
        std::string value = line.substr(line.find('=') + 1);
        if (IsPlainName(name.c_str())) {
            // When a name occurs twice, the later line wins.
            entries[name] = value;
        }
    }
    return entries;
}

void EnsureLoaded() {
    if (!g_loaded) {
        g_entries = ReadEntries(SecretsPath());
        // Set even when the file gave no entries, so a missing file is not tried again until
        // ReloadSiteSecrets.
        g_loaded = true;
    }
}

}  // namespace

CBrixString GetSiteSecret(const char* name, const char* default_value) {
    if (name != nullptr) {
        const char* from_environment = std::getenv(name);
        if (from_environment != nullptr && from_environment[0] != 0) {
            return CBrixString(from_environment);
        }
        std::lock_guard<std::mutex> guard(g_mutex);
        EnsureLoaded();
        auto found = g_entries.find(name);
        // A line such as "A=" counts as unset and falls through to the default.
        if (found != g_entries.end() && !found->second.empty()) {
            return CBrixString(found->second.c_str());
        }
    }
    return CBrixString(default_value);
}

void ReloadSiteSecrets() {
    std::lock_guard<std::mutex> guard(g_mutex);
    // Nothing is read here; the next lookup that reaches the file loads it.
    g_loaded = false;
    g_entries.clear();
}

CBrixString GetSiteSecretsPath() {
    return CBrixString(SecretsPath().c_str());
}

bool SetSiteSecret(const char* name, const char* value) {
    // A line break in the value would split the entry into two lines when the file is read back.
    if (!IsPlainName(name) || value == nullptr || std::strpbrk(value, "\r\n") != nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> guard(g_mutex);
    std::string path = SecretsPath();
    if (path.empty()) {
        return false;
    }
    // Read from disk rather than from g_entries, so edits made to the file since it was cached are
    // kept.
    std::map<std::string, std::string> entries = ReadEntries(path);
    if (value[0] == 0) {
        entries.erase(name);
    } else {
        entries[name] = value;
    }

    // The leading '#' makes ReadEntries skip this line. The rest is rebuilt from the parsed
    // entries in name order, so other comment lines do not carry over.
    std::string contents = "# Korvane site secrets. Keep this file readable by its owner only.\n";
    for (const auto& [key, text] : entries) {
        contents += key + '=' + text + '\n';
    }
    // Mode 0600, written whole and renamed over the old file in one step.
    bool ok = WriteFileAtomically(CBrixString(path.c_str()), contents.data(),
                                  static_cast<int64_t>(contents.size()), true);
    // Cleared before the result is checked, so both outcomes wipe this buffer.
    std::fill(contents.begin(), contents.end(), '\0');
    if (!ok) {
        return false;
    }
    g_entries = std::move(entries);
    g_loaded = true;
    return true;
}
