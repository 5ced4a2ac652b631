/*
 * Gives a combo box its flat frame once its window exists, and selects entries by their item data.
 */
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

bool SelectEntryById(ui::ComboBox& list, int64_t id) {
    // The id -1 fails the condition before the first entry is looked at. When several entries hold
    // the same id, the first one is selected.
    for (int32_t i = 0; id != -1 && list.IsWindow() && i < list.GetCount(); ++i) {
        if (list.GetItemData(i) == id) {
            list.SetCurSel(i);
            return true;
        }
    }
    return false;
}
