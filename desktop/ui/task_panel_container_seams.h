#pragma once

#include <cstdint>

#include "platform/ui/colour.h"
#include "platform/ui/geometry.h"
#include "platform/ui/window.h"

// What the task panel container asks of the pieces around it. The main
// frame, the navigation task panel and the content panels answer these;
// tests answer them with stand-ins.

// The main frame: where its client area lies.
class CTaskPanelContainerFrame {
public:
    virtual ~CTaskPanelContainerFrame() = default;
    // In the frame's client coordinates; false when there is none.
    virtual bool GetClientAreaRect(ui::Rect& rect) = 0;
};

// The navigation panel in the container's left strip.
class CTaskPanelNavigation {
public:
    virtual ~CTaskPanelNavigation() = default;
    virtual bool FitToDisplayArea() = 0;
    virtual bool OnMouseWheel(int32_t delta) = 0;
    virtual bool SelectItem(int32_t command) = 0;
    virtual bool ClearSelectedItem() = 0;
    virtual bool SetItemEnabled(int32_t groupKey, int32_t command, bool enabled) = 0;
};

// One content panel shown right of the strip.
class CTaskPanelContent {
public:
    virtual ~CTaskPanelContent() = default;
    // Creates the panel's window in the container.
    virtual bool CreateContent(ui::Window* container, int32_t id) = 0;
    virtual bool CanClose() = 0;
    virtual void OnPanelKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) = 0;
    virtual bool QueryPanel() = 0;
    virtual bool FitToParent() = 0;
    virtual bool Redraw() = 0;
    // The panel's close handling: it saves its settings and destroys its
    // window.
    virtual void ClosePanel() = 0;
};

// What a content panel asks of the container that shows it: where the
// panel area lies and the container's background colour. The task panel
// container answers it.
class CTaskPanelHost {
public:
    virtual ~CTaskPanelHost() = default;
    // In the container's client coordinates.
    virtual ui::Rect GetPanelAreaRect() const = 0;
    virtual ui::COLORREF GetBackgroundColour() const = 0;
};
