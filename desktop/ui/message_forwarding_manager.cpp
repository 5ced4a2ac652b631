/*
 * Passes mouse input that reaches the owner on to a window inside it. Each forward reads the live
 * cursor position, walks the visible children down to the deepest one under it and posts the
 * message there. Without an owner, or with no child under the cursor, nothing is posted.
 */
#include "desktop/ui/message_forwarding_manager.h"

#include "desktop/ui/toolkit_messages.h"
#include "platform/ui/cursor.h"

ui::Window* CMessageForwardingManager::FindDeepest(ui::Window* window, ui::Point screen_point) const {
    const std::vector<ui::Window*> children = window->GetChildren();
    // Children come bottom first; the topmost is searched first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        ui::Window* child = *it;
        if (child->IsWindow() && child->IsWindowVisible() &&
            child->GetWindowRect().Contains(screen_point)) {
            ui::Window* deeper = FindDeepest(child, screen_point);
            // The first hit ends the search: siblings beneath it are not tried, even when it has
            // no child at that point.
            return deeper != nullptr ? deeper : child;
        }
    }
    return nullptr;
}

ui::Window* CMessageForwardingManager::FindTargetWindow(ui::Window* window, ui::Point screen_point) const {
    if (window == nullptr || !window->IsWindow()) {
        return nullptr;
    }
    ui::Window* found = FindDeepest(window, screen_point);
    // The search does not return its own starting window, so this matters only when it starts
    // above the owner.
    return found == owner_ ? nullptr : found;
}

void CMessageForwardingManager::Forward(uint32_t message, uint32_t flags, ui::Point point) {
    if (owner_ == nullptr) {
        return;
    }
    ui::Window* target = FindTargetWindow(owner_, ui::GetCursorPos());
    if (target == nullptr) {
        return;
    }
    // Both calls rewrite point in place. With the owner's client area at screen (100, 50) and the
    // target's at (130, 90), (40, 60) becomes (140, 110), then (10, 20).
    owner_->ClientToScreen(point);
    target->ScreenToClient(point);
    target->PostMessage(message, flags, ui::MakePointParam(point.x, point.y));
}

void CMessageForwardingManager::ForwardLButtonDown(uint32_t flags, ui::Point point) {
    Forward(ui::WM_LBUTTONDOWN, flags, point);
}
void CMessageForwardingManager::ForwardLButtonUp(uint32_t flags, ui::Point point) {
    Forward(ui::WM_LBUTTONUP, flags, point);
}
void CMessageForwardingManager::ForwardRButtonDown(uint32_t flags, ui::Point point) {
    Forward(ui::WM_RBUTTONDOWN, flags, point);
}
void CMessageForwardingManager::ForwardRButtonUp(uint32_t flags, ui::Point point) {
    Forward(ui::WM_RBUTTONUP, flags, point);
}
void CMessageForwardingManager::ForwardMouseMove(uint32_t flags, ui::Point point) {
    Forward(ui::WM_MOUSEMOVE, flags, point);
}

bool CMessageForwardingManager::ForwardMouseWheel(uint32_t flags, int32_t delta, ui::Point) {
    if (owner_ == nullptr) {
        return false;
    }
    const ui::Point cursor = ui::GetCursorPos();
    ui::Window* target = FindTargetWindow(owner_, cursor);
    if (target == nullptr) {
        return false;
    }
    // The cast keeps the sign of the delta in 16 bits: -120 travels as 0xFF88.
    const uint64_t w = ui::MAKELONG(static_cast<uint16_t>(flags), static_cast<uint16_t>(delta));
    return target->PostMessage(ui::WM_MOUSEWHEEL, w, ui::MakePointParam(cursor.x, cursor.y));
}

