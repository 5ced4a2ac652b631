#pragma once

#include <cstdint>

class CTextEditControl;

// A position of the caret or the selection: a display line number and a
// character index within that display line.
struct TextEditPosition {
    int32_t line = -1;
    int32_t index = 0;

    bool IsSet() const { return line != -1; }
    bool IsBefore(const TextEditPosition& other) const {
        return line < other.line || (line == other.line && index < other.index);
    }
    bool operator==(const TextEditPosition& other) const {
        return line == other.line && index == other.index;
    }
};

// The selection: start never lies after end; the anchor is where it began
// and the moving end where it is being extended to.
class CTextEditSelectionManager {
public:
    virtual ~CTextEditSelectionManager() = default;

    void SetOwner(CTextEditControl* control) { owner = control; }
    void Reset();
    void SetRange(int32_t start_line, int32_t start_index, int32_t end_line, int32_t end_index);
    void ExtendTo(int32_t line, int32_t index);
    bool HasSelection() const { return start.IsSet() && end.IsSet(); }
    // Characters of the display line that the selection covers (both ends
    // included); false when it covers none.
    bool GetRangeInLine(int32_t display_line, int32_t display_line_length, int32_t* first,
                        int32_t* last) const;
    void CopyFrom(const CTextEditSelectionManager& other);

    CTextEditControl* owner = nullptr;
    TextEditPosition start;
    TextEditPosition end;
    TextEditPosition anchor;
    TextEditPosition moving_end;
    bool made = false;
    bool word_mode = false;
    int32_t mouse_down_x = 0;
    int32_t mouse_down_y = 0;
};
