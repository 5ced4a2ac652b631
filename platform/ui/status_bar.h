#pragma once

#include <memory>
#include <vector>

#include "platform/ui/window.h"

namespace ui {

// The status bar at a frame's foot: numbered panes, left to right, each
// with its text; the first pane stretches, the others fit their text or
// keep a width set for them.
class StatusBar : public Window {
public:
    StatusBar();
    ~StatusBar() override;

    bool CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                       const CBrixString& text) override;

    // Replaces the panes: one per id (the ids are the callers' names).
    bool SetIndicators(const int32_t* ids, int32_t count);
    int32_t GetPaneCount() const { return static_cast<int32_t>(panes_.size()); }
    // -1 when no pane has the id.
    int32_t CommandToIndex(int32_t id) const;
    bool SetPaneText(int32_t index, const CBrixString& text);
    CBrixString GetPaneText(int32_t index) const;
    bool SetPaneWidth(int32_t index, int32_t width);
    bool ShowPane(int32_t index, bool show);
    bool IsPaneVisible(int32_t index) const;
    // The pane's rectangle in the bar's client coordinates; empty when
    // hidden or out of range.
    Rect GetItemRect(int32_t index) const;
    int32_t GetHeight() const;

private:
    struct Pane;
    std::vector<std::unique_ptr<Pane>> panes_;
};

}  // namespace ui
