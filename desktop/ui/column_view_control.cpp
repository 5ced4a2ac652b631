/*
 * Keeps the rows, columns, selection, fonts, separators, search and sorting of an owner-drawn
 * list, without the painting. Entries are owned by a map keyed by id, and a second list of plain
 * pointers into that map holds the rows in display order, so a pointer must leave the list no
 * later than its entry dies. A new or changed entry reaches its proper place through a rebuild:
 * visible entries are gathered by id, numbered, then sorted, after which column rectangles and the
 * header's sort mark are refreshed. Selection is a flag on the entry plus a running count, which
 * must change together. Public methods that change rows or selection take the re-entrant lock and
 * then call one another.
 */
#include "desktop/ui/column_view_control.h"

#include <algorithm>
#include <mutex>

#include "platform/ui/application.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/resources.h"
#include "platform/ui/text.h"

using Guard = std::lock_guard<CBrixLock>;

// BuildGradientCaches is virtual, but during construction the call made through ResetDefaults
// reaches this class's version, not a subclass's override.
CColumnViewControl::CColumnViewControl() : header_(this) { ResetDefaults(); }

CColumnViewControl::~CColumnViewControl() {
    RemoveAllEntries();
    RemoveAllColumns();
    FreeGradientCaches();
    RemoveAllFonts();
    RemoveAllSeparatorLines();
}

// Columns and entries are left alone. Since nextEntryId_ restarts at 0, the entries must be gone
// before a subclass calls this, or new ids would meet ids still held.
void CColumnViewControl::ResetDefaults() {
    border_ = true;
    multipleSelection_ = false;
    wrapTexts_ = false;
    highlightBorder_ = false;
    sortColumn_ = 0;
    sortDescending_ = 0;
    nextEntryId_ = 0;
    topRow_ = 0;
    lastRow_ = 0;
    caretRow_ = 0;
    horizontalScroll_ = 0;
    selectedCount_ = 0;
    lineHeight_ = kDefaultLineHeight;
    gridColour_ = ui::RGB(208, 211, 217);
    requestText_.Empty();
    mouseMode_ = true;
    verticalScale_ = 1;
    ClearFindHit();
    sortManager_.SetOwner(this);
    BuildGradientCaches();
}

// ---- Creation and columns ----

bool CColumnViewControl::CreateDefault(ui::Window* parent, const ui::Rect& rect) {
    // The border is turned into a window style here, so SetBorder has to be called before creation
    // for the style to follow it.
    uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP;
    if (border_) style |= ui::WS_BORDER;
    if (!CreateEx(parent, kControlId, style, rect)) return false;
    if (parent != nullptr && !parent->GetFont().IsNull()) SetFont(parent->GetFont());
    // The header must exist before CreateColumns, because AddColumn inserts an item into it for
    // each column.
    if (!header_.Create(this)) return false;
    LoadImages();
    // The results of these hooks are ignored: the base versions of LoadImages and CreateColumns
    // return false, and a list without images or columns is still created.
    CreateColumns();
    CreateScrollBars();
    LayoutChildren();
    return true;
}

bool CColumnViewControl::AddColumn(const CBrixString& title, int kind) {
    if (title.IsEmpty()) return false;
    // The column and its header item are both appended, which keeps their indexes equal; widths
    // are later asked of the header by column index. The new item starts 50 wide.
    columns_.push_back(std::make_unique<CColumnViewControlColumnEntry>(this, title, kind));
    header_.InsertItem(header_.GetItemCount(), title, 50);
    return true;
}

bool CColumnViewControl::AddColumnByStringId(int32_t stringId, int kind) {
    return AddColumn(ui::Resources::String(stringId), kind);
}

void CColumnViewControl::RemoveAllColumns() {
    columns_.clear();
    header_.DeleteAllItems();
}

const CColumnViewControlColumnEntry* CColumnViewControl::GetColumn(int32_t index) const {
    if (index < 0 || index >= GetColumnCount()) return nullptr;
    return columns_[index].get();
}

bool CColumnViewControl::SetColumnRightAligned(int32_t index, bool right) {
    if (index < 0 || index >= GetColumnCount()) return false;
    columns_[index]->SetRightAligned(right);
    InvalidateRows();
    return true;
}

int32_t CColumnViewControl::GetColumnWidth(int32_t index) const {
    // Without a header window there are no widths to ask for, so the answer is 0, as it is for a
    // negative or zero width from the header.
    if (columns_.empty() || !header_.IsWindow()) return 0;
    const int32_t width = header_.GetItemWidth(index);
    return width > 0 ? width : 0;
}

bool CColumnViewControl::SetColumnWidth(int32_t index, int32_t width) {
    if (columns_.empty() || !header_.IsWindow()) return false;
    return header_.SetItemWidth(index, width);
}

int32_t CColumnViewControl::GetLastColumnIndex() const {
    // 0 is returned both for a single column and for none, so a caller that must tell them apart
    // has to check GetColumnCount.
    return columns_.empty() ? 0 : GetColumnCount() - 1;
}

int32_t CColumnViewControl::GetTotalColumnWidth() const {
    int32_t total = 0;
    for (int32_t i = 0; i < header_.GetItemCount(); ++i) {
        const int32_t width = header_.GetItemWidth(i);
        if (width > 0) total += width;
    }
    return total;
}

void CColumnViewControl::ForwardToHeader(int32_t menuId, int32_t subMenuIndex) {
    header_.SetPopupMenu(menuId, subMenuIndex);
}

// ---- Entries and the display list ----

bool CColumnViewControl::AddEntry(CColumnViewControlEntry* entry) {
    if (entry == nullptr) return false;
    Guard guard(lock_);
    entry->owner_ = this;
    // Ids rise by one with each entry, which makes the map's order the order of insertion.
    entry->id_ = nextEntryId_++;
    const auto [it, added] = entries_.emplace(entry->id_, std::unique_ptr<CColumnViewControlEntry>(entry));
    if (!added) {
        // An id still held (ids are only reused after RemoveAllEntries).
        delete entry;
        return false;
    }
    // The row is appended whatever its visible_ flag or sort position, and its displayIndex_ is
    // not set. RebuildDisplayList puts these right, once after a whole batch is enough.
    display_.push_back(entry);
    return true;
}

bool CColumnViewControl::RemoveEntry(int32_t id, bool rebuild) {
    Guard guard(lock_);
    const auto it = entries_.find(id);
    if (it == entries_.end()) return false;
    CColumnViewControlEntry* entry = it->second.get();
    // The pointer is taken out while the entry is still alive; entries_.erase below destroys it.
    // The count and the separator line also have to be settled first, as they depend on the entry
    // and its id.
    display_.erase(std::remove(display_.begin(), display_.end(), entry), display_.end());
    if (entry->selected_) --selectedCount_;
    separatorLines_.erase(id);
    entries_.erase(it);
    if (rebuild) {
        RebuildDisplayList();
    } else {
        // Without a rebuild the order stays and only the numbers close up: removing B from A, B, C
        // (0, 1, 2) leaves A at 0 and C at 1.
        NumberDisplayList();
    }
    return true;
}

void CColumnViewControl::RemoveAllEntries() {
    Guard guard(lock_);
    // Separator lines are keyed by entry id, and ids start again at 0 below, so lines left behind
    // would attach themselves to new entries.
    RemoveAllSeparatorLines();
    display_.clear();
    entries_.clear();
    sortColumn_ = 0;
    nextEntryId_ = 0;
    topRow_ = 0;
    lastRow_ = 0;
    horizontalScroll_ = 0;
    selectedCount_ = 0;
    ClearFindHit();
}

void CColumnViewControl::ClearDisplayList() {
    Guard guard(lock_);
    // Entries and their selected flags stay, so the selected count remains valid and a rebuild can
    // bring the rows back.
    display_.clear();
}

void CColumnViewControl::NumberDisplayList() {
    for (size_t i = 0; i < display_.size(); ++i) display_[i]->displayIndex_ = static_cast<int32_t>(i);
}

bool CColumnViewControl::RebuildDisplayListUnsorted() {
    Guard guard(lock_);
    display_.clear();
    if (entries_.empty()) return false;
    // Walking the map yields ascending ids, hence insertion order. With entries present but all
    // hidden the display list ends up empty and the result is still true.
    for (const auto& [id, entry] : entries_) {
        if (entry->visible_) display_.push_back(entry.get());
    }
    NumberDisplayList();
    return true;
}

bool CColumnViewControl::RebuildDisplayList() {
    Guard guard(lock_);
    if (!RebuildDisplayListUnsorted()) return false;
    // The sort's result is dropped on purpose of the return value: fewer than two rows give false
    // there, yet the rebuild has succeeded.
    BuildSortArray();
    return true;
}

CColumnViewControlEntry* CColumnViewControl::GetEntryAt(int32_t displayIndex) const {
    if (displayIndex < 0 || displayIndex >= GetDisplayCount()) return nullptr;
    return display_[displayIndex];
}

std::vector<ui::ShownPart> CColumnViewControl::GetShownParts() const {
    std::vector<ui::ShownPart> rows;
    const ui::Rect client = GetClientRect();
    // lastRow_ is inclusive. Both ends are bounded because the scroll positions may lie outside
    // the list after rows have gone.
    for (int32_t i = std::max(topRow_, 0); i <= lastRow_ && i < GetDisplayCount(); ++i) {
        const CColumnViewControlEntry* entry = display_[i];
        ui::ShownPart row;
        for (int32_t column = 0; column < GetColumnCount(); ++column) {
            if (column > 0) row.text.AppendAnsi("\t");
            row.text.Append(entry->GetColumnText(column));
        }
        // Hit-tested by their height alone (HitTestEntry).
        row.rect = ui::Rect{client.left, entry->GetRowRect().top, client.right, entry->GetRowRect().bottom + 1};
        row.selected = entry->IsSelected();
        rows.push_back(row);
    }
    return rows;
}

CColumnViewControlEntry* CColumnViewControl::FindEntryById(int32_t id) const {
    const auto it = entries_.find(id);
    return it != entries_.end() ? it->second.get() : nullptr;
}

CColumnViewControlEntry* CColumnViewControl::GetFirstEntry() {
    // There is one cursor per control, so a second walk started inside the first disturbs it.
    // After the end the cursor is -1, and GetNextEntry keeps returning null until GetFirstEntry is
    // called again.
    iteration_ = 0;
    return GetNextEntry();
}

CColumnViewControlEntry* CColumnViewControl::GetNextEntry() {
    if (iteration_ < 0 || iteration_ >= GetDisplayCount()) {
        iteration_ = -1;
        return nullptr;
    }
    return display_[iteration_++];
}

// ---- Selection ----

bool CColumnViewControl::DeselectAll() {
    Guard guard(lock_);
    // Hidden entries are cleared too. OnSelectionChanged is not called, so that methods which
    // deselect and then select can announce the change once; the result tells whether there are
    // entries, not whether one was selected.
    for (auto& [id, entry] : entries_) entry->selected_ = false;
    selectedCount_ = 0;
    return !entries_.empty();
}

bool CColumnViewControl::SelectAll() {
    Guard guard(lock_);
    if (!multipleSelection_ || entries_.empty()) return false;
    for (auto& [id, entry] : entries_) entry->selected_ = true;
    // Hidden entries are counted as well, so this count can exceed what GetSelectedEntries
    // collects from the displayed rows.
    selectedCount_ = GetEntryCount();
    OnSelectionChanged();
    return true;
}

bool CColumnViewControl::SelectEntryById(int32_t id) {
    Guard guard(lock_);
    // In single-selection mode the old selection is cleared before the id is looked up, so it is
    // gone even when the call returns false.
    if (!multipleSelection_) DeselectAll();
    CColumnViewControlEntry* entry = FindEntryById(id);
    if (display_.empty() || entry == nullptr) return false;
    if (!entry->selected_) {
        entry->selected_ = true;
        ++selectedCount_;
    }
    OnSelectionChanged();
    return true;
}

// The caller holds the lock, clears the old selection where needed and announces the change. The
// count rises only when the flag flips, so selecting a row twice counts it once.
bool CColumnViewControl::SelectRowLocked(int32_t displayIndex) {
    CColumnViewControlEntry* entry = GetEntryAt(displayIndex);
    if (entry == nullptr) return false;
    if (!entry->selected_) {
        entry->selected_ = true;
        ++selectedCount_;
    }
    return true;
}

bool CColumnViewControl::SelectRow(int32_t displayIndex) {
    Guard guard(lock_);
    if (!multipleSelection_) DeselectAll();
    if (!SelectRowLocked(displayIndex)) return false;
    OnSelectionChanged();
    return true;
}

bool CColumnViewControl::ToggleRowSelection(int32_t displayIndex) {
    Guard guard(lock_);
    // In single-selection mode the row has just been deselected, so the toggle below always leaves
    // it selected; only multiple selection can switch a row off.
    if (!multipleSelection_) DeselectAll();
    CColumnViewControlEntry* entry = GetEntryAt(displayIndex);
    if (entry == nullptr) return false;
    ToggleEntrySelection(entry);
    OnSelectionChanged();
    return true;
}

// Flips one entry and adjusts the count by 1 or -1, without enforcing single selection or
// announcing the change; ToggleRowSelection does both around it.
bool CColumnViewControl::ToggleEntrySelection(CColumnViewControlEntry* entry) {
    if (entry == nullptr) return false;
    Guard guard(lock_);
    entry->selected_ = !entry->selected_;
    selectedCount_ += entry->selected_ ? 1 : -1;
    return true;
}

CColumnViewControlEntry* CColumnViewControl::GetFirstSelectedEntry() {
    Guard guard(lock_);
    for (CColumnViewControlEntry* entry : display_) {
        if (entry->selected_) return entry;
    }
    return nullptr;
}

bool CColumnViewControl::GetSelectedEntries(std::vector<CColumnViewControlEntry*>& list) {
    Guard guard(lock_);
    bool any = false;
    for (CColumnViewControlEntry* entry : display_) {
        if (entry->selected_) {
            // Rows are appended in display order and the list is not cleared first, so a caller
            // reusing a list must empty it.
            list.push_back(entry);
            any = true;
        }
    }
    return any;
}

// ---- Fonts ----

int32_t CColumnViewControl::AddFont(const ui::Font& font) {
    if (font.IsNull()) return -1;
    fonts_.push_back(font);
    return GetFontCount() - 1;
}

void CColumnViewControl::RemoveAllFonts() { fonts_.clear(); }

const ui::Font* CColumnViewControl::GetFontByIndex(int32_t index) const {
    if (index < 0 || index >= GetFontCount()) return nullptr;
    // The pointer leads into the vector: a later AddFont may move the fonts and RemoveAllFonts
    // destroys them, so it must not be kept.
    return &fonts_[index];
}

bool CColumnViewControl::SelectFontByIndex(int32_t index) {
    const ui::Font* font = GetFontByIndex(index);
    if (font == nullptr) return false;
    SelectControlFont();
    // True only means that the index exists; while the buffer has no DC, no listed font is
    // selected into it.
    if (buffer_.HasDC()) {
        buffer_.SelectFont(*font);
        buffer_.SetBkMode(ui::TRANSPARENT);
    }
    return true;
}

ui::Font CColumnViewControl::CreateFontWithHeight(const ui::Font& font, int32_t height) {
    ui::Font result;
    if (font.IsNull()) return result;
    // The copy keeps the other attributes of the font; only height and quality are replaced.
    ui::LogFont description = font.GetLogFont();
    description.height = height;
    description.quality = ui::CLEARTYPE_QUALITY;
    if (!result.Create(description)) result.Delete();
    return result;
}

ui::Font CColumnViewControl::CreateBoldFont(const ui::Font& font) {
    ui::Font result;
    if (font.IsNull()) return result;
    ui::LogFont description = font.GetLogFont();
    description.weight = ui::FW_BOLD;
    description.quality = ui::CLEARTYPE_QUALITY;
    if (!result.Create(description)) result.Delete();
    return result;
}

ui::Font CColumnViewControl::GetControlFont() const {
    const ui::Font font = GetFont();
    return font.IsNull() ? ui::GetDialogFont() : font;
}

// ---- Separators ----

void CColumnViewControl::SetSeparatorColumn(int32_t column) { separatorColumn_.Enable(column); }

bool CColumnViewControl::ClearSeparatorColumn() { return separatorColumn_.Disable(); }

bool CColumnViewControl::AddSeparatorLine(int32_t entryId, ui::COLORREF upper, ui::COLORREF lower) {
    // A second line for the same id is refused and the first keeps its colours. Whether an entry
    // with that id exists is not checked.
    if (entryId < 0 || separatorLines_.count(entryId) != 0) return false;
    separatorLines_.emplace(entryId,
                            std::make_unique<CColumnViewIndividualSeparatorLine>(entryId, upper, lower));
    return true;
}

const CColumnViewIndividualSeparatorLine* CColumnViewControl::FindSeparatorLine(int32_t entryId) const {
    const auto it = separatorLines_.find(entryId);
    return it != separatorLines_.end() ? it->second.get() : nullptr;
}

void CColumnViewControl::RemoveAllSeparatorLines() { separatorLines_.clear(); }

const CColumnViewIndividualSeparatorLine* CColumnViewControl::GetFirstSeparatorLine() {
    separatorIteration_ = 0;
    return GetNextSeparatorLine();
}

const CColumnViewIndividualSeparatorLine* CColumnViewControl::GetNextSeparatorLine() {
    if (separatorIteration_ < 0 || separatorIteration_ >= GetSeparatorLineCount()) {
        separatorIteration_ = -1;
        return nullptr;
    }
    auto it = separatorLines_.begin();
    // Map iterators cannot jump, so each call walks from the start: four lines cost 0+1+2+3 = 6
    // steps in total. The lines come in order of entry id, not of display.
    std::advance(it, separatorIteration_++);
    return it->second.get();
}

// ---- Search ----

bool CColumnViewControl::TextMatches(const CBrixString& haystack, const CBrixString& needle,
                                     bool caseSensitive) const {
    // Matches the needle anywhere in the text. An empty needle would match every cell, which is
    // why both searches turn it away first.
    const QString text = ui::ToQString(haystack);
    return text.contains(ui::ToQString(needle), caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// Called with the lock held and a valid row. The hit replaces the selection even in
// multiple-selection mode, and OnSelectionChanged is not called.
void CColumnViewControl::SetFindHit(int32_t row, int32_t column) {
    EnsureVisible(row);
    DeselectAll();
    SelectRowLocked(row);
    caretRow_ = row;
    findHitRow_ = row;
    findHitColumn_ = column;
    findHitActive_ = true;
    InvalidateRows();
}

bool CColumnViewControl::FindTextForward(const CBrixString& text, int32_t& row, int32_t& column,
                                         bool caseSensitive) {
    Guard guard(lock_);
    ClearFindHit();
    if (text.IsEmpty()) return false;
    // row and column give the first cell to test and receive the hit, so repeating a search
    // unchanged finds the same cell. To go on, pass column + 1: with three columns, a hit at row
    // 4, column 2 continues at column 3, where the inner loop ends at once and the search moves to
    // row 5, column 0.
    if (row < 0) row = 0;
    if (column < 0) column = 0;
    const int32_t columnCount = GetColumnCount();
    for (; row < GetDisplayCount(); ++row, column = 0) {
        CColumnViewControlEntry* entry = display_[row];
        for (; column < columnCount; ++column) {
            if (TextMatches(entry->GetColumnText(column), text, caseSensitive)) {
                SetFindHit(row, column);
                return true;
            }
        }
    }
    // A failed search leaves the position just past the last row.
    row = GetDisplayCount();
    column = 0;
    return false;
}

bool CColumnViewControl::FindTextBackward(const CBrixString& text, int32_t& row, int32_t& column,
                                          bool caseSensitive) {
    Guard guard(lock_);
    ClearFindHit();
    if (text.IsEmpty()) return false;
    const int32_t columnCount = GetColumnCount();
    // Only the upper ends are clamped. Going on from a hit at row 4, column 0 with column -1 skips
    // the inner loop and resumes at row 3 in the last column. In an empty list row becomes -1 and
    // the search fails directly.
    if (row > GetDisplayCount() - 1) row = GetDisplayCount() - 1;
    if (column > columnCount - 1) column = columnCount - 1;
    for (; row >= 0; --row, column = columnCount - 1) {
        CColumnViewControlEntry* entry = display_[row];
        for (; column >= 0; --column) {
            if (TextMatches(entry->GetColumnText(column), text, caseSensitive)) {
                SetFindHit(row, column);
                return true;
            }
        }
    }
    row = 0;
    column = 0;
    return false;
}

CColumnViewControlEntry* CColumnViewControl::FindEntryByFirstColumnText(const CBrixString& text) const {
    for (CColumnViewControlEntry* entry : display_) {
        // The whole text must be equal apart from case, and hidden entries are not considered; the
        // first match in display order wins.
        if (entry->GetColumnText(0).CompareNoCase(text) == 0) return entry;
    }
    return nullptr;
}

// ---- Sorting ----

bool CColumnViewControl::BuildSortArray() {
    Guard guard(lock_);
    bool sorted = false;
    // Fewer than two rows need no sorting, but the rectangles and the header mark are still
    // refreshed at the end.
    if (display_.size() >= 2) {
        CSortManagerElementArray array;
        if (array.Allocate(GetDisplayCount())) {
            void** elements = array.GetElements();
            for (size_t i = 0; i < display_.size(); ++i) {
                // Keys exist only for the duration of the sort: each row builds them here and
                // drops them when it is put back.
                display_[i]->BuildSortKeys();
                elements[i] = display_[i];
            }
            const CColumnViewControlColumnEntry* column = GetColumn(sortColumn_);
            // A sort column outside the range is not an error; the kind falls back to 0.
            sortManager_.SetPrimaryKind(column != nullptr ? column->GetKind() : 0);
            sortManager_.SetDirection(sortDescending_);
            sorted = sortManager_.Sort(array);
            // The list can be emptied because the array holds the same pointers and entries_ owns
            // the objects. It is refilled whatever Sort returned, so rows are not lost when
            // sorting fails. If C, A, B comes back, they are numbered 0, 1, 2.
            display_.clear();
            for (int32_t i = 0; i < array.GetCount(); ++i) {
                // The elements were stored as CColumnViewControlEntry pointers, so the cast from
                // void* must name exactly that type, not a subclass.
                auto* entry = static_cast<CColumnViewControlEntry*>(elements[i]);
                entry->displayIndex_ = i;
                entry->ClearSortKeys();
                display_.push_back(entry);
            }
            array.Free();
        }
    }
    RecalcColumnRects();
    UpdateHeaderSortMark(sortColumn_);
    return sorted;
}

bool CColumnViewControl::SortByColumn(int32_t column) {
    Guard guard(lock_);
    if (!header_.IsWindow()) return false;
    SetCursorShape(ui::CursorShape::Wait);
    sortColumn_ = column;
    // The direction flips on each call, even for a different column: starting from 0, sorting
    // column 2 gives descending and then column 3 ascending. SortByColumnDirection sets a fixed
    // direction instead.
    sortDescending_ = sortDescending_ != 0 ? 0 : 1;
    BuildSortArray();
    UpdateHeaderSortMark(column);
    SetCursorShape(ui::CursorShape::Arrow);
    InvalidateRows();
    return true;
}

bool CColumnViewControl::SortByColumnDirection(int32_t column, bool ascending) {
    Guard guard(lock_);
    if (!header_.IsWindow()) return false;
    sortColumn_ = column;
    sortDescending_ = ascending ? 0 : 1;
    BuildSortArray();
    UpdateHeaderSortMark(column);
    InvalidateRows();
    return true;
}

bool CColumnViewControl::UpdateHeaderSortMark(int32_t column) {
    if (!header_.IsWindow()) return false;
    // The header is given an ascending flag, the reverse of the stored sortDescending_.
    header_.SetSortMark(column, sortDescending_ == 0);
    return true;
}

// ---- Helpers ----

void CColumnViewControl::SetRedraw(bool on) {
    redraw_ = on;
    if (QWidget* widget = GetClientWidget()) widget->setUpdatesEnabled(on);
    // Repaints requested through InvalidateRows were dropped while redraw was off, so switching it
    // on repaints the control. Calls are not counted: a single SetRedraw(true) ends several
    // SetRedraw(false).
    if (on) Invalidate();
}

void CColumnViewControl::InvalidateRows() {
    if (IsWindow() && redraw_) Invalidate(false);
}

uint32_t CColumnViewControl::HeldModifiers() const {
    uint32_t modifiers = 0;
    // When no modifiers can be had from the dispatcher, the answer is that none are held.
    return ui::Application::GetDispatchModifiers(&modifiers) ? modifiers : 0;
}

bool CColumnViewControl::IsCtrlOrShiftHeld() const {
    uint32_t modifiers = 0;
    return ui::Application::GetDispatchModifiers(&modifiers) &&
           (modifiers & (ui::KEY_CONTROL | ui::KEY_SHIFT)) != 0;
}
