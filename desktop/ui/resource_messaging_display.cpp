/*
 * Fills a message display from a table of resource numbers, heading first and picture last.
 */
#include "desktop/ui/resource_messaging_display.h"

CResourceMessagingDisplay::CResourceMessagingDisplay(const CAreaMessagingResources& resources)
    : resources_(resources) {
    SetColours(resources.colours);
}

bool CResourceMessagingDisplay::Refresh() {
    CClientAreaMessagingDisplay::Refresh();
    // The conditions do the loading in order, so a heading that fails also skips the second line
    // and its image; the result is true regardless.
    if (SetMessageById(resources_.heading_string_id) && resources_.text_string_id != 0 &&
        SetMessageById(resources_.text_string_id) && resources_.text_image_index >= 0) {
        AddImage(1, resources_.text_image_index);
    }
    Invalidate();
    return true;
}

bool CResourceMessagingDisplay::LoadImages() {
    if (resources_.bitmap_id == 0) {
        return false;
    }
    return GetImages().LoadFromBitmap(resources_.bitmap_id, kImageWidth);
}
