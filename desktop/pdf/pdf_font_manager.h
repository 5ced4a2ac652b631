#pragma once

#include <cstdint>
#include <unordered_map>

#include "desktop/pdf/pdf_font_description.h"
#include "foundation/text/brix_string.h"

namespace platform {
class PdfFontFace;
}
class CPDFInterface;

// Finds the font file of a face for PDF output. Files are identified by the
// CRC-64 of their whole content, never by their names: the folder is
// listed once (every ".ttf" and ".otf" file of the owner's font catalog),
// and the file fontconfig picks for a face counts only when its content is
// among those listed. Fonts are owned by the owner's document; the maps here
// only point at them.
class CPDFFontManager {
public:
    CPDFFontManager() = default;
    virtual ~CPDFFontManager();

    CPDFFontManager(const CPDFFontManager&) = delete;
    CPDFFontManager& operator=(const CPDFFontManager&) = delete;

    // Set by the owning interface; without an owner nothing is loaded.
    void SetOwner(CPDFInterface* owner) { Owner = owner; }

    // Empties the maps and records checksum -> path for every font file of
    // the owner's catalog, the first file of a content winning. The loaded
    // flag is set even when nothing was listed; true when at least one file
    // was listed.
    bool LoadFontFolder();
    bool IsFolderLoaded() const { return FolderLoaded; }
    // The number of distinct font files recorded.
    size_t GetFontFileCount() const { return FontFiles.size(); }

    // CRC-64 of the file's content (Jones polynomial, initial value all
    // ones, complemented after the last chunk), read in chunks of at most
    // 10,240,000 bytes. -1 for an empty path, a file that cannot be opened
    // or read, and an empty file.
    static int64_t ComputeFileChecksum(const CBrixString& path);

    // The font of a described face: fontconfig's file for the family,
    // weight and slant, accepted only when its content is recorded; the
    // recorded file is loaded and kept under the hash of the face name
    // (with " Bold" above weight 400 and " Italic" when italic). Null
    // without an owner, a face name, a loaded folder or a recorded file, and
    // when the file cannot be loaded.
    platform::PdfFontFace* LoadFontForFace(const CPDFFontDescription& description);
    // Loads the face and stores it under the caller's key; true only when a
    // font was found and the key was new.
    bool AddFontForFace(const CPDFFontDescription& description, int64_t key);
    // Loads the face and stores it under the key in place of whatever the
    // key held, so that a caller who numbers its fonts afresh for every
    // output never writes with an earlier output's font. When no font is
    // found the key is forgotten and the result is false.
    bool SetFontForFace(const CPDFFontDescription& description, int64_t key);
    platform::PdfFontFace* FindFont(int64_t key) const;
    // The face recorded under the name, or else the regular face loaded
    // and recorded under the name's hash.
    platform::PdfFontFace* FindFontByName(const CBrixString& face);
    // The font recorded under a hash of a face key (tests).
    platform::PdfFontFace* FindFontByFaceHash(uint64_t hash) const;

    void Clear();

    // The hash a face is recorded under: the face name, then " Bold" when
    // bold and " Italic" when italic.
    static uint64_t FaceKeyHash(const CBrixString& face, bool bold, bool italic);

private:
    CPDFInterface* Owner = nullptr;
    std::unordered_map<uint64_t, CBrixString> FontFiles;
    std::unordered_map<int64_t, platform::PdfFontFace*> FontsByKey;
    std::unordered_map<uint64_t, platform::PdfFontFace*> FontsByFace;
    bool FolderLoaded = false;
};
