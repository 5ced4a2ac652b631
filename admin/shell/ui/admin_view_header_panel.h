#pragma once

#include "desktop/ui/view_header_panel.h"

// The view header panel of the administrator's panels: its scroll arrows
// from bitmap 1063 (images 14 pixels wide: left, right, left hot, right hot).
class CAdminViewHeaderPanel : public CViewHeaderPanel {
public:
    bool LoadArrowImages() override;
};
