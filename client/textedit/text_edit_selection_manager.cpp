/*
 * Holds one selection as an ordered start and end plus the anchor and the moving end, in display
 * line positions. SetRange lays down both ends, ExtendTo then keeps the anchor fixed and re-sorts
 * start and end around it, and GetRangeInLine reads the sorted pair. ExtendTo does nothing until a
 * range is set.
 */
#include "client/textedit/text_edit_selection_manager.h"

void CTextEditSelectionManager::Reset() {
    start = end = anchor = moving_end = TextEditPosition{};
    made = false;
    word_mode = false;
    mouse_down_x = mouse_down_y = 0;
}

void CTextEditSelectionManager::SetRange(int32_t start_line, int32_t start_index,
                                         int32_t end_line, int32_t end_index) {
    start = anchor = TextEditPosition{start_line, start_index};
    end = moving_end = TextEditPosition{end_line, end_index};
    made = true;
    word_mode = true;
    mouse_down_x = mouse_down_y = 0;
}

void CTextEditSelectionManager::ExtendTo(int32_t line, int32_t index) {
    if (!start.IsSet() || !end.IsSet()) {
        return;
    }
    const TextEditPosition to{line, index};
    moving_end = end = to;
    if (!(to == start)) {
        made = true;
    }
    // Anchor 2:5 extended to 1:3 gives start 1:3 and end 2:5.
    if (to.IsBefore(anchor)) {
        start = to;
        end = anchor;
    } else {
        start = anchor;
        end = to;
    }
}

bool CTextEditSelectionManager::GetRangeInLine(int32_t display_line, int32_t display_line_length,
                                               int32_t* first, int32_t* last) const {
    if (!HasSelection() || !made || display_line < start.line || display_line > end.line) {
        return false;
    }
    *first = display_line == start.line ? start.index : 0;
    *last = display_line == end.line ? end.index : display_line_length;
    return true;
}

void CTextEditSelectionManager::CopyFrom(const CTextEditSelectionManager& other) {
    // The owner and the mouse-down point stay those of this object.
    start = other.start;
    end = other.end;
    anchor = other.anchor;
    moving_end = other.moving_end;
    made = other.made;
    word_mode = other.word_mode;
}
