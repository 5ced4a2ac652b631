#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/text/brix_string.h"
#include "foundation/text/column_text_sort_context.h"
#include "platform/ui/colour.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"

class CColumnViewControl;
class CColumnViewControlEntry;

// One column of a column view: its kind decides how it sorts (0 text,
// 1 date, 2 number) and a number column's texts stand at its right edge;
// left and right come from the header's item widths.
class CColumnViewControlColumnEntry {
public:
    static constexpr int kText = 0;
    static constexpr int kDate = 1;
    static constexpr int kNumber = 2;

    CColumnViewControlColumnEntry(CColumnViewControl* owner, const CBrixString& title, int kind)
        : owner_(owner), kind_(kind), right_aligned_(kind == kNumber), title_(title) {}

    CColumnViewControl* GetOwner() const { return owner_; }
    int GetKind() const { return kind_; }
    // A column that sorts by the digits of texts that are not numbers keeps
    // them at its left edge.
    bool IsRightAligned() const { return right_aligned_; }
    void SetRightAligned(bool right) { right_aligned_ = right; }
    const CBrixString& GetTitle() const { return title_; }
    const ui::Rect& GetRect() const { return rect_; }
    void SetRect(const ui::Rect& rect) { rect_ = rect; }

private:
    CColumnViewControl* owner_;
    int kind_;
    bool right_aligned_;
    CBrixString title_;
    ui::Rect rect_;
};

// The lines one column text of one row is drawn in, remembered with the
// column width they were made for so that they are rebuilt only when that
// width or the text changes.
class CColumnViewControlColumnText {
public:
    explicit CColumnViewControlColumnText(CColumnViewControlEntry* owner) : owner_(owner) {}

    CColumnViewControlEntry* GetOwner() const { return owner_; }
    std::vector<QString> lines;
    int32_t width = -1;
    bool dirty = true;

private:
    CColumnViewControlEntry* owner_;
};

// One row of a column view. Each list derives its own entry class that
// holds its record and fills the column texts.
class CColumnViewControlEntry {
public:
    CColumnViewControlEntry();
    virtual ~CColumnViewControlEntry();
    CColumnViewControlEntry(const CColumnViewControlEntry&) = delete;
    CColumnViewControlEntry& operator=(const CColumnViewControlEntry&) = delete;

    // The primary key from the text of the owner's sort column; false
    // without an owner or for an empty key.
    virtual bool BuildSortKeys();
    virtual void ClearSortKeys();
    // A static table of the entry class; nothing relies on its value.
    virtual const void* GetDescriptor() const;

    // Appends empty texts until the column exists and marks its lines to be
    // rebuilt.
    bool SetColumnText(int32_t column, const CBrixString& text);
    // From a zero-terminated 8-bit (UTF-8) text; false for null.
    bool SetColumnTextA(int32_t column, const char* text);
    // A copy, empty when the column has no text.
    CBrixString GetColumnText(int32_t column) const;
    int32_t GetColumnTextCount() const { return static_cast<int32_t>(texts_.size()); }

    // A column without a colour is drawn black.
    void SetTextColour(int32_t column, ui::COLORREF colour);
    ui::COLORREF GetTextColour(int32_t column) const;
    // An index into the owner's font list; -1 (or none) is the control's font.
    void SetColumnFont(int32_t column, int32_t fontIndex);
    int32_t GetColumnFont(int32_t column) const;

    // The owner's line height, raised to the height + 4 of a taller column
    // font.
    int32_t GetLineHeight() const;
    // Line count (most wrapped lines, at least 1, with wrapping on) and row
    // height; returns the row height.
    int32_t UpdateHeight();
    // Rebuilds the lines of every column whose text or width changed; true
    // when any changed.
    bool RewrapTexts();

    CColumnViewControl* GetOwner() const { return owner_; }
    int32_t GetId() const { return id_; }
    int32_t GetDisplayIndex() const { return displayIndex_; }
    bool IsSelected() const { return selected_; }
    bool IsVisible() const { return visible_; }
    // Hidden entries stay in the list but leave the display list at its
    // next rebuild.
    void SetVisible(bool visible) { visible_ = visible; }
    int32_t GetImage() const { return image_; }
    void SetImage(int32_t image) { image_ = image; }
    int32_t GetRowHeight() const { return rowHeight_; }
    int32_t GetLineCount() const { return lineCount_; }
    const ui::Rect& GetRowRect() const { return rowRect_; }
    CColumnTextSortContext& GetPrimaryKey() { return primaryKey_; }
    const CColumnViewControlColumnText* GetWrappedLines(int32_t column) const;

private:
    friend class CColumnViewControl;

    void EnsureWrappedLines(int32_t count);

    CColumnViewControl* owner_ = nullptr;
    int32_t id_ = 0;
    int32_t displayIndex_ = 0;
    std::vector<CBrixString> texts_;
    std::vector<ui::COLORREF> colours_;
    std::vector<bool> hasColour_;
    std::map<int32_t, int32_t> fonts_;
    int32_t lineHeight_ = 18;
    int32_t rowHeight_ = 18;
    int32_t lineCount_ = 1;
    ui::Rect rowRect_;
    bool selected_ = false;
    bool visible_ = true;
    int32_t image_ = 0;
    CColumnTextSortContext primaryKey_;
    std::vector<std::unique_ptr<CColumnViewControlColumnText>> wrapped_;
};
