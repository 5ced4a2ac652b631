// Keys, caret placement, selection and the mouse in a rich text edit
// control.

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "client/resources/text_editor/text_editor_resources.h"
#include "client/textedit/text_edit_control.h"
#include "platform/ui/input_state.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"

namespace {

// HandleKeyDown compares its key with these codes as well as with the letter plus Ctrl, so a
// command is recognised in either form.
constexpr int32_t kCopyCode = 3;   // Ctrl+C as a control character
constexpr int32_t kPasteCode = 22;  // Ctrl+V
constexpr int32_t kCutCode = 24;    // Ctrl+X

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A position never stands between the halves of a surrogate pair: it moves
// back to the pair's start.
int32_t PairStart(const CTextEditString& text, int32_t index) {
    // The index > 0 test comes first so that no character before the text is looked at. A low half
    // with no high half in front of it is left where it is. With a pair at 4 and 5, index 5
    // becomes 4, while 4 and 6 come back unchanged.
    return index > 0 && IsLowSurrogate(text.GetCharAt(index)) && text.IsPairStart(index - 1)
               ? index - 1
               : index;
}

}  // namespace

// ---- Caret ----

TextEditPosition CTextEditControl::GetCaretPosition() const {
    TextEditPosition position{0, 0};
    cursor_.GetCaretPosition(&position.line, &position.index, false);
    return position;
}

void CTextEditControl::ShowCaret(bool show) { cursor_.ShowCaret(show); }

void CTextEditControl::RedrawControl() {
    cursor_.InvalidateBackground();
    Invalidate();
}

// The font follows the character at the caret only while the caret lies within the line's text or
// right at its end. HitTestInDisplayLine can put it further right, where there is no character to
// take a font from, so the current font stays and the tool bar is not refreshed. The size box is
// synchronised in both cases.
void CTextEditControl::AfterCaretMove() {
    const TextEditPosition caret = GetCaretPosition();
    const CTextEditDisplayLine* display_line = FindDisplayLine(caret.line);
    if (display_line != nullptr && caret.index <= display_line->text.GetLength()) {
        SetCurrentFontFromCharacter(caret.line, caret.index);
        if (owner_editor_ != nullptr) {
            owner_editor_->RefreshToolBar();
        }
    }
    if (owner_editor_ != nullptr) {
        owner_editor_->SyncSizeBox();
    }
}

// Takes the document lock although callers such as SelectAll and OnLButtonDown already hold it, so
// document_lock_ has to allow the same thread to lock it again. The same nesting occurs in
// MoveCaret, HitTest and LayoutDocument.
void CTextEditControl::PlaceCaret(int32_t line, int32_t pos) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    if (line > 0 && FindDisplayLine(line) == nullptr) {
        line = std::max(CountDisplayLines() - 1, 0);
    }
    cursor_.SetCaretPosition(line, pos);
    ScrollLineIntoView(line);
    AfterCaretMove();
}

// Unlike PlaceCaret, this hands the line to the cursor without correcting it first, so key
// handlers work out a line within the document before they call.
void CTextEditControl::MoveCaret(int32_t line, int32_t pos) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    cursor_.MoveCaret(line, pos);
    ScrollLineIntoView(line);
    AfterCaretMove();
}

void CTextEditControl::PlaceCaretAtOffset(int32_t offset) {
    if (offset < 0) {
        return;
    }
    std::lock_guard<CBrixLock> hold(document_lock_);
    // Offsets are counted over the whole document, so the lines' own offsets have to be current
    // before OffsetToPosition can search them. Skipping this after an edit could put the caret on
    // the wrong line.
    RefreshLineOffsets();
    TextEditPosition position = OffsetToPosition(offset);
    const CTextEditDisplayLine* display_line = FindDisplayLine(position.line);
    // A blank line has no text for the caret to stand in, so whatever index the offset gave is
    // replaced by its start.
    if (display_line != nullptr && display_line->IsBlank()) {
        position.index = 0;
    }
    MoveCaret(position.line, position.index);
}

// Returns true only if it scrolled. A line that does not exist or already lies inside the inner
// rectangle changes nothing, so the callers can run this after each caret move at little cost.
bool CTextEditControl::ScrollLineIntoView(int32_t line) {
    const CTextEditDisplayLine* display_line = FindDisplayLine(line);
    const ui::Rect inner = GetInnerRect();
    if (display_line == nullptr || display_line->IsInside(inner)) {
        return false;
    }
    // Line rectangles are kept in document coordinates; subtracting the scroll offset gives the
    // place in the window, which is what the inner rectangle is measured in.
    const int32_t top = display_line->rectangle.top - scroll_offset.y;
    if (top < (inner.top + inner.bottom) / 2) {
        // Brings a line above the view down to the inner top. With the offset at 100, a line at
        // document y 70 stands at -30; for an inner top of 4 the offset drops by 34 to 66, and the
        // line then stands at 4.
        scroll_offset.y -= std::abs(top - inner.top);
        // A remainder of five pixels or less is dropped, so that going to the first line also
        // brings back the margin above it.
        if (scroll_offset.y <= 5) {
            scroll_offset.y = 0;
        }
    } else {
        // Brings the line's bottom to five pixels above the display's bottom, the same edge
        // GetInnerRect uses. A line ending at 350 in a display ending at 300 adds 55 to the
        // offset.
        const int32_t bottom = display_line->rectangle.bottom - scroll_offset.y;
        scroll_offset.y += bottom - (GetDisplayRect().bottom - 5);
    }
    if (owner_editor_ != nullptr) {
        // Never past the end the editor's bar can show.
        scroll_offset.y = std::min(scroll_offset.y, owner_editor_->GetScrollMaximum(true));
    }
    // Comes after the upper limit on purpose: should the editor's maximum be negative, the offset
    // still ends at 0.
    scroll_offset.y = std::max(scroll_offset.y, 0);
    // The caret's rectangle contains the scroll offset, so it is worked out again once the offset
    // has its final value, and the owner's bars are moved last.
    cursor_.InvalidateBackground();
    cursor_.UpdateCaretRect();
    UpdateOwnerScrollPositions();
    return true;
}

// ---- Words ----

int32_t CTextEditControl::FindWordBoundary(const CTextEditString& text, int32_t pos,
                                           bool backwards) const {
    // Backwards, the result is the start of the word before pos: in "ab cd" 5 gives 3, and 3 gives
    // 0. Forwards, it is the first character after the next run of breaks: in "ab  cd", with two
    // spaces, 0 gives 4. Empty text returns pos unchanged.
    const int32_t length = text.GetLength();
    if (length == 0) {
        return pos;
    }
    if (backwards) {
        int32_t at = std::min(pos, length);
        // Breaks directly left of the caret are passed first; without this step a caret at the
        // start of a word would not get past the space before it.
        while (at > 0 && IsWordBreakWide(text.GetCharAt(at - 1))) {
            --at;
        }
        while (at > 0 && !IsWordBreakWide(text.GetCharAt(at - 1))) {
            --at;
        }
        // Nothing was passed only if pos was already at or before the start, and then the answer
        // is 0.
        return at == pos ? 0 : at;
    }
    // The search starts one past pos, so a break under the caret itself does not count as the next
    // one.
    for (int32_t i = pos + 1; i < length; ++i) {
        if (IsWordBreakWide(text.GetCharAt(i))) {
            int32_t end = i;
            while (end + 1 < length && IsWordBreakWide(text.GetCharAt(end + 1))) {
                ++end;
            }
            return end + 1;
        }
    }
    return pos > 0 ? length : pos;
}

bool CTextEditControl::FindWordRange(int32_t line, int32_t pos, int32_t* first,
                                     int32_t* last) const {
    // Both ends of the range are inclusive: in "ab cde" position 4 gives first 3 and last 5. A
    // break character is a range of its own, one character long. False means that pos lies outside
    // the text or the line does not exist, and first and last are then left as they were.
    const CTextEditDisplayLine* display_line = FindDisplayLine(line);
    if (display_line == nullptr || pos < 0 || pos >= display_line->text.GetLength()) {
        return false;
    }
    const CTextEditString& text = display_line->text;
    if (IsWordBreakWide(text.GetCharAt(pos))) {
        *first = *last = pos;
        return true;
    }
    *first = pos;
    while (*first > 0 && !IsWordBreakWide(text.GetCharAt(*first - 1))) {
        --*first;
    }
    *last = pos;
    while (*last + 1 < text.GetLength() && !IsWordBreakWide(text.GetCharAt(*last + 1))) {
        ++*last;
    }
    return true;
}

// ---- Selection ----

void CTextEditControl::ClearSelection() { selection_.Reset(); }

void CTextEditControl::SelectAll() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    ClearSelection();
    const int32_t count = CountDisplayLines();
    if (GetDocumentLineCount() > 0 && count > 0) {
        // The selection's end names the last selected character, not the place after it, hence the
        // length less one. A placeholder line or an empty one gives 0.
        const CTextEditDisplayLine* last = FindDisplayLine(count - 1);
        const int32_t end = last == nullptr || last->placeholder
                                ? 0
                                : std::max(last->text.GetLength() - 1, 0);
        // The four positions are put at the document's start before ExtendTo runs, so that the
        // extension is made from there and not from where an earlier selection was anchored.
        selection_.start = selection_.end = selection_.anchor = selection_.moving_end =
            TextEditPosition{0, 0};
        selection_.ExtendTo(count - 1, end);
        // OnLButtonUp clears a selection whose made flag is false; setting it here lets this one
        // outlast a release of the button.
        selection_.made = true;
        PlaceCaret(count - 1, end);
    }
    for (CTextEditDisplayEntryImage* picture = GetFirstImageEntry(); picture != nullptr;
         picture = GetNextImageEntry()) {
        // A picture that is not shown is deselected here, so a later command on the selected
        // picture cannot reach one the user does not see.
        picture->selected = picture->shown;
    }
    EndImageWalk();
    RedrawControl();
}

// Starts a selection whose start and end are the same position, with the anchor there too. Because
// the end is inclusive, this already stands for one character. It also moves the caret, which
// callers have to allow for.
void CTextEditControl::BeginSelection(int32_t line, int32_t pos) {
    selection_.mouse_down_x = selection_.mouse_down_y = 0;
    selection_.word_mode = false;
    const TextEditPosition at{line, pos};
    selection_.start = selection_.end = selection_.anchor = selection_.moving_end = at;
    selection_.made = true;
    PlaceCaret(line, pos);
}

// Here line and pos are a caret place, between characters, while the selection ends on a
// character. Going forward from an anchor at 2 to a caret at 6 therefore ends the selection at 5.
// Going backwards the end is the caret's own index, since that character is the first one taken
// in.
void CTextEditControl::ExtendSelection(int32_t line, int32_t pos) {
    TextEditPosition end{line, pos};
    if (selection_.anchor.IsBefore(end)) {
        // The end is the character before the caret.
        if (pos > 0) {
            end.index = pos - 1;
            if (const CTextEditDisplayLine* display_line = FindDisplayLine(line)) {
                end.index = PairStart(display_line->text, end.index);
            }
        } else if (line > 0) {
            // With the caret at the start of a line, the character before it is the last one of
            // the line above, or index 0 if that line is empty.
            const CTextEditDisplayLine* previous = FindDisplayLine(line - 1);
            end = TextEditPosition{line - 1, previous != nullptr
                                                 ? std::max(previous->text.GetLength() - 1, 0)
                                                 : 0};
        }
    }
    // A surrogate pair is selected whole.
    if (const CTextEditDisplayLine* display_line = FindDisplayLine(end.line)) {
        // Forwards only, the end moves on to the pair's second half. For a pair at 4 and 5 and a
        // caret at 6, the step above gave 5 and then 4, and this makes it 5 again. Backwards the
        // end is the range's left side, where the pair's start is already right.
        if (display_line->text.IsPairStart(end.index) && !end.IsBefore(selection_.anchor)) {
            ++end.index;
        }
    }
    selection_.ExtendTo(end.line, end.index);
    // The caret goes where the caller asked, not to the selection's end, which can be one
    // character or one line earlier.
    PlaceCaret(line, pos);
    MarkPicturesInSelection();
}

// HandleKeyDown calls this on both sides of a caret move: the first call starts a selection if
// there is none, the second stretches it to the new caret. Leftwards the start is one character
// back, because that is the first one the move covers. Shift+Left at 5 begins at 4, moves to 4 and
// selects just character 4.
void CTextEditControl::ExtendSelectionByKey(bool leftwards) {
    const TextEditPosition caret = GetCaretPosition();
    if (!selection_.HasSelection()) {
        int32_t pos = caret.index;
        if (leftwards && pos > 0) {
            pos -= 1;
            if (const CTextEditDisplayLine* display_line = FindDisplayLine(caret.line)) {
                pos = PairStart(display_line->text, pos);
            }
        }
        BeginSelection(caret.line, pos);
    } else {
        ExtendSelection(caret.line, caret.index);
    }
}

void CTextEditControl::BeginMouseSelection(ui::Point point) {
    // The old selection goes even if the point hits no text, so a click outside the lines still
    // deselects.
    selection_.Reset();
    TextEditPosition hit;
    if (HitTest(point, &hit) && FindDisplayLine(hit.line) != nullptr) {
        selection_.start = selection_.end = selection_.anchor = selection_.moving_end = hit;
        // The selection exists already, which OnMouseMove needs before it will drag, but it is
        // marked as not made so that a plain click can be undone on release.
        selection_.made = false;
        PlaceCaret(hit.line, hit.index);
    }
    // Stored even when no text was hit: HitTest passes over pictures, and DragTo measures a
    // picture's shift from this point.
    selection_.mouse_down_x = point.x;
    selection_.mouse_down_y = point.y;
}

// Text and picture are handled independently: a point on text extends the selection, and a point
// on a selected picture moves that picture. OnMouseMove lays the document out afterwards in the
// picture case.
void CTextEditControl::DragTo(ui::Point point) {
    TextEditPosition hit;
    if (HitTest(point, &hit) && FindDisplayLine(hit.line) != nullptr) {
        selection_.ExtendTo(hit.line, hit.index);
        PlaceCaret(hit.line, hit.index);
    }
    CTextEditDisplayEntryImage* picture = FindPictureAt(point);
    if (picture != nullptr && picture->selected) {
        // One undo entry for the whole drag; the button's release captures
        // where it ends.
        if (!picture_moved) {
            // The entry has to be pushed before the offset below changes, or undoing would bring
            // back a picture that has already moved.
            PushUndoEntry();
            picture_moved = true;
        }
        // Counts from the offset saved at the press, not from the current one, so repeated moves
        // do not add up. Saved offset 40, press at x 100 and pointer at 85 give 25; a pointer at
        // 50 would give -10 and is held at 0.
        picture->layout.horizontal_offset =
            std::max(picture->layout.working_value + point.x - selection_.mouse_down_x, 0);
        MarkModified();
    }
}

void CTextEditControl::SelectWordAt(ui::Point point) {
    selection_.Reset();
    TextEditPosition hit;
    if (!HitTest(point, &hit)) {
        return;
    }
    int32_t first = 0;
    int32_t last = 0;
    // Past the end of the text there is no word, so the caret is placed and nothing is selected.
    // Otherwise the caret lands on the word's last character, the inclusive end of the range.
    if (FindWordRange(hit.line, hit.index, &first, &last)) {
        selection_.SetRange(hit.line, first, hit.line, last);
        PlaceCaret(hit.line, last);
    } else {
        PlaceCaret(hit.line, hit.index);
    }
}

// ---- Mouse ----

void CTextEditControl::OnLButtonDown(uint32_t, ui::Point point) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    SetFocus();
    if (!IsReadOnly()) {
        ShowCaret(true);
    }
    button_down = true;
    selection_.word_mode = false;
    CTextEditDisplayEntryImage* picture = FindPictureAt(point);
    if (picture != nullptr) {
        // Pressing on a selected picture deselects it and starts no drag; a drag needs a press
        // that selects the picture.
        if (picture->selected) {
            picture->selected = false;
        } else {
            // The others are deselected before this one is selected; in the opposite order the
            // call would take this picture's mark away again.
            SetPicturesSelected(false);
            picture->selected = true;
            // Keeps the offset at the press as the fixed base from which DragTo works out the new
            // one.
            picture->layout.working_value = picture->layout.horizontal_offset;
            BeginMouseSelection(point);
        }
    } else {
        SetPicturesSelected(false);
        BeginMouseSelection(point);
    }
    AfterCaretMove();
    // With the mouse captured, moves and the release reach this control even outside its window,
    // so button_down does not stay set after a drag that ends elsewhere.
    SetCapture();
    RedrawControl();
}

void CTextEditControl::OnMouseMove(uint32_t, ui::Point point) {
    if (!button_down) {
        return;
    }
    std::lock_guard<CBrixLock> hold(document_lock_);
    CTextEditDisplayEntryImage* picture = FindPictureAt(point);
    // FindPictureAt compares heights only, so a picture drag goes on while the pointer is beside
    // the picture but within its top and bottom. The layout is redone because the offset changed;
    // extending a text selection moves nothing and does without it.
    if (picture != nullptr && picture->selected) {
        DragTo(point);
        LayoutDocument();
    } else if (selection_.HasSelection()) {
        DragTo(point);
    }
    RedrawControl();
}

void CTextEditControl::OnLButtonUp(uint32_t, ui::Point) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    button_down = false;
    ReleaseCapture();
    // Completes the undo entry DragTo pushed. The flag is set by the first real movement, so a
    // click on a picture leaves no entry behind.
    if (picture_moved) {
        CaptureAfterState();
        picture_moved = false;
    }
    selection_.word_mode = false;
    if (GetSelectedPicture() == nullptr && (!selection_.HasSelection() || !selection_.made)) {
        ClearSelection();  // a click without dragging leaves no selection
    }
    AfterCaretMove();
    RedrawControl();
}

void CTextEditControl::OnLButtonDblClk(uint32_t, ui::Point point) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    if (!IsReadOnly()) {
        ShowCaret(true);
    }
    selection_.word_mode = false;
    CTextEditDisplayEntryImage* picture = FindPictureAt(point);
    if (picture != nullptr) {
        // The new state is read before the call below deselects the pictures, which would
        // otherwise make this test come out the same each time.
        const bool select = !picture->selected;
        SetPicturesSelected(false);
        picture->selected = select;
    } else {
        SetPicturesSelected(false);
        SelectWordAt(point);
    }
    RedrawControl();
}

void CTextEditControl::ShowContextMenu(ui::Point point) {
    ui::Window* editor = GetParent();
    // The menu's commands go to the parent window and act on the text, so it needs a parent, a
    // frame and an owning editor, and does not open in a read-only control.
    if (main_frame_ == nullptr || owner_editor_ == nullptr || IsReadOnly() || editor == nullptr) {
        return;
    }
    ui::Menu popup;
    for (size_t i = 0; i < text_editor_resources::kTextEditControlPopupCount; ++i) {
        const ui::MenuEntry& entry = text_editor_resources::kTextEditControlPopup[i];
        // An entry without text stands for a separator.
        if (entry.text == nullptr) {
            popup.AppendSeparator();
        } else {
            popup.AppendItem(entry.id, CBrixString(entry.text));
        }
    }
    // The editor's command states enable and check the entries.
    ui::Point screen = point;
    ClientToScreen(screen);
    const int32_t command = popup.Track(editor, screen);
    // Zero means that the menu was closed without a choice. A command is posted rather than run
    // here, so it is carried out after this method and its menu are gone.
    if (command != 0) {
        editor->PostMessage(ui::WM_COMMAND, static_cast<uint64_t>(command), 0);
    }
}

// ---- Keys ----

bool CTextEditControl::IsCommandKey(int32_t key) const {
    // These are the keys HandleKeyDown still accepts in a read-only control: copying and selecting
    // everything, neither of which changes the text.
    return key == kCopyCode || (ui::IsControlKeyDown() && (key == 'A' || key == 'C'));
}

bool CTextEditControl::PreTranslateKey(const ui::KeyMessage& key) {
    if (key.message == ui::WM_KEYDOWN && key.key == ui::VK_TAB && HasFocus() && !key.IsAlt()) {
        // Tab belongs to the text, so Ctrl+Tab and Ctrl+Shift+Tab are the
        // way out of the editor, read-only or not.
        if (key.IsControl()) {
            // The search for the next control starts from the parent where there is one, so that
            // focus leaves the whole editor and not just this window inside it. Shift turns the
            // direction round.
            ui::Window* editor = GetParent() != nullptr ? GetParent() : this;
            editor->FocusNextOutside(!key.IsShift());
            return true;
        }
        if (!IsReadOnly()) {
            // Shift+Tab goes down the key path, where it lowers the bullet level, and plain Tab is
            // typed as a character. In a read-only control neither applies, and the base class
            // handles the key.
            if (key.IsShift()) {
                HandleKeyDown(ui::VK_TAB);
            } else {
                HandleCharacter(u'\t');
            }
            return true;
        }
    }
    return CClientNativeDisplayControl::PreTranslateKey(key);
}

bool CTextEditControl::UsesKey(const ui::KeyMessage& key) const {
    return key.IsControl() && !key.IsAlt() && key.key == ui::VK_TAB;
}

bool CTextEditControl::HandleSysKeyDown(int32_t key) {
    // Alt+Backspace is the old key for undo, and Windows delivers keys held with Alt as system
    // keys, hence this separate handler. False leaves the key to its usual treatment.
    if (main_frame_ == nullptr || key != static_cast<int32_t>(ui::VK_BACK) ||
        !ui::IsAltKeyDown()) {
        return false;
    }
    // Undoing in a read-only control would change a view and mark it
    // modified.
    if (IsReadOnly()) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(document_lock_);
    Undo();
    RedrawControl();
    return true;
}

// One branch carries out the key, then a common tail clears the selection, lays out, updates the
// owner's scroll bars, completes the undo entry and redraws. The tail runs for unhandled keys too;
// only the read-only refusal returns before it. The result tells the caller whether the key was
// used up.
bool CTextEditControl::HandleKeyDown(int32_t key) {
    if (IsReadOnly() && !IsCommandKey(key)) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(document_lock_);
    const bool shift = ui::IsShiftKeyDown();
    const bool ctrl = ui::IsControlKeyDown();
    const bool alt = ui::IsAltKeyDown();
    // A copy taken before anything moves. Starting a selection with Shift can shift the caret, so
    // the branches work out their target from this copy and not from the caret's current place.
    const TextEditPosition caret = GetCaretPosition();
    CTextEditDisplayLine* display_line = FindDisplayLine(caret.line);
    const int32_t length = display_line != nullptr ? display_line->text.GetLength() : 0;
    // This is -1 in a document without display lines, which the branches below have to allow for.
    const int32_t last_line = CountDisplayLines() - 1;
    bool handled = true;
    // True lets the tail drop the selection if Shift is up. Branches whose selection has to
    // survive, such as the formatting keys, set it to false.
    bool ends_selection = true;
    // Set from PushUndoEntry's result, so that the tail records the state after the change only if
    // an entry was really made to hold it.
    bool undo_made = false;
    selection_.word_mode = false;

    // Does nothing without Shift, so each movement key can call it before and after its move
    // without a test of its own.
    auto extend = [&](bool leftwards) {
        if (shift) {
            ExtendSelectionByKey(leftwards);
        }
    };

    if (key == kCopyCode || (ctrl && key == 'C')) {
        Copy();
    } else if (key == kPasteCode || (ctrl && key == 'V') ||
               (key == static_cast<int32_t>(ui::VK_INSERT) && shift)) {
        Paste();
    } else if (key == kCutCode || (ctrl && key == 'X')) {
        // Without a selection the cut takes the caret's whole line, and the undo entry for that is
        // pushed here.
        if (selection_.HasSelection()) {
            Cut();
        } else {
            undo_made = PushUndoEntry();
            CutLine(caret.line);
        }
    } else {
        switch (key) {
        case ui::VK_BACK:
            if (alt) {
                Undo();
                handled = ends_selection = false;
            } else if (display_line != nullptr) {
                undo_made = PushUndoEntry();
                // Ctrl+Backspace removes the whole display line, whatever is selected. A picture
                // may have lost the text line beside it, so such lines are restored and the text
                // wrapped again before the tail lays it out.
                if (ctrl) {
                    DeleteLine(caret.line);
                    EnsureLinesAroundPictures();
                    RebuildLineEntries();
                } else if (selection_.HasSelection()) {
                    DeleteSelection();
                } else {
                    DeleteCharBefore(caret.line, caret.index);
                }
                MarkModified();
            } else {
                handled = ends_selection = false;
            }
            break;
        // Plain Tab does its work in PreTranslateKey, which turns it into a character, so just the
        // Shift form has an effect here.
        case ui::VK_TAB:
            if (shift) {
                ChangeBulletLevel(false);
            }
            handled = ends_selection = false;
            break;
        case ui::VK_RETURN:
            if (display_line == nullptr) {
                handled = ends_selection = false;
                break;
            }
            undo_made = PushUndoEntry();
            {
                // AutoCorrectWord can change the text's length and the wrap, which would make a
                // line and index stale. The caret is therefore remembered as a document offset: at
                // offset 20, a correction that adds two characters puts the split at 22.
                RefreshLineOffsets();
                const int32_t offset = PositionToOffset(caret.line, caret.index);
                int32_t change = 0;
                TextEditPosition split = caret;
                if (AutoCorrectWord(caret.line, caret.index, &change, true)) {
                    display_line->entry->Wrap();
                    LayoutDocument();
                    if (change != 0) {
                        // The caret follows the corrected word, wherever the
                        // new wrap puts it.
                        RefreshLineOffsets();
                        split = OffsetToPosition(offset + change);
                    }
                }
                // Looked up afresh, because wrapping may have changed the display lines since
                // display_line was found.
                CTextEditDisplayLine* at = FindDisplayLine(split.line);
                // Return on a blank bulleted line steps out of the list instead of adding a line.
                // From level 2, the first Return gives level 1, the second level 0, and the third
                // switches the bullet off.
                if (at != nullptr && at->IsBlank() && at->entry->bullet.on) {
                    if (at->entry->bullet.level > 0) {
                        --at->entry->bullet.level;
                    } else {
                        at->entry->bullet.on = false;
                        at->entry->bullet.level = 0;
                        at->entry->bullet.type = CTextEditBulletInfo::kTypeBullet;
                    }
                    RebuildLineEntries();
                } else {
                    SplitLine(split.line, split.index);
                }
            }
            MarkModified();
            break;
        case ui::VK_PRIOR:
            if (ctrl) {
                // Ctrl+Page Up goes to the start of the first line inside the view, without
                // scrolling by a page.
                for (int32_t line = 0; line <= last_line; ++line) {
                    if (IsDisplayLineVisible(line)) {
                        MoveCaret(line, 0);
                        break;
                    }
                }
            } else {
                extend(false);
                if (caret.line > 0) {
                    MoveCaret(std::max(caret.line + painted_first - painted_last, 0), caret.index);
                }
                extend(false);
            }
            break;
        case ui::VK_NEXT:
            if (ctrl) {
                if (const CTextEditDisplayLine* last = FindDisplayLine(painted_last)) {
                    MoveCaret(painted_last, last->text.GetLength());
                }
            } else {
                extend(false);
                // The same distance downwards, held at the last line. The inner max turns the -1
                // of an empty document into 0.
                MoveCaret(std::min(caret.line + painted_last - painted_first, std::max(last_line, 0)),
                          caret.index);
                extend(false);
            }
            break;
        case ui::VK_END:
            if (display_line == nullptr) {
                handled = ends_selection = false;
                break;
            }
            extend(false);
            if (ctrl) {
                const CTextEditDisplayLine* last = FindDisplayLine(last_line);
                MoveCaret(last_line, last != nullptr ? last->text.GetLength() : 0);
            } else {
                // The caret after the last letter: a selection made so
                // ends with it.
                MoveCaret(caret.line, length);
            }
            extend(false);
            break;
        case ui::VK_HOME:
            // Leftwards before the move, so the selection starts with the character left of the
            // caret, the first one Home passes over.
            extend(true);
            if (ctrl) {
                scroll_offset = ui::Point{0, 0};
                MoveCaret(0, 0);
            } else if (display_line != nullptr) {
                // Home without Ctrl resets the sideways scroll alone and leaves the vertical place
                // to MoveCaret.
                scroll_offset.x = 0;
                int32_t target = display_line->placeholder ? 0 : FirstNonBlank(display_line->text);
                // A caret at or past the end counts as standing on the last character. Home then
                // alternates: with the first letter at 4, a caret at 9 goes to 4, from 4 to 0, and
                // from 0 back to 4.
                const int32_t now = caret.index >= length ? length - 1 : caret.index;
                if (now != 0 && now <= target) {
                    target = 0;
                }
                MoveCaret(caret.line, target);
            }
            extend(false);
            break;
        case ui::VK_LEFT:
            extend(true);
            if (caret.index == 0 && caret.line > 0) {
                const CTextEditDisplayLine* previous = FindDisplayLine(caret.line - 1);
                MoveCaret(caret.line - 1, previous != nullptr ? previous->text.GetLength() : 0);
            } else if (ctrl && display_line != nullptr) {
                MoveCaret(caret.line, FindWordBoundary(display_line->text, caret.index, true));
            } else {
                int32_t to = caret.index - 1;
                // The caret may stand beyond the text, so the bounds are tested before a character
                // is read. Stepping left from just after a pair lands on its start instead of
                // between its halves.
                if (display_line != nullptr && to > 0 && to < length) {
                    to = PairStart(display_line->text, to);
                }
                MoveCaret(caret.line, to);
            }
            extend(false);
            break;
        case ui::VK_UP:
            extend(true);
            if (caret.line > 0) {
                MoveCaret(caret.line - 1, caret.index);
            }
            extend(false);
            break;
        case ui::VK_RIGHT:
            if (display_line == nullptr) {
                break;
            }
            extend(false);
            if (caret.index < length) {
                // A surrogate pair takes two places, so one step to the right passes both. At or
                // beyond the end of the text the caret goes to the start of the next line, if
                // there is one.
                MoveCaret(caret.line,
                          ctrl ? FindWordBoundary(display_line->text, caret.index, false)
                               : caret.index + (display_line->text.IsPairStart(caret.index) ? 2 : 1));
            } else if (caret.line < last_line) {
                MoveCaret(caret.line + 1, 0);
            }
            extend(false);
            break;
        case ui::VK_DOWN:
            extend(false);
            if (caret.line < last_line) {
                MoveCaret(caret.line + 1, caret.index);
            }
            extend(false);
            break;
        // Shift+Insert does not arrive here, as the paste branch above takes it first.
        case ui::VK_INSERT:
            undo_made = PushUndoEntry();
            insert_mode = !insert_mode;
            break;
        case ui::VK_DELETE: {
            undo_made = PushUndoEntry();
            bool picture_deleted = false;
            // A selected picture and selected text can exist together, after Ctrl+A for example,
            // and one Delete removes both. The character at the caret goes only if neither was
            // deleted.
            if (GetSelectedPicture() != nullptr) {
                picture_deleted = DeleteSelectedPicture();
            }
            if (selection_.HasSelection()) {
                DeleteSelection();
            } else if (!picture_deleted) {
                DeleteCharAt(caret.line, caret.index);
            }
            MarkModified();
            break;
        }
        default:
            // Ctrl shortcuts keep the selection: the formatting keys act on it, and Ctrl+A has
            // just made it. The entries that open the editor's own functions set the flags back to
            // true.
            handled = ends_selection = false;
            if (!ctrl) {
                break;  // letters arrive as characters
            }
            switch (key) {
            case 'A':
                undo_made = PushUndoEntry();
                SelectAll();
                break;
            case 'B': ToggleBold(); break;
            case 'I': ToggleItalic(); break;
            case 'S': ToggleStrikeOut(); break;
            case 'U': ToggleUnderline(); break;
            case 'D':
                if (owner_editor_ != nullptr) {
                    owner_editor_->OnAddWordToDictionary();
                }
                handled = ends_selection = true;
                break;
            case 'F':
            case 'R':
                if (owner_editor_ != nullptr) {
                    if (key == 'F') {
                        owner_editor_->OnFind();
                    } else {
                        owner_editor_->OnSearchAndReplace();
                    }
                    handled = ends_selection = true;
                }
                break;
            case 'Y': Redo(); break;
            case 'Z': Undo(); break;
            default: break;
            }
            break;
        }
    }
    if (ends_selection && !shift && selection_.HasSelection()) {
        ClearSelection();
    }
    // The order matters: the ranges depend on the finished layout and the positions on the ranges,
    // and the undo entry should record the state that the layout has settled.
    LayoutDocument();
    UpdateOwnerScrollRanges();
    UpdateOwnerScrollPositions();
    if (undo_made) {
        CaptureAfterState();
    }
    RedrawControl();
    return handled;
}
