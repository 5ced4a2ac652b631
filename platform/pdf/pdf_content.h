#pragma once

#include <memory>
#include <string>

#include "platform/pdf/pdf_geometry.h"

// The content of one page: graphics state, paths, text and pictures. Made
// by PdfDocument::StartContent. Each operation returns false when the PDF
// library refuses it; nothing throws.

namespace platform {

class PdfFontFace;
class PdfDocument;

class PdfContent {
public:
    bool Save();     // q
    bool Restore();  // Q
    bool SetLineWidth(double width);
    // Colour components from 0 to 1 in the RGB colour space.
    bool SetStrokeColor(double red, double green, double blue);
    bool SetFillColor(double red, double green, double blue);

    bool MoveTo(double x, double y);
    bool LineTo(double x, double y);
    bool CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    bool ClosePath();
    bool Stroke();
    bool Fill();

    // Writes a UTF-8 text with its baseline starting at (x, y), in the fill
    // colour given here. The face is embedded in the document the first
    // time it is used.
    bool DrawText(const PdfFontFace& face, double size, double red, double green, double blue,
                  double x, double y, const std::string& utf8);

    // Places a JPEG file with its lower left corner at (x, y), scaled by
    // FitImageScale into the box. The file's data is passed through
    // unchanged (DCT-encoded). False for a file that is not a JPEG.
    bool DrawJpeg(const std::string& path, double x, double y, const PdfImageBox& box);

    ~PdfContent();

private:
    friend class PdfDocument;
    struct State;
    explicit PdfContent(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace platform
