#pragma once

#include <cstdint>
#include <map>

#include "desktop/ui/client_area_messaging_display.h"

class CMainFrame;

// The page shown while nobody is logged in: what to do next, with the
// images of the commands that do it (bitmap 5000). What it says follows the
// local server's state and the stored server address.
class CMainDisplayNotLoggedInDisplay : public CClientAreaMessagingDisplay {
public:
    explicit CMainDisplayNotLoggedInDisplay(CMainFrame* frame) : frame_(frame) {}

    // The lines for the present state.
    bool RebuildText() { return Refresh(); }
    // Stores the flag; an existing window is rebuilt, shown or hidden and
    // repainted.
    void Show(bool visible);

    // The image before a line; -1 for none.
    int32_t GetLineImage(int32_t line_index) const;

    bool Refresh() override;
    bool LoadImages() override;

private:
    bool AddLine(int32_t string_id, int32_t image_index);

    CMainFrame* frame_;
    std::map<int32_t, int32_t> line_images_;
};
