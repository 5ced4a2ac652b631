// Column view: mouse, keyboard, header and the row requests.
#include <algorithm>
#include <mutex>

#include "desktop/ui/column_view_control.h"

#include "foundation/time/steady_time.h"
#include "platform/ui/cursor.h"
#include "platform/ui/text.h"

using Guard = std::lock_guard<CBrixLock>;

namespace {

// OnKeyDown treats this key as a second 'G': both share one case and act only while Ctrl is held.
constexpr uint32_t kNumpad7 = 0x67;

}  // namespace

// Walks the rows from topRow_ to lastRow_ and compares only the height of the point, so a click
// anywhere across a row hits it. Both edges count as inside, so a point on an edge that two rows
// share goes to the upper one. The second bound keeps the index inside display_ when lastRow_
// still describes a longer list. Returns -1 below the last row.
int32_t CColumnViewControl::HitTestEntry(ui::Point point) const {
    for (int32_t i = std::max(topRow_, 0); i <= lastRow_ && i < GetDisplayCount(); ++i) {
        const ui::Rect& rect = display_[i]->rowRect_;
        if (point.y >= rect.top && point.y <= rect.bottom) return i;
    }
    return -1;
}

// A press that hits no row still takes the focus and sets mouseMode_, but leaves the selection and
// the caret alone. On a row, Ctrl is tested before Shift, so with both held the row is toggled. A
// list of single selection ignores both keys and selects just the clicked row.
void CColumnViewControl::OnLButtonDown(uint32_t flags, ui::Point point) {
    if (!IsInputEnabled()) return;
    SetFocus();
    mouseMode_ = true;
    const int32_t row = HitTestEntry(point);
    if (row < 0) return;
    {
        // This scope ends before the notifications below, so the handlers they call do not run
        // under this guard.
        Guard guard(lock_);
        caretRow_ = row;
        const bool control = (flags & ui::MK_CONTROL) != 0;
        const bool shift = (flags & ui::MK_SHIFT) != 0;
        if (multipleSelection_ && control) {
            ToggleEntrySelection(GetEntryAt(row));
        } else if (multipleSelection_ && shift) {
            SelectRange(row);
        } else {
            DeselectAll();
            SelectRowLocked(row);
        }
    }
    InvalidateRows();
    OnSelectionChanged();
    OnEntryClicked();
}

// Selects the row, then everything between it and the nearest selected row, looking upwards first
// and downwards only if nothing was found above. With rows 2 and 9 selected, a call for row 7
// finds 2 and fills 2 to 7; row 9 is not looked at. With no other row selected the clicked row
// stands alone and the result is still true. OnLButtonDown and OnKeyDown call this with lock_
// already held, so the lock has to allow being taken again by its owner.
bool CColumnViewControl::SelectRange(int32_t row) {
    Guard guard(lock_);
    if (!SelectRowLocked(row)) return false;
    int32_t other = -1;
    for (int32_t i = row - 1; i >= 0 && other < 0; --i) {
        if (display_[i]->selected_) other = i;
    }
    for (int32_t i = row + 1; i < GetDisplayCount() && other < 0; ++i) {
        if (display_[i]->selected_) other = i;
    }
    if (other < 0) return true;
    for (int32_t i = std::min(row, other); i <= std::max(row, other); ++i) SelectRowLocked(i);
    return true;
}

void CColumnViewControl::OnLButtonDblClk(uint32_t, ui::Point point) {
    if (!IsInputEnabled()) return;
    SetFocus();
    mouseMode_ = true;
    const int32_t row = HitTestEntry(point);
    if (row < 0) return;
    caretRow_ = row;
    DeselectAll();
    SelectEntryById(display_[row]->id_);
    InvalidateRows();
    OnEntryActivated();
}

// On a row that is already part of a multiple selection the whole selection stays, so the menu can
// act on all of it; otherwise the row under the pointer replaces the selection. The menu is
// requested even where no row was hit.
void CColumnViewControl::OnRButtonDown(uint32_t, ui::Point point) {
    if (!IsInputEnabled()) return;
    SetFocus();
    mouseMode_ = true;
    const int32_t row = HitTestEntry(point);
    if (row >= 0) {
        {
            Guard guard(lock_);
            if (!(multipleSelection_ && display_[row]->selected_)) DeselectAll();
            caretRow_ = row;
            SelectRowLocked(row);
        }
        InvalidateRows();
        OnSelectionChanged();
    }
    OnContextMenuRequested();
}

void CColumnViewControl::OnContextMenuKey() {
    if (!IsInputEnabled()) return;
    mouseMode_ = false;
    // As a right click on the caret row: a row the caret stands on alone
    // becomes the selection, so the menu's commands act on the row it
    // opens under. Checked rows of a list of check boxes stay as they are.
    const bool caretAlone = !AreCheckBoxesShown() && GetEntryAt(caretRow_) != nullptr &&
                            !GetEntryAt(caretRow_)->selected_;
    if (caretAlone) {
        Guard guard(lock_);
        DeselectAll();
        EnsureVisible(caretRow_);
        SelectRowLocked(caretRow_);
    }
    // The second test runs only if the caret row was not selected above. It covers the list with
    // nothing selected, and it also pulls a caret outside the list back in.
    if (caretAlone || SelectCaretRowIfNoneSelected()) {
        UpdateScrollPositions();
        InvalidateRows();
        OnSelectionChanged();
    }
    // The menu opens at the top of the rows area unless the caret row is at or below the first
    // shown row, in which case it opens at that row's lower edge.
    ui::Point point{GetRowsRect(false).left + 8, GetRowsRect(false).top};
    if (CColumnViewControlEntry* entry = GetEntryAt(caretRow_); entry != nullptr && caretRow_ >= topRow_) {
        point = ui::Point{GetRowsRect(false).left + 8, entry->GetRowRect().bottom};
    }
    ClientToScreen(point);
    // The override has to live until the function ends, because the menu request that follows is
    // what looks for the pointer position.
    const ui::CursorPosOverride pointer(point);
    OnContextMenuRequested();
}

// While mouseMode_ is set the caret follows the pointer without touching the selection. Key
// handling clears the flag, and here only a mouse button sets it again, so a pointer resting over
// the list does not pull the caret away from where the keyboard put it.
void CColumnViewControl::OnMouseMove(uint32_t flags, ui::Point point) {
    if (!IsInputEnabled()) return;
    ui::Window::OnMouseMove(flags, point);
    if (!mouseMode_) return;
    // The layer reports the mouse leaving without being asked.
    mouseTracking_ = true;
    const int32_t row = HitTestEntry(point);
    if (row < 0) return;
    caretRow_ = row;
    OnHotEntryChanged();
    InvalidateRows();
}

void CColumnViewControl::OnMouseLeave() {
    if (!IsInputEnabled()) return;
    OnMouseLeft();
    mouseTracking_ = false;
}

void CColumnViewControl::OnKillFocus(ui::Window* newFocus) {
    ui::Window::OnKillFocus(newFocus);
    InvalidateRows();
}

// Each case moves the caret and the visible range, then sets handled; the common end then updates
// the bars and redraws. A key that changed nothing, such as Up on the first row, goes on to the
// base class. topRow_ and lastRow_ depend on each other: a case sets one and has
// ComputeLastFromTop or ComputeTopFromLast derive the other.
void CColumnViewControl::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    if (!IsInputEnabled()) return;
    const int32_t visible = GetVisibleRowCount();
    const int32_t count = GetDisplayCount();
    const uint32_t held = HeldModifiers();
    const bool control = (held & ui::KEY_CONTROL) != 0;
    bool handled = false;
    // The selection follows the caret, so that the row the keyboard is on
    // is the row a command acts on. In a list of several selected rows Ctrl
    // moves the caret alone and Shift reaches out to it as a Shift click does;
    // in a list of check boxes the caret moves alone.
    auto caretSelection = [&] {
        if (multipleSelection_ && (control || AreCheckBoxesShown())) return;
        if (multipleSelection_ && (held & ui::KEY_SHIFT) != 0) {
            SelectRange(caretRow_);
            OnSelectionChanged();
            return;
        }
        DeselectAll();
        SelectRow(caretRow_);
    };
    // In a list of check boxes Space checks or clears the caret row.
    if (AreCheckBoxesShown() && key == ui::VK_SPACE) {
        if (caretRow_ >= 0 && caretRow_ < count) {
            mouseMode_ = false;
            ToggleRowSelection(caretRow_);
            InvalidateRows();
        }
        return;
    }
    // Ctrl+Space adds the caret row to the selection or takes it out.
    if (key == ui::VK_SPACE && control && multipleSelection_) {
        if (caretRow_ >= 0 && caretRow_ < count) {
            mouseMode_ = false;
            ToggleRowSelection(caretRow_);
            InvalidateRows();
        }
        return;
    }
    // With nothing selected, the first Up, Down or Space selects the caret
    // row where it stands (a list of one row included): the caret row
    // shows no selection, and moving first would pass it by.
    if ((key == ui::VK_UP || key == ui::VK_DOWN || key == ui::VK_SPACE) && !control &&
        !AreCheckBoxesShown() && SelectCaretRowIfNoneSelected()) {
        mouseMode_ = false;
        OnCaretMoved();
        UpdateScrollPositions();
        InvalidateRows();
        return;
    }
    switch (key) {
    case ui::VK_RETURN: {
        // The entry is looked up before DeselectAll, since afterwards there would be no first
        // selected entry to find. Several selected rows shrink to that first one before OnEnterKey
        // runs. The key goes to the base class in either case.
        CColumnViewControlEntry* entry = GetFirstSelectedEntry();
        if (entry != nullptr) {
            caretRow_ = entry->displayIndex_;
            DeselectAll();
            SelectRowLocked(entry->displayIndex_);
            InvalidateRows();
            OnSelectionChanged();
            OnEnterKey();
        }
        ui::Window::OnKeyDown(key, repeat, flags);
        return;
    }
    case ui::VK_PRIOR:
        mouseMode_ = false;
        if (topRow_ > 0) {
            Guard guard(lock_);
            // The first shown row becomes the last of the new page, so one row stays in sight
            // across the jump. With rows 20 to 29 shown, row 20 ends up at the bottom and the
            // caret goes to the new top.
            lastRow_ = topRow_;
            ComputeTopFromLast();
            caretRow_ = topRow_;
            caretSelection();
            OnCaretMoved();
            handled = true;
        }
        break;
    case ui::VK_NEXT:
        mouseMode_ = false;
        if (count > 0 && topRow_ < count - visible + 1) {
            Guard guard(lock_);
            // The last row may be cut off at the bottom edge, so the new page starts one row
            // before it: with rows 20 to 29 shown, the next page starts at 28. The bound of zero
            // covers a range of a single row.
            topRow_ = std::max(lastRow_ - 1, 0);
            ComputeLastFromTop();
            caretRow_ = lastRow_;
            caretSelection();
            OnCaretMoved();
            handled = true;
        }
        break;
    case ui::VK_END:
        mouseMode_ = false;
        if (count > 0) {
            Guard guard(lock_);
            lastRow_ = count - 1;
            ComputeTopFromLast();
            caretRow_ = count - 1;
            caretSelection();
            OnCaretMoved();
            handled = true;
        }
        break;
    case ui::VK_HOME:
        mouseMode_ = false;
        if (count > 0) {
            Guard guard(lock_);
            topRow_ = 0;
            caretRow_ = 0;
            ComputeLastFromTop();
            caretSelection();
            OnCaretMoved();
            handled = true;
        }
        break;
    case ui::VK_UP:
        mouseMode_ = false;
        if (caretRow_ > 0 && caretRow_ < count) {
            Guard guard(lock_);
            --caretRow_;
            // The caret moves by one row, so scrolling by one is enough here, and only when it
            // leaves the range at the top.
            if (caretRow_ < topRow_) {
                --topRow_;
                ComputeLastFromTop();
            }
            caretSelection();
            OnCaretMoved();
            handled = true;
        }
        break;
    case ui::VK_DOWN:
        mouseMode_ = false;
        if (caretRow_ < count - 1) {
            Guard guard(lock_);
            ++caretRow_;
            // Moving the last row down by one and deriving the top from it keeps the caret row
            // whole at the bottom, even where row heights differ and more than one row has to
            // leave at the top.
            if (caretRow_ > lastRow_) {
                lastRow_ = std::min(lastRow_ + 1, count - 1);
                ComputeTopFromLast();
            }
            caretSelection();
            OnCaretMoved();
            handled = true;
        }
        break;
    case ui::VK_LEFT:
    case ui::VK_RIGHT:
        mouseMode_ = false;
        if (count > 0 && multipleSelection_) {
            // Left and Right switch the caret row in and out of a multiple selection; in a list of
            // single selection they go to the base class.
            ToggleRowSelection(caretRow_);
            OnCaretMoved();
            handled = true;
        }
        break;
    case ui::VK_DELETE:
        OnDeleteKey();
        handled = true;
        break;
    case ui::VK_INSERT:
        // Shift+Insert pastes and Ctrl+Insert copies: only Insert alone adds.
        if (held == 0) {
            OnInsertKey();
            handled = true;
        }
        break;
    case 'G':
    case kNumpad7:
        if (control) {
            Guard guard(lock_);
            // Brings the caret and the view back to the first selected row, for instance after
            // scrolling away from it. With nothing selected the key is left to the base class.
            CColumnViewControlEntry* entry = GetFirstSelectedEntry();
            if (entry != nullptr) {
                caretRow_ = entry->displayIndex_;
                EnsureVisible(caretRow_);
                SelectRow(caretRow_);
                OnCaretMoved();
                handled = true;
            }
        }
        break;
    default:
        break;
    }
    if (!handled) {
        ui::Window::OnKeyDown(key, repeat, flags);
        return;
    }
    UpdateScrollPositions();
    InvalidateRows();
}

// Returns true only if it selected a row, which tells OnKeyDown that the key is used up and must
// not move the caret as well. The empty list is refused before the clamp, which needs a valid
// range. In a list of 5 rows a caret of -1 becomes 0 and one of 12 becomes 4.
bool CColumnViewControl::SelectCaretRowIfNoneSelected() {
    Guard guard(lock_);
    const int32_t count = GetDisplayCount();
    if (count == 0 || GetFirstSelectedEntry() != nullptr) return false;
    caretRow_ = std::clamp(caretRow_, 0, count - 1);
    EnsureVisible(caretRow_);
    SelectRow(caretRow_);
    return true;
}

void CColumnViewControl::OnChar(uint32_t character, uint32_t repeat, uint32_t flags) {
    if (IsInputEnabled() && TypeAhead(character)) return;
    ui::Window::OnChar(character, repeat, flags);
}

// Collects typed characters in typedPrefix_ and goes to the first row whose first column starts
// with them, ignoring case. A pause longer than kTypeAheadPauseMs starts over. False means that no
// row was found or that the character is no printable one, and OnChar then hands it to the base
// class.
bool CColumnViewControl::TypeAhead(uint32_t character) {
    Guard guard(lock_);
    if (display_.empty() || character < 0x20 || character == 0x7F) return false;
    const QChar wanted = QChar(static_cast<char16_t>(character));
    if (!wanted.isPrint()) return false;
    const int64_t now = SteadyMilliseconds();
    if (now - typedAtMs_ > kTypeAheadPauseMs) typedPrefix_.clear();
    typedAtMs_ = now;
    typedPrefix_.append(wanted);
    // One letter typed again and again looks for that letter alone.
    const bool one_letter = typedPrefix_.count(typedPrefix_.at(0)) == typedPrefix_.size();
    // The collected text itself keeps the repeats: "ss" searches for "s", and a following "t"
    // makes "sst". If no row starts with that, the fallback below searches for "t".
    const QString prefix = one_letter ? QString(wanted) : typedPrefix_;
    // Always from the first row: typing the same letter again finds the same row.
    const auto first_row = [&](const QString& start) {
        for (int32_t i = 0; i < GetDisplayCount(); ++i) {
            if (ui::ToQString(display_[i]->GetColumnText(0)).startsWith(start, Qt::CaseInsensitive)) return i;
        }
        return -1;
    };
    int32_t found = first_row(prefix);
    // A prefix of one letter has nothing shorter to fall back to, so it is not searched a second
    // time.
    if (found < 0 && prefix.size() > 1) {
        // Letters no row starts with: the last one begins a new search.
        typedPrefix_ = QString(wanted);
        found = first_row(typedPrefix_);
    }
    if (found < 0) return false;
    DeselectAll();
    caretRow_ = found;
    EnsureVisible(found);
    SelectRow(found);
    OnCaretMoved();
    UpdateScrollPositions();
    InvalidateRows();
    return true;
}

// ---- Row requests ----

void CColumnViewControl::OnSelectRowRequest(int32_t displayIndex) {
    SetFocus();
    if (!IsCtrlOrShiftHeld()) DeselectAll();
    EnsureVisible(displayIndex);
    SelectRow(displayIndex);
    UpdateScrollPositions();
    InvalidateRows();
    OnEntryClicked();
}

void CColumnViewControl::OnExtendSelectionRequest(int32_t displayIndex) {
    SetFocus();
    EnsureVisible(displayIndex);
    SelectRow(displayIndex);
    UpdateScrollPositions();
    InvalidateRows();
    OnEntryClicked();
}

// Adds the row named in requestText_ to the selection without clearing it first, so the text has
// to be set before the call. An empty or unmatched name does nothing, not even take the focus.
void CColumnViewControl::OnSelectNamedRowRequest() {
    CColumnViewControlEntry* entry = requestText_.IsEmpty() ? nullptr : FindEntryByFirstColumnText(requestText_);
    if (entry == nullptr) return;
    SetFocus();
    EnsureVisible(entry->displayIndex_);
    SelectEntryById(entry->id_);
    UpdateScrollPositions();
    InvalidateRows();
    OnEntryClicked();
}

// The name is looked up before anything is cleared, so a name that matches no row leaves the
// selection as it was. The shared handler then looks it up again.
void CColumnViewControl::OnSelectNamedRowOnlyRequest() {
    if (requestText_.IsEmpty() || FindEntryByFirstColumnText(requestText_) == nullptr) return;
    if (!IsCtrlOrShiftHeld()) DeselectAll();
    OnSelectNamedRowRequest();
}

void CColumnViewControl::OnOpenNamedRowRequest() {
    CColumnViewControlEntry* entry = requestText_.IsEmpty() ? nullptr : FindEntryByFirstColumnText(requestText_);
    if (entry == nullptr) return;
    SetFocus();
    DeselectAll();
    caretRow_ = entry->displayIndex_;
    SelectEntryById(entry->id_);
    EnsureVisible(entry->displayIndex_);
    UpdateScrollPositions();
    InvalidateRows();
    OnEntryActivated();
}

void CColumnViewControl::OnOpenRowRequest(int32_t displayIndex) {
    SetFocus();
    DeselectAll();
    EnsureVisible(displayIndex);
    SelectRow(displayIndex);
    UpdateScrollPositions();
    InvalidateRows();
    OnEntryActivated();
}

// A row that is already selected keeps the whole selection for the menu; an unselected one
// replaces it. An index without an entry opens no menu.
void CColumnViewControl::OnRowMenuRequest(int32_t displayIndex) {
    SetFocus();
    EnsureVisible(displayIndex);
    if (CColumnViewControlEntry* entry = GetEntryAt(displayIndex)) {
        if (!entry->selected_) DeselectAll();
        SelectAndPointAt(entry);
    }
    UpdateScrollPositions();
    InvalidateRows();
}

void CColumnViewControl::OnNamedRowMenuRequest() {
    CColumnViewControlEntry* entry = requestText_.IsEmpty() ? nullptr : FindEntryByFirstColumnText(requestText_);
    if (entry == nullptr) return;
    SetFocus();
    if (!entry->selected_) DeselectAll();
    EnsureVisible(entry->displayIndex_);
    SelectAndPointAt(entry);
    UpdateScrollPositions();
    InvalidateRows();
}

// Shared end of both menu requests. The lock covers only the change of caret and selection and is
// given up before the owner is told, first of the selection and then of the menu, so the menu is
// built for the new selection.
void CColumnViewControl::SelectAndPointAt(CColumnViewControlEntry* entry) {
    if (entry == nullptr) return;
    {
        Guard guard(lock_);
        caretRow_ = entry->displayIndex_;
        SelectRowLocked(entry->displayIndex_);
    }
    InvalidateRows();
    // The layer does not move the pointer; the owner's menu opens where it is.
    OnSelectionChanged();
    OnContextMenuRequested();
}
