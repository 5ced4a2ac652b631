#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "desktop/ui/column_view_entry.h"
#include "desktop/ui/column_view_header.h"
#include "desktop/ui/column_view_separators.h"
#include "desktop/ui/column_view_sort_manager.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/dc.h"
#include "platform/ui/font.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/window.h"

// The owner-drawn multi-column list on which every list of the desktop
// programs stands. Rows are entries of a subclass of
// CColumnViewControlEntry; the header above them owns the column widths.
// The control paints into an off-screen buffer and copies the rows area.
//
// The entries, the display list (the entries shown, in display order) and
// the selection are guarded by a re-entrant lock that the owner may hold
// across a multi-step update.
class CColumnViewControl : public ui::Window {
public:
    static constexpr int32_t kControlId = 8888;
    static constexpr int32_t kHorizontalBarId = 8890;
    static constexpr int32_t kVerticalBarId = 8891;
    static constexpr int32_t kScrollBarThickness = 17;
    static constexpr int32_t kDefaultLineHeight = 18;
    static constexpr ui::COLORREF kFrameColour = ui::RGB(169, 177, 184);
    static constexpr ui::COLORREF kDisabledBackground = ui::RGB(238, 238, 244);
    static constexpr ui::COLORREF kFindHitColour = ui::RGB(0, 255, 255);

    CColumnViewControl();
    ~CColumnViewControl() override;

    // ---- Creation and columns ----
    // The window with control id 8888, the parent's font, the header, then
    // LoadImages, CreateColumns and CreateScrollBars.
    bool CreateDefault(ui::Window* parent, const ui::Rect& rect);
    bool AddColumn(const CBrixString& title, int kind);
    bool AddColumnByStringId(int32_t stringId, int kind);
    void RemoveAllColumns();
    int32_t GetColumnCount() const { return static_cast<int32_t>(columns_.size()); }
    const CColumnViewControlColumnEntry* GetColumn(int32_t index) const;
    // Where the column's texts stand: numbers at the right edge by default.
    bool SetColumnRightAligned(int32_t index, bool right);
    virtual int32_t GetColumnWidth(int32_t index) const;
    virtual bool SetColumnWidth(int32_t index, int32_t width);
    virtual int32_t GetLastColumnIndex() const;
    virtual int32_t GetTotalColumnWidth() const;
    // The window width that shows every column whole: the columns as they
    // are, the last one fitted to its title and texts, and the frame and a
    // vertical scroll bar beside them.
    int32_t GetFittedWidth() const;
    virtual void ForwardToHeader(int32_t menuId, int32_t subMenuIndex);
    CColumnViewControlHeader& GetHeader() { return header_; }

    // ---- Entries and the display list ----
    // Takes ownership; the entry joins the end of the display list.
    bool AddEntry(CColumnViewControlEntry* entry);
    // The entry also leaves the display list at once, so that a caller
    // removing many entries without rebuilding never leaves it pointing at
    // a deleted entry.
    bool RemoveEntry(int32_t id, bool rebuild);
    void RemoveAllEntries();
    virtual void ClearDisplayList();
    virtual bool RebuildDisplayList();
    virtual bool RebuildDisplayListUnsorted();
    int32_t GetEntryCount() const { return static_cast<int32_t>(entries_.size()); }
    int32_t GetDisplayCount() const { return static_cast<int32_t>(display_.size()); }
    CColumnViewControlEntry* GetEntryAt(int32_t displayIndex) const;
    CColumnViewControlEntry* FindEntryById(int32_t id) const;
    CColumnViewControlEntry* GetFirstEntry();
    CColumnViewControlEntry* GetNextEntry();
    void EndEntryIteration() { iteration_ = -1; }

    // ---- Selection ----
    virtual bool DeselectAll();
    virtual bool SelectAll();
    virtual bool SelectEntryById(int32_t id);
    virtual bool SelectRow(int32_t displayIndex);
    virtual bool ToggleRowSelection(int32_t displayIndex);
    virtual bool ToggleEntrySelection(CColumnViewControlEntry* entry);
    virtual CColumnViewControlEntry* GetFirstSelectedEntry();
    virtual bool GetSelectedEntries(std::vector<CColumnViewControlEntry*>& list);
    int32_t GetSelectedCount() const { return selectedCount_; }

    // ---- Fonts ----
    // Takes the font; its index, -1 for a null font.
    virtual int32_t AddFont(const ui::Font& font);
    virtual void RemoveAllFonts();
    virtual int32_t GetFontCount() const { return static_cast<int32_t>(fonts_.size()); }
    virtual const ui::Font* GetFontByIndex(int32_t index) const;
    // Selects the font into the off-screen buffer; false for no such font.
    virtual bool SelectFontByIndex(int32_t index);
    // Null (a null font) when the copy fails.
    virtual ui::Font CreateFontWithHeight(const ui::Font& font, int32_t height);
    virtual ui::Font CreateBoldFont(const ui::Font& font);
    // The control's own font (the dialog font until one is given).
    ui::Font GetControlFont() const;

    // ---- Separators ----
    void SetSeparatorColumn(int32_t column);
    int32_t GetSeparatorColumn() const { return separatorColumn_.GetColumn(); }
    bool ClearSeparatorColumn();
    virtual bool AddSeparatorLine(int32_t entryId, ui::COLORREF upper = CColumnViewIndividualSeparatorLine::kDefaultUpper,
                                  ui::COLORREF lower = CColumnViewIndividualSeparatorLine::kDefaultLower);
    virtual const CColumnViewIndividualSeparatorLine* FindSeparatorLine(int32_t entryId) const;
    virtual void RemoveAllSeparatorLines();
    virtual int32_t GetSeparatorLineCount() const { return static_cast<int32_t>(separatorLines_.size()); }
    virtual const CColumnViewIndividualSeparatorLine* GetFirstSeparatorLine();
    virtual const CColumnViewIndividualSeparatorLine* GetNextSeparatorLine();
    virtual void EndSeparatorLineIteration() { separatorIteration_ = -1; }

    // ---- Search ----
    virtual bool FindTextForward(const CBrixString& text, int32_t& row, int32_t& column,
                                 bool caseSensitive);
    virtual bool FindTextBackward(const CBrixString& text, int32_t& row, int32_t& column,
                                  bool caseSensitive);
    CColumnViewControlEntry* FindEntryByFirstColumnText(const CBrixString& text) const;
    bool IsFindHitActive() const { return findHitActive_; }
    int32_t GetFindHitRow() const { return findHitRow_; }
    int32_t GetFindHitColumn() const { return findHitColumn_; }
    void ClearFindHit() { findHitActive_ = false; findHitRow_ = 0; findHitColumn_ = 0; }

    // ---- Sorting ----
    virtual bool BuildSortArray();
    virtual bool SortByColumn(int32_t column);
    virtual bool SortByColumnDirection(int32_t column, bool ascending);
    virtual bool UpdateHeaderSortMark(int32_t column);
    int32_t GetSortColumn() const { return sortColumn_; }
    int32_t GetSortDescending() const { return sortDescending_; }
    void SetSortColumn(int32_t column) { sortColumn_ = column; }
    void SetSortDescending(bool descending) { sortDescending_ = descending ? 1 : 0; }
    CColumnViewControlSortManager& GetSortManager() { return sortManager_; }

    // ---- Layout and column geometry ----
    virtual ui::Rect GetRowsRect(bool reserve) const;
    virtual bool LayoutChildren();
    virtual bool RecalcColumnRects();
    virtual bool RelayoutColumns();
    // The user let go of a column divider after dragging it.
    virtual void OnColumnDragged(int32_t) {}
    virtual int32_t GetColumnContentWidth(int32_t column) const;
    virtual int32_t GetColumnTitleWidth(int32_t column) const;
    virtual bool AutoSizeColumn(int32_t column);
    virtual bool AutoSizeColumns();
    virtual bool WidenColumnsToTitles();
    virtual bool StretchLastColumn();
    virtual bool FitLastColumn();
    bool RecalcEntryLayouts();
    // Cuts a text to a width, ending it with "..."; false when it fits.
    virtual bool MeasureText(QString& text, int32_t width) const;
    const ui::Rect& GetHeaderRect() const { return headerRect_; }

    // ---- Scrolling ----
    virtual bool CreateScrollBars();
    virtual bool UpdateScrollBars(bool secondPass);
    virtual void UpdateScrollPositions();
    virtual bool UpdateScrollBarsAndLayout();
    virtual void GetContentExtent(int32_t& width, int32_t& rows) const;
    int32_t GetVisibleRowCount() const;
    virtual bool IsCaretRowFullyVisible() const;
    virtual bool EnsureVisible(int32_t displayIndex);
    // Scrolls as little as brings the row wholly into view: none when it
    // is, to the bottom from below, to the top from above.
    bool ScrollIntoView(int32_t displayIndex);
    void ComputeTopFromLast();
    void ComputeLastFromTop();
    int32_t CountRowsFromTop() const;
    int32_t CountRowsFromEnd() const;
    int32_t CountSeparatorsInView();
    int32_t GetScrollRowCount();
    ui::ScrollBar& GetHorizontalBar() { return horizontalBar_; }
    ui::ScrollBar& GetVerticalBar() { return verticalBar_; }
    int32_t GetVerticalScale() const { return verticalScale_; }

    // ---- Painting ----
    virtual bool LayoutVisibleRows();
    virtual void SetBackgroundByEnabled();
    virtual bool DrawRows();
    virtual bool DrawEntry(CColumnViewControlEntry* entry, int32_t& y, int32_t totalWidth,
                           const ui::Rect& rowsArea, int32_t displayIndex);
    virtual bool DrawGroupSeparator(CColumnViewControlEntry* entry, int32_t& y);
    virtual bool DrawSeparatorLine(CColumnViewControlEntry* entry, int32_t& y);
    virtual void DrawSelectionBackground(CColumnViewControlEntry* entry, int32_t totalWidth);
    virtual void DrawCaretBackground(CColumnViewControlEntry* entry, int32_t totalWidth);
    virtual void DrawFindHitBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
    virtual bool DrawGridLines();
    virtual void DrawSelectionGridLines();
    virtual void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ui::COLORREF colour);
    virtual void BuildGradientCaches();
    virtual void FreeGradientCaches();
    // Row-bar palettes (lists of PaletteEntry, the edge colour first).
    CBrixList* GetCaretGradient() { return &caretSteps_; }
    CBrixList* GetFocusedSelectionGradient() { return &focusedSteps_; }
    CBrixList* GetUnfocusedSelectionGradient() { return &unfocusedSteps_; }
    // The last picture painted into the off-screen buffer.
    const QImage& GetBufferImage() const { return buffer_.Image(); }

    // ---- Window requests (in-process: select, extend, open, menu) ----
    void SetRequestText(const CBrixString& text) { requestText_ = text; }
    const CBrixString& GetRequestText() const { return requestText_; }
    virtual void OnSelectRowRequest(int32_t displayIndex);
    virtual void OnExtendSelectionRequest(int32_t displayIndex);
    virtual void OnSelectNamedRowRequest();
    virtual void OnSelectNamedRowOnlyRequest();
    virtual void OnOpenNamedRowRequest();
    virtual void OnOpenRowRequest(int32_t displayIndex);
    virtual void OnRowMenuRequest(int32_t displayIndex);
    virtual void OnNamedRowMenuRequest();

    // ---- Hooks (empty by default) ----
    virtual void OnDeleteKey() {}
    // Insert: the owner's command that adds a row, where it has one.
    virtual void OnInsertKey() {}
    virtual void OnEntryClicked() {}
    virtual void OnEntryActivated() {}
    virtual void OnContextMenuRequested() {}
    virtual void OnSelectionChanged() {}
    virtual void OnHotEntryChanged() {}
    virtual void OnEnterKey() { OnEntryActivated(); }
    virtual void OnCaretMoved() {}
    virtual void OnMouseLeft() {}
    virtual bool CreateColumns() { return false; }
    virtual bool LoadImages() { return false; }
    // False freezes the list against buttons, moves, keys and scroll bars;
    // the wheel still scrolls.
    virtual bool IsInputEnabled() { return true; }

    // ---- Settings ----
    void Lock() { lock_.Lock(); }
    void Unlock() { lock_.Unlock(); }
    bool HasBorder() const { return border_; }
    void SetBorder(bool border) { border_ = border; }
    bool IsMultipleSelection() const { return multipleSelection_; }
    void SetMultipleSelection(bool on) { multipleSelection_ = on; }
    bool IsWrapTexts() const { return wrapTexts_; }
    void SetWrapTexts(bool on) { wrapTexts_ = on; }
    bool HasHighlightBorder() const { return highlightBorder_; }
    void SetHighlightBorder(bool on) { highlightBorder_ = on; }
    int32_t GetLineHeight() const { return lineHeight_; }
    void SetLineHeight(int32_t height) { lineHeight_ = height; }
    ui::COLORREF GetGridColour() const { return gridColour_; }
    void SetGridColour(ui::COLORREF colour) { gridColour_ = colour; }
    // Row images: 16 x 16 pictures, numbered from 1 by the entries.
    void SetRowImages(std::vector<QImage> images) { rowImages_ = std::move(images); }
    // The check picture's width and the gap after it.
    static constexpr int32_t kCheckImageAdvance = 18;
    // Selection-list mode: column 0 begins with a check box, ticked on the
    // selected rows, before the row image; the check pictures are 16 x 16,
    // clear then ticked. Shown only while both are given.
    void SetCheckImages(std::vector<QImage> images) { checkImages_ = std::move(images); }
    void SetCheckBoxesShown(bool shown) { checkBoxes_ = shown; }
    bool AreCheckBoxesShown() const { return checkBoxes_ && checkImages_.size() >= 2; }
    // Where column 0's text starts after its pictures, from the column's
    // left edge.
    int32_t GetFirstColumnTextIndent() const;
    int32_t GetTopRow() const { return topRow_; }
    void SetTopRow(int32_t row) { topRow_ = row; }
    int32_t GetLastRow() const { return lastRow_; }
    int32_t GetCaretRow() const { return caretRow_; }
    void SetCaretRow(int32_t row) { caretRow_ = row; }
    int32_t GetHorizontalScroll() const { return horizontalScroll_; }
    int32_t GetNextEntryId() const { return nextEntryId_; }
    bool IsMouseMode() const { return mouseMode_; }
    // Switches painting off around a fill (WM_SETREDRAW).
    void SetRedraw(bool on);

    // The rows in view, cells joined by tabs.
    std::vector<ui::ShownPart> GetShownParts() const override;

    // ---- Window handlers ----
    void OnPaint(ui::DC& dc) override;
    void OnNcPaint(ui::DC& dc) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnChar(uint32_t character, uint32_t repeat, uint32_t flags) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnLButtonDblClk(uint32_t flags, ui::Point point) override;
    void OnRButtonDown(uint32_t flags, ui::Point point) override;
    // The menu a right click on the caret row opens, under that row: the
    // selected rows' where the caret row is one of them, else the caret
    // row's alone.
    void OnContextMenuKey() override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;
    void OnMouseLeave() override;
    void OnKillFocus(ui::Window* newFocus) override;
    void OnHScroll(int32_t code, int32_t position, ui::Window* bar) override;
    void OnVScroll(int32_t code, int32_t position, ui::Window* bar) override;
    bool OnMouseWheel(uint32_t flags, int32_t delta, ui::Point point) override;

    // The row under a client point, -1 for none.
    int32_t HitTestEntry(ui::Point point) const;
    virtual bool SelectRange(int32_t row);
    // Letters typed one soon after another (within kTypeAheadPauseMs) find
    // the first row whose first column starts with all of them; the same
    // letter again and again finds the first row with that letter.
    virtual bool TypeAhead(uint32_t character);
    static constexpr int64_t kTypeAheadPauseMs = 1000;
    // Selects the caret row when no row is selected; false when a row was,
    // or there is none.
    bool SelectCaretRowIfNoneSelected();
    virtual void SelectAndPointAt(CColumnViewControlEntry* entry);

protected:
    // Defaults of construction, as a subclass may restore them.
    void ResetDefaults();
    // The off-screen buffer at the client size with the control's font.
    bool BeginBufferedDraw();
    void SelectControlFont();
    void InvalidateRows();

private:
    bool SelectRowLocked(int32_t displayIndex);
    void NumberDisplayList();
    int32_t RowSpan(int32_t displayIndex, bool withSeparators);
    bool RowStartsGroup(CColumnViewControlEntry* entry);
    bool TextMatches(const CBrixString& haystack, const CBrixString& needle, bool caseSensitive) const;
    void SetFindHit(int32_t row, int32_t column);
    bool IsCtrlOrShiftHeld() const;
    // The modifier keys of the key being handled (ui::KEY_CONTROL and kin).
    uint32_t HeldModifiers() const;

    std::map<int32_t, std::unique_ptr<CColumnViewControlEntry>> entries_;
    std::vector<CColumnViewControlEntry*> display_;
    int32_t sortDescending_ = 0;
    int32_t sortColumn_ = 0;
    std::vector<std::unique_ptr<CColumnViewControlColumnEntry>> columns_;
    CColumnViewControlHeader header_;
    ui::Rect headerRect_;
    bool border_ = true;
    bool multipleSelection_ = false;
    bool wrapTexts_ = false;
    int32_t nextEntryId_ = 0;
    int32_t topRow_ = 0;
    int32_t lastRow_ = 0;
    int32_t caretRow_ = 0;
    int32_t horizontalScroll_ = 0;
    int32_t lineHeight_ = kDefaultLineHeight;
    int32_t selectedCount_ = 0;
    bool mouseTracking_ = false;
    bool relayoutRunning_ = false;
    bool bulkColumnFit_ = false;
    std::vector<QImage> rowImages_;
    std::vector<QImage> checkImages_;
    bool checkBoxes_ = false;
    mutable CBrixLock lock_;
    ui::COLORREF gridColour_ = ui::RGB(208, 211, 217);
    CBrixList caretSteps_;
    CBrixList focusedSteps_;
    CBrixList unfocusedSteps_;
    ui::ScrollBar horizontalBar_;
    ui::ScrollBar verticalBar_;
    bool horizontalShown_ = false;
    bool verticalShown_ = false;
    CBrixString requestText_;
    // The letters typed so far, and when the last came.
    QString typedPrefix_;
    int64_t typedAtMs_ = 0;
    bool mouseMode_ = true;
    CColumnViewSeparatorColumn separatorColumn_;
    int32_t verticalScale_ = 1;
    bool highlightBorder_ = false;
    CColumnViewControlSortManager sortManager_;
    int32_t findHitRow_ = 0;
    int32_t findHitColumn_ = 0;
    bool findHitActive_ = false;
    std::vector<ui::Font> fonts_;
    std::map<int32_t, std::unique_ptr<CColumnViewIndividualSeparatorLine>> separatorLines_;

    int32_t iteration_ = -1;
    int32_t separatorIteration_ = -1;
    bool redraw_ = true;
    ui::MemoryDC buffer_;
    ui::Font bufferFont_;
};
