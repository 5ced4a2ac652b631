#pragma once

#include <QImage>

#include "client/textedit/image_layout_manager_entry.h"
#include "client/textedit/text_edit_display_entry.h"
#include "foundation/images/brix_image.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"

// A picture standing in the chain between two document lines, with its
// stored position, its picture and the look it has while selected.
class CTextEditDisplayEntryImage : public CTextEditDisplayEntryBase {
public:
    CTextEditDisplayEntryImage() : CTextEditDisplayEntryBase(kImageKind) {}
    ~CTextEditDisplayEntryImage() override = default;

    bool Layout(int32_t* y) override;
    bool Draw() override;
    // Places the picture as a JPEG written to a temporary file (kept until
    // the control's next output or its end), a new page first when it does
    // not fit; 6 points below it either way.
    bool RenderToPdf(CPDFInterface& pdf, CTextEditPdfPage& at) override;

    // The selected look: the picture blended with the tint over white and
    // framed by three rectangles.
    bool MakeSelectedLook(ui::COLORREF tint);
    void SetImageName(const CBrixString& image_name) { name = image_name; }
    // The layout's line becomes the first display line of the nearest
    // document line before the picture (0 when there is none).
    void UpdateLineNumber();

    CImageLayoutManagerEntry layout;
    CBrixImage picture;
    CBrixImage selected_picture;
    QImage bitmap;
    QImage selected_bitmap;
    bool selected = false;
    CBrixString name;
    bool shown = true;
};
