/*
 * Keeps one row's texts, colours and fonts by column index and derives from them a sort key, the
 * lines to draw and the row height. SetColumnText and SetColumnFont mark a column's line record
 * dirty; RewrapTexts rebuilds such records and UpdateHeight then counts their lines, so a change
 * needs those two calls in that order. Sorting reads the stored texts and does not depend on
 * wrapping. Without an owner there is no key and no wrapping, and the height falls back to the
 * control's default.
 */
#include "desktop/ui/column_view_entry.h"

#include <algorithm>

#include "desktop/ui/column_view_control.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/text.h"

namespace {

// Qt counts the decimal digits of other scripts too, not just 0 to 9.
bool IsDigit(QChar c) { return c.isDigit(); }

}  // namespace

CColumnViewControlEntry::CColumnViewControlEntry() = default;

CColumnViewControlEntry::~CColumnViewControlEntry() = default;

bool CColumnViewControlEntry::BuildSortKeys() {
    if (owner_ == nullptr) return false;
    // A virtual call, so a derived entry's override also runs before the new key is set.
    ClearSortKeys();
    const int32_t column = owner_->GetSortColumn();
    CBrixString text = GetColumnText(column);
    const CColumnViewControlColumnEntry* columnEntry = owner_->GetColumn(column);
    const int kind = columnEntry != nullptr ? columnEntry->GetKind() : CColumnViewControlColumnEntry::kText;
    if (kind == CColumnViewControlColumnEntry::kNumber && !text.IsEmpty()) {
        // Signs, separators, decimal points and units go: "-1,250.5 h" is 12505.
        QString digits;
        for (QChar c : ui::ToQString(text)) {
            if (IsDigit(c)) digits.append(c);
        }
        // A text with no digits at all, such as "n/a", becomes empty here.
        text = ui::FromQString(digits);
    }
    // The return value comes from this call alone; a date set below does not change it.
    const bool result = primaryKey_.SetText(text);
    if (kind == CColumnViewControlColumnEntry::kDate) {
        // An empty or unreadable date sorts as the moment of the sort.
        int64_t time = ParseDateToFileTime(GetColumnText(column));
        // The clock is read per entry, so two rows without a date may get slightly different keys.
        if (time == 0) time = GetCurrentFileTime();
        primaryKey_.SetDate(time);
    }
    return result;
}

void CColumnViewControlEntry::ClearSortKeys() { primaryKey_.ClearKey(); }

const void* CColumnViewControlEntry::GetDescriptor() const {
    static const char kDescriptor[] = "CColumnViewControlEntry";
    return kDescriptor;
}

// Only grows, so existing records keep their lines; new ones start dirty with width -1.
void CColumnViewControlEntry::EnsureWrappedLines(int32_t count) {
    while (static_cast<int32_t>(wrapped_.size()) < count) {
        wrapped_.push_back(std::make_unique<CColumnViewControlColumnText>(this));
    }
}

bool CColumnViewControlEntry::SetColumnText(int32_t column, const CBrixString& text) {
    if (column < 0) return false;
    // Skipped columns get empty texts: setting column 2 of a new entry makes three texts.
    if (static_cast<int32_t>(texts_.size()) <= column) texts_.resize(column + 1);
    texts_[column] = text;
    EnsureWrappedLines(column + 1);
    wrapped_[column]->dirty = true;
    return true;
}

bool CColumnViewControlEntry::SetColumnTextA(int32_t column, const char* text) {
    if (text == nullptr) return false;
    return SetColumnText(column, CBrixString(text));
}

CBrixString CColumnViewControlEntry::GetColumnText(int32_t column) const {
    if (column < 0 || column >= static_cast<int32_t>(texts_.size())) return CBrixString();
    return texts_[column];
}

void CColumnViewControlEntry::SetTextColour(int32_t column, ui::COLORREF colour) {
    if (column < 0) return;
    if (static_cast<int32_t>(colours_.size()) <= column) {
        // Both vectors are resized together, which lets GetTextColour check the size of one before
        // indexing the other.
        colours_.resize(column + 1, ui::RGB(0, 0, 0));
        hasColour_.resize(column + 1, false);
    }
    colours_[column] = colour;
    hasColour_[column] = true;
}

ui::COLORREF CColumnViewControlEntry::GetTextColour(int32_t column) const {
    if (column < 0 || column >= static_cast<int32_t>(colours_.size()) || !hasColour_[column]) {
        return ui::RGB(0, 0, 0);
    }
    return colours_[column];
}

void CColumnViewControlEntry::SetColumnFont(int32_t column, int32_t fontIndex) {
    if (column < 0) return;
    fonts_[column] = fontIndex;
    EnsureWrappedLines(column + 1);
    // Character widths depend on the font, so the old line breaks no longer hold.
    wrapped_[column]->dirty = true;
}

int32_t CColumnViewControlEntry::GetColumnFont(int32_t column) const {
    const auto it = fonts_.find(column);
    return it != fonts_.end() ? it->second : -1;
}

int32_t CColumnViewControlEntry::GetLineHeight() const {
    if (owner_ == nullptr) return CColumnViewControl::kDefaultLineHeight;
    int32_t height = owner_->GetLineHeight();
    for (const auto& [column, index] : fonts_) {
        const ui::Font* font = owner_->GetFontByIndex(index);
        if (font == nullptr) continue;
        int32_t fontHeight = font->GetLogFont().height;
        // A font height may be negative, and its size is what counts: -20 gives 24 with the 4
        // added, which raises an 18-pixel line to 24.
        if (fontHeight < 0) fontHeight = -fontHeight;
        height = std::max(height, fontHeight + 4);
    }
    return height;
}

int32_t CColumnViewControlEntry::UpdateHeight() {
    // Starting at 1 keeps a row without wrapped lines one line high. Three lines of 18 pixels give
    // a row of 54.
    lineCount_ = 1;
    if (owner_ != nullptr && owner_->IsWrapTexts()) {
        for (const auto& record : wrapped_) {
            lineCount_ = std::max(lineCount_, static_cast<int32_t>(record->lines.size()));
        }
    }
    lineHeight_ = GetLineHeight();
    rowHeight_ = lineHeight_ * lineCount_;
    return rowHeight_;
}

const CColumnViewControlColumnText* CColumnViewControlEntry::GetWrappedLines(int32_t column) const {
    if (column < 0 || column >= static_cast<int32_t>(wrapped_.size())) return nullptr;
    // The entry keeps ownership. The record does not move when wrapped_ grows, because the vector
    // holds pointers.
    return wrapped_[column].get();
}

// The room for text is the column width less a margin: with an indent of 20, a 100-pixel column 0
// leaves 68 (the margin is at least 32), and other columns leave 90.
bool CColumnViewControlEntry::RewrapTexts() {
    if (owner_ == nullptr) return false;
    EnsureWrappedLines(static_cast<int32_t>(texts_.size()));
    bool changed = false;
    for (int32_t column = 0; column < static_cast<int32_t>(texts_.size()); ++column) {
        CColumnViewControlColumnText& record = *wrapped_[column];
        const int32_t columnWidth = owner_->GetColumnWidth(column);
        if (!record.dirty && record.width == columnWidth) continue;
        changed = true;
        record.width = columnWidth;
        record.dirty = false;
        record.lines.clear();
        // Column 0 always keeps room for a 16-pixel image, and for a check
        // box before it in selection-list mode.
        const int32_t available =
            columnWidth - (column == 0 ? std::max(32, owner_->GetFirstColumnTextIndent() + 6) : 10);
        ui::Font font = owner_->GetControlFont();
        // The control's font stays in use when the column has no font of its own in the owner's
        // list.
        if (const ui::Font* own = owner_->GetFontByIndex(GetColumnFont(column))) font = *own;
        const QString text = ui::ToQString(texts_[column]);
        if (owner_->IsWrapTexts()) {
            // A line ends with the character that crosses the width.
            int32_t sum = 0;
            int32_t start = 0;
            for (int32_t i = 0; i < text.size(); ++i) {
                sum += font.GetTextWidth(text.mid(i, 1));
                if (sum > available) {
                    // With 25 pixels available and characters 10 wide, the sum reaches 30 at the
                    // third, so seven characters make lines of 3, 3 and 1. Taking the crossing
                    // character along means each line holds at least one, even in a column too
                    // narrow for it.
                    record.lines.push_back(text.mid(start, i - start + 1));
                    start = i + 1;
                    sum = 0;
                }
            }
            // An empty text gets no line, and a text that ended exactly at a break gets no empty
            // last one.
            if (start < text.size()) record.lines.push_back(text.mid(start));
        } else {
            // MeasureText works on a copy, so the stored text stays whole. This branch adds one
            // line even for an empty text.
            QString cut = text;
            owner_->MeasureText(cut, available);
            record.lines.push_back(cut);
        }
    }
    return changed;
}
