/*
 * Draws one label-and-value row into a control's off-screen buffer. The number version turns its
 * value into grouped text and passes it to the text version, which does all the checking and
 * drawing. The device context belongs to the buffer and is shared with other drawing, so its font,
 * text colour and background mode are put back afterwards.
 */
#include "admin/shell/ui/label_value_drawing.h"

#include "desktop/ui/native_display_control.h"
#include "foundation/text/number_text.h"
#include "platform/ui/dc.h"
#include "platform/ui/resources.h"

namespace {

constexpr int32_t kNumberWidth = 70;
constexpr int32_t kRowHeight = 15;

}  // namespace

bool DrawResourceStringFormatted(CNativeDisplayControl& control, int32_t label_id,
                                 const CBrixString& value, int32_t y, int32_t label_x,
                                 int32_t value_x, int32_t value_width, ui::COLORREF colour) {
    const ui::Font* font = control.OnGetFont();
    COffScreenDeviceContext* buffer = control.GetOffScreenDC();
    if (label_id < 1 || font == nullptr || buffer == nullptr || !buffer->HasDC()) {
        return false;
    }
    // Looked up before the device context is changed, so a false return leaves nothing to restore.
    const CBrixString label = ui::Resources::String(label_id);
    if (label.IsEmpty()) {
        return false;
    }
    ui::DC* dc = buffer->GetDC();
    const ui::Font previous = dc->SelectFont(*font);
    const ui::COLORREF previous_colour = dc->SetTextColor(colour);
    const int32_t previous_mode = dc->SetBkMode(ui::TRANSPARENT);
    dc->TextOut(label_x, y, label);
    // With value_x 100, width 70 and y 30 the value gets 100 to 170 across and 30 to 45 down.
    ui::Rect place{value_x, y, value_x + value_width, y + kRowHeight};
    // DT_NOPREFIX draws an ampersand in the value as it stands instead of underlining the next
    // letter.
    dc->DrawText(value, place, ui::DT_SINGLELINE | ui::DT_END_ELLIPSIS | ui::DT_NOPREFIX);
    dc->SetBkMode(previous_mode);
    dc->SetTextColor(previous_colour);
    dc->SelectFont(previous);
    return true;
}

bool DrawResourceString(CNativeDisplayControl& control, int32_t label_id, int64_t value,
                        int32_t y, int32_t label_x, int32_t value_x, ui::COLORREF colour) {
    return DrawResourceStringFormatted(control, label_id, FormatInt64Grouped(value), y, label_x,
                                       value_x, kNumberWidth, colour);
}
