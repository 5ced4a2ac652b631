#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"
#include "platform/ui/draw_path.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"

class QPainter;
class QPaintDevice;

namespace ui {

// Pen styles.
constexpr int32_t PS_SOLID = 0;
constexpr int32_t PS_DASH = 1;
constexpr int32_t PS_DOT = 2;
constexpr int32_t PS_NULL = 5;
constexpr int32_t PS_INSIDEFRAME = 6;
constexpr int32_t PS_ALTERNATE = 8;

// Background modes.
constexpr int32_t TRANSPARENT = 1;
constexpr int32_t OPAQUE = 2;

// Drawing modes (how the pen combines with what is there).
constexpr int32_t R2_NOT = 6;
constexpr int32_t R2_XORPEN = 7;
constexpr int32_t R2_NOTXORPEN = 10;
constexpr int32_t R2_COPYPEN = 13;

// Text alignment of TextOut.
constexpr uint32_t TA_LEFT = 0;
constexpr uint32_t TA_TOP = 0;
constexpr uint32_t TA_UPDATECP = 1;
constexpr uint32_t TA_RIGHT = 2;
constexpr uint32_t TA_CENTER = 6;
constexpr uint32_t TA_BOTTOM = 8;
constexpr uint32_t TA_BASELINE = 24;

// DrawText formats.
constexpr uint32_t DT_TOP = 0x0;
constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4;
constexpr uint32_t DT_BOTTOM = 0x8;
constexpr uint32_t DT_WORDBREAK = 0x10;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_EXPANDTABS = 0x40;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_CALCRECT = 0x400;
constexpr uint32_t DT_NOPREFIX = 0x800;
constexpr uint32_t DT_END_ELLIPSIS = 0x8000;

struct Pen {
    int32_t style = PS_SOLID;
    int32_t width = 1;
    COLORREF colour = RGB(0, 0, 0);
};

struct Brush {
    bool hollow = false;
    COLORREF colour = RGB(255, 255, 255);
    static Brush Solid(COLORREF colour) { return Brush{false, colour}; }
    static Brush Hollow() { return Brush{true, 0}; }
};

// A device context with the drawing rules the programs' pixel values rely on
// (antialiasing off):
//   - rectangles are left, top, right, bottom with right and bottom left out;
//     Rectangle draws its one-pixel outline on the outermost inside pixels
//     and fills the rest with the brush (with a null pen it fills one pixel
//     less on the right and bottom);
//   - LineTo leaves out its end point;
//   - TextOut(x, y) puts the top of the text cell at y; extents are the
//     cell height and the summed advances;
//   - colours are COLORREF values.
// Text is always measured and drawn from its UTF-16 form. Objects are
// selected by value: Select* returns what was selected before.
class DC {
public:
    // A context painting on device (a widget during its paint, or an image).
    explicit DC(QPaintDevice* device);
    // A context over a painter already active (Qt's own painting hooks); the
    // painter's state is saved and given back when the context goes.
    explicit DC(QPainter* painter);
    virtual ~DC();
    DC(const DC&) = delete;
    DC& operator=(const DC&) = delete;

    bool IsValid() const { return painter_ != nullptr; }
    QPainter* GetPainter() const { return painter_; }
    // The image painted on, or null when the device is not an image.
    const QImage* GetImage() const { return image_; }

    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    Font SelectFont(const Font& font);
    const Pen& GetPen() const { return state_.pen; }
    const Brush& GetBrush() const { return state_.brush; }
    const Font& GetFont() const { return state_.font; }

    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return state_.text_colour; }
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return state_.bk_colour; }
    int32_t SetBkMode(int32_t mode);
    int32_t GetBkMode() const { return state_.bk_mode; }
    int32_t SetROP2(int32_t mode);
    uint32_t SetTextAlign(uint32_t align);

    // Drawing with the pen.
    Point MoveTo(int32_t x, int32_t y);
    bool LineTo(int32_t x, int32_t y);
    Point GetCurrentPosition() const { return state_.position; }
    bool Polyline(const Point* points, int32_t count);
    // Outline with the pen and inside with the brush.
    bool Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool Rectangle(const Rect& rect) { return Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
    bool Ellipse(const Rect& rect);
    // A rectangle whose corners are quarters of an ellipse_width x
    // ellipse_height ellipse.
    bool RoundRect(const Rect& rect, int32_t ellipse_width, int32_t ellipse_height);
    bool Polygon(const Point* points, int32_t count);

    // Areas. FillSolidRect also makes the colour the background colour.
    void FillSolidRect(const Rect& rect, COLORREF colour);
    void FillSolidRect(int32_t x, int32_t y, int32_t cx, int32_t cy, COLORREF colour);
    bool FillRect(const Rect& rect, const Brush& brush);
    bool FrameRect(const Rect& rect, const Brush& brush);
    // The dotted focus frame, drawn by inverting: drawing it twice removes it.
    void DrawFocusRect(const Rect& rect);
    bool SetPixel(int32_t x, int32_t y, COLORREF colour);
    // Only on an image; 0xFFFFFFFF (CLR_INVALID) elsewhere or outside.
    COLORREF GetPixel(int32_t x, int32_t y) const;

    // Text.
    bool TextOut(int32_t x, int32_t y, const QString& text);
    bool TextOut(int32_t x, int32_t y, const CBrixString& text);
    Size GetTextExtent(const QString& text) const;
    Size GetTextExtent(const CBrixString& text) const;
    TextMetrics GetTextMetrics() const { return state_.font.GetMetrics(); }
    // The height of the text drawn (or measured with DT_CALCRECT, which also
    // sets the rectangle's right and bottom); 0 on failure.
    int32_t DrawText(const QString& text, Rect& rect, uint32_t format);
    int32_t DrawText(const CBrixString& text, Rect& rect, uint32_t format);

    // Clipping, in logical coordinates.
    void IntersectClipRect(const Rect& rect);
    void ExcludeClipRect(const Rect& rect);
    void SelectClipRect(const Rect* rect);  // null: no clipping
    // Saves and restores objects, colours, modes, clip and origin.
    int32_t SaveDC();
    bool RestoreDC(int32_t saved);  // -1: the last saved

    // The logical origin's place on the device.
    Point SetViewportOrg(int32_t x, int32_t y);
    Point OffsetViewportOrg(int32_t dx, int32_t dy);
    Point GetViewportOrg() const { return state_.origin; }

    // Images. BitBlt copies a source context's image (SRCCOPY); StretchBlt
    // with smooth scaling stands for the HALFTONE mode; AlphaBlend mixes the
    // source, taken as opaque, with a constant alpha.
    bool BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const DC& source,
                int32_t source_x, int32_t source_y);
    bool DrawImage(int32_t x, int32_t y, const QImage& image);
    bool DrawImage(int32_t x, int32_t y, const QImage& image, const Rect& source);
    bool StretchBlt(const Rect& target, const QImage& image, const Rect& source, bool smooth);
    bool AlphaBlend(const Rect& target, const QImage& image, const Rect& source,
                    uint8_t constant_alpha);

    // ---- Smooth shapes and turned text (charts) ----
    // Antialiasing of what is drawn from now on (off when a context starts);
    // gives the previous setting. ScopedAntialiasing sets it for a scope.
    bool SetAntialiasing(bool on);
    bool GetAntialiasing() const;
    // The inside of a path in colour at alpha (0 clear ... 255 opaque) over
    // what is there; no outline.
    bool FillPath(const DrawPath& path, COLORREF colour, uint8_t alpha = 255);
    // The path's outline with the pen (its width and colour).
    bool StrokePath(const DrawPath& path);
    // A wedge of the circle about centre: from `start` degrees clockwise from
    // twelve o'clock, `sweep` degrees further clockwise; inside with the
    // brush, outline with the pen.
    bool PieWedge(PointF centre, double radius, double start, double sweep);
    // Text turned counter-clockwise by `angle` degrees about (x, y), which is
    // the top left of its cell as with TextOut; transparent background.
    bool TextOutRotated(int32_t x, int32_t y, const QString& text, double angle);
    // Everything drawn from now on scaled by sx, sy about the origin (1, 1
    // undoes it): a picture laid out at one size drawn sharp at another.
    void SetScale(double sx, double sy);

protected:
    DC();
    bool Begin(QPaintDevice* device);
    void End();

private:
    struct State {
        Pen pen;
        Brush brush;
        Font font;
        COLORREF text_colour = RGB(0, 0, 0);
        COLORREF bk_colour = RGB(255, 255, 255);
        int32_t bk_mode = OPAQUE;
        int32_t rop = R2_COPYPEN;
        uint32_t text_align = TA_LEFT | TA_TOP;
        Point position;
        Point origin;
    };

    void ApplyRop();
    void FillSpan(int32_t x, int32_t y, int32_t width, int32_t height, COLORREF colour);
    // One-pixel pen along x0,y0 -> x1,y1 without the end point; `step`
    // continues the pen's dash pattern.
    void PlotLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t* step);
    bool PenShows(int32_t step) const;
    void DrawWideLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void DrawTextLine(int32_t x, int32_t top, const QString& text);

    std::unique_ptr<QPainter> owned_;
    QPainter* painter_ = nullptr;
    bool borrowed_ = false;
    QImage* image_ = nullptr;
    State state_;
    std::vector<State> saved_;
};

// A device context over an off-screen image (32-bit, premultiplied alpha)
// of its own, white when created, that a paint copies to the window.
class MemoryDC : public DC {
public:
    MemoryDC() = default;
    MemoryDC(int32_t width, int32_t height, COLORREF fill = RGB(255, 255, 255));
    ~MemoryDC() override;

    // Replaces any image; false for a size below 1.
    bool Create(int32_t width, int32_t height, COLORREF fill = RGB(255, 255, 255));
    // False when there was none.
    bool Release();
    bool HasDC() const { return IsValid(); }
    Size GetSize() const { return Size{image_.width(), image_.height()}; }
    // The picture so far.
    const QImage& Image() const { return image_; }

private:
    QImage image_;
};

// Antialiasing on for the life of the object, then back as it was.
class ScopedAntialiasing {
public:
    explicit ScopedAntialiasing(DC& dc, bool on = true)
        : dc_(dc), previous_(dc.SetAntialiasing(on)) {}
    ~ScopedAntialiasing() { dc_.SetAntialiasing(previous_); }
    ScopedAntialiasing(const ScopedAntialiasing&) = delete;
    ScopedAntialiasing& operator=(const ScopedAntialiasing&) = delete;

private:
    DC& dc_;
    bool previous_;
};

}  // namespace ui
