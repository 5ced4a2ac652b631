/*
 * Draws in the manner of a device context on top of a QPainter that is either owned (Begin on a
 * device) or borrowed from the caller. Pen, brush, font, colours and raster mode wait in state_
 * until a drawing call reads them, while the origin moves the painter's transform at once. Thin
 * lines are plotted pixel by pixel, which fixes the pixels they cover; curves, wide lines and text
 * go to Qt. SaveDC and RestoreDC keep the stack of states and the painter's own stack in step. A
 * memory context draws on an image it holds itself.
 */
#include "platform/ui/dc.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QStringList>
#include <cmath>
#include <cstdlib>

#include "platform/ui/text.h"

namespace ui {

namespace {

// GetPixel's answer when there is no pixel to read. FromPixel leaves the top byte zero, so no real
// pixel equals it.
constexpr COLORREF kInvalidColour = 0xFFFFFFFF;

// Removes the mnemonic marks: "&x" shows x, "&&" shows one ampersand.
QString StripPrefix(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A mark is dropped and the next character copied without a look at it, so "A&&B" gives
        // "A&B" and the second ampersand does not start a mark of its own. An ampersand at the
        // very end has nothing to mark and stays.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        out.append(text[i]);
    }
    return out;
}

// The context's pen and brush on the painter, for shapes Qt draws itself.
void UsePenAndBrush(QPainter* painter, const Pen& pen, const Brush& brush) {
    painter->setBrush(brush.hollow ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.colour)));
    if (pen.style == PS_NULL) {
        painter->setPen(Qt::NoPen);
    } else {
        QPen qt_pen(ToQColor(pen.colour));
        // Width 0 would be Qt's cosmetic pen, one device pixel at any scale; at least 1 makes the
        // width follow the transform.
        qt_pen.setWidth(std::max(pen.width, 1));
        painter->setPen(qt_pen);
    }
}

}  // namespace

DC::DC() = default;

DC::DC(QPaintDevice* device) { Begin(device); }

// The painter stays the caller's and must outlive the context. A null or inactive one leaves the
// context without a painter. The save made here is undone by End, so the hints, clip and transform
// set in between do not reach the caller's later drawing.
DC::DC(QPainter* painter) {
    if (painter == nullptr || !painter->isActive()) {
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter_ = painter;
    borrowed_ = true;
    QPaintDevice* device = painter->device();
    // Only a QImage can be read back, by GetPixel or as the source of BitBlt; for any other device
    // image_ is null.
    image_ = device != nullptr && device->devType() == QInternal::Image ? static_cast<QImage*>(device)
                                                                       : nullptr;
    state_.font = GetDialogFont();
}

DC::~DC() { End(); }

bool DC::Begin(QPaintDevice* device) {
    // Ending first lets a context begin again on another device. If the new device is null or
    // refuses the painter, the context is left empty, not on the old device.
    End();
    if (device == nullptr) {
        return false;
    }
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(device)) {
        return false;
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    owned_ = std::move(painter);
    painter_ = owned_.get();
    image_ = device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    state_ = State{};
    state_.font = GetDialogFont();
    saved_.clear();
    return true;
}

void DC::End() {
    // A borrowed painter gets one restore for each SaveDC still open and one more for the save in
    // the constructor: two open saves make three restores.
    if (borrowed_ && painter_ != nullptr) {
        while (!saved_.empty()) {
            saved_.pop_back();
            painter_->restore();
        }
        painter_->restore();
    }
    borrowed_ = false;
    if (owned_) {
        owned_->end();
        owned_.reset();
    }
    painter_ = nullptr;
    image_ = nullptr;
    saved_.clear();
}

// This and the setters below only store the new value and return the old one, for the caller to
// put back later.
Pen DC::SelectPen(const Pen& pen) {
    Pen old = state_.pen;
    state_.pen = pen;
    return old;
}

Brush DC::SelectBrush(const Brush& brush) {
    Brush old = state_.brush;
    state_.brush = brush;
    return old;
}

Font DC::SelectFont(const Font& font) {
    Font old = state_.font;
    // A null font is ignored, so the font in use stays; the return value is that font either way.
    if (!font.IsNull()) {
        state_.font = font;
    }
    return old;
}

COLORREF DC::SetTextColor(COLORREF colour) {
    const COLORREF old = state_.text_colour;
    state_.text_colour = colour;
    return old;
}

COLORREF DC::SetBkColor(COLORREF colour) {
    const COLORREF old = state_.bk_colour;
    state_.bk_colour = colour;
    return old;
}

int32_t DC::SetBkMode(int32_t mode) {
    const int32_t old = state_.bk_mode;
    state_.bk_mode = mode;
    return old;
}

int32_t DC::SetROP2(int32_t mode) {
    const int32_t old = state_.rop;
    state_.rop = mode;
    return old;
}

uint32_t DC::SetTextAlign(uint32_t align) {
    const uint32_t old = state_.text_align;
    state_.text_align = align;
    return old;
}

// Called before the shapes that obey the raster mode. The mode stays on the painter afterwards, so
// fills, text and images, which ignore it, set a composition mode of their own first.
void DC::ApplyRop() {
    switch (state_.rop) {
    case R2_XORPEN:
        painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    case R2_NOTXORPEN:
        painter_->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        break;
    case R2_NOT:
        painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
        break;
    default:
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    }
}

// Coordinates are logical, as the painter's transform adds the origin. The fill uses the
// composition mode now set. An empty or negative size draws nothing, which the frame code relies
// on when no inside or sides are left.
void DC::FillSpan(int32_t x, int32_t y, int32_t width, int32_t height, COLORREF colour) {
    if (width <= 0 || height <= 0) {
        return;
    }
    painter_->fillRect(QRect(x, y, width, height), ToQColor(colour));
}

// The step counts pixels along the outline. Dots are 3 on and 3 off, dashes 18 on and 6 off: a
// dashed line has a gap at step 20 and shows again at step 24.
bool DC::PenShows(int32_t step) const {
    switch (state_.pen.style) {
    case PS_NULL:
        return false;
    case PS_DOT:
        return step % 6 < 3;
    case PS_DASH:
        return step % 24 < 18;
    case PS_ALTERNATE:
        return step % 2 == 0;
    default:
        return true;
    }
}

// Draws from the first point up to the last but leaves the last out, so that joined segments do
// not paint their shared corner twice, which would cancel out in an exclusive-or mode. The step
// carries the place in the dash pattern from one segment to the next.
void DC::PlotLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t* step) {
    const COLORREF colour = state_.pen.colour;
    const bool solid = state_.pen.style == PS_SOLID || state_.pen.style == PS_INSIDEFRAME;
    // Straight runs are one fill.
    if (solid && (y0 == y1 || x0 == x1)) {
        if (y0 == y1 && x0 != x1) {
            // Going left, the span starts one past the end point: from x 10 to x 4 it fills 5 to
            // 10, with the start in and the end out.
            const int32_t from = x0 < x1 ? x0 : x1 + 1;
            FillSpan(from, y0, std::abs(x1 - x0), 1, colour);
        } else if (x0 == x1 && y0 != y1) {
            const int32_t from = y0 < y1 ? y0 : y1 + 1;
            FillSpan(x0, from, 1, std::abs(y1 - y0), colour);
        }
        *step += std::abs(x1 - x0) + std::abs(y1 - y0);
        return;
    }
    const int32_t dx = std::abs(x1 - x0);
    const int32_t dy = -std::abs(y1 - y0);
    const int32_t sx = x0 < x1 ? 1 : -1;
    const int32_t sy = y0 < y1 ? 1 : -1;
    // Bresenham's integer stepping, with dy kept negative. From (0,0) to (3,1) err starts at 2 and
    // the pixels are (0,0), (1,0) and (2,1); reaching the end point stops the loop before it is
    // painted.
    int32_t err = dx + dy;
    int32_t x = x0;
    int32_t y = y0;
    while (x != x1 || y != y1) {
        if (PenShows(*step)) {
            FillSpan(x, y, 1, 1, colour);
        }
        ++*step;
        // Both tests use the error as it was before either correction, so one turn can step in x
        // and y together, which is a diagonal move.
        const int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void DC::DrawWideLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    QPen pen(ToQColor(state_.pen.colour));
    pen.setWidth(state_.pen.width);
    // The round caps cover both end points and reach a little past them, while PlotLine leaves its
    // last point out.
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter_->setPen(pen);
    painter_->setBrush(Qt::NoBrush);
    painter_->drawLine(QPoint(x0, y0), QPoint(x1, y1));
}

Point DC::MoveTo(int32_t x, int32_t y) {
    const Point old = state_.position;
    state_.position = Point{x, y};
    return old;
}

bool DC::LineTo(int32_t x, int32_t y) {
    if (!painter_) {
        return false;
    }
    const Point from = state_.position;
    // The position moves before the pen is looked at, so even a null pen advances it and the next
    // line starts from here.
    state_.position = Point{x, y};
    if (state_.pen.style == PS_NULL) {
        return true;
    }
    ApplyRop();
    if (state_.pen.width > 1) {
        DrawWideLine(from.x, from.y, x, y);
    } else {
        int32_t step = 0;
        PlotLine(from.x, from.y, x, y, &step);
    }
    return true;
}

bool DC::Polyline(const Point* points, int32_t count) {
    if (!painter_ || points == nullptr || count < 2) {
        return false;
    }
    // LineTo moves the current position; it is put back at the end, so a polyline leaves it where
    // it was.
    const Point keep = state_.position;
    MoveTo(points[0].x, points[0].y);
    for (int32_t i = 1; i < count; ++i) {
        LineTo(points[i].x, points[i].y);
    }
    state_.position = keep;
    return true;
}

bool DC::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!painter_) {
        return false;
    }
    // Corners may come in either order; the swaps keep the width and height below from being
    // negative.
    if (right < left) {
        std::swap(left, right);
    }
    if (bottom < top) {
        std::swap(top, bottom);
    }
    ApplyRop();
    const Pen& pen = state_.pen;
    if (pen.style == PS_NULL) {
        if (!state_.brush.hollow) {
            // With no outline the fill stops one pixel short at the right and bottom: 0 to 10
            // covers 0 to 8, where an outline would reach 9.
            FillSpan(left, top, right - left - 1, bottom - top - 1, state_.brush.colour);
        }
        return true;
    }
    const int32_t w = std::max(pen.width, 1);
    const int32_t width = right - left;
    const int32_t height = bottom - top;
    if (!state_.brush.hollow) {
        // The fill leaves out the outline's pixels, so a raster mode is not applied to one pixel
        // by both.
        FillSpan(left + w, top + w, width - 2 * w, height - 2 * w, state_.brush.colour);
    }
    if (pen.style == PS_SOLID || pen.style == PS_INSIDEFRAME || w > 1) {
        // A band is at most half the height, rounded up, so a thick pen stays inside the
        // rectangle. Height 5 with pen width 4 gives bands of 3; the sides' height is then 5 - 6,
        // which FillSpan ignores.
        const int32_t band = std::min(w, (height + 1) / 2);
        FillSpan(left, top, width, band, pen.colour);
        FillSpan(left, bottom - band, width, band, pen.colour);
        const int32_t side = std::min(w, (width + 1) / 2);
        FillSpan(left, top + band, side, height - 2 * band, pen.colour);
        FillSpan(right - side, top + band, side, height - 2 * band, pen.colour);
        return true;
    }
    // One step runs round all four sides, so the pattern goes on across the corners. Each side
    // leaves out its end point, where the next side begins. The lines lie at right - 1 and bottom
    // - 1 because the right and bottom edges are not part of the rectangle.
    int32_t step = 0;
    PlotLine(left, top, right - 1, top, &step);
    PlotLine(right - 1, top, right - 1, bottom - 1, &step);
    PlotLine(right - 1, bottom - 1, left, bottom - 1, &step);
    PlotLine(left, bottom - 1, left, top, &step);
    return true;
}

bool DC::Ellipse(const Rect& rect) {
    if (!painter_ || rect.IsEmpty()) {
        return false;
    }
    ApplyRop();
    UsePenAndBrush(painter_, state_.pen, state_.brush);
    // Qt's one-pixel outline covers one pixel more than the width it is given, hence the minus
    // one: a rectangle 10 wide passes 9 and covers 10 columns.
    painter_->drawEllipse(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
    return true;
}

bool DC::RoundRect(const Rect& rect, int32_t ellipse_width, int32_t ellipse_height) {
    if (!painter_ || rect.IsEmpty()) {
        return false;
    }
    ApplyRop();
    UsePenAndBrush(painter_, state_.pen, state_.brush);
    // The corner is given as the full width and height of its ellipse but Qt takes radii, so 8
    // becomes 4.0.
    painter_->drawRoundedRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1),
                              ellipse_width / 2.0, ellipse_height / 2.0);
    return true;
}

bool DC::Polygon(const Point* points, int32_t count) {
    if (!painter_ || points == nullptr || count < 2) {
        return false;
    }
    ApplyRop();
    QPolygon polygon;
    for (int32_t i = 0; i < count; ++i) {
        polygon << QPoint(points[i].x, points[i].y);
    }
    painter_->setBrush(state_.brush.hollow ? QBrush(Qt::NoBrush)
                                           : QBrush(ToQColor(state_.brush.colour)));
    // Qt fills the inside without a pen; the edges are then plotted over it by PlotLine, with one
    // step for the whole outline.
    painter_->setPen(Qt::NoPen);
    painter_->drawPolygon(polygon);
    if (state_.pen.style != PS_NULL) {
        int32_t step = 0;
        for (int32_t i = 0; i < count; ++i) {
            const Point& a = points[i];
            // The remainder closes the figure: with 3 points the last edge runs from point 2 back
            // to point 0.
            const Point& b = points[(i + 1) % count];
            PlotLine(a.x, a.y, b.x, b.y, &step);
        }
    }
    return true;
}

void DC::FillSolidRect(const Rect& rect, COLORREF colour) {
    // The colour also becomes the background colour, even when there is no painter, and later
    // opaque text is drawn on it.
    state_.bk_colour = colour;
    if (!painter_) {
        return;
    }
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    FillSpan(rect.left, rect.top, rect.Width(), rect.Height(), colour);
}

void DC::FillSolidRect(int32_t x, int32_t y, int32_t cx, int32_t cy, COLORREF colour) {
    FillSolidRect(Rect{x, y, x + cx, y + cy}, colour);
}

bool DC::FillRect(const Rect& rect, const Brush& brush) {
    if (!painter_) {
        return false;
    }
    // A hollow brush counts as success though nothing is drawn.
    if (!brush.hollow) {
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
        FillSpan(rect.left, rect.top, rect.Width(), rect.Height(), brush.colour);
    }
    return true;
}

bool DC::FrameRect(const Rect& rect, const Brush& brush) {
    if (!painter_ || rect.IsEmpty()) {
        return false;
    }
    if (brush.hollow) {
        return true;
    }
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    FillSpan(rect.left, rect.top, rect.Width(), 1, brush.colour);
    FillSpan(rect.left, rect.bottom - 1, rect.Width(), 1, brush.colour);
    // The sides leave out the top and bottom rows drawn above. At a height of 1 or 2 nothing
    // remains, and FillSpan ignores the size.
    FillSpan(rect.left, rect.top + 1, 1, rect.Height() - 2, brush.colour);
    FillSpan(rect.right - 1, rect.top + 1, 1, rect.Height() - 2, brush.colour);
    return true;
}

void DC::DrawFocusRect(const Rect& rect) {
    if (!painter_ || rect.IsEmpty()) {
        return;
    }
    // Exclusive-or with white inverts, so drawing the same frame again takes it away. This needs
    // each pixel touched at most once per call: the checks below skip the second edge of a
    // rectangle one pixel high or wide, and the side loop leaves the corners to the rows.
    painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor invert(255, 255, 255);
    // Every other pixel of the frame, as the dotted focus frame is.
    auto dot = [&](int32_t x, int32_t y) {
        // The pattern counts from the rectangle's own corner, so the same rectangle hits the same
        // pixels again. A 3 by 3 frame inverts just its four corners.
        if (((x - rect.left) + (y - rect.top)) % 2 == 0) {
            painter_->fillRect(QRect(x, y, 1, 1), invert);
        }
    };
    for (int32_t x = rect.left; x < rect.right; ++x) {
        dot(x, rect.top);
        if (rect.bottom - 1 != rect.top) {
            dot(x, rect.bottom - 1);
        }
    }
    for (int32_t y = rect.top + 1; y < rect.bottom - 1; ++y) {
        dot(rect.left, y);
        if (rect.right - 1 != rect.left) {
            dot(rect.right - 1, y);
        }
    }
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

bool DC::SetPixel(int32_t x, int32_t y, COLORREF colour) {
    if (!painter_) {
        return false;
    }
    ApplyRop();
    FillSpan(x, y, 1, 1, colour);
    return true;
}

COLORREF DC::GetPixel(int32_t x, int32_t y) const {
    if (image_ == nullptr) {
        return kInvalidColour;
    }
    // The image is addressed in device pixels, so the origin is added by hand: with origin (10,5),
    // the point (2,3) reads pixel (12,8).
    const int32_t dx = x + state_.origin.x;
    const int32_t dy = y + state_.origin.y;
    if (dx < 0 || dy < 0 || dx >= image_->width() || dy >= image_->height()) {
        return kInvalidColour;
    }
    return FromPixel(image_->pixel(dx, dy));
}

void DC::DrawTextLine(int32_t x, int32_t top, const QString& text) {
    const TextMetrics& metrics = state_.font.GetMetrics();
    // Opaque mode fills the text's own cell first, as wide as the text and as high as the font's
    // line.
    if (state_.bk_mode == OPAQUE) {
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
        FillSpan(x, top, state_.font.GetTextWidth(text), metrics.height, state_.bk_colour);
    }
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->setFont(state_.font.GetQFont());
    painter_->setPen(ToQColor(state_.text_colour));
    // Qt places text by its baseline, so the ascent is added: top 20 with ascent 11 draws at 31.
    painter_->drawText(QPoint(x, top + metrics.ascent), text);
}

bool DC::TextOut(int32_t x, int32_t y, const QString& text) {
    if (!painter_) {
        return false;
    }
    const TextMetrics& metrics = state_.font.GetMetrics();
    const int32_t width = state_.font.GetTextWidth(text);
    // TA_CENTER serves as the mask of the horizontal bits, so the result is compared whole and not
    // just tested for non-zero. TA_BASELINE does the same for the vertical bits.
    const uint32_t horizontal = state_.text_align & TA_CENTER;
    if (horizontal == TA_CENTER) {
        x -= width / 2;
    } else if (horizontal == TA_RIGHT) {
        x -= width;
    }
    const uint32_t vertical = state_.text_align & TA_BASELINE;
    // DrawTextLine wants the top of the cell, so y moves up by the ascent when it names the
    // baseline and by the full height when it names the bottom.
    if (vertical == TA_BASELINE) {
        y -= metrics.ascent;
    } else if (vertical == TA_BOTTOM) {
        y -= metrics.height;
    }
    DrawTextLine(x, y, text);
    return true;
}

bool DC::TextOut(int32_t x, int32_t y, const CBrixString& text) {
    return TextOut(x, y, ToQString(text));
}

Size DC::GetTextExtent(const QString& text) const {
    return Size{state_.font.GetTextWidth(text), state_.font.GetMetrics().height};
}

Size DC::GetTextExtent(const CBrixString& text) const { return GetTextExtent(ToQString(text)); }

int32_t DC::DrawText(const CBrixString& text, Rect& rect, uint32_t format) {
    return DrawText(ToQString(text), rect, format);
}

// Cleans the text, breaks it into lines, shortens them if asked, then either measures or draws.
// Measuring needs only the font, so DT_CALCRECT works without a painter. The result is the height
// of all lines together; rect changes only when measuring.
int32_t DC::DrawText(const QString& source, Rect& rect, uint32_t format) {
    if (!painter_ && (format & DT_CALCRECT) == 0) {
        return 0;
    }
    QString text = (format & DT_NOPREFIX) ? source : StripPrefix(source);
    // Done before the split, so that a line end of two characters gives one new line, or one space
    // in single-line text.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (format & DT_EXPANDTABS) {
        text.replace(QLatin1Char('\t'), QLatin1String("        "));
    }
    const Font& font = state_.font;
    const int32_t cell = font.GetMetrics().height;
    const int32_t available = rect.Width();

    QStringList lines;
    if (format & DT_SINGLELINE) {
        QString single = text;
        single.replace(QLatin1Char('\n'), QLatin1Char(' '));
        single.remove(QLatin1Char('\r'));
        lines << single;
    } else {
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            // A paragraph that fits is taken whole. An empty one still gives a line, so empty text
            // is one line high.
            if ((format & DT_WORDBREAK) == 0 || font.GetTextWidth(paragraph) <= available) {
                lines << paragraph;
                continue;
            }
            // Greedy breaking at spaces; a word wider than the line stays whole.
            QString line;
            for (const QString& word : paragraph.split(QLatin1Char(' '))) {
                const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
                // A line is closed only when it holds something, so a word that is too wide does
                // not leave an empty line before it. With 50 available, words of 20 and spaces of
                // 5, two words take 45 and the third, at 70, starts a new line.
                if (!line.isEmpty() && font.GetTextWidth(candidate) > available) {
                    lines << line;
                    line = word;
                } else {
                    line = candidate;
                }
            }
            lines << line;
        }
    }
    if (format & DT_END_ELLIPSIS) {
        const QString dots = QStringLiteral("...");
        for (QString& line : lines) {
            if (font.GetTextWidth(line) <= available) {
                continue;
            }
            // Characters go from the end one at a time until the rest and the dots fit. In a
            // rectangle narrower than the dots the line becomes empty and the dots stand alone.
            while (!line.isEmpty() && font.GetTextWidth(line + dots) > available) {
                line.chop(1);
            }
            line += dots;
        }
    }
    const int32_t total = cell * static_cast<int32_t>(lines.size());
    if (format & DT_CALCRECT) {
        int32_t widest = 0;
        for (const QString& line : lines) {
            widest = std::max(widest, font.GetTextWidth(line));
        }
        // With word breaking the right edge only moves in, never out, since the lines were broken
        // to this width. Without it the edge goes to the end of the widest line.
        if ((format & DT_WORDBREAK) == 0 || widest < available) {
            rect.right = rect.left + widest;
        }
        rect.bottom = rect.top + total;
        return total;
    }
    int32_t top = rect.top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) {
            top = rect.top + (rect.Height() - cell) / 2;
        } else if (format & DT_BOTTOM) {
            top = rect.bottom - cell;
        }
    }
    // This save has no entry in saved_, so the restore below must match it, or SaveDC and
    // RestoreDC would get out of step with the painter.
    painter_->save();
    if ((format & DT_NOCLIP) == 0) {
        painter_->setClipRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                              Qt::IntersectClip);
    }
    for (const QString& line : lines) {
        const int32_t width = font.GetTextWidth(line);
        int32_t x = rect.left;
        if (format & DT_CENTER) {
            x = rect.left + (available - width) / 2;
        } else if (format & DT_RIGHT) {
            x = rect.right - width;
        }
        DrawTextLine(x, top, line);
        top += cell;
    }
    painter_->restore();
    return total;
}

void DC::IntersectClipRect(const Rect& rect) {
    if (painter_) {
        painter_->setClipRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                              Qt::IntersectClip);
    }
}

void DC::ExcludeClipRect(const Rect& rect) {
    if (!painter_) {
        return;
    }
    QRegion region;
    if (painter_->hasClipping()) {
        region = painter_->clipRegion();
    } else {
        const QPaintDevice* device = painter_->device();
        // With no clip set, the start is the whole device in logical coordinates: with origin
        // (10,5) its corner is at (-10,-5).
        region = QRegion(-state_.origin.x, -state_.origin.y, device->width(), device->height());
    }
    region -= QRegion(rect.left, rect.top, rect.Width(), rect.Height());
    painter_->setClipRegion(region);
}

void DC::SelectClipRect(const Rect* rect) {
    if (!painter_) {
        return;
    }
    // Null turns clipping off altogether; a rectangle replaces the present clip, where
    // IntersectClipRect can only narrow it.
    if (rect == nullptr) {
        painter_->setClipping(false);
        return;
    }
    painter_->setClipRect(QRect(rect->left, rect->top, rect->Width(), rect->Height()),
                          Qt::ReplaceClip);
}

int32_t DC::SaveDC() {
    if (!painter_) {
        return 0;
    }
    // The painter's stack keeps clip, transform and hints, and saved_ keeps state_, so the two are
    // pushed and popped together. The result is the depth, from 1 up, that RestoreDC accepts; 0
    // means failure.
    painter_->save();
    saved_.push_back(state_);
    return static_cast<int32_t>(saved_.size());
}

bool DC::RestoreDC(int32_t saved) {
    if (!painter_ || saved_.empty()) {
        return false;
    }
    // A negative number counts back from the newest save: with 3 saved, -1 is level 3 and -2 is
    // level 2. Zero gives a depth below 1 and fails.
    const int32_t depth = saved < 0 ? static_cast<int32_t>(saved_.size()) + saved + 1 : saved;
    if (depth < 1 || depth > static_cast<int32_t>(saved_.size())) {
        return false;
    }
    // The level asked for is popped too, along with those above it: restoring level 2 of 3 leaves
    // only level 1.
    while (static_cast<int32_t>(saved_.size()) >= depth) {
        state_ = saved_.back();
        saved_.pop_back();
        painter_->restore();
    }
    return true;
}

Point DC::SetViewportOrg(int32_t x, int32_t y) {
    const Point old = state_.origin;
    if (painter_) {
        // translate adds to the present transform, so only the difference is passed: going from
        // origin 10 to 15 moves by 5.
        painter_->translate(x - old.x, y - old.y);
    }
    state_.origin = Point{x, y};
    return old;
}

Point DC::OffsetViewportOrg(int32_t dx, int32_t dy) {
    return SetViewportOrg(state_.origin.x + dx, state_.origin.y + dy);
}

bool DC::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const DC& source,
                int32_t source_x, int32_t source_y) {
    if (!painter_ || source.image_ == nullptr) {
        return false;
    }
    const QImage& image = *source.image_;
    // Pixels are copied with their alpha, not blended. The source's origin is added by hand
    // because its image is read in device pixels; the target's comes from the painter's transform.
    painter_->setCompositionMode(QPainter::CompositionMode_Source);
    painter_->drawImage(QRect(x, y, width, height), image,
                        QRect(source_x + source.state_.origin.x, source_y + source.state_.origin.y,
                              width, height));
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return true;
}

bool DC::DrawImage(int32_t x, int32_t y, const QImage& image) {
    if (!painter_ || image.isNull()) {
        return false;
    }
    // The image's own alpha blends it over what is there, unlike in BitBlt.
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->drawImage(QPoint(x, y), image);
    return true;
}

bool DC::DrawImage(int32_t x, int32_t y, const QImage& image, const Rect& source) {
    if (!painter_ || image.isNull()) {
        return false;
    }
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->drawImage(QPoint(x, y), image,
                        QRect(source.left, source.top, source.Width(), source.Height()));
    return true;
}

bool DC::StretchBlt(const Rect& target, const QImage& image, const Rect& source, bool smooth) {
    if (!painter_ || image.isNull() || target.IsEmpty() || source.IsEmpty()) {
        return false;
    }
    // The save and restore keep the smoothing hint and the copy mode to this one call.
    painter_->save();
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter_->setCompositionMode(QPainter::CompositionMode_Source);
    painter_->drawImage(QRect(target.left, target.top, target.Width(), target.Height()), image,
                        QRect(source.left, source.top, source.Width(), source.Height()));
    painter_->restore();
    return true;
}

bool DC::AlphaBlend(const Rect& target, const QImage& image, const Rect& source,
                    uint8_t constant_alpha) {
    if (!painter_ || image.isNull() || target.IsEmpty() || source.IsEmpty()) {
        return false;
    }
    // A format without alpha, so that constant_alpha alone sets the blend: 128 gives an opacity of
    // about one half.
    const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    painter_->save();
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->setOpacity(constant_alpha / 255.0);
    painter_->drawImage(QRect(target.left, target.top, target.Width(), target.Height()), opaque,
                        QRect(source.left, source.top, source.Width(), source.Height()));
    painter_->restore();
    return true;
}

MemoryDC::MemoryDC(int32_t width, int32_t height, COLORREF fill) { Create(width, height, fill); }

// The painter must end here, while the image still exists; the base destructor runs only after
// this class's members are gone.
MemoryDC::~MemoryDC() { End(); }

bool MemoryDC::Create(int32_t width, int32_t height, COLORREF fill) {
    // The painter lets go of the old image before it is replaced. If the size is below 1 or the
    // image cannot be made, the context stays empty.
    End();
    image_ = QImage();
    if (width < 1 || height < 1) {
        return false;
    }
    image_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image_.isNull()) {
        return false;
    }
    image_.fill(ToQColor(fill));
    return Begin(&image_);
}

bool MemoryDC::Release() {
    // Read before End takes the painter away, so the result tells whether there was something to
    // release.
    const bool had = IsValid();
    End();
    image_ = QImage();
    return had;
}

}  // namespace ui

// ---- Smooth shapes and turned text ----

namespace ui {

namespace {

QPainterPath ToQPath(const DrawPath& path) {
    QPainterPath out;
    for (const DrawPath::Piece& piece : path.Pieces()) {
        switch (piece.kind) {
        case DrawPath::Kind::Move:
            out.moveTo(piece.a.x, piece.a.y);
            break;
        case DrawPath::Kind::Line:
            out.lineTo(piece.a.x, piece.a.y);
            break;
        case DrawPath::Kind::Cubic:
            // For a curve, a and b are the control points and c is the end; moves and lines use a
            // alone.
            out.cubicTo(piece.a.x, piece.a.y, piece.b.x, piece.b.y, piece.c.x, piece.c.y);
            break;
        case DrawPath::Kind::Close:
            out.closeSubpath();
            break;
        }
    }
    return out;
}

}  // namespace

bool DC::SetAntialiasing(bool on) {
    if (!painter_) {
        return false;
    }
    // The painter holds this setting, not state_, so SaveDC and RestoreDC cover it through the
    // painter's own stack.
    const bool old = painter_->testRenderHint(QPainter::Antialiasing);
    painter_->setRenderHint(QPainter::Antialiasing, on);
    return old;
}

bool DC::GetAntialiasing() const {
    return painter_ != nullptr && painter_->testRenderHint(QPainter::Antialiasing);
}

bool DC::FillPath(const DrawPath& path, COLORREF colour, uint8_t alpha) {
    if (!painter_ || path.IsEmpty()) {
        return false;
    }
    QColor fill = ToQColor(colour);
    fill.setAlpha(alpha);
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->fillPath(ToQPath(path), fill);
    return true;
}

bool DC::StrokePath(const DrawPath& path) {
    if (!painter_ || path.IsEmpty()) {
        return false;
    }
    // A null pen counts as success with nothing drawn, as in LineTo.
    if (state_.pen.style == PS_NULL) {
        return true;
    }
    ApplyRop();
    QPen pen(ToQColor(state_.pen.colour));
    pen.setWidth(std::max(state_.pen.width, 1));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter_->strokePath(ToQPath(path), pen);
    return true;
}

bool DC::PieWedge(PointF centre, double radius, double start, double sweep) {
    if (!painter_ || radius <= 0.0) {
        return false;
    }
    ApplyRop();
    UsePenAndBrush(painter_, state_.pen, state_.brush);
    // Qt counts from three o'clock counter-clockwise in sixteenths.
    const QRectF bounds(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);
    // A round edge drawn pixel by pixel looks torn; wedges are smoothed
    // whatever the rest of the drawing asks.
    const bool smooth = painter_->testRenderHint(QPainter::Antialiasing);
    painter_->setRenderHint(QPainter::Antialiasing, true);
    // The angles come in degrees, clockwise from twelve o'clock. Start 0 and sweep 90 become 1440
    // and -1440, the quarter from twelve to three o'clock.
    painter_->drawPie(bounds, static_cast<int>(std::lround((90.0 - start) * 16.0)),
                      static_cast<int>(std::lround(-sweep * 16.0)));
    painter_->setRenderHint(QPainter::Antialiasing, smooth);
    return true;
}

bool DC::TextOutRotated(int32_t x, int32_t y, const QString& text, double angle) {
    if (!painter_) {
        return false;
    }
    painter_->save();
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Moving to (x, y) before turning makes the text turn about the top left corner of its cell.
    // Qt turns clockwise for a positive angle, hence the minus: 90 makes the text run upwards.
    painter_->translate(x, y);
    painter_->rotate(-angle);
    painter_->setFont(state_.font.GetQFont());
    painter_->setPen(ToQColor(state_.text_colour));
    painter_->drawText(QPoint(0, state_.font.GetMetrics().ascent), text);
    painter_->restore();
    return true;
}

void DC::SetScale(double sx, double sy) {
    if (!painter_ || sx <= 0.0 || sy <= 0.0) {
        return;
    }
    // Built afresh from the origin and the factors, so calls do not multiply: 2 and then 3 gives
    // 3. The origin itself is not scaled: with origin (10,5) and factors of 2, the point (3,4)
    // lands on (16,13).
    QTransform transform;
    transform.translate(state_.origin.x, state_.origin.y);
    transform.scale(sx, sy);
    painter_->setTransform(transform);
}

}  // namespace ui
