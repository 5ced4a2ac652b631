#pragma once

#include <cstdint>

// Where one picture of a rich text stands: the attachment that holds it, the
// display line of the nearest document line before it, and its horizontal
// position in pixels. The working value is the editor's scratch space while
// a picture is moved; it is never written.
class CImageLayoutManagerEntry {
public:
    // A picture added in this session and not uploaded yet.
    static bool IsNewPicture(int64_t key) { return key < -1; }

    virtual ~CImageLayoutManagerEntry() = default;

    CImageLayoutManagerEntry& CopyFrom(const CImageLayoutManagerEntry& other) {
        image_key = other.image_key;
        line_index = other.line_index;
        horizontal_offset = other.horizontal_offset;
        working_value = other.working_value;
        return *this;
    }

    // An attachment id once stored; -1 for none, and -2, -3 ... for the
    // pictures of this editing session, which no attachment id can equal.
    int64_t image_key = -1;
    int32_t line_index = 0;
    int32_t horizontal_offset = 0;
    int32_t working_value = 0;
};
