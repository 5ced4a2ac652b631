#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

// Reads and writes variable-length string records at a cursor in a caller's
// buffer. A record (little-endian, unaligned) is:
//   int32 count      characters without the terminator
//   uint8 wide flag  0: 8-bit characters, 1: UTF-16 units
//   the characters and one terminator (count + 1 bytes or units)
//   a gap of 2 bytes (8-bit) or 1 byte (UTF-16) that the writer leaves as is
// so a record takes count + 8 or 2 x count + 8 bytes; an empty text takes 8.
//
// The record carries no length of its own, so a cursor can be bounded: set
// with an end, every record read or written must lie wholly before the end.
// A record that does not (or that is malformed: negative count, unknown width
// flag) is refused, the cursor stays at its start and the manager stays
// failed until the cursor is set again; HasError() tells a caller that read a
// sequence of records whether all of them were sound. Without an end the
// caller vouches for its buffer.
class CVLStringManager {
public:
    CVLStringManager() = default;
    virtual ~CVLStringManager() = default;

    // Unbounded cursor. Null: false.
    bool SetCursor(void* pointer);
    // Bounded cursor over [pointer, end). Null or end before pointer: false.
    bool SetCursor(void* pointer, const void* end);
    // Bounded cursor for reading only: writes are refused.
    bool SetCursor(const void* pointer, const void* end);

    // Writes the text (its count, its width, its characters and terminator)
    // and advances past the record. False without a usable cursor or room.
    bool WriteString(const CBrixString& text);
    // Reads the record at the cursor: the characters up to the first
    // terminator, at most count of them, in the record's width (true). A count
    // of 0 gives an empty text of the record's width and false, and still
    // advances past the 8-byte record. Refused records (see above) give an empty 8-bit text and
    // false.
    bool ReadString(CBrixString& text);
    // Reads the record at the cursor as ReadString does, but tells where its
    // text lies in the buffer instead of copying it: *bytes of characters
    // from *characters (the terminator not counted), *wide for UTF-16. A
    // refused record gives null, 0 and 8-bit; a count of 0 gives 0 bytes in
    // the record's width. The same results as ReadString.
    bool ReadStringBytes(const uint8_t** characters, int32_t* bytes, bool* wide);

    // The room writers reserve for a text: its byte size with terminator,
    // plus 8 (one or two bytes more than the record takes).
    static int32_t GetRecordSize(const CBrixString& text);

    // Where the next record or field starts.
    uint8_t* GetCursor() const { return cursor_; }
    // True once a read or write was refused since the cursor was last set.
    bool HasError() const { return error_; }

private:
    // Bytes from the cursor to the end; only for a bounded cursor.
    int64_t Remaining() const { return end_ - cursor_; }

    uint8_t* cursor_ = nullptr;
    const uint8_t* end_ = nullptr;  // null: unbounded
    bool writable_ = false;
    bool error_ = false;
};
