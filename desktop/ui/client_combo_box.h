#pragma once

#include <cstdint>

#include "platform/ui/colour.h"
#include "platform/ui/combo_box.h"

// A combo box with the client's flat one-pixel frame in place of the
// three-dimensional one.
class CClientComboBox : public ui::ComboBox {
public:
    static constexpr ui::COLORREF kBorderColour = ui::RGB(169, 177, 184);

    bool CreateControl(ui::Window* parent, int32_t id, uint32_t style, const ui::Rect& rect,
                       const CBrixString& text) override;
    // Gives the box its flat frame; false without a window.
    virtual bool DrawBorder();
};

// Selects the entry whose item data is the id; false (the selection left
// alone) when no entry holds it or the id is -1.
bool SelectEntryById(ui::ComboBox& list, int64_t id);
