/*
 * Extends CRadioButton with two picture sizes, a caption from the string table and a hook called
 * after each toggle.
 */
#include "desktop/ui/korvane_radio_button.h"

#include "platform/ui/resources.h"

bool CKorvaneRadioButton::Create(ui::Window* parent, int32_t id, int32_t caption_id, bool large) {
    if (parent == nullptr) {
        return false;
    }
    // LoadImages reads this flag, so it is set before the base Create runs.
    large_ = large;
    if (!CRadioButton::Create(parent, id)) {
        return false;
    }
    fill_background = false;
    text_ = ui::Resources::String(caption_id);
    const ui::Font parent_font = parent->GetFont();
    SetFontFrom(&parent_font);
    Invalidate();
    return true;
}

bool CKorvaneRadioButton::LoadImages() {
    const int32_t size = large_ ? 16 : 12;
    SetPictureSize(size);
    return GetPictures().LoadFromBitmap(large_ ? kLargeBitmap : kSmallBitmap, size);
}

bool CKorvaneRadioButton::ToggleCheck() {
    const bool result = CRadioButton::ToggleCheck();
    // Called after the base has toggled, whatever the base returned.
    OnCheckChanged();
    return result;
}
