#pragma once

#include <cstdint>

#include "client/ui/view_header_panel.h"

// The client's view header panel: its scroll arrows come from the client's
// image strip (bitmap 21083, images 14 pixels wide: left, right, left hot,
// right hot).
class CClientViewHeaderPanel : public CViewHeaderPanel {
public:
    static constexpr int32_t kArrowBitmap = 21083;
    static constexpr int32_t kArrowImageWidth = 14;

    // True when the strip was found.
    bool LoadArrowImages() override;
};
