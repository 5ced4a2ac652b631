/*
 * Shows the comments of an item or a conversation document as a scrolling, selectable list and
 * lets the user add, edit and delete them. Loaded records and texts taken from the dialogs become
 * entries in entries_, sorted newest first after a load, an addition or an edit. Changes stay in
 * the records and mark the editor modified; deleted stored comments wait in deleted_. Entry bands
 * are kept in unscrolled coordinates, so entries must be laid out before the scroll ranges are
 * computed. Nested calls take lock_ again on the same thread, so it must be re-entrant.
 */
#include "client/collaboration/comment_editor.h"

#include <algorithm>
#include <mutex>

#include "client/collaboration/add_comment_dialog.h"
#include "client/collaboration/edit_comment_dialog.h"
#include "client/resources/comment_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/textedit/text_editor.h"
#include "client_protocol/client_conversation_records.h"
#include "client_protocol/client_item_records.h"
#include "desktop/ui/delete_question.h"
#include "foundation/time/file_time.h"
#include "platform/ui/cursor.h"
#include "platform/ui/input_state.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/window_styles.h"

namespace {

// Asked for when comments are loaded and given to those added by AddNewEntry, so a new comment is
// found again by the same load.
constexpr int32_t kCommentKind = 0;
constexpr int32_t kFullRights = 0;
// With this level of product rights CanAddComment says yes even when CanEditItem says no.
constexpr int32_t kCommentOnlyRights = 2;

}  // namespace

CCommentEditor::CCommentEditor() = default;

CCommentEditor::~CCommentEditor() {
    // Done while the other members still exist, since each entry was given a pointer to this
    // editor.
    RemoveAllEntries();
}

void CCommentEditor::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
}

int64_t CCommentEditor::GetItemId() const {
    return item_ != nullptr ? item_->ID : -1;
}

int64_t CCommentEditor::GetConversationDocumentId() const {
    return document_ != nullptr ? document_->ID : -1;
}

void CCommentEditor::SetModified() {
    modified_ = true;
}

void CCommentEditor::SetReadOnly(bool read_only) {
    read_only_ = read_only;
    // The command checks read read_only_, so the buttons must be asked again.
    RefreshToolBar();
}

// ---- Creation ----

bool CCommentEditor::Create(ui::Window* parent, int32_t id) {
    if (!CClientNativeDisplayControl::Create(parent, id)) {
        return false;
    }
    // Only a starting size. PlaceScrollBars later stretches each enabled bar along its edge and
    // keeps its thickness.
    const ui::Rect thin{0, 0, kScrollBarThickness, kScrollBarThickness};
    if (!horizontal_bar_.CreateControl(this, kCommentHorizontalBarId, ui::WS_CHILD | ui::SBS_HORZ,
                                       thin, CBrixString()) ||
        !vertical_bar_.CreateControl(this, kCommentVerticalBarId, ui::WS_CHILD | ui::SBS_VERT, thin,
                                     CBrixString())) {
        return false;
    }
    horizontal_bar_.ShowWindow(ui::SW_SHOW);
    vertical_bar_.ShowWindow(ui::SW_SHOW);
    if (!without_commands_) {
        CreateToolBar(kStringCommentEditorToolBar, kToolBarCommentEditor, kBitmapCommentEditor,
                      kBitmapCommentEditorHot, kBitmapCommentEditorDisabled, 0, 20);
        for (int32_t command : {kCommandAddComment, kCommandEditComment, kCommandDeleteComment}) {
            SetToolBarButtonText(command);
        }
    }
    // With no entries the ranges are 0, so this hides and disables both bars that were just shown.
    // It runs before PlaceScrollBars, which passes over disabled bars.
    UpdateScrollRanges();
    PlaceScrollBars();
    RefreshToolBar();
    return true;
}

void CCommentEditor::RefreshToolBar() {
    if (ui::ToolBar* bar = GetToolBar(); bar != nullptr && bar->IsWindow()) {
        bar->UpdateCommands();
    }
}

// ---- Entries ----

bool CCommentEditor::RemoveAllEntries() {
    // Drops the deleted entries too, so deletions not yet saved are forgotten by a reload. The
    // result tells only whether listed entries were there.
    std::lock_guard<CBrixLock> hold(lock_);
    const bool had = !entries_.empty();
    entries_.clear();
    deleted_.clear();
    walk_ = 0;
    return had;
}

void CCommentEditor::ForgetDeletedEntries(
    const std::function<bool(const CCommentEditorEntry&)>& done) {
    std::lock_guard<CBrixLock> hold(lock_);
    // Entries for which done says false stay for a later save. The callback runs with lock_ held.
    std::erase_if(deleted_, [&](const std::unique_ptr<CCommentEditorEntry>& entry) { return done(*entry); });
}

CCommentEditorEntry* CCommentEditor::GetEntry(int32_t index) const {
    return index >= 0 && index < GetEntryCount() ? entries_[static_cast<size_t>(index)].get()
                                                 : nullptr;
}

CCommentEditorEntry* CCommentEditor::GetFirstEntry() {
    // The editor has a single cursor, so two walks at once would disturb each other. Removing all
    // the entries also puts it back to the start.
    walk_ = 0;
    return GetNextEntry();
}

CCommentEditorEntry* CCommentEditor::GetNextEntry() {
    return walk_ < entries_.size() ? entries_[walk_++].get() : nullptr;
}

ui::Rect CCommentEditor::GetLayoutPage(int32_t height) const {
    // Before the window exists the page has no width; PlaceScrollBars sets it again once there is
    // one.
    const ui::Rect client = IsWindow() ? GetClientRect() : ui::Rect{};
    return ui::Rect{client.left, client.top, client.right, client.top + height};
}

bool CCommentEditor::PrepareEntry(CCommentEditorEntry& entry) {
    // The editor and the frame are set before Create, and the header texts and page only after it
    // succeeded. The record must already be in the entry when this is called.
    entry.SetEditor(this);
    entry.GetEditControl().SetMainFrame(text_frame_);
    if (!entry.Create()) {
        return false;
    }
    entry.UpdateHeaderTexts();
    entry.GetEditControl().SetPageRectangle(GetLayoutPage(kLayoutPageHeight));
    return true;
}

bool CCommentEditor::AddEntryForRecord(std::unique_ptr<CClientDataComment> record) {
    return AddRecordEntry(std::move(record), std::make_unique<CCommentEditorEntry>()) != nullptr;
}

CCommentEditorEntry* CCommentEditor::AddRecordEntry(std::unique_ptr<CClientDataComment> record,
                                                    std::unique_ptr<CCommentEditorEntry> entry) {
    if (record == nullptr || entry == nullptr) {
        return nullptr;
    }
    // Copied first, because the record moves into the entry on the next line.
    const CBrixString text = record->Text;
    entry->SetRecord(std::move(record));
    // On failure the entry is destroyed here together with the record it owns, so the caller has
    // nothing to free.
    if (!PrepareEntry(*entry)) {
        return nullptr;
    }
    entry->GetEditControl().SetText(text, true);
    entry->LoadDocument();
    // Taken only for the insertion: until then no one else can reach the entry.
    std::lock_guard<CBrixLock> hold(lock_);
    entries_.push_back(std::move(entry));
    return entries_.back().get();
}

bool CCommentEditor::AddNewEntry(CTextEditor& text_editor) {
    return AddWrittenEntry(text_editor, std::make_unique<CCommentEditorEntry>(), kCommentKind) !=
           nullptr;
}

CCommentEditorEntry* CCommentEditor::AddWrittenEntry(CTextEditor& text_editor,
                                                     std::unique_ptr<CCommentEditorEntry> entry,
                                                     int32_t kind) {
    if (frame_ == nullptr || entry == nullptr) {
        return nullptr;
    }
    CTextEditControl& source = text_editor.GetEditControl();
    // Must come before GetStoredImageLayoutText, which reads the stored image layout for the
    // record.
    source.StoreImagePositions(true);
    // The new record belongs to whatever the editor shows: the id of an absent item or document is
    // -1. Its author is the logged-in user, which is what CanEditComment and CanDeleteComment test
    // later.
    auto record = std::make_unique<CClientDataComment>();
    record->RecordCreationTimestamp = GetCurrentFileTime();
    record->Text = source.GetText();
    record->TextIL = source.GetStoredImageLayoutText();
    record->TextTL = source.GetFormattingString();
    record->ItemID = GetItemId();
    record->ConversationDocumentID = GetConversationDocumentId();
    record->UserID = frame_->GetLoggedInUserId();
    record->CommentType = kind;
    entry->SetRecord(std::move(record));
    if (!PrepareEntry(*entry)) {
        return nullptr;
    }
    // Copies the document itself, so the entry does not depend on the dialog's editor, which goes
    // away with the dialog.
    entry->GetEditControl().CopyDocument(source);
    // Remembered before the move empties entry. The list owns the object, so the pointer lasts
    // only until the entry is removed.
    CCommentEditorEntry* added = entry.get();
    {
        std::lock_guard<CBrixLock> hold(lock_);
        entries_.push_back(std::move(entry));
    }
    RefreshEntries();
    return added;
}

bool CCommentEditor::UpdateEntry(CCommentEditorEntry* entry, CTextEditor& text_editor) {
    if (entry == nullptr || entry->GetRecord() == nullptr) {
        return false;
    }
    CTextEditControl& source = text_editor.GetEditControl();
    source.StoreImagePositions(true);
    entry->GetEditControl().CopyDocument(source);
    // Only the text, image layout and formatting are replaced. Id, author and creation time stay,
    // so an edited comment keeps its place in the order.
    CClientDataComment* record = entry->GetRecord();
    record->Text = source.GetText();
    record->TextIL = source.GetStoredImageLayoutText();
    record->TextTL = source.GetFormattingString();
    RefreshEntries();
    return true;
}

void CCommentEditor::SortEntries(bool oldest_first) {
    std::lock_guard<CBrixLock> hold(lock_);
    if (entries_.size() < 2) {
        return;
    }
    auto time_of = [](const std::unique_ptr<CCommentEditorEntry>& entry) {
        const CClientDataComment* record = entry->GetRecord();
        // An entry without a record counts as time 0 and so goes last when the newest come first.
        return record != nullptr ? record->RecordCreationTimestamp : 0;
    };
    // Stable, so that comments of the same time keep the order they came in.
    std::stable_sort(entries_.begin(), entries_.end(), [&](const auto& a, const auto& b) {
        // Times 10, 20, 20 become 20, 20, 10 with the newest first, and the two 20s keep their
        // order. Strict comparisons are needed here: a comparison that holds for equal values
        // breaks the sort.
        return oldest_first ? time_of(a) < time_of(b) : time_of(a) > time_of(b);
    });
}

bool CCommentEditor::LoadItemComments() {
    const bool any = LoadComments(GetItemId(), -1);
    RefreshToolBar();
    return any;
}

bool CCommentEditor::LoadConversationComments() {
    return LoadComments(-1, GetConversationDocumentId());
}

bool CCommentEditor::LoadComments(int64_t item_id, int64_t document_id) {
    // The old list goes even if nothing can be loaded, so comments of an earlier item never remain
    // on show.
    RemoveAllEntries();
    CClientInterface* client = GetClientInterface();
    if (frame_ == nullptr || client == nullptr) {
        return false;
    }
    CBrixOptimizedMap comments;
    bool any = false;
    // Zero means success. The caller passes -1 for whichever of the two ids does not apply.
    if (client->GetItemComments(item_id, document_id, comments, kCommentKind) == 0) {
        for (void* value = comments.GetFirst(); value != nullptr; value = comments.GetNext()) {
            // Ownership passes from the map to the entry. If the entry cannot be made, the record
            // is destroyed with it, and the load goes on with the next one.
            any |= AddEntryForRecord(
                std::unique_ptr<CClientDataComment>(static_cast<CClientDataComment*>(value)));
        }
    } else {
        // After a failure the map may already hold records. They reach no entry and must be
        // deleted here.
        for (void* value = comments.GetFirst(); value != nullptr; value = comments.GetNext()) {
            delete static_cast<CClientDataComment*>(value);
        }
    }
    comments.ResetCursor();
    // The map held plain pointers whose records now belong to entries or are gone, so it is
    // emptied before it is destroyed.
    comments.RemoveAll();
    SortEntries(false);
    // The entries are laid out first, because UpdateScrollRanges reads their bands, and the
    // positions are set last, within the new ranges.
    PlaceScrollBars();
    RefreshEntries();
    UpdateScrollRanges();
    UpdateScrollPositions();
    return any;
}

bool CCommentEditor::AddMissingImageKeys(CTextEditControl& control, CBrixOptimizedMap& keys) {
    std::lock_guard<CBrixLock> hold(control.GetDocumentLock());
    CImageLayoutManager& layout = control.GetPictureLayout();
    bool added = false;
    for (CImageLayoutManagerEntry* entry = layout.GetFirstEntry(); entry != nullptr;
         entry = layout.GetNextEntry()) {
        const int64_t key = entry->image_key;
        // Pictures without a key (-1) are left out, and a key already in the map is not added
        // again, so calls for several controls can collect into one map.
        if (key != -1 && keys.Lookup(key) == nullptr) {
            added |= keys.SetAt64(key, key);
        }
    }
    // The layout keeps the iteration state itself, so the walk is closed explicitly.
    layout.EndIteration();
    return added;
}

void CCommentEditor::DeleteTemporaryFiles() {
    for (const auto& entry : entries_) {
        entry->GetEditControl().DeleteTemporaryFiles();
    }
}

int32_t CCommentEditor::GetWidestPictureExtent() {
    int32_t widest = 0;
    for (const auto& entry : entries_) {
        widest = std::max(widest, entry->GetEditControl().GetWidestPictureExtent());
    }
    return widest;
}

bool CCommentEditor::TakeFocus() {
    SetFocus();
    return true;
}

// ---- Rights ----

bool CCommentEditor::CanAddComment() {
    if (frame_ == nullptr || read_only_) {
        return false;
    }
    // When an item is set it alone decides, and the document's rights are not looked at. With
    // neither set the answer is no.
    if (item_ != nullptr) {
        return frame_->CanEditItem(item_) ||
               frame_->GetItemProductRights(item_) == kCommentOnlyRights;
    }
    return document_ != nullptr && (document_->MayChange != 0 || document_->MayWrite != 0);
}

bool CCommentEditor::CanEditComment() {
    std::lock_guard<CBrixLock> hold(lock_);
    // Exactly one comment must be selected, so the loop below can answer from the first selected
    // entry it meets.
    if (frame_ == nullptr || read_only_ || GetSelectedCount() != 1) {
        return false;
    }
    for (const auto& entry : entries_) {
        if (entry->IsSelected()) {
            return entry->IsAuthoredBy(frame_->GetLoggedInUserId());
        }
    }
    return false;
}

bool CCommentEditor::CanDeleteComment() {
    std::lock_guard<CBrixLock> hold(lock_);
    if (frame_ == nullptr || read_only_) {
        return false;
    }
    const int64_t user = frame_->GetLoggedInUserId();
    // One own comment in the selection is enough. OnDeleteComment then leaves the selected
    // comments of others alone.
    return std::any_of(entries_.begin(), entries_.end(), [user](const auto& entry) {
        return entry->IsSelected() && entry->IsAuthoredBy(user);
    });
}

// ---- Layout and scrolling ----

bool CCommentEditor::MeasureHeaderText(const CBrixString& text, ui::Size* size) {
    const ui::Font* font = OnGetFont();
    if (size == nullptr || font == nullptr || font->IsNull()) {
        return false;
    }
    // A one by one pixel context is enough, since it only measures text. It is kept between calls,
    // but the font is selected each time because it may have changed.
    if (measuring_dc_ == nullptr) {
        measuring_dc_ = std::make_unique<ui::MemoryDC>(1, 1);
    }
    measuring_dc_->SelectFont(*font);
    *size = measuring_dc_->GetTextExtent(text);
    return true;
}

int32_t CCommentEditor::GetVerticalBarAllowance() const {
    // UpdateScrollRanges enables and shows the bar together, so a disabled bar is a hidden one and
    // takes no width.
    if (!vertical_bar_.IsWindow() || !vertical_bar_.IsWindowEnabled()) {
        return 0;
    }
    return vertical_bar_.GetWindowRect().Width();
}

void CCommentEditor::LayoutEntries() {
    std::lock_guard<CBrixLock> hold(lock_);
    int32_t y = GetContentRect().top + kEntryGap;
    for (const auto& entry : entries_) {
        // Each entry starts one gap below the bottom that the previous Layout produced, so the
        // entries must be handled in order. PositionEntries does the same walk but passes false
        // for the second argument.
        entry->Layout(y, true, 0);
        y = entry->GetEntryRect().bottom + kEntryGap;
    }
}

void CCommentEditor::PositionEntries() {
    std::lock_guard<CBrixLock> hold(lock_);
    // The scroll offset is not part of y. The bands stay in unscrolled coordinates, and HitTest
    // subtracts the offset.
    int32_t y = GetContentRect().top + kEntryGap;
    for (const auto& entry : entries_) {
        entry->Layout(y, false, 0);
        y = entry->GetEntryRect().bottom + kEntryGap;
    }
}

void CCommentEditor::RefreshEntries() {
    {
        std::lock_guard<CBrixLock> hold(lock_);
        for (const auto& entry : entries_) {
            // All lines are laid out again before the bands are placed, because an entry's height
            // affects the position of those after it.
            entry->GetEditControl().RelayoutLines();
        }
    }
    PositionEntries();
    Invalidate();
}

void CCommentEditor::PlaceScrollBars() {
    if (!IsWindow()) {
        return;
    }
    for (const auto& entry : entries_) {
        CCommentEditorEditControl& control = entry->GetEditControl();
        // The page follows the height of the document it holds, in place of the fixed height given
        // by PrepareEntry, and takes the present client width.
        control.SetPageRectangle(GetLayoutPage(control.GetDocumentExtent().cy));
    }
    const ui::Rect content = GetContentRect();
    if (horizontal_bar_.IsWindow() && horizontal_bar_.IsWindowEnabled()) {
        const int32_t height = std::max(horizontal_bar_.GetWindowRect().Height(), 1);
        horizontal_bar_.MoveWindow(
            ui::Rect{content.left, content.bottom - height, content.right, content.bottom});
    }
    if (vertical_bar_.IsWindow() && vertical_bar_.IsWindowEnabled()) {
        const int32_t width = std::max(vertical_bar_.GetWindowRect().Width(), 1);
        vertical_bar_.MoveWindow(
            ui::Rect{content.right - width, content.top, content.right, content.bottom});
    }
    // After the bars and pages are placed, so that the bands come from the new sizes.
    LayoutEntries();
    Invalidate();
    RepositionControlBars();
}

void CCommentEditor::UpdateScrollRanges() {
    if (!horizontal_bar_.IsWindow() || !vertical_bar_.IsWindow()) {
        return;
    }
    ui::Size extent{0, 0};
    // Starting from 0 makes an empty list need no scrolling at all.
    for (const auto& entry : entries_) {
        extent.cx = std::max(extent.cx, entry->GetEntryRect().right);
        extent.cy = std::max(extent.cy, entry->GetEntryRect().bottom);
    }
    const ui::Rect client = GetClientRect();
    // The earlier states are kept to see at the end whether a bar appeared or went away.
    const bool was_vertical = vertical_bar_.IsWindowEnabled();
    const bool was_horizontal = horizontal_bar_.IsWindowEnabled();
    const int32_t bar_height = horizontal_bar_.GetWindowRect().Height();

    const int32_t visible_height = client.Height() - (was_horizontal ? bar_height : 0);
    // With 500 pixels of entries and 300 visible, the range is 200 plus one gap, so that the last
    // entry can be scrolled clear of the bottom edge. If everything fits it is 0.
    int32_t vertical_pixels =
        extent.cy > visible_height ? extent.cy - visible_height + kEntryGap : 0;

    const int32_t visible_width = client.Width() - GetVerticalBarAllowance();
    horizontal_maximum_ = extent.cx > visible_width ? extent.cx - visible_width : 0;
    const bool show_horizontal = horizontal_maximum_ > 0;
    if (show_horizontal && !was_horizontal) {
        // The height above was computed without the horizontal bar. One that is about to appear
        // covers bar_height more, so the vertical range grows by that and a gap.
        vertical_pixels += bar_height + kEntryGap;
    }
    // The unit keeps the bar's range within its limit.
    const CTextEditor::ScrollScale scale = CTextEditor::ComputeVerticalScale(vertical_pixels, 0);
    vertical_unit_ = scale.scale;
    vertical_maximum_ = scale.range;
    vertical_bar_.SetScrollRange(0, vertical_maximum_);
    const bool show_vertical = vertical_maximum_ > 0;
    // A bar that goes away must take its offset with it, or the entries would stay shifted with no
    // means to scroll back.
    if (!show_vertical) {
        vertical_offset_ = 0;
    }
    vertical_bar_.EnableWindow(show_vertical);
    vertical_bar_.ShowWindow(show_vertical ? ui::SW_SHOW : ui::SW_HIDE);

    horizontal_bar_.SetScrollRange(0, horizontal_maximum_);
    if (!show_horizontal) {
        horizontal_offset_ = 0;
    }
    horizontal_bar_.EnableWindow(show_horizontal);
    horizontal_bar_.ShowWindow(show_horizontal ? ui::SW_SHOW : ui::SW_HIDE);
    if (was_vertical != show_vertical || was_horizontal != show_horizontal) {
        // The new bar state changes the room for the entries, so they are laid out again. Done
        // only on a change, as PlaceScrollBars is not needed otherwise.
        PlaceScrollBars();
    }
}

void CCommentEditor::UpdateScrollPositions() {
    if (horizontal_bar_.IsWindow()) {
        horizontal_bar_.SetScrollPos(horizontal_offset_);
    }
    if (vertical_bar_.IsWindow()) {
        // The bar counts in units and the offset in pixels: offset 200 with unit 4 gives position
        // 50. The maximum guards against dividing by a unit of 0.
        vertical_bar_.SetScrollPos(vertical_offset_ / std::max(vertical_unit_, 1));
    }
}

void CCommentEditor::ScrollVerticallyTo(int32_t offset) {
    // The limit is turned back into pixels: a range of 50 with unit 4 allows offsets from 0 to
    // 200. Callers may therefore pass any offset, also a negative one.
    vertical_offset_ = std::clamp(offset, 0, vertical_maximum_ * vertical_unit_);
    PositionEntries();
    UpdateScrollPositions();
    Invalidate();
}

void CCommentEditor::OnVScroll(int32_t code, int32_t pos, ui::Window*) {
    int32_t offset = vertical_offset_;
    switch (code) {
        case ui::SB_LINEDOWN:
        case ui::SB_PAGEDOWN:
            offset += kScrollLine;
            break;
        case ui::SB_LINEUP:
        case ui::SB_PAGEUP:
            offset -= kScrollLine;
            break;
        case ui::SB_THUMBPOSITION:
        case ui::SB_THUMBTRACK:
            // The reverse of UpdateScrollPositions: position 50 with unit 4 is offset 200.
            offset = pos * vertical_unit_;
            break;
        case ui::SB_TOP:
            offset = 0;
            break;
        case ui::SB_BOTTOM:
            offset = vertical_maximum_ * vertical_unit_;
            break;
        default:
            return;
    }
    ScrollVerticallyTo(offset);
}

void CCommentEditor::OnHScroll(int32_t code, int32_t pos, ui::Window*) {
    int32_t offset = horizontal_offset_;
    switch (code) {
        case ui::SB_LINERIGHT:
        case ui::SB_PAGERIGHT:
            offset += kScrollLine;
            break;
        case ui::SB_LINELEFT:
        case ui::SB_PAGELEFT:
            offset -= kScrollLine;
            break;
        case ui::SB_THUMBPOSITION:
        case ui::SB_THUMBTRACK:
            // The horizontal bar counts in pixels, so no unit is applied.
            offset = pos;
            break;
        default:
            return;
    }
    horizontal_offset_ = std::clamp(offset, 0, horizontal_maximum_);
    PositionEntries();
    UpdateScrollPositions();
    Invalidate();
}

bool CCommentEditor::OnMouseWheel(uint32_t, int32_t delta, ui::Point) {
    std::lock_guard<CBrixLock> hold(lock_);
    // One step per notch, whatever the delta's size.
    ScrollVerticallyTo(vertical_offset_ + (delta <= 0 ? kWheelStep : -kWheelStep));
    return true;
}

void CCommentEditor::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    RepositionControlBars();
    // The order matters: the new size gives the bands, the bands give the ranges, and the
    // positions are set within those.
    PlaceScrollBars();
    UpdateScrollRanges();
    UpdateScrollPositions();
}

// ---- Painting ----

bool CCommentEditor::DrawEntries() {
    bool any = false;
    for (const auto& entry : entries_) {
        any |= entry->Draw();
    }
    return any;
}

void CCommentEditor::OnPaint(ui::DC& dc) {
    std::lock_guard<CBrixLock> hold(lock_);
    COffScreenDeviceContext* buffer = GetOffScreenDC();
    buffer->bound_window = this;
    buffer->background_colour = kBackground;
    // Without a buffer nothing is drawn in this pass.
    if (!buffer->Create()) {
        return;
    }
    buffer->FillGradient(false);
    BeginBufferedDraw();
    ui::MemoryDC* memory = buffer->GetDC();
    memory->SetTextColor(kHeaderTextColour);
    const ui::Rect content = GetContentRect();
    if (HasBorder()) {
        // The earlier pen and brush are put back after the frame, so the entries do not draw with
        // the hollow brush.
        const ui::Pen pen = memory->SelectPen(ui::Pen{ui::PS_SOLID, 1, kFrameColour});
        const ui::Brush brush = memory->SelectBrush(ui::Brush::Hollow());
        memory->Rectangle(content);
        memory->SelectBrush(brush);
        memory->SelectPen(pen);
    }
    // The focus frame lies under the entries: it shows in the gaps around
    // them.
    if (HasFocus()) {
        memory->DrawFocusRect(ui::Rect{content.left + 1, content.top + 1, content.right - 1, content.bottom - 1});
    }
    // The clip keeps entries off the last gap above the bottom edge. The saved state removes it
    // again before the copy.
    const int32_t saved = memory->SaveDC();
    memory->IntersectClipRect(
        ui::Rect{content.left, content.top, content.right, content.bottom - kEntryGap});
    DrawEntries();
    memory->RestoreDC(saved);
    SelectControlFont();
    const ui::Rect client = GetClientRect();
    // The finished picture reaches the window in one copy, which avoids flicker. The buffer is
    // released only after it.
    dc.BitBlt(0, 0, client.Width(), client.Height(), *memory, 0, 0);
    buffer->Release();
}

// ---- Selection ----

CCommentEditorEntry* CCommentEditor::HitTest(ui::Point point) const {
    for (const auto& entry : entries_) {
        const ui::Rect& band = entry->GetEntryRect();
        // The offset turns the band into window coordinates: a band from 300 to 340 with offset
        // 250 is hit from 50 to 89. Only the height is tested, so a click beside the text also
        // hits, and one in a gap hits nothing.
        if (point.y >= band.top - vertical_offset_ && point.y < band.bottom - vertical_offset_) {
            return entry.get();
        }
    }
    return nullptr;
}

void CCommentEditor::ClearSelection() {
    for (const auto& entry : entries_) {
        entry->SetSelected(false);
    }
}

int32_t CCommentEditor::GetSelectedCount() const {
    return static_cast<int32_t>(std::count_if(
        entries_.begin(), entries_.end(), [](const auto& entry) { return entry->IsSelected(); }));
}

void CCommentEditor::SelectAt(ui::Point point, bool add) {
    CCommentEditorEntry* hit = HitTest(point);
    if (hit != nullptr) {
        // A plain click (and so the click before a double click) leaves the
        // entry selected alone; Ctrl toggles it among the others.
        if (!add) {
            ClearSelection();
        }
        // After ClearSelection the toggle always selects; with Ctrl it can also deselect. A click
        // on no entry clears the selection even with Ctrl.
        hit->SetSelected(!hit->IsSelected());
    } else {
        ClearSelection();
    }
    RefreshToolBar();
    Invalidate();
}

bool CCommentEditor::SelectByKey(uint32_t key) {
    const auto count = static_cast<int32_t>(entries_.size());
    if (count == 0) return false;
    int32_t selected = -1;
    // With several selected, the topmost one is the starting point.
    for (int32_t i = 0; i < count && selected < 0; ++i) {
        if (entries_[static_cast<size_t>(i)]->IsSelected()) selected = i;
    }
    int32_t next = 0;
    switch (key) {
    // Of five entries with none selected, Up goes to the last (4) and Down to the first (0). At
    // either end the selection stays where it is.
    case ui::VK_UP: next = selected < 0 ? count - 1 : std::max(selected - 1, 0); break;
    case ui::VK_DOWN: next = selected < 0 ? 0 : std::min(selected + 1, count - 1); break;
    case ui::VK_HOME: next = 0; break;
    case ui::VK_END: next = count - 1; break;
    // False hands the key back to OnKeyDown, which passes it to the base class with the selection
    // untouched.
    default: return false;
    }
    ClearSelection();
    CCommentEditorEntry* entry = entries_[static_cast<size_t>(next)].get();
    entry->SetSelected(true);
    // Scrolled only as far as the whole band shows with the gaps around it
    // (its top when it is taller than the view).
    ui::Rect band = entry->GetEntryRect();
    band.top -= kEntryGap;
    band.bottom += kEntryGap;
    const ui::Rect content = GetContentRect();
    int32_t offset = vertical_offset_;
    if (band.bottom - offset > content.bottom) offset = band.bottom - content.bottom;
    // Tested last so that the top wins. With the content from 0 to 100 and a band from 150 to 300,
    // the test above gives offset 200, which would hide the top, and this one sets 150.
    if (band.top - offset < content.top) offset = band.top - content.top;
    if (offset != vertical_offset_) ScrollVerticallyTo(offset);
    RefreshToolBar();
    Invalidate();
    return true;
}

void CCommentEditor::OnLButtonDown(uint32_t flags, ui::Point point) {
    CClientNativeDisplayControl::OnLButtonDown(flags, point);
    SetFocus();
    SelectAt(point, (flags & ui::MK_CONTROL) != 0);
}

void CCommentEditor::OnLButtonDblClk(uint32_t flags, ui::Point point) {
    // Selects first, because OnEditComment works on the selected entry and checks the rights
    // itself.
    SelectAt(point, (flags & ui::MK_CONTROL) != 0);
    OnEditComment();
}

void CCommentEditor::OnRButtonDown(uint32_t flags, ui::Point point) {
    CClientNativeDisplayControl::OnRButtonDown(flags, point);
    SetFocus();
    // The selection is set before the menu opens, so its commands are enabled for the comment
    // under the pointer.
    SelectAt(point, (flags & ui::MK_CONTROL) != 0);
    ShowContextMenu(point);
}

void CCommentEditor::OnSetFocus(ui::Window* old_focus) {
    CClientNativeDisplayControl::OnSetFocus(old_focus);
    RefreshToolBar();
    Invalidate(false);
}

void CCommentEditor::OnKillFocus(ui::Window* new_focus) {
    CClientNativeDisplayControl::OnKillFocus(new_focus);
    Invalidate(false);
}

void CCommentEditor::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    if (key == ui::VK_DELETE) {
        std::lock_guard<CBrixLock> hold(lock_);
        OnDeleteComment();
        return;
    }
    // With Ctrl or Shift down the key goes to the base class. The same happens to keys that
    // SelectByKey does not know and to all of them in an empty list.
    if (!ui::IsControlKeyDown() && !ui::IsShiftKeyDown() && SelectByKey(key)) return;
    CClientNativeDisplayControl::OnKeyDown(key, repeat, flags);
}

void CCommentEditor::OnContextMenuKey() {
    // The key brings no pointer position, so the menu opens near the top left corner of the
    // control.
    ShowContextMenu(ui::Point{8, 8});
}

void CCommentEditor::ShowContextMenu(ui::Point point) {
    ui::Menu menu;
    if (frame_ == nullptr || without_commands_ || !menu.LoadMenu(kMenuPopups)) {
        return;
    }
    ui::Point screen = point;
    ClientToScreen(screen);
    ui::Menu popup = menu.GetSubMenu(kCommentEditControlPopupPosition);
    // The same checks drive the toolbar and guard the commands, so the menu offers what the
    // command would accept.
    popup.EnableMenuItem(kCommandAddComment, CanAddComment());
    popup.EnableMenuItem(kCommandEditComment, CanEditComment());
    popup.EnableMenuItem(kCommandDeleteComment, CanDeleteComment());
    const int32_t chosen = frame_->TrackPopupMenu(popup, screen.x, screen.y, this);
    if (chosen != 0) {
        // Posted and not called, so the command runs through OnCommand after this method has
        // returned and the menu is gone. A result of 0 means that nothing was chosen.
        PostMessage(ui::WM_COMMAND, ui::MAKELONG(chosen, 0), 0);
    }
}

// ---- Commands ----

void CCommentEditor::AfterListChange() {
    // Sorting comes first because the layout stacks the entries in list order, and the scroll
    // ranges are read from that layout.
    SortEntries(false);
    PlaceScrollBars();
    UpdateScrollRanges();
    UpdateScrollPositions();
    SetModified();
    Invalidate();
}

void CCommentEditor::OnAddComment() {
    if (!CanAddComment()) {
        return;
    }
    ClearSelection();
    CAddCommentDialog dialog(frame_);
    dialog.SetCommentEditor(this);
    // The dialog object outlives DoModal, so its editor still holds the document for AddNewEntry.
    // A cancelled dialog leaves the list unmodified.
    if (dialog.DoModal() == ui::IDOK && AddNewEntry(dialog.GetTextEditor())) {
        AfterListChange();
    }
    RefreshToolBar();
}

void CCommentEditor::OnEditComment() {
    if (!CanEditComment()) {
        return;
    }
    // Found before ClearSelection, which wipes the mark it is found by. The pointer survives later
    // sorting, since sorting moves the owning pointers and not the entries.
    CCommentEditorEntry* chosen = nullptr;
    for (const auto& entry : entries_) {
        if (entry->IsSelected()) {
            chosen = entry.get();
            break;
        }
    }
    if (chosen == nullptr) {
        return;
    }
    ClearSelection();
    CEditCommentDialog dialog(frame_, GetEditTemplate(*chosen));
    dialog.SetCommentEditor(this);
    dialog.SetEntry(chosen);
    // OK on a text left as it was changes nothing: the comment keeps the
    // form it was stored in (one made by the console has no formatting).
    if (dialog.DoModal() == ui::IDOK && dialog.IsWritten() && UpdateEntry(chosen, dialog.GetTextEditor())) {
        AfterListChange();
    }
    RefreshToolBar();
}

// Virtual choice of the dialog template: a derived editor can pick another one from the entry.
int32_t CCommentEditor::GetEditTemplate(const CCommentEditorEntry&) const {
    return kDialogEditComment;
}

void CCommentEditor::OnDeleteComment() {
    std::lock_guard<CBrixLock> hold(lock_);
    if (frame_ == nullptr || !CanDeleteComment()) {
        RefreshToolBar();
        return;
    }
    // The user's own selected comments go; the question names those.
    const int64_t user = frame_->GetLoggedInUserId();
    // The same test finds the first entry, counts and deletes, so the question matches what goes.
    // With three selected and two of them the user's own, the count is 2.
    const auto goes = [this, user](const CCommentEditorEntry& entry) {
        return entry.IsSelected() && !read_only_ && entry.IsAuthoredBy(user);
    };
    const auto first = std::find_if(entries_.begin(), entries_.end(),
                                    [&goes](const auto& entry) { return goes(*entry); });
    if (first == entries_.end()) {
        RefreshToolBar();
        return;
    }
    const auto count = std::count_if(entries_.begin(), entries_.end(),
                                     [&goes](const auto& entry) { return goes(*entry); });
    const CBrixString question = DeleteQuestion(kStringDeleteCommentQuestion,
                                                (*first)->GetDateText(),
                                                kStringDeleteCommentsQuestion,
                                                static_cast<size_t>(count));
    if (frame_->ShowMessageBox(this, question, ui::MB_YESNO | ui::MB_ICONERROR) != ui::IDYES) {
        RefreshToolBar();
        return;
    }
    bool any = false;
    // The iterator advances only past entries that stay, because erase already returns the
    // following one.
    for (auto it = entries_.begin(); it != entries_.end();) {
        CCommentEditorEntry& entry = **it;
        if (!goes(entry)) {
            ++it;
            continue;
        }
        // A stored comment waits in the deleted entries for the owner's save.
        if (entry.GetRecord()->ID != -1) {
            deleted_.push_back(std::move(*it));
        }
        // For a stored comment the slot is empty by now, so erasing it does not destroy the entry.
        it = entries_.erase(it);
        any = true;
    }
    if (any) {
        // No sorting is needed, since removal keeps the order. The remaining entries still close
        // up and the ranges shrink.
        PlaceScrollBars();
        UpdateScrollRanges();
        UpdateScrollPositions();
        SetModified();
        Invalidate();
    }
    RefreshToolBar();
}

bool CCommentEditor::OnCommand(int32_t id, int32_t code) {
    switch (id) {
        case kCommandAddComment:
            OnAddComment();
            return true;
        case kCommandEditComment:
            OnEditComment();
            return true;
        case kCommandDeleteComment:
            OnDeleteComment();
            return true;
        case ui::ID_HELP:
            if (frame_ != nullptr)
                frame_->ShowHelpTopic(kHelpCommentEditor);
            Invalidate();
            return true;
        default:
            return CClientNativeDisplayControl::OnCommand(id, code);
    }
}

// Toolbar buttons get their state from the same checks that guard the commands. Help is always
// enabled, whatever the selection or the read-only state.
bool CCommentEditor::OnUpdateCommand(ui::CommandState& state) {
    switch (state.id) {
        case kCommandAddComment:
            state.Enable(CanAddComment());
            return true;
        case kCommandEditComment:
            state.Enable(CanEditComment());
            return true;
        case kCommandDeleteComment:
            state.Enable(CanDeleteComment());
            return true;
        case ui::ID_HELP:
            state.Enable(true);
            return true;
        default:
            return CClientNativeDisplayControl::OnUpdateCommand(state);
    }
}
