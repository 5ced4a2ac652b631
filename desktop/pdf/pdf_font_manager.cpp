/*
 * Finds, loads and remembers the fonts for PDF output, identifying font files by a checksum of
 * their content. LoadFontFolder has to run first: it fills FontFiles from the owner's catalog, and
 * LoadFontForFace accepts only a file whose checksum is in that map. A loaded font is recorded
 * under the hash of its face, and AddFontForFace and SetFontForFace also record it under the
 * caller's key. The maps hold bare pointers, valid only as long as the owner keeps its fonts.
 */
#include "desktop/pdf/pdf_font_manager.h"

#include <algorithm>
#include <memory>
#include <new>

#include "desktop/pdf/pdf_interface.h"
#include "foundation/storage/checksum.h"
#include "foundation/files/file_interface.h"
#include "foundation/files/path_conversion.h"
#include "platform/pdf/font_catalog.h"

namespace {

constexpr int32_t kChecksumChunkBytes = 10240000;

}  // namespace

CPDFFontManager::~CPDFFontManager() {
    Clear();
}

bool CPDFFontManager::LoadFontFolder() {
    Clear();
    if (Owner == nullptr) {
        return false;
    }
    FolderLoaded = true;
    const platform::FontCatalog* catalog = Owner->GetFontCatalog();
    if (catalog == nullptr) {
        return false;
    }
    const std::vector<std::string> files = catalog->ListFontFiles();
    for (const std::string& file : files) {
        CBrixString path = FromPathText(file);
        const int64_t checksum = ComputeFileChecksum(path);
        if (checksum == -1) {
            continue;
        }
        // The first file of a content wins.
        FontFiles.emplace(static_cast<uint64_t>(checksum), path);
    }
    // Tells whether the catalog listed anything. Files without a checksum count here too, so
    // FontFiles can be empty although the result is true.
    return !files.empty();
}

int64_t CPDFFontManager::ComputeFileChecksum(const CBrixString& path) {
    if (path.IsEmpty()) {
        return -1;
    }
    CFileInterface file;
    if (!file.OpenForRead(path)) {
        return -1;
    }
    int64_t remaining = file.GetSize();
    if (remaining <= 0) {
        return -1;
    }
    // Takes no more memory than the file needs, and a failed allocation gives -1 instead of an
    // exception.
    std::unique_ptr<uint8_t[]> buffer(
        new (std::nothrow)
            uint8_t[static_cast<size_t>(std::min<int64_t>(remaining, kChecksumChunkBytes))]);
    if (buffer == nullptr) {
        return -1;
    }
    uint64_t crc = ~0ULL;
    while (remaining > 0) {
        const int32_t chunk =
            static_cast<int32_t>(std::min<int64_t>(remaining, kChecksumChunkBytes));
        uint32_t read = 0;
        // A short read is a failure, so a file that shrinks meanwhile never yields the checksum of
        // a part.
        if (!file.Read(buffer.get(), chunk, &read, true) || read != static_cast<uint32_t>(chunk)) {
            return -1;
        }
        // Reduced before the Crc64 call, whose last argument is then false only for the final
        // chunk. A file of 25,000,000 bytes is read as 10,240,000, 10,240,000 and 4,520,000 bytes,
        // and only the third is complemented.
        remaining -= chunk;
        // Raw on every chunk but the last, which is complemented.
        crc = Crc64(buffer.get(), static_cast<size_t>(chunk), crc, remaining > 0);
    }
    return static_cast<int64_t>(crc);
}

uint64_t CPDFFontManager::FaceKeyHash(const CBrixString& face, bool bold, bool italic) {
    // The 8-bit form, so that a face name hashes the same in either width.
    CBrixString key = AnsiPath(face);
    if (bold) {
        key += CBrixString(" Bold");
    }
    if (italic) {
        key += CBrixString(" Italic");
    }
    return key.GetHash();
}

platform::PdfFontFace* CPDFFontManager::LoadFontForFace(const CPDFFontDescription& description) {
    if (Owner == nullptr || description.FaceName.IsEmpty() || !FolderLoaded || FontFiles.empty()) {
        return nullptr;
    }
    const platform::FontCatalog* catalog = Owner->GetFontCatalog();
    if (catalog == nullptr) {
        return nullptr;
    }
    const bool bold = description.Weight > 400;
    const bool italic = description.Italic != 0;
    const std::string chosen =
        catalog->MatchFontFile(ToPathText(description.FaceName), bold, italic);
    if (chosen.empty()) {
        return nullptr;
    }
    // The chosen file is read in full on each call, because its content and not its path decides
    // whether it is accepted.
    const int64_t checksum = ComputeFileChecksum(FromPathText(chosen));
    auto recorded = FontFiles.find(static_cast<uint64_t>(checksum));
    if (checksum == -1 || recorded == FontFiles.end()) {
        return nullptr;
    }
    // Loads the recorded path, which may differ from the chosen one: copies of a file with the
    // same content all lead to the first one listed.
    platform::PdfFontFace* font = Owner->LoadFontFile(recorded->second);
    if (font != nullptr) {
        FontsByFace.emplace(FaceKeyHash(description.FaceName, bold, italic), font);
    }
    return font;
}

bool CPDFFontManager::AddFontForFace(const CPDFFontDescription& description, int64_t key) {
    if (description.FaceName.IsEmpty() || !FolderLoaded) {
        return false;
    }
    platform::PdfFontFace* font = LoadFontForFace(description);
    if (font == nullptr) {
        return false;
    }
    // A key already in use keeps its old font and gives false, although the face has been loaded
    // by then.
    return FontsByKey.emplace(key, font).second;
}

bool CPDFFontManager::SetFontForFace(const CPDFFontDescription& description, int64_t key) {
    platform::PdfFontFace* font = LoadFontForFace(description);
    if (font == nullptr) {
        FontsByKey.erase(key);
        return false;
    }
    FontsByKey[key] = font;
    return true;
}

platform::PdfFontFace* CPDFFontManager::FindFont(int64_t key) const {
    auto found = FontsByKey.find(key);
    return found == FontsByKey.end() ? nullptr : found->second;
}

platform::PdfFontFace* CPDFFontManager::FindFontByFaceHash(uint64_t hash) const {
    auto found = FontsByFace.find(hash);
    return found == FontsByFace.end() ? nullptr : found->second;
}

platform::PdfFontFace* CPDFFontManager::FindFontByName(const CBrixString& face) {
    // A regular face recorded earlier is returned without reading any file; only a miss goes
    // through the matching and the checksum.
    platform::PdfFontFace* font = FindFontByFaceHash(FaceKeyHash(face, false, false));
    if (font != nullptr || Owner == nullptr) {
        return font;
    }
    CPDFFontDescription description;  // height 12, weight 400, upright
    description.FaceName = face;
    return LoadFontForFace(description);
}

// FolderLoaded is left as it is, but with FontFiles empty LoadFontForFace returns null until
// LoadFontFolder has run again. The fonts themselves stay with the owner.
void CPDFFontManager::Clear() {
    FontFiles.clear();
    FontsByKey.clear();
    FontsByFace.clear();
}
