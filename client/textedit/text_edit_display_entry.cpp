/*
 * Base behaviour for chain entries: a vertical visibility test in scrolled coordinates, and a
 * drawing context, scroll offset and origin read from the owner, null or zero while there is none.
 */
#include "client/textedit/text_edit_display_entry.h"

#include "client/textedit/text_edit_control.h"

bool CTextEditDisplayEntryBase::IsVisible(const ui::Rect& clip) const {
    if (rectangle.IsEmpty()) {
        return false;
    }
    const int32_t top = rectangle.top - GetScrollOffset().y;
    const int32_t bottom = rectangle.bottom - GetScrollOffset().y;
    // Touching an edge is not overlapping: a bottom of 50 misses a clip.top of 50.
    return bottom > clip.top && top < clip.bottom;
}

COffScreenDeviceContext* CTextEditDisplayEntryBase::GetDrawingContext() const {
    return owner != nullptr ? owner->GetOffScreenDC() : nullptr;
}

ui::Point CTextEditDisplayEntryBase::GetScrollOffset() const {
    return owner != nullptr ? owner->scroll_offset : ui::Point{0, 0};
}

ui::Point CTextEditDisplayEntryBase::GetOrigin() const {
    return owner != nullptr ? owner->origin : ui::Point{0, 0};
}
