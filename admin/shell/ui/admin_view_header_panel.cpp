/*
 * Cuts the arrow bitmap into images and hands them to the base view header.
 */
#include "admin/shell/ui/admin_view_header_panel.h"

#include <vector>

#include "admin/resources/admin_resource_ids.h"
#include "platform/ui/image_list.h"

bool CAdminViewHeaderPanel::LoadArrowImages() {
    ui::ImageList list;
    if (!list.LoadFromBitmap(IDB_VIEW_HEADER, kArrowWidth)) {
        return false;
    }
    std::vector<QImage> images;
    for (int32_t i = 0; i < list.GetImageCount(); ++i) {
        images.push_back(list.GetImage(i));
    }
    // Counted before the move empties the vector. Too few images are still handed over, but
    // reported as false.
    const bool complete = images.size() >= 4;
    SetArrowImages(std::move(images));
    return complete;
}
