#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"

class CNativeDisplayControl;

// Label-and-value rows of the administrator's panels, drawn into the
// control's off-screen buffer in the control's font on a transparent
// background: the string-table label at (label_x, y), the value beside it
// on one line, cut with "..." to its width. False (nothing drawn) for a
// label id below 1, a control without font or buffer, or an empty label.

// The value is a number written with group separators, 70 pixels wide.
bool DrawResourceString(CNativeDisplayControl& control, int32_t label_id, int64_t value,
                        int32_t y, int32_t label_x, int32_t value_x, ui::COLORREF colour);
// The value is a text, value_width pixels wide.
bool DrawResourceStringFormatted(CNativeDisplayControl& control, int32_t label_id,
                                 const CBrixString& value, int32_t y, int32_t label_x,
                                 int32_t value_x, int32_t value_width, ui::COLORREF colour);
