/*
 * Lays out, paints and exports a picture that takes its own band between document lines. Layout
 * fixes the rectangle in document coordinates and Draw shifts it by origin and scroll. Draw builds
 * the screen bitmaps on first use and keeps them, calling MakeSelectedLook when a selected picture
 * has no blended copy yet. A replaced picture therefore shows only once bitmap, selected_picture
 * and selected_bitmap are cleared too.
 */
#include "client/textedit/text_edit_display_entry_image.h"

#include "client/textedit/text_edit_control.h"
#include "desktop/pdf/pdf_interface.h"
#include "platform/ui/brix_image_bitmap.h"

// On refusal both y and rectangle keep their former values. A 100 by 60 picture at y = 40 gets a
// rectangle 105 wide that ends at 102, where the next entry starts.
bool CTextEditDisplayEntryImage::Layout(int32_t* y) {
    if (owner == nullptr || !shown || !picture.IsValid()) {
        return false;
    }
    const int32_t left = layout.horizontal_offset + CTextEditControl::kLeftMargin;
    rectangle = ui::Rect{left, *y, left + picture.GetWidth() + 5, *y + picture.GetHeight() + 2};
    *y = rectangle.bottom;
    return true;
}

void CTextEditDisplayEntryImage::UpdateLineNumber() {
    layout.line_index = 0;
    // The walk ends at the nearest text entry even when that has no display lines; the index is
    // then 0.
    for (auto* entry = previous; entry != nullptr; entry = entry->previous) {
        if (entry->kind == kTextKind) {
            const auto* line = static_cast<CTextEditDisplayEntryText*>(entry);
            if (const CTextEditDisplayLine* first = line->GetDisplayLine(0)) {
                layout.line_index = first->number;
            }
            return;
        }
    }
}

bool CTextEditDisplayEntryImage::Draw() {
    ui::DC* dc = owner != nullptr ? owner->GetPaintDC() : nullptr;
    if (dc == nullptr || !shown || !picture.IsValid()) {
        return false;
    }
    if (bitmap.isNull()) {
        bitmap = ui::CreateBitmap(picture);
    }
    if (selected && selected_bitmap.isNull()) {
        if (!selected_picture.IsValid()) {
            MakeSelectedLook(owner->second_highlight_colour);
        }
        selected_bitmap = ui::CreateBitmap(selected_picture);
    }
    // Falls back to the plain bitmap when no selected look could be made.
    const QImage& look = selected && !selected_bitmap.isNull() ? selected_bitmap : bitmap;
    const ui::Point origin = GetOrigin();
    const ui::Point scroll = GetScrollOffset();
    // The margin of the rectangle beyond the picture shows the background.
    return dc->DrawImage(rectangle.left + origin.x - scroll.x, rectangle.top + origin.y - scroll.y,
                         look);
}

bool CTextEditDisplayEntryImage::RenderToPdf(CPDFInterface& pdf, CTextEditPdfPage& at) {
    CTextEditMainFrame* frame = owner != nullptr ? owner->GetMainFrame() : nullptr;
    if (at.page == nullptr || at.content == nullptr || frame == nullptr || !shown ||
        !picture.IsValid()) {
        return false;
    }
    const double x = at.indent + 10.0 + layout.horizontal_offset;
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    bool placed = false;
    const CBrixString path = frame->GetTempImagePath(CBrixString(".jpg"));
    // Listing the path before saving means that a failed page break or save still leaves the file
    // on the owner's list.
    if (!path.IsEmpty()) {
        // The file exists from here on, so it is listed at once.
        owner->AddTemporaryFile(path);
        // at.y falls towards 0 at the foot of the page. A picture 200 high needs more than 226
        // left, otherwise a new page is begun first.
        if (at.y - (height + 26) <= 0.0 && !owner->BreakPdfPage(pdf, at)) {
            return false;
        }
        if (frame->SaveImageAsJPEG(path, width, height, picture)) {
            // The picture hangs below the current position, so y drops by its height before
            // drawing; when saving fails only the gap of 6 is taken.
            at.y -= height;
            placed = pdf.DrawImage(path, at.content, x, at.y,
                                   platform::PdfImageBox{static_cast<double>(width),
                                                         static_cast<double>(height), true});
        }
    }
    at.y -= 6.0;
    return placed;
}

bool CTextEditDisplayEntryImage::MakeSelectedLook(ui::COLORREF tint) {
    if (!picture.IsValid()) {
        return false;
    }
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    CBrixImage layer;
    CBrixImagePixel tint_pixel;
    tint_pixel.SetFromValue(tint);
    if (!layer.Create(width, height) || !layer.Fill(tint_pixel) ||
        !selected_picture.Create(width, height)) {
        return false;
    }
    if (!BlendImage(layer, picture, selected_picture, 50, 200)) {
        return false;
    }
    const uint32_t frames[] = {0x800000, 0xFFC25E, 0xFFE6BC};
    for (int32_t i = 0; i < 3; ++i) {
        // Each frame lies one pixel further in: for 100 by 60 the third runs from (2, 2) to (97,
        // 57).
        selected_picture.DrawRectangle(i, i, width - 1 - i, height - 1 - i, frames[i]);
    }
    // Dropping the cached bitmap makes Draw convert the new look.
    selected_bitmap = QImage();
    return true;
}
