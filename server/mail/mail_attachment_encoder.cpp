/*
 * Unpacks a blob of attachments into files in a folder. A first pass walks the entries and checks
 * them against the end of the blob, and a second pass writes them, so a malformed blob leaves no
 * files behind.
 */
#include "server/mail/mail_attachment_encoder.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/files/file_interface.h"
#include "foundation/files/file_paths.h"
#include "foundation/files/folders.h"
#include "foundation/storage/coding.h"
#include "foundation/text/vl_string_manager.h"
#include "server/mail/mail_text.h"

namespace {

// data points into the caller's blob, which must outlive the list.
struct Entry {
    CBrixString name;
    const uint8_t* data;
    int32_t length;
};

// A separator or colon could lead out of the folder; CR, LF and NUL are refused as well.
bool IsConfinedName(const CBrixString& name) {
    const std::string text = MailTextToUtf8(name);
    return !text.empty() && text != "." && text != ".." &&
           text.find_first_of("/\\:") == std::string::npos && !HasMailLineBreak(text);
}

}  // namespace

bool CCommMailManagerEncoder::WriteAttachmentFiles(const uint8_t* blob, int32_t size,
                                                   const CBrixString& folder) {
    if (folder.IsEmpty() || blob == nullptr || size < kHeadSize) {
        return false;
    }
    const uint8_t* end = blob + size;
    const int32_t count = DecodeInt32(blob + 40);
    const int32_t displacement = DecodeInt32(blob + 44);
    // Subtracting from size cannot overflow, as size is at least kHeadSize here. A blob of 100
    // bytes allows a displacement up to 52.
    if (count < 1 || displacement < 0 || displacement > size - kHeadSize) {
        return false;
    }
    std::vector<Entry> entries;
    const uint8_t* at = blob + kHeadSize + displacement;
    // No room is reserved from count: a count that is too high ends at the first entry that does
    // not fit.
    for (int32_t i = 0; i < count; ++i) {
        if (end - at < 4) {
            return false;
        }
        const int32_t length = DecodeInt32(at);
        at += 4;
        CVLStringManager reader;
        CBrixString path;
        if (length < 0 || !reader.SetCursor(static_cast<const void*>(at), end) ||
            !reader.ReadString(path) || reader.HasError()) {
            return false;
        }
        at = reader.GetCursor();
        if (end - at < length) {
            return false;
        }
        Entry entry{GetFileNamePart(path), at, length};
        if (!IsConfinedName(entry.name)) {
            return false;
        }
        entries.push_back(entry);
        at += length;
    }
    if (!CreateFolderPath(folder) && !PathExists(folder)) {
        return false;
    }
    int32_t written = 0;
    for (const Entry& entry : entries) {
        CFileInterface file;
        // An entry whose file cannot be created is skipped, and the others are still written.
        if (!file.CreateNew(CombinePath(folder, entry.name))) {
            continue;
        }
        uint32_t done = 0;
        if (entry.length == 0 || file.Write(entry.data, entry.length, &done)) {
            ++written;
        }
        file.Close();
    }
    return written > 0;
}
