/*
 * Keeps four status panes as wide as their texts, and holds a plain record of pane texts and
 * visibility. Each text setter goes through one routine that strips ampersands, hands the text to
 * the base bar and, once it is accepted, records and applies a width. Create has to come first, as
 * it makes the panes the setters address.
 */
#include "desktop/ui/status_bar_manager.h"

#include "desktop/ui/toolkit_messages.h"
#include "platform/ui/text.h"

bool CStatusBarManager::Create(ui::Window* parent) {
    if (parent == nullptr) {
        return false;
    }
    parent_ = parent;
    const uint32_t style =
        ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS | ui::WS_CLIPCHILDREN;
    // An existing window is reused, so a second call just sets the panes up again at the empty
    // width.
    if (!IsWindow() && !CreateControl(parent, ui::kStatusBarId, style, ui::Rect{}, CBrixString())) {
        return false;
    }
    // Pane i has id i; the kit's bar stretches its first pane.
    const int32_t ids[kPaneCount] = {0, 1, 2, 3};
    if (!SetIndicators(ids, kPaneCount)) {
        return false;
    }
    for (int32_t i = 0; i < kPaneCount; ++i) {
        widths_[i] = kEmptyPaneWidth;
        SetPaneWidth(i, kEmptyPaneWidth);
    }
    return true;
}

CBrixString CStatusBarManager::StripAmpersands(const CBrixString& text) {
    CBrixString stripped(text);
    if (stripped.IsWide()) {
        stripped.ReplaceWide(u"&", u"");
    } else {
        stripped.ReplaceAnsi("&", "");
    }
    return stripped;
}

bool CStatusBarManager::SetPaneTextAt(int32_t index, const CBrixString& text) {
    const bool taken = SetPaneText(index, StripAmpersands(text));
    // A refused index must not reach widths_, which is indexed without a check below.
    if (taken) {
        int32_t width = kEmptyPaneWidth;
        if (!text.IsEmpty()) {
            ui::Font font = GetFont().IsNull() ? ui::GetDialogFont() : GetFont();
            const int32_t measured = font.GetTextWidth(ui::ToQString(text));
            // A measured width of 100 gives a pane of 130, a measured 0 gives 50 + 30 = 80, and an
            // empty text stays at 50.
            width = (measured > 0 ? measured : kEmptyPaneWidth) + kTextPadding;
        }
        widths_[index] = width;
        SetPaneWidth(index, width);
    }
    if (IsWindow()) {
        Invalidate(true);
        UpdateWindow();
    }
    return taken;
}

int32_t CStatusBarManager::GetPaneWidth(int32_t index) const {
    return index >= 0 && index < kPaneCount && index < GetPaneCount() ? widths_[index] : 0;
}

bool CStatusBarManager::ShowPaneWithId(int32_t id, bool show) {
    const int32_t index = CommandToIndex(id);
    if (index < 0) {
        return false;
    }
    return ShowPane(index, show);
}

bool IsWindowVisibleBool(const ui::Window* window) {
    return window != nullptr && window->IsWindowVisible();
}

void CApplicationMainFrameStatusBarContext::Reset() {
    for (Entry& entry : entries_) {
        entry.text.Empty();
        entry.visible = false;
    }
}

void CApplicationMainFrameStatusBarContext::SetText(int32_t index, const CBrixString& text) {
    // Other indexes are ignored here, while Get reads the array directly and needs an index from 0
    // to 3.
    if (index >= 0 && index < CStatusBarManager::kPaneCount) entries_[index].text = text;
}

void CApplicationMainFrameStatusBarContext::SetVisible(int32_t index, bool visible) {
    if (index >= 0 && index < CStatusBarManager::kPaneCount) entries_[index].visible = visible;
}
