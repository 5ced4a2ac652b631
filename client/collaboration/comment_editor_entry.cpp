/*
 * Works out where a comment's header band and body sit in the list and paints both into the
 * editor's buffer. Layout measures the texts and the document that UpdateHeaderTexts and
 * LoadDocument put in place, so those come first. Draw then relies on the rectangles Layout left
 * behind and takes the vertical scroll offset from the editor each time. SetEditor has to precede
 * nearly all of this, since the drawing context, the frame and the measurements come from the
 * editor.
 */
#include "client/collaboration/comment_editor_entry.h"

#include <algorithm>

#include "client/collaboration/comment_editor.h"
#include "client/resources/comment_resource_ids.h"
#include "client/shell/main_frame.h"
#include "desktop/ui/colour_palettes.h"
#include "foundation/time/date_text.h"

CCommentEditorEntry::CCommentEditorEntry() {
    control_.SetEntry(this);
}

CCommentEditorEntry::~CCommentEditorEntry() {
    // Members declared after control_ are destroyed before it, so the control must not keep a
    // pointer to an entry that is already partly gone.
    control_.SetEntry(nullptr);
}

void CCommentEditorEntry::SetEditor(CCommentEditor* editor) {
    editor_ = editor;
}

bool CCommentEditorEntry::Create() {
    if (editor_ == nullptr) {
        return false;
    }
    // The control gets its editor before Create; from then on its GetOffScreenDC returns the
    // editor's buffer instead of its own.
    control_.SetCommentEditor(editor_);
    control_.SetOwnerFrame(editor_->GetOwnerFrame());
    return control_.Create(editor_, kCommentEntryControlId);
}

ui::DC* CCommentEditorEntry::GetDC() const {
    if (editor_ == nullptr || !editor_->GetOffScreenDC()->HasDC()) {
        return nullptr;
    }
    return editor_->GetOffScreenDC()->GetDC();
}

bool CCommentEditorEntry::IsAuthoredBy(int64_t user_id) const {
    // -1 stands for no user, so a record whose UserID is also -1 does not pass as that user's
    // comment.
    return record_ != nullptr && user_id != -1 && record_->UserID == user_id;
}

// ---- Drawing ----

bool CCommentEditorEntry::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                   ui::COLORREF colour) {
    ui::DC* dc = GetDC();
    if (dc == nullptr) {
        return false;
    }
    const ui::Pen previous = dc->SelectPen(ui::Pen{ui::PS_SOLID, 1, colour});
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SelectPen(previous);
    return true;
}

bool CCommentEditorEntry::DrawHorizontalLine(int32_t x, int32_t y, int32_t length,
                                             ui::COLORREF colour) {
    return DrawLine(x, y, x + length, y, colour);
}

bool CCommentEditorEntry::DrawFrame(ui::COLORREF colour) {
    ui::DC* dc = GetDC();
    if (dc == nullptr) {
        return false;
    }
    ui::Rect frame = header_;
    // A non-null result from GetDC implies that editor_ is set, so it needs no check of its own
    // here.
    frame.Offset(0, -editor_->GetVerticalOffset());
    const ui::Pen pen = dc->SelectPen(ui::Pen{ui::PS_SOLID, 1, colour});
    // The hollow brush keeps Rectangle from filling over the gradient that DrawHeaderBand has just
    // drawn.
    const ui::Brush brush = dc->SelectBrush(ui::Brush::Hollow());
    dc->Rectangle(frame);
    dc->SelectBrush(brush);
    dc->SelectPen(pen);
    return true;
}

bool CCommentEditorEntry::DrawHeaderBackground() {
    return DrawHeaderBand(kHeaderTop, kHeaderBottom, kFrame);
}

bool CCommentEditorEntry::DrawHeaderBand(ui::COLORREF top, ui::COLORREF bottom,
                                         ui::COLORREF frame) {
    if (GetDC() == nullptr) {
        return false;
    }
    ui::Rect band = header_;
    band.Offset(0, -editor_->GetVerticalOffset());
    if (selected_) {
        top = kSelectedTop;
        bottom = kSelectedBottom;
        frame = kSelectedFrame;
    }
    // The inner rows run from the top colour on the first to the bottom
    // colour on the last.
    const int32_t rows = band.Height() - 2;
    // A band 30 high has 28 inner rows and 27 steps, so row 0 gets the top colour and row 27 the
    // bottom one. The minimum of 1 keeps the step count above zero when the band has one inner row
    // or none.
    const int32_t steps = std::max(rows - 1, 1);
    double red = 0, green = 0, blue = 0;
    ComputeGradientSteps(steps, top, bottom, &red, &green, &blue);
    for (int32_t row = 0; row < rows; ++row) {
        DrawHorizontalLine(band.left + 1, band.top + 1 + row, band.Width() - 2,
                           GradientColourAt(steps, top, bottom, row, red, green, blue));
    }
    return DrawFrame(frame);
}

void CCommentEditorEntry::DrawDateText(ui::DC& dc, int32_t y) {
    // The width is measured in the font selected at this moment, which must be the one TextOut
    // uses, or the right edge would not line up.
    const int32_t date_width = dc.GetTextExtent(date_).cx;
    dc.TextOut(header_.right - kHeaderInset - date_width, y, date_);
}

bool CCommentEditorEntry::Draw() {
    ui::DC* dc = GetDC();
    if (record_ == nullptr || dc == nullptr) {
        return false;
    }
    DrawHeaderBackground();
    dc->SetBkMode(ui::TRANSPARENT);
    dc->SetTextColor(CCommentEditor::kHeaderTextColour);
    const int32_t y = header_.top - editor_->GetVerticalOffset() + kHeaderInset / 2;
    dc->TextOut(header_.left + kHeaderInset, y, author_);
    DrawDateText(*dc, y);
    // The body selects its own fonts and colours; the next header wants
    // the editor's back.
    const ui::Font header_font = dc->GetFont();
    control_.PaintBody(*dc, editor_->GetClientRect());
    dc->SelectFont(header_font);
    return true;
}

// ---- Texts and document ----

bool CCommentEditorEntry::UpdateHeaderTexts() {
    CMainFrame* frame = editor_ != nullptr ? editor_->GetMainFrame() : nullptr;
    if (record_ == nullptr || frame == nullptr) {
        return false;
    }
    const CClientDataUser* author = frame->FindUser(record_->UserID);
    if (author == nullptr) {
        return false;
    }
    author_ = author->FullName;
    date_ = FormatDateText(record_->RecordCreationTimestamp, true, false);
    return true;
}

bool CCommentEditorEntry::LoadDocument() {
    if (record_ == nullptr || editor_ == nullptr) {
        return false;
    }
    const int64_t document = editor_->GetConversationDocumentId();
    // The pictures belong either to a conversation document or to an item; the owner that does not
    // apply is passed as -1, and the document wins when there is one.
    const bool pictures = document != -1
                              ? control_.LoadImages(-1, document, record_->TextIL)
                              : control_.LoadImages(editor_->GetItemId(), -1, record_->TextIL);
    // Called outside the || below, so the formatting is set even when pictures were loaded.
    const bool formatting = control_.SetFormattingString(record_->TextTL);
    return pictures || formatting;
}

// ---- Layout ----

bool CCommentEditorEntry::Layout(int32_t y, bool relayout, int32_t shift) {
    if (editor_ == nullptr || record_ == nullptr) {
        return false;
    }
    const ui::Rect content = editor_->GetContentRect();
    const int32_t usable_right = content.right - editor_->GetVerticalBarAllowance();
    // Wrapping comes before GetDocumentExtent is read below; otherwise the body would keep the
    // height of the old line breaks.
    if (relayout) {
        control_.RelayoutLines();
    }
    ui::Size author{0, 0};
    ui::Size date{0, 0};
    editor_->MeasureHeaderText(author_, &author);
    editor_->MeasureHeaderText(date_, &date);
    // An author text 16 high and a date 14 high give a band of 26 when there is no extra header
    // height; with y at 100 the body then starts at 126.
    const int32_t height = std::max(author.cy + GetExtraHeaderHeight(), date.cy) + kHeaderInset;
    // The shift moves only the left edge of the header; the body stays at the content's left edge.
    header_ = ui::Rect{content.left + shift, y, usable_right, y + height};
    const ui::Size document = control_.GetDocumentExtent();
    body_ = ui::Rect{content.left, header_.bottom, content.left + document.cx,
                     header_.bottom + document.cy};
    control_.origin = ui::Point{body_.left, body_.top};
    // Scrolling is kept apart from origin, which stays in document coordinates; the control
    // subtracts it when it tests or places its entries.
    control_.scroll_offset =
        ui::Point{editor_->GetHorizontalOffset(), editor_->GetVerticalOffset()};
    entry_ = ui::Rect{body_.left, header_.top, body_.right, body_.bottom};
    return true;
}
