#pragma once

#include <cstdint>

#include "platform/ui/colour.h"

// A document line drawn as a horizontal line instead of its text.
class CTextEditLineInfo {
public:
    virtual ~CTextEditLineInfo() = default;

    bool on = false;
    int32_t width = 1;  // pen width in pixels
    ui::COLORREF colour = 0;
};
