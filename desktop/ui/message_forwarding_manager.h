#pragma once

#include <cstdint>

#include "platform/ui/window.h"

// Hands mouse messages that reach the main frame itself on to the deepest
// visible child window under the cursor.
class CMessageForwardingManager {
public:
    virtual ~CMessageForwardingManager() = default;

    void SetOwner(ui::Window* owner) { owner_ = owner; }
    ui::Window* GetOwner() const { return owner_; }

    // Points in the owner's client coordinates.
    void ForwardLButtonDown(uint32_t flags, ui::Point point);
    void ForwardLButtonUp(uint32_t flags, ui::Point point);
    void ForwardRButtonDown(uint32_t flags, ui::Point point);
    void ForwardRButtonUp(uint32_t flags, ui::Point point);
    void ForwardMouseMove(uint32_t flags, ui::Point point);
    // The point in screen coordinates; the post's result (false: none).
    bool ForwardMouseWheel(uint32_t flags, int32_t delta, ui::Point point);

    // The deepest visible window under the screen point among the window's
    // descendants, topmost first; null when none, or when it is the owner.
    ui::Window* FindTargetWindow(ui::Window* window, ui::Point screen_point) const;

private:
    ui::Window* FindDeepest(ui::Window* window, ui::Point screen_point) const;
    void Forward(uint32_t message, uint32_t flags, ui::Point point);

    ui::Window* owner_ = nullptr;
};

