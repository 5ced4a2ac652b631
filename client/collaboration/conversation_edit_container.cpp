/*
 * Stacks the topic's text, a splitter and the comments, and opens or clears both panes together.
 * Layout is the one place that sets their rectangles: creation, a new size and a moved splitter
 * all lead to it. ShowDocument loads the text first, because the comments are loaded from the
 * record the editor fetched. The panel and frame must be set before CreateDefault, which passes
 * them to the children.
 */
#include "client/collaboration/conversation_edit_container.h"

#include <algorithm>

#include "client/resources/conversation_panel_resource_ids.h"
#include "client/shell/client_options.h"
#include "client/shell/main_frame.h"
#include "desktop/ui/toolkit_messages.h"

namespace {

constexpr int32_t kContainerFontHeight = -14;
constexpr int32_t kCommentsControlId = 290;

}  // namespace

void CConversationEditContainer::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
}

bool CConversationEditContainer::CreateDefault(ui::Window* parent) {
    if (!Create(parent, kDefaultControlId)) {
        return false;
    }
    editor_.SetFrame(frame_);
    editor_.SetPanel(panel_);
    if (!editor_.Create(this, kConversationEditorId)) {
        return false;
    }
    editor_.SetFontHeight(OnGetFont(), kContainerFontHeight);
    comments_.SetPanel(panel_);
    comments_.SetMainFrame(frame_);
    if (!comments_.Create(this, kCommentsControlId)) {
        return false;
    }
    splitter_.orientation = CSplitterWindow::kHorizontal;
    splitter_.has_drag_cursor = true;
    if (!splitter_.Create(this, kConversationEditSplitterId)) {
        return false;
    }
    Layout();
    return true;
}

void CConversationEditContainer::Layout() {
    // A size message can arrive while CreateDefault is still making the children, so nothing is
    // placed until all three windows exist.
    if (!splitter_.IsWindow() || !editor_.IsWindow() || !comments_.IsWindow()) {
        return;
    }
    const ui::Rect content = GetContentRect();
    if (content.Height() < 1) {
        return;
    }
    // With content from 0 to 600 the splitter may stand between 150 and 510.
    splitter_.minimum = content.top + kTopMinimum;
    splitter_.maximum = content.bottom - kBottomMinimum;
    // Until the container is visible each layout chooses the place anew: the stored one, or else
    // the middle, 300 for content from 0 to 600. Afterwards the splitter's own position counts, so
    // a place the user dragged it to survives resizing.
    if (!position_placed_) {
        int32_t width = 0;
        int32_t position = 0;
        CClientOptions* options = frame_ != nullptr ? frame_->GetClientOptions() : nullptr;
        const bool stored = options != nullptr && options->GetConversationEditPaneSize(&width, &position);
        splitter_.SetPosition(stored ? position : content.top + content.Height() / 2);
        // Until shown the panel's tool bar takes no room, so half of this
        // height is not yet half of the shown one.
        position_placed_ = IsWindowVisible();
    }
    // A stored place may come from a taller window, and a smaller size may leave the current one
    // out of range.
    splitter_.ClampPosition();
    splitter_.SetMargins(content.left, content.top, content.right, content.bottom);
    // The unchanged position is set again under the new margins before the bar's rectangle is
    // read, since both panes are cut from that rectangle.
    splitter_.SetPosition(splitter_.GetPosition());
    ui::Rect bar;
    splitter_.GetRectInParent(&bar);
    editor_.MoveWindow(ui::Rect{content.left, content.top, content.right, bar.top});
    comments_.MoveWindow(ui::Rect{content.left, bar.bottom, content.right, content.bottom});
    Invalidate();
    RepositionControlBars();
}

bool CConversationEditContainer::StorePaneSize() {
    CClientOptions* options = frame_ != nullptr ? frame_->GetClientOptions() : nullptr;
    if (options == nullptr || !IsWindow() ||
        !options->SetConversationEditPaneSize(GetClientRect().Width(), splitter_.GetPosition())) {
        return false;
    }
    options->Save();
    return true;
}

bool CConversationEditContainer::ShowDocument(const CClientDataConversationDocument* record) {
    if (record == nullptr) {
        return false;
    }
    // Only a user who may edit the topic may save it: the server refuses
    // the text of one who may only comment, whose typing would be lost.
    if (!editor_.LoadDocument(*record, record->MayChange != 0)) {
        // Without this the comments of the topic shown before would stay under a text they do not
        // belong to.
        comments_.Clear();
        return false;
    }
    // Takes the editor's record, fetched a moment ago, and not the caller's. False here means that
    // the comments failed while the text is already shown.
    return comments_.LoadComments(&editor_.GetDocument());
}

// The comments are cleared whatever the editor answers; the result is the editor's alone.
bool CConversationEditContainer::ClearDocument() {
    const bool cleared = editor_.ClearView();
    comments_.Clear();
    return cleared;
}

void CConversationEditContainer::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    if (cy >= 1) {
        Layout();
    }
}

int64_t CConversationEditContainer::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    if (message == ui::kMsgSplitterMoved) {
        if (l != kConversationEditSplitterId) {
            return 1;
        }
        // The splitter already holds its new position; Layout clamps it and moves the panes to
        // meet the bar.
        Layout();
        return 0;
    }
    return CClientNativeDisplayControl::OnMessage(message, w, l);
}

// Placed by the panel: painting leaves it where it is.
void CConversationEditContainer::OnPaint(ui::DC& dc) { dc.FillSolidRect(GetClientRect(), GetBackgroundColour()); }
