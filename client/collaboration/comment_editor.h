#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/collaboration/comment_editor_entry.h"
#include "desktop/ui/client_native_display_control.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/text/brix_optimized_map.h"
#include "platform/ui/dc.h"
#include "platform/ui/scroll_bar.h"

class CClientDataConversationDocument;
class CClientDataItem;
class CMainFrame;
class CPDFInterface;
class CTextEditor;
namespace platform {
class PdfContent;
class PdfPage;
}  // namespace platform

// The comments of one item or one conversation topic, newest first, as one
// window: each comment a CCommentEditorEntry whose windowless edit control
// paints into this window's buffer. The user adds, edits and deletes
// comments with the tool bar, the context menu, double clicks and Delete;
// every change stays here (new entries with record id -1, changed records,
// the deleted stored entries) until the owner saves, and SetModified tells
// the owner there is something to save.
//
// Life cycle: SetMainFrame, the flags and SetItem / SetConversationDocument,
// Create, then LoadItemComments or LoadConversationComments (again for
// another item). Owners: the item dialog and preview (read-only and without
// commands), the topic view, and the question editor, which derives.
class CCommentEditor : public CClientNativeDisplayControl {
public:
    static constexpr ui::COLORREF kBackground = ui::RGB(238, 238, 244);
    static constexpr ui::COLORREF kHeaderTextColour = ui::RGB(0, 0, 83);
    static constexpr int32_t kEntryGap = 5;
    static constexpr int32_t kScrollLine = 50;
    static constexpr int32_t kWheelStep = 40;
    static constexpr int32_t kMaximumScrollRange = 30000;
    static constexpr int32_t kScrollBarThickness = 17;
    // Documents lay out on a page this tall until they are placed.
    static constexpr int32_t kLayoutPageHeight = 15000;

    CCommentEditor();
    ~CCommentEditor() override;

    // ---- Set before Create ----
    void SetMainFrame(CMainFrame* frame);
    CMainFrame* GetMainFrame() const { return frame_; }
    // What the entries' texts need of the frame (word list, temporary
    // picture files of a PDF output); none checks no spelling and writes
    // no PDF.
    void SetTextEditFrame(CTextEditMainFrame* text_frame) { text_frame_ = text_frame; }
    // The owner's records, kept by the owner.
    void SetItem(CClientDataItem* item) { item_ = item; }
    CClientDataItem* GetItem() const { return item_; }
    void SetConversationDocument(CClientDataConversationDocument* document) {
        document_ = document;
    }
    CClientDataConversationDocument* GetConversationDocument() const { return document_; }
    // Also after Create: the tool bar follows.
    void SetReadOnly(bool read_only);
    bool IsReadOnly() const { return read_only_; }
    // No tool bar and no context menu.
    void SetWithoutCommands(bool without) { without_commands_ = without; }
    bool IsWithoutCommands() const { return without_commands_; }
    bool IsModified() const { return modified_; }
    int64_t GetItemId() const;
    int64_t GetConversationDocumentId() const;

    // ---- Virtual operations ----
    virtual void SetModified();
    virtual void ShowContextMenu(ui::Point point);
    virtual bool DrawEntries();
    virtual bool AddEntryForRecord(std::unique_ptr<CClientDataComment> record);
    // An entry for the comment just written in the Add dialog's editor.
    virtual bool AddNewEntry(CTextEditor& text_editor);
    // The entry takes the Edit dialog's document.
    virtual bool UpdateEntry(CCommentEditorEntry* entry, CTextEditor& text_editor);
    virtual void SortEntries(bool oldest_first);
    // Places every entry, wrapping each document again first.
    virtual void LayoutEntries();
    virtual bool LoadItemComments();
    virtual bool LoadConversationComments();
    // Places every entry as it is wrapped (after scrolling).
    virtual void PositionEntries();
    virtual CCommentEditorEntry* GetFirstEntry();
    virtual CCommentEditorEntry* GetNextEntry();
    void EndEntryIteration() { walk_ = 0; }
    // A grey band with the author and the date, a new page first when the
    // band and a line would not fit; y ends 12 points below the band.
    virtual bool WriteEntryHeaderToPdf(CPDFInterface& pdf, platform::PdfPage*& page,
                                       platform::PdfContent*& content, double& y,
                                       int32_t& page_number, CCommentEditorEntry* entry);
    // Every entry's header and text from the caller's page on (the item
    // report); true when any text was written.
    virtual bool RenderToPdf(CPDFInterface& pdf, platform::PdfPage*& page,
                             platform::PdfContent*& content, double& y, int32_t& page_number);
    virtual void DeleteTemporaryFiles();
    virtual int32_t GetWidestPictureExtent();
    virtual bool CanAddComment();
    virtual bool CanEditComment();
    virtual bool CanDeleteComment();
    // Measures every entry's document again and repaints.
    virtual void RefreshEntries();

    // ---- Entries ----
    // Deletes every entry and every deleted entry; true when there was one.
    bool RemoveAllEntries();
    int32_t GetEntryCount() const { return static_cast<int32_t>(entries_.size()); }
    CCommentEditorEntry* GetEntry(int32_t index) const;
    // The stored comments the user deleted, for the owner's save.
    const std::vector<std::unique_ptr<CCommentEditorEntry>>& GetDeletedEntries() const {
        return deleted_;
    }
    // Forgets the deleted entries whose deletion reached the server; the
    // others stay for the owner's next save.
    void ForgetDeletedEntries(const std::function<bool(const CCommentEditorEntry&)>& done);
    // Oldest first, so that new comments reach the server in the order
    // they were written.
    void SortEntriesDefault() { SortEntries(true); }
    bool TakeFocus();
    // The entries have no windows, so never.
    bool IsEntryFocused() const { return false; }
    // Adds to keys every picture key of the control's layout that is not
    // -1 and not there yet (value: a malloc'd copy of the key, freed by
    // RemoveAllAndFreeValues); true when one was added.
    static bool AddMissingImageKeys(CTextEditControl& control, CBrixOptimizedMap& keys);

    // ---- Scrolling ----
    int32_t GetHorizontalOffset() const { return horizontal_offset_; }
    int32_t GetVerticalOffset() const { return vertical_offset_; }
    int32_t GetVerticalScrollUnit() const { return vertical_unit_; }
    ui::ScrollBar& GetScrollBar(bool vertical) {
        return vertical ? vertical_bar_ : horizontal_bar_;
    }
    // The vertical bar's width while it is enabled, else 0.
    int32_t GetVerticalBarAllowance() const;
    void UpdateScrollRanges();
    void UpdateScrollPositions();
    void PlaceScrollBars();

    // ---- Selection ----
    // The entry whose band holds the client point; null for none.
    CCommentEditorEntry* HitTest(ui::Point point) const;
    // A click: the entry under the point becomes the only one selected, or
    // with add toggles among the others; empty space clears every
    // selection.
    void SelectAt(ui::Point point, bool add);
    void ClearSelection();
    int32_t GetSelectedCount() const;
    // The keys: Up and Down select the comment above or below the selected
    // one alone, Home and End the first and the last, each scrolled into
    // view; false for other keys.
    bool SelectByKey(uint32_t key);

    // Text extent in the editor's font.
    bool MeasureHeaderText(const CBrixString& text, ui::Size* size);

    // ---- Commands ----
    void OnAddComment();
    void OnEditComment();
    void OnDeleteComment();

    // ---- Window ----
    bool Create(ui::Window* parent, int32_t id) override;
    ui::COLORREF GetBackgroundColour() override { return kBackground; }
    void OnPaint(ui::DC& dc) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnHScroll(int32_t code, int32_t pos, ui::Window* bar) override;
    void OnVScroll(int32_t code, int32_t pos, ui::Window* bar) override;
    void OnSetFocus(ui::Window* old_focus) override;
    void OnKillFocus(ui::Window* new_focus) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnLButtonDblClk(uint32_t flags, ui::Point point) override;
    void OnRButtonDown(uint32_t flags, ui::Point point) override;
    bool OnMouseWheel(uint32_t flags, int32_t delta, ui::Point point) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    // Shift+F10 and the Menu key: the menu a right-click shows, at the
    // editor's corner, so that adding a comment needs no mouse.
    void OnContextMenuKey() override;
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;

protected:
    CBrixLock& GetLock() { return lock_; }
    void RefreshToolBar();
    // After a command changed the list: sort, place, lay out, mark.
    void AfterListChange();
    // The page rectangle every control wraps on.
    ui::Rect GetLayoutPage(int32_t height) const;
    // The list itself, for editors that keep entries of their own kind.
    std::vector<std::unique_ptr<CCommentEditorEntry>>& EntryList() { return entries_; }
    std::vector<std::unique_ptr<CCommentEditorEntry>>& DeletedList() { return deleted_; }
    // AddEntryForRecord with the caller's entry; the entry in the list, or
    // null.
    CCommentEditorEntry* AddRecordEntry(std::unique_ptr<CClientDataComment> record,
                                        std::unique_ptr<CCommentEditorEntry> entry);
    // AddNewEntry with the caller's entry and kind; the entry in the list,
    // or null.
    CCommentEditorEntry* AddWrittenEntry(CTextEditor& text_editor,
                                         std::unique_ptr<CCommentEditorEntry> entry, int32_t kind);
    // The template Edit opens on the entry.
    virtual int32_t GetEditTemplate(const CCommentEditorEntry& entry) const;
    // Before a header band of the given height: a new page when the band
    // and a line would not fit. False when no page is left to write on.
    bool MakeRoomForPdfBand(CPDFInterface& pdf, platform::PdfPage*& page,
                            platform::PdfContent*& content, double& y, int32_t& page_number,
                            double band);
    // A filled header band with its edges.
    static void DrawPdfBand(CPDFInterface& pdf, platform::PdfContent* content, double left,
                            double top, double right, double bottom, int32_t fill, int32_t edge);

private:
    bool LoadComments(int64_t item_id, int64_t document_id);
    bool PrepareEntry(CCommentEditorEntry& entry);
    void ScrollVerticallyTo(int32_t offset);

    CMainFrame* frame_ = nullptr;
    CTextEditMainFrame* text_frame_ = nullptr;
    CClientDataItem* item_ = nullptr;
    CClientDataConversationDocument* document_ = nullptr;
    std::vector<std::unique_ptr<CCommentEditorEntry>> entries_;
    std::vector<std::unique_ptr<CCommentEditorEntry>> deleted_;
    size_t walk_ = 0;
    ui::ScrollBar horizontal_bar_;
    ui::ScrollBar vertical_bar_;
    int32_t horizontal_offset_ = 0;
    int32_t vertical_offset_ = 0;
    int32_t vertical_unit_ = 1;
    int32_t vertical_maximum_ = 0;  // in bar positions
    int32_t horizontal_maximum_ = 0;
    CBrixLock lock_;
    bool read_only_ = false;
    bool without_commands_ = false;
    bool modified_ = false;
    std::unique_ptr<ui::MemoryDC> measuring_dc_;
};
