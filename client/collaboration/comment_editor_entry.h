#pragma once

#include <cstdint>
#include <memory>

#include "client/collaboration/comment_editor_edit_control.h"
#include "client_protocol/client_activity_records.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"
#include "platform/ui/geometry.h"

class CCommentEditor;
class CMainFrame;

// One comment of the editor's list: a header band (author at the left, date
// and time at the right) above the comment's rich text. The entry owns its
// record and its windowless edit control, and draws into the editor's
// buffer. Rectangles are in document coordinates: the editor's vertical
// offset is subtracted only when drawing.
class CCommentEditorEntry {
public:
    static constexpr ui::COLORREF kHeaderTop = ui::RGB(246, 246, 246);
    static constexpr ui::COLORREF kHeaderBottom = ui::RGB(224, 224, 224);
    static constexpr ui::COLORREF kSelectedTop = ui::RGB(215, 244, 251);
    static constexpr ui::COLORREF kSelectedBottom = ui::RGB(92, 211, 237);
    static constexpr ui::COLORREF kFrame = ui::RGB(165, 165, 165);
    static constexpr ui::COLORREF kSelectedFrame = ui::RGB(0, 0, 220);
    // Text inset in the header band.
    static constexpr int32_t kHeaderInset = 10;

    CCommentEditorEntry();
    virtual ~CCommentEditorEntry();
    CCommentEditorEntry(const CCommentEditorEntry&) = delete;
    CCommentEditorEntry& operator=(const CCommentEditorEntry&) = delete;

    void SetEditor(CCommentEditor* editor);
    CCommentEditor* GetEditor() const { return editor_; }
    CCommentEditorEditControl& GetEditControl() { return control_; }
    // The entry takes the record (null leaves it without).
    void SetRecord(std::unique_ptr<CClientDataComment> record) { record_ = std::move(record); }
    CClientDataComment* GetRecord() const { return record_.get(); }

    // Binds the control to the editor and creates it (no window); false
    // without editor.
    virtual bool Create();
    virtual bool DrawFrame(ui::COLORREF colour);
    virtual bool DrawHorizontalLine(int32_t x, int32_t y, int32_t length, ui::COLORREF colour);
    virtual bool DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ui::COLORREF colour);
    virtual bool DrawHeaderBackground();
    // Header band, texts, then the body; false without record.
    virtual bool Draw();
    // Author's name and creation time from the frame's user cache; false
    // (texts unchanged) when the author is not cached.
    virtual bool UpdateHeaderTexts();
    // The record's pictures (owned by the item or the topic), then its
    // formatting string.
    virtual bool LoadDocument();
    // Room for more header lines above the body; none for a comment.
    virtual int32_t GetExtraHeaderHeight() { return 0; }
    // Places header and body from y down; relayout wraps the document
    // again first. False without editor or record.
    bool Layout(int32_t y, bool relayout, int32_t shift);

    const ui::Rect& GetHeaderRect() const { return header_; }
    const ui::Rect& GetBodyRect() const { return body_; }
    const ui::Rect& GetEntryRect() const { return entry_; }
    const CBrixString& GetAuthorText() const { return author_; }
    const CBrixString& GetDateText() const { return date_; }
    bool IsSelected() const { return selected_; }
    void SetSelected(bool selected) { selected_ = selected; }
    // Whether the record names the user as author.
    bool IsAuthoredBy(int64_t user_id) const;

protected:
    // The editor's buffer while it has one; null otherwise.
    ui::DC* GetDC() const;
    // The header's gradient from top to bottom and its frame; a selected
    // entry always takes the selection colours.
    bool DrawHeaderBand(ui::COLORREF top, ui::COLORREF bottom, ui::COLORREF frame);
    // The date's text ending kHeaderInset before the header's right edge.
    void DrawDateText(ui::DC& dc, int32_t y);

private:

    CCommentEditor* editor_ = nullptr;
    CCommentEditorEditControl control_;
    ui::Rect header_;
    ui::Rect body_;
    ui::Rect entry_;
    std::unique_ptr<CClientDataComment> record_;
    CBrixString author_;
    CBrixString date_;
    bool selected_ = false;
};
