#pragma once

#include <cstdint>

#include "desktop/ui/static_text.h"

// The client's radio button: a caption from the string table drawn
// transparently over its parent in the parent's font, with 16-pixel
// pictures (bitmap 21008) when large and 12-pixel ones (bitmap 21066)
// otherwise. Each toggle calls OnCheckChanged once.
class CKorvaneRadioButton : public CRadioButton {
public:
    static constexpr int32_t kLargeBitmap = 21008;
    static constexpr int32_t kSmallBitmap = 21066;

    // False without a parent or when the window fails (no caption is kept).
    bool Create(ui::Window* parent, int32_t id, int32_t caption_id, bool large);
    bool LoadImages() override;
    // The caption drawn beside the picture, set before the button is drawn.
    void SetText(const CBrixString& text) { text_ = text; }
    // Inverts the state and repaints, then OnCheckChanged.
    bool ToggleCheck() override;
    // The filter radio buttons act on a change here.
    virtual void OnCheckChanged() {}

    bool IsLarge() const { return large_; }

private:
    using CRadioButton::Create;

    bool large_ = false;
};
