/*
 * Wraps a rich text edit control in a window with a tool bar, a font size box and two scroll bars.
 * Tool bar commands arrive in OnCommand and go to the edit control or to handlers here, while
 * OnUpdateCommand decides which are enabled. UpdateScrollRanges compares the document with the
 * visible area, writes the scale into the edit control and reruns Layout when a bar appears or
 * vanishes; UpdateScrollPositions then moves the bars to match. While updating_size_ is set, size
 * box changes come from the code and are not taken for the user's choice.
 */
#include "client/textedit/text_editor.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "client/resources/text_editor/text_editor_resources.h"
#include "client/textedit/text_edit_line_setup_dialog.h"
#include "client/textedit/text_editor_search_and_replace_dialog.h"
#include "desktop/ui/application_main_frame.h"
#include "platform/ui/control_notify.h"
#include "platform/ui/messages.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/window_styles.h"

namespace res = text_editor_resources;

namespace {

// 8, the even sizes from 10 to 48, then 60 and 72.
std::vector<int32_t> ListedSizes() {
    // The order must stay ascending: FindSizeIndex counts the smaller sizes to get an index, and
    // that index is also the position in the size box. The list has 23 entries, with 8 at index 0,
    // 48 at 20 and 72 at 22.
    std::vector<int32_t> sizes{CTextFontManager::kSmallestSize};
    for (int32_t size = 10; size <= 48; size += 2) {
        sizes.push_back(size);
    }
    sizes.push_back(60);
    sizes.push_back(CTextFontManager::kLargestSize);
    return sizes;
}

}  // namespace

// Finds how far the document can scroll and fits that distance into the range a bar may have. If
// the limit were 30000 and the distance 70000, the scale would be 70000 / 30000 + 1 = 3 and the
// range 23333. A document no taller than the view gives a range of 0, and the scale is at least 1,
// so it can be divided by.
CTextEditor::ScrollScale CTextEditor::ComputeVerticalScale(int32_t height, int32_t visible) {
    ScrollScale result{0, 1, 0};
    if (height >= 1 && height >= visible) {
        result.maximum = height - visible;
    }
    if (result.maximum > kMaximumScrollRange) {
        result.scale = result.maximum / kMaximumScrollRange + 1;
    }
    result.range = result.maximum / result.scale;
    return result;
}

CTextEditor::CTextEditor() { edit_.SetOwnerEditor(this); }

CTextEditor::~CTextEditor() {
    // Set first, so that a focus change arriving during teardown no longer reaches the tool bar or
    // the edit control.
    destroying_ = true;
    sizes_.clear();
    // The edit control is a member and outlives this body, so its pointer back to the editor is
    // cleared before the editor's other parts go.
    edit_.SetOwnerEditor(nullptr);
}

// ---- Creation and layout ----

bool CTextEditor::Create(ui::Window* parent, int32_t id) {
    if (!CClientNativeDisplayControl::Create(parent, id)) {
        return false;
    }
    // The frames and the owner are handed over before the edit control gets its window, so they
    // are in place for anything it does while being created.
    edit_.SetOwnerFrame(GetOwnerFrame());
    edit_.SetMainFrame(main_frame_);
    edit_.SetOwnerEditor(this);
    if (!edit_.Create(this, kEditControlId)) {
        return false;
    }
    // Follows the edit control's creation because UpdateScrollRanges, called inside, returns at
    // once while that control has no window.
    CreateScrollBars();
    if (!no_tool_bar_) {
        CreateToolBar(res::kToolBarTitle, res::kToolBar, res::kNormalBitmap, res::kHotBitmap,
                      res::kDisabledBitmap, 0, res::kButtonSize);
    }
    BuildSizeBox();
    Layout();
    RefreshToolBar();
    auto_correct_ = main_frame_ != nullptr ? main_frame_->GetAutoCorrectOption() : true;
    // Set last: the font size handlers ignore everything until the editor is fully built.
    created_ = true;
    return true;
}

bool CTextEditor::SetFontHeight(const ui::Font* font, int32_t height) {
    const bool made = CClientNativeDisplayControl::SetFontHeight(font, height);
    edit_.SetFontHeight(font, height);
    return made;
}

bool CTextEditor::CreateScrollBars() {
    // Only a placeholder size; Layout gives each enabled bar its real place.
    const ui::Rect thin{0, 0, 0, kScrollBarThickness};
    const bool made =
        horizontal_bar_.CreateControl(this, kHorizontalBarId, ui::WS_CHILD | ui::SBS_HORZ, thin,
                                      CBrixString()) &&
        vertical_bar_.CreateControl(this, kVerticalBarId, ui::WS_CHILD | ui::SBS_VERT, thin,
                                    CBrixString());
    if (!made) {
        return false;
    }
    horizontal_bar_.ShowWindow(ui::SW_SHOW);
    vertical_bar_.ShowWindow(ui::SW_SHOW);
    UpdateScrollRanges();
    UpdateScrollPositions();
    return true;
}

bool CTextEditor::BuildSizeBox() {
    // Filled before the tool bar check, so the list of sizes exists even in an editor without a
    // tool bar.
    sizes_ = ListedSizes();
    ui::ToolBar* bar = GetToolBar();
    if (bar == nullptr || !bar->IsWindow()) {
        return false;
    }
    if (!size_box_.CreateControl(bar, res::kSizeBox,
                                 ui::WS_CHILD | ui::WS_VISIBLE | ui::CBS_DROPDOWNLIST,
                                 ui::Rect{0, 0, kSizeBoxWidth, 22}, CBrixString()) ||
        !bar->InsertControl(kSizeBoxPosition, &size_box_) ||
        bar->GetControlCount() < kSizeBoxPosition + 1) {
        return false;
    }
    // The guard makes OnCommand ignore selection changes raised while the box is filled, which
    // would otherwise set the font size.
    updating_size_ = true;
    size_box_.ResetContent();
    for (int32_t size : sizes_) {
        CBrixString text;
        text.FormatAnsi("%ld", size);
        size_box_.AddString(text);
    }
    size_box_.SetCurSel(0);
    updating_size_ = false;
    return true;
}

void CTextEditor::Layout() {
    if (!IsWindow() || !edit_.IsWindow()) {
        return;
    }
    // The bar first: the content starts below where it stands.
    RepositionControlBars();
    // Each enabled bar cuts its strip off this rectangle, and the edit control gets what is left.
    // The horizontal bar goes first, so the vertical bar ends above it and the two don't overlap
    // in the corner.
    ui::Rect content = GetContentRect();
    const int32_t thickness = kScrollBarThickness;
    // The enabled state is what tells a bar in use from a hidden one; UpdateScrollRanges sets it
    // together with the visibility.
    if (horizontal_bar_.IsWindow() && horizontal_bar_.IsWindowEnabled()) {
        horizontal_bar_.MoveWindow(
            ui::Rect{content.left, content.bottom - thickness, content.right, content.bottom});
        content.bottom -= thickness;
    }
    if (vertical_bar_.IsWindow() && vertical_bar_.IsWindowEnabled()) {
        vertical_bar_.MoveWindow(
            ui::Rect{content.right - thickness, content.top, content.right, content.bottom});
        content.right -= thickness;
    }
    edit_.MoveWindow(content);
    Invalidate();
}

// ---- Scroll bars ----

void CTextEditor::UpdateScrollRanges() {
    if (!horizontal_bar_.IsWindow() || !vertical_bar_.IsWindow() || !edit_.IsWindow()) {
        return;
    }
    const ui::Size extent = edit_.GetDocumentExtent();
    const ui::Rect visible = edit_.GetDisplayRect();
    // The old states are read before the bars change, to tell at the end whether either one came
    // or went.
    const bool was_vertical = vertical_bar_.IsWindowEnabled();
    const bool was_horizontal = horizontal_bar_.IsWindowEnabled();

    const ScrollScale vertical = ComputeVerticalScale(extent.cy, visible.Height());
    vertical_maximum_ = vertical.maximum;
    // Shared with the edit control: one step of the vertical bar stands for this many units of the
    // scroll offset.
    edit_.vertical_scale = vertical.scale;
    vertical_bar_.SetScrollRange(0, vertical.range);
    const bool show_vertical = vertical.range > 0;
    // A document that now fits must go back to the top, as there is no bar left to scroll it with.
    if (!show_vertical) {
        edit_.scroll_offset.y = 0;
    }
    vertical_bar_.EnableWindow(show_vertical);
    vertical_bar_.ShowWindow(show_vertical ? ui::SW_SHOW : ui::SW_HIDE);

    // The horizontal bar has no scale, so a document 900 wide in a view 600 wide gives a range of
    // 300.
    horizontal_maximum_ =
        extent.cx >= 1 && extent.cx >= visible.Width() ? extent.cx - visible.Width() : 0;
    horizontal_bar_.SetScrollRange(0, horizontal_maximum_);
    const bool show_horizontal = horizontal_maximum_ > 0;
    if (!show_horizontal) {
        edit_.scroll_offset.x = 0;
    }
    horizontal_bar_.EnableWindow(show_horizontal);
    horizontal_bar_.ShowWindow(show_horizontal ? ui::SW_SHOW : ui::SW_HIDE);

    // A bar that appears or vanishes changes the room for the edit control, so the windows are
    // placed again only then.
    if (was_vertical != show_vertical || was_horizontal != show_horizontal) {
        Layout();
    }
}

void CTextEditor::UpdateScrollPositions() {
    if (horizontal_bar_.IsWindow()) {
        horizontal_bar_.SetScrollPos(edit_.scroll_offset.x);
        horizontal_bar_.Invalidate();
    }
    if (vertical_bar_.IsWindow()) {
        // Turns the offset into bar steps: with a scale of 3, an offset of 69000 puts the bar at
        // 23000. The lower bound of 1 prevents a division by zero.
        vertical_bar_.SetScrollPos(edit_.scroll_offset.y / std::max(edit_.vertical_scale, 1));
        vertical_bar_.Invalidate();
    }
}

// The vertical value is the full scroll distance, not the scaled range given to the bar.
int32_t CTextEditor::GetScrollMaximum(bool vertical) {
    return vertical ? vertical_maximum_ : horizontal_maximum_;
}

void CTextEditor::OnHScroll(int32_t code, int32_t pos, ui::Window*) {
    // The edit control does the scrolling and changes its offset; the bars are then set from that
    // offset, so UpdateScrollPositions has to come after it.
    edit_.OnHScroll(code, pos, nullptr);
    edit_.SetFocus();
    UpdateScrollPositions();
    RedrawAll();
}

void CTextEditor::OnVScroll(int32_t code, int32_t pos, ui::Window*) {
    edit_.OnVScroll(code, pos, nullptr);
    edit_.SetFocus();
    UpdateScrollPositions();
    RedrawAll();
}

// ---- Text and states ----

CBrixString CTextEditor::GetText() { return edit_.GetText(); }

void CTextEditor::SetText(const CBrixString& text) {
    // Laid out at once, so that a text set alone shows.
    edit_.SetText(text, true);
    edit_.RedrawControl();
}

bool CTextEditor::HasContent() {
    std::lock_guard<CBrixLock> hold(edit_.GetDocumentLock());
    return edit_.GetFirstEntry() != nullptr;
}

void CTextEditor::ClearDocument() {
    edit_.ClearDocument();
    edit_.RedrawControl();
}

bool CTextEditor::SetFocusToEditControl() {
    if (!edit_.IsWindow()) {
        return false;
    }
    edit_.SetFocus();
    return true;
}

// Turning read-only on hides the caret; turning it off does not show it again here.
void CTextEditor::SetReadOnly(bool read_only) {
    read_only_ = read_only;
    if (read_only) {
        edit_.ShowCaret(false);
    }
    RefreshToolBar();
}

// The lock is held while the line pointer is in use, since the line belongs to the document.
// Without a line at the caret the answer is false.
bool CTextEditor::CanInsertLine() {
    std::lock_guard<CBrixLock> hold(edit_.GetDocumentLock());
    const CTextEditDisplayEntryText* line =
        edit_.FindLineOfDisplayLine(edit_.GetCaretPosition().line);
    if (line == nullptr || !CanEdit()) {
        return false;
    }
    // The trim works on a copy, so asking the question leaves the document's own text as it was.
    CTextEditString text(line->text);
    text.TrimRightStyled();
    return text.IsEmpty();
}

bool CTextEditor::CanFind() { return edit_.GetDocumentLineCount() > 0; }

bool CTextEditor::CanReplace() { return CanEdit() && edit_.GetDocumentLineCount() > 0; }

bool CTextEditor::CaretLineHasBullet() {
    const CTextEditDisplayEntryText* line =
        edit_.FindLineOfDisplayLine(edit_.GetCaretPosition().line);
    return line != nullptr && line->bullet.on;
}

// ---- Tool bar and font size ----

void CTextEditor::RefreshToolBar() {
    if (ui::ToolBar* bar = GetToolBar(); bar != nullptr && HasCommandBars()) {
        bar->UpdateCommands();
        // The size box is a control of the bar, not one of its commands:
        // the update above passes it by.
        if (size_box_.IsWindow()) {
            size_box_.EnableWindow(CanEdit());
        }
        RepositionControlBars();
    }
}

void CTextEditor::SyncSizeBox() { SelectSizeInBox(edit_.GetCurrentFontSize()); }

// Gives the index of the first listed size that is not smaller than the one asked for, ignoring
// the sign. For 14 the sizes 8, 10 and 12 are smaller, so the index is 3; 15 gives 4, which is
// size 16. Anything above 72 gives 23, one past the last entry.
int32_t CTextEditor::FindSizeIndex(int32_t size) const {
    const int32_t wanted = std::abs(size);
    return static_cast<int32_t>(
        std::count_if(sizes_.begin(), sizes_.end(), [wanted](int32_t s) { return s < wanted; }));
}

// Returns true only if the selection was really moved; a missing box or one already on that index
// gives false.
bool CTextEditor::SelectSizeInBox(int32_t size) {
    ui::ComboBox* box = GetSizeBox();
    const int32_t index = FindSizeIndex(size);
    if (box == nullptr || box->GetCurSel() == index) {
        return false;
    }
    updating_size_ = true;
    const bool selected = box->SetCurSel(index) != ui::CB_ERR;
    updating_size_ = false;
    return selected;
}

int32_t CTextEditor::GetBoxSize() {
    ui::ComboBox* box = GetSizeBox();
    const int32_t index = box != nullptr ? box->GetCurSel() : ui::CB_ERR;
    // With no box or no selection the index is negative, and 14 is used as the size.
    if (index < 0 || index >= static_cast<int32_t>(sizes_.size())) {
        return 14;
    }
    return sizes_[static_cast<size_t>(index)];
}

// Moves the box one entry along the list and returns the size found there: up from 48 gives 60,
// not 50. At either end, or without a box, it returns current_size_, which ApplyFontSize treats as
// no change.
int32_t CTextEditor::StepFontSize(bool up) {
    ui::ComboBox* box = GetSizeBox();
    if (box == nullptr) {
        return current_size_;
    }
    const int32_t index = box->GetCurSel() + (up ? 1 : -1);
    if (index < 0 || index >= static_cast<int32_t>(sizes_.size())) {
        return current_size_;
    }
    updating_size_ = true;
    box->SetCurSel(index);
    updating_size_ = false;
    return sizes_[static_cast<size_t>(index)];
}

void CTextEditor::ApplyFontSize(int32_t size) {
    if (size == current_size_) {
        return;
    }
    // Setting the size can lead back to the size box; with the guard up, a selection change from
    // there does not start another size change.
    updating_size_ = true;
    edit_.SetFontSize(size);
    updating_size_ = false;
    current_size_ = size;
    RedrawAll();
}

void CTextEditor::OnFontIncrease() {
    if (main_frame_ != nullptr && created_) {
        ApplyFontSize(StepFontSize(true));
    }
}

void CTextEditor::OnFontDecrease() {
    if (main_frame_ != nullptr && created_) {
        ApplyFontSize(StepFontSize(false));
    }
}

void CTextEditor::OnSizeBoxChanged() {
    if (main_frame_ != nullptr && created_) {
        ApplyFontSize(GetBoxSize());
    }
}

// ---- Commands ----

void CTextEditor::OnAddWordToDictionary() {
    if (main_frame_ == nullptr || edit_.GetDocumentLineCount() == 0) {
        return;
    }
    const CBrixString word = edit_.GetWordAtCaret();
    // With no word at the caret, or a word the main frame doesn't accept, the document needs no
    // new spelling marks and stays as it is.
    if (word.IsEmpty() || !main_frame_->AddDictionaryWord(word)) {
        return;
    }
    {
        // The entries are rebuilt and laid out under one hold of the lock, so no other thread that
        // takes it sees one without the other. Redrawing waits until the hold ends.
        std::lock_guard<CBrixLock> hold(edit_.GetDocumentLock());
        edit_.RebuildLineEntries();  // the spelling marks are made anew
        edit_.LayoutDocument();
    }
    edit_.RedrawControl();
    UpdateScrollRanges();
    UpdateScrollPositions();
    RefreshToolBar();
}

void CTextEditor::OnToggleAutoCorrect() {
    if (main_frame_ == nullptr) {
        return;
    }
    auto_correct_ = !auto_correct_;
    main_frame_->SetAutoCorrectOption(auto_correct_);
}

void CTextEditor::OnHorizontalLine() {
    if (main_frame_ == nullptr || edit_.GetDocumentLineCount() == 0 || !CanInsertLine()) {
        return;
    }
    // This pointer serves only to give the dialog its starting width; the line is looked up again
    // once the dialog closes.
    CTextEditDisplayEntryText* line = edit_.FindLineOfDisplayLine(edit_.GetCaretPosition().line);
    if (line == nullptr) {
        return;
    }
    CTextEditLineSetupDialog dialog;
    dialog.SetFrame(dynamic_cast<CApplicationMainFrame*>(GetOwnerFrame()));
    dialog.SetMainFrame(main_frame_);
    dialog.width = line->line.width;
    // Leaving here on cancel keeps the undo history untouched, as no entry has been pushed yet.
    if (dialog.DoModal() != ui::IDOK) {
        return;
    }
    {
        std::lock_guard<CBrixLock> hold(edit_.GetDocumentLock());
        // The dialog may have run while the document changed under it.
        line = edit_.FindLineOfDisplayLine(edit_.GetCaretPosition().line);
        if (line == nullptr) {
            return;
        }
        // The before state must be taken ahead of the two changes to the line, and the after state
        // once the layout is done. One hold of the lock covers it all, so no edit made under the
        // same lock can slip in between the two snapshots.
        edit_.PushUndoEntry();
        line->line.width = dialog.width;
        line->line.on = true;
        edit_.RebuildLineEntries();
        edit_.LayoutDocument();
        edit_.CaptureAfterState();
    }
    edit_.MarkModified();
    RedrawAll();
    // The new line can change the document's extent, so the ranges are worked out before the bar
    // positions.
    UpdateScrollRanges();
    UpdateScrollPositions();
    RefreshToolBar();
}

void CTextEditor::OnFind() {
    CTextEditorFindDialog dialog;
    dialog.SetEditor(this);
    dialog.DoModal();
}

void CTextEditor::OnSearchAndReplace() {
    CTextEditorSearchAndReplaceDialog dialog;
    dialog.SetEditor(this);
    dialog.DoModal();
}

void CTextEditor::RedrawAll() {
    edit_.RedrawControl();
    Invalidate();
}

bool CTextEditor::OnCommand(int32_t id, int32_t code) {
    if (id == res::kSizeBox) {
        // The size box's notices end here whether or not they are acted on; only a selection
        // change made outside the guard sets a font size.
        if (!updating_size_ && code == ui::CBN_SELCHANGE) {
            OnSizeBoxChanged();
        }
        return true;
    }
    switch (id) {
    case res::kBold: edit_.ToggleBold(); break;
    case res::kUnderline: edit_.ToggleUnderline(); break;
    case res::kStrikeOut: edit_.ToggleStrikeOut(); break;
    case res::kItalic: edit_.ToggleItalic(); break;
    case res::kColor: edit_.ChooseColor(); break;
    case res::kFont: edit_.ChooseFont(); break;
    case res::kFontIncrease: OnFontIncrease(); break;
    case res::kFontDecrease: OnFontDecrease(); break;
    case res::kBullet: edit_.ToggleBullets(0); break;
    case res::kNumber: edit_.ToggleBullets(1); break;
    case res::kIndentBullet: edit_.ChangeBulletLevel(true); break;
    case res::kDecreaseBulletIndent: edit_.ChangeBulletLevel(false); break;
    case res::kLine: OnHorizontalLine(); break;
    case res::kFind: OnFind(); break;
    case res::kSearchAndReplace: OnSearchAndReplace(); break;
    case res::kAddWordToDictionary: OnAddWordToDictionary(); break;
    case res::kToggleAutoCorrect: OnToggleAutoCorrect(); break;
    case res::kCopy: edit_.Copy(); break;
    case res::kPaste: edit_.Paste(); break;
    // Help changes nothing in the document, so it returns without the redraw that follows the
    // editing commands.
    case res::kHelp:
        if (main_frame_ != nullptr) {
            main_frame_->ShowHelpTopic(res::kHelpTopic);
        }
        return true;
    default: return CClientNativeDisplayControl::OnCommand(id, code);
    }
    RedrawAll();
    return true;
}

bool CTextEditor::OnUpdateCommand(ui::CommandState& state) {
    // Worked out once, so that all the cases below answer from the same value.
    const bool editable = CanEdit();
    switch (state.id) {
    case res::kBold:
        state.Enable(editable);
        state.checked = edit_.IsCurrentFontBold();
        return true;
    case res::kUnderline:
        state.Enable(editable);
        state.checked = edit_.IsCurrentFontUnderline();
        return true;
    case res::kStrikeOut:
        state.Enable(editable);
        state.checked = edit_.IsCurrentFontStrikeOut();
        return true;
    case res::kItalic:
        state.Enable(editable);
        state.checked = edit_.IsCurrentFontItalic();
        return true;
    case res::kColor:
    case res::kFont:
    case res::kFontIncrease:
    case res::kFontDecrease:
    case res::kSizeBox:
    case res::kBullet:
    case res::kNumber:
    case res::kCopy:
    case res::kPaste:
        state.Enable(editable);
        return true;
    case res::kToggleAutoCorrect:
        state.Enable(editable);
        state.checked = auto_correct_;
        return true;
    // Changing the level needs a bullet on the caret's line as well as an editable document.
    case res::kIndentBullet:
    case res::kDecreaseBulletIndent: state.Enable(editable && CaretLineHasBullet()); return true;
    // CanInsertLine already includes the check for editing, so it is not repeated here.
    case res::kLine: state.Enable(CanInsertLine()); return true;
    case res::kFind: state.Enable(CanFind()); return true;
    case res::kSearchAndReplace:
    case res::kAddWordToDictionary: state.Enable(CanReplace()); return true;
    case res::kHelp: state.Enable(true); return true;
    default: return CClientNativeDisplayControl::OnUpdateCommand(state);
    }
}

// ---- Handlers ----

void CTextEditor::OnPaint(ui::DC& dc) {
    // The edit control paints its own window; the editor fills around it.
    dc.FillSolidRect(GetClientRect(), kBackground);
}

void CTextEditor::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    // The windows are placed first, because the scroll ranges are measured from the edit control's
    // display area. Positions come last, since setting the ranges can put an offset back to 0.
    Layout();
    UpdateScrollRanges();
    UpdateScrollPositions();
}

void CTextEditor::OnSetFocus(ui::Window* old_focus) {
    CClientNativeDisplayControl::OnSetFocus(old_focus);
    // The editor keeps no focus for itself: it passes it on to the edit control, unless it is
    // being destroyed.
    if (!destroying_) {
        RefreshToolBar();
        if (edit_.IsWindow()) {
            edit_.SetFocus();
        }
    }
}
