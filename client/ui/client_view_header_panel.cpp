/*
 * Cuts the arrow bitmap into single images and passes them to the base panel, whose images stay
 * untouched when loading fails.
 */
#include "client/ui/client_view_header_panel.h"

#include <vector>

#include "platform/ui/image_list.h"

bool CClientViewHeaderPanel::LoadArrowImages() {
    ui::ImageList strip;
    if (!strip.LoadFromBitmap(kArrowBitmap, kArrowImageWidth)) {
        return false;
    }
    std::vector<QImage> images;
    for (int32_t i = 0; i < strip.GetImageCount(); ++i) {
        images.push_back(strip.GetImage(i));
    }
    SetArrowImages(std::move(images));
    return true;
}
