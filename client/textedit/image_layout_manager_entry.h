#pragma once

#include <cstdint>

// Where one picture of a rich text stands: the attachment that holds it, the
// display line of the nearest document line before it, and its horizontal
// position in pixels. The working value is the editor's scratch space while
// a picture is moved; it is never written.
class CImageLayoutManagerEntry {
public:
    virtual ~CImageLayoutManagerEntry() = default;

    CImageLayoutManagerEntry& CopyFrom(const CImageLayoutManagerEntry& other) {
        image_key = other.image_key;
        line_index = other.line_index;
        horizontal_offset = other.horizontal_offset;
        working_value = other.working_value;
        return *this;
    }

    int64_t image_key = -1;  // -1: not uploaded yet
    int32_t line_index = 0;
    int32_t horizontal_offset = 0;
    int32_t working_value = 0;
};
