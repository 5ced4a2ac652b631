#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

// Attachment data handed in with a message, as one blob (little endian): a
// 48-byte head whose int32 at 40 counts the entries and whose int32 at 44
// moves the first entry past the head; then per entry an int32 data length,
// a string record with the file's path, and the data bytes.
class CCommMailManagerEncoder {
public:
    static constexpr int32_t kHeadSize = 48;

    // Writes each entry's data into the folder (created when missing) as a
    // file named by the file-name part of the entry's path. The blob is
    // checked whole before anything is written: every count, length and
    // record must lie inside it, and a name that is empty, "." or "..", or
    // that could leave the folder, refuses the blob. True when at least one
    // file was written.
    static bool WriteAttachmentFiles(const uint8_t* blob, int32_t size, const CBrixString& folder);
};
