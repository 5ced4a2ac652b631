#include "desktop/ui/client_combo_box.h"

bool CClientComboBox::CreateControl(ui::Window* parent, int32_t id, uint32_t style,
                                    const ui::Rect& rect, const CBrixString& text) {
    return ui::ComboBox::CreateControl(parent, id, style, rect, text) && DrawBorder();
}

bool CClientComboBox::DrawBorder() {
    if (!IsWindow()) {
        return false;
    }
    SetFlatFrameColour(kBorderColour);
    return true;
}
