#pragma once

#include <cstdint>

#include "client/textedit/text_edit_control.h"
#include "platform/ui/dc.h"
#include "platform/ui/geometry.h"

class CCommentEditor;
class CCommentEditorEntry;

// The rich text of one comment. It makes no window: it lays its document
// out off screen on the page rectangle the editor gives it and paints into
// the editor's buffer at its origin, shifted by the editor's scroll
// offsets. The editor alone takes mouse, keys, scrolling and focus, so the
// caret stays hidden and nobody types into a comment in place.
class CCommentEditorEditControl : public CTextEditControl {
public:
    static constexpr ui::COLORREF kSelectionColour = ui::RGB(0, 0, 220);

    CCommentEditorEditControl();

    void SetCommentEditor(CCommentEditor* editor) { comment_editor_ = editor; }
    CCommentEditor* GetCommentEditor() const { return comment_editor_; }
    void SetEntry(CCommentEditorEntry* entry) { entry_ = entry; }
    CCommentEditorEntry* GetEntry() const { return entry_; }

    // Makes no window; true.
    bool Create(ui::Window* parent, int32_t id) override;
    // The editor's buffer; the control's own without an editor.
    COffScreenDeviceContext* GetOffScreenDC() override;
    // Tells the editor that there is something to save.
    void MarkModified() override;
    // The display entries that overlap the rectangle (the editor's client
    // coordinates) once placed at the origin and scrolled.
    bool DrawVisibleEntries(const ui::Rect& paint_rect) override;

    // Under the document lock: lays the document out when it never was,
    // draws the selection frame when the entry is selected, then the
    // display entries that overlap the rectangle (the editor's client
    // coordinates). True when any drew.
    bool PaintBody(ui::DC& dc, const ui::Rect& paint_rect);
    // Whether a display entry's vertical extent, placed at the origin and
    // scrolled, overlaps the rectangle.
    bool IsEntryVisible(const CTextEditDisplayEntryBase& entry, const ui::Rect& paint_rect) const;
    // Measures every display line again from y = 5 down.
    bool RelayoutLines();
    bool DrawVerticalLine(ui::DC& dc, int32_t x, int32_t y, int32_t length, ui::COLORREF colour);
    // Left, right and bottom edges of the body in the selection colour.
    bool DrawSelectionFrame(ui::DC& dc);

private:
    CCommentEditor* comment_editor_ = nullptr;
    CCommentEditorEntry* entry_ = nullptr;
};
