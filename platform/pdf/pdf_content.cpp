/*
 * Forwards drawing operations for one page to a PoDoFo painter kept in the shared state. Each
 * operation runs inside one wrapper that turns the library's exceptions into a false result. The
 * painter carries colour, line width and the current path from call to call, so the order of calls
 * shapes the page. Text and pictures also reach through the state to the document, which supplies
 * fonts and holds the image data.
 */
#include "platform/pdf/pdf_content.h"

#include <exception>
#include <utility>

#include "platform/pdf/pdf_library_state.h"

namespace platform {

namespace {

// Runs one call to the library; its exceptions become false.
template <typename Call>
bool Guarded(Call&& call) {
    // Both handlers are empty on purpose: control falls out of the try block to the final return.
    try {
        call();
        return true;
    } catch (const PoDoFo::PdfError&) {
    } catch (const std::exception&) {
    }
    return false;
}

}  // namespace

PdfContent::PdfContent(std::unique_ptr<State> state) : state_(std::move(state)) {}

PdfContent::~PdfContent() = default;

bool PdfContent::Save() {
    return Guarded([&] { state_->painter.Save(); });
}

// Undoes width and colour changes made since the matching Save; the pairs may nest.
bool PdfContent::Restore() {
    return Guarded([&] { state_->painter.Restore(); });
}

bool PdfContent::SetLineWidth(double width) {
    return Guarded([&] { state_->painter.SetStrokeWidth(width); });
}

bool PdfContent::SetStrokeColor(double red, double green, double blue) {
    return Guarded([&] { state_->painter.SetStrokingColor(red, green, blue); });
}

bool PdfContent::SetFillColor(double red, double green, double blue) {
    // SetColor is the library's name for the fill colour, which text uses as well.
    return Guarded([&] { state_->painter.SetColor(red, green, blue); });
}

// Starts a subpath. PDF allows no colour or width change between building a path and painting it,
// so set those first.
bool PdfContent::MoveTo(double x, double y) {
    return Guarded([&] { state_->painter.MoveTo(x, y); });
}

bool PdfContent::LineTo(double x, double y) {
    return Guarded([&] { state_->painter.LineTo(x, y); });
}

bool PdfContent::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    return Guarded([&] { state_->painter.CubicBezierTo(x1, y1, x2, y2, x3, y3); });
}

bool PdfContent::ClosePath() {
    return Guarded([&] { state_->painter.ClosePath(); });
}

// Painting ends the path; to fill and stroke one outline, build it twice.
bool PdfContent::Stroke() {
    return Guarded([&] { state_->painter.Stroke(); });
}

bool PdfContent::Fill() {
    return Guarded([&] { state_->painter.Fill(); });
}

bool PdfContent::DrawText(const PdfFontFace& face, double size, double red, double green,
                          double blue, double x, double y, const std::string& utf8) {
    if (size <= 0.0) {
        return false;
    }
    return Guarded([&] {
        PoDoFo::PdfFont* font = state_->document->FontFor(face);
        // The size belongs to the font object, not the painter, so it is set again for each text
        // before drawing.
        font->SetFontSize(static_cast<float>(size));
        PoDoFo::PdfPainter& painter = state_->painter;
        // The text's colour stays with the text.
        painter.Save();
        painter.SetColor(red, green, blue);
        painter.SetFont(font);
        // The cast selects the UTF-8 constructor; a plain char pointer would be read in PDF's own
        // encoding. The text ends at its first null byte.
        painter.DrawText(
            x, y, PoDoFo::PdfString(reinterpret_cast<const PoDoFo::pdf_utf8*>(utf8.c_str())));
        painter.Restore();
    });
}

bool PdfContent::DrawJpeg(const std::string& path, double x, double y, const PdfImageBox& box) {
    if (path.empty()) {
        return false;
    }
    return Guarded([&] {
        PoDoFo::PdfImage image(state_->document->document.get());
        image.LoadFromJpeg(path.c_str());
        const double scale = FitImageScale(image.GetWidth(), image.GetHeight(), box);
        // Raising the library's own error here lets the wrapper report an unusable scale as false,
        // like a failed load.
        if (scale <= 0.0) {
            PODOFO_RAISE_ERROR_INFO(PoDoFo::ePdfError_ValueOutOfRange, "empty image or box");
        }
        // One factor serves both axes and keeps the proportions: at 0.5 a 200 x 100 image covers
        // 100 x 50 units.
        state_->painter.DrawImage(x, y, &image, scale, scale);
    });
}

}  // namespace platform
