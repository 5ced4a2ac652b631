#pragma once

#include <cstdint>

#include "desktop/ui/client_area_messaging_display.h"

// The numbers a message display takes its look from, so that each program
// shows its own texts and pictures in the same box: a heading, a second
// line with an image before it, the bitmap of the images and the colours.
struct CAreaMessagingResources {
    int32_t heading_string_id = 0;
    int32_t text_string_id = 0;           // 0: the heading alone
    int32_t bitmap_id = 0;                // images 20 pixels wide; 0: none
    int32_t text_image_index = 0;         // the image before the second line; -1: none
    CAreaMessagingColours colours;
};

// The usual message display: a heading and one line with an image, all
// from a table of resource numbers (copied).
class CResourceMessagingDisplay : public CClientAreaMessagingDisplay {
public:
    explicit CResourceMessagingDisplay(const CAreaMessagingResources& resources);

    // The heading, then (when it loaded) the second line with its image.
    bool Refresh() override;
    bool LoadImages() override;

    const CAreaMessagingResources& GetResources() const { return resources_; }

private:
    CAreaMessagingResources resources_;
};
