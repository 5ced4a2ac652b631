/*
 * Packs and checks the fixed-size header and name fields of engine files, derives paths and name
 * ids, and replaces a set of files as a unit. For that, CommitFileSet writes a marker listing the
 * moves and lets RecoverFileSet carry them out. If this is interrupted, calling RecoverFileSet
 * with the same marker finishes the rest, so it has to run before the target files are used again.
 */
#include "server/engine/engine_file.h"

#include <cstring>
#include <string>

#include "foundation/files/file_interface.h"
#include "foundation/files/file_paths.h"
#include "foundation/files/folders.h"

void PutHeaderPrefix(uint8_t* header, const char* magic, int32_t version) {
    std::memset(header, 0, kMagicFieldSize);
    // The copy stops one byte short of the zeroed field, so the magic ends with a zero, which
    // HasMagic compares too.
    std::strncpy(reinterpret_cast<char*>(header), magic, kMagicFieldSize - 1);
    EncodeInt32(header + kMagicFieldSize, version);
}

bool HasMagic(const uint8_t* header, const char* magic) {
    size_t length = std::strlen(magic);
    // Comparing the closing zero keeps a longer magic with the same beginning from matching. The
    // length test keeps the comparison inside the field.
    return length < static_cast<size_t>(kMagicFieldSize) &&
           std::memcmp(header, magic, length + 1) == 0;
}

bool PutNameField(uint8_t* field, const CBrixString& name) {
    std::memset(field, 0, kNameFieldSize);
    CBrixString text(name);
    if (text.IsWide()) {
        text.MakeAnsi();
    }
    int32_t length = text.GetByteLength();
    // One byte is kept for the closing zero. A name that is too long is not cut: the field stays
    // all zeros and the caller gets false.
    if (length >= kNameFieldSize) {
        return false;
    }
    if (length > 0) {
        std::memcpy(field, text.GetBuffer(), static_cast<size_t>(length));
    }
    return true;
}

CBrixString GetNameField(const uint8_t* field) {
    char text[kNameFieldSize + 1];
    std::memcpy(text, field, kNameFieldSize);
    // A field filled to its last byte has no closing zero of its own.
    text[kNameFieldSize] = 0;
    return CBrixString(text);
}

bool ReadAt(CFileInterface& file, int64_t offset, void* buffer, int32_t count) {
    return file.Seek(offset, true) && file.Read(buffer, count, nullptr, true);
}

bool WriteAt(CFileInterface& file, int64_t offset, const void* buffer, int32_t count) {
    return file.Seek(offset, true) && file.Write(buffer, count, nullptr);
}

CBrixString MakeSuffixedPath(const CBrixString& path, const char* suffix) {
    if (path.IsEmpty() || suffix == nullptr || suffix[0] == 0) {
        return CBrixString();
    }
    CBrixString name = GetFileNamePart(path);
    std::string replacement = std::string(suffix) + ".";
    // Works on the file name alone, so dots in folder names stay: the suffix _old turns
    // a.b/data.idx into a.b/data_old.idx.
    name.ReplaceAnsi(".", replacement.c_str());
    return GetFolderPart(path) + name;
}

CBrixString MakeTemporaryPath(const CBrixString& path) {
    CBrixString temporary(path);
    temporary.AppendAnsi("_tmp");
    return temporary;
}

int64_t GetNameID(const CBrixString& name) {
    if (name.IsEmpty()) {
        return 0;
    }
    CBrixString upper(name);
    if (upper.IsWide()) {
        upper.MakeAnsi();
    }
    // Names that differ only in case get the same id. The sign is dropped below, so the hashes -5
    // and 5 both give 5.
    upper.MakeUpper();
    int64_t id = static_cast<int64_t>(upper.GetHash());
    // The one negative value without a positive twin stays as it is.
    return id < 0 && id != INT64_MIN ? -id : id;
}

namespace {

// The marker lists file names (never folders): "temporary\ntarget\n" per move.
constexpr int64_t kMaxMarkerSize = 64 * 1024;

}  // namespace

// The temporary files must be complete before the call. A failure before the marker is written
// leaves the targets untouched; once it is written the set is committed, and false then means that
// some move is still to be done. The files must share the marker's folder because the marker
// stores bare names.
bool CommitFileSet(const CBrixString& marker,
                   const std::vector<std::pair<CBrixString, CBrixString>>& moves) {
    std::string text;
    CBrixString folder = GetFolderPart(marker);
    for (const auto& move : moves) {
        CBrixString from = GetFileNamePart(move.first);
        CBrixString to = GetFileNamePart(move.second);
        if (GetFolderPart(move.first) != folder || GetFolderPart(move.second) != folder) {
            return false;
        }
        text += std::string(from.GetAnsi()) + "\n" + std::string(to.GetAnsi()) + "\n";
    }
    if (static_cast<int64_t>(text.size()) > kMaxMarkerSize ||
        !WriteFileAtomically(marker, text.data(), static_cast<int64_t>(text.size()), false)) {
        return false;
    }
    return RecoverFileSet(marker);
}

bool RecoverFileSet(const CBrixString& marker) {
    if (!FileExists(marker)) {
        return true;
    }
    CFileInterface file;
    if (!file.OpenForRead(marker)) {
        return false;
    }
    int64_t size = file.GetSize();
    std::string text;
    if (size > 0 && size <= kMaxMarkerSize) {
        text.resize(static_cast<size_t>(size));
        if (!file.Read(text.data(), static_cast<int32_t>(size), nullptr, true)) {
            text.clear();
        }
    }
    file.Close();
    CBrixString folder = GetFolderPart(marker);
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A name counts once its newline is there, so a cut-off last line is ignored. The loop
        // below likewise skips a last name without a partner.
        if (text[i] == '\n') {
            names.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    bool ok = true;
    for (size_t i = 0; i + 1 < names.size(); i += 2) {
        // Names only: a marker can never move files outside its folder.
        if (names[i].empty() || names[i + 1].empty() ||
            names[i].find_first_of("/\\") != std::string::npos ||
            names[i + 1].find_first_of("/\\") != std::string::npos) {
            continue;
        }
        CBrixString from = folder + CBrixString(names[i].c_str());
        CBrixString to = folder + CBrixString(names[i + 1].c_str());
        // A missing temporary file was renamed before the interruption.
        if (FileExists(from) && !ReplaceFile(from, to)) {
            // The remaining moves still go ahead. The marker is kept, and a later call repeats
            // just the pairs whose temporary file is still there.
            ok = false;
        }
    }
    if (ok) {
        DeleteFile(marker);
    }
    return ok;
}
