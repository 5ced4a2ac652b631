#pragma once

#include <vector>

namespace ui {

// A point between pixels, for shapes drawn smoothly.
struct PointF {
    double x = 0.0;
    double y = 0.0;
};

// An outline of straight and cubic pieces that a device context fills or
// strokes (DC::FillPath, DC::StrokePath). Every piece starts where the last
// one ended; Close joins the end back to the last MoveTo.
class DrawPath {
public:
    enum class Kind { Move, Line, Cubic, Close };
    struct Piece {
        Kind kind;
        PointF a;  // the end point (Move, Line) or the first control point
        PointF b;  // the second control point
        PointF c;  // the end point of a cubic
    };

    void MoveTo(PointF to) { pieces_.push_back({Kind::Move, to, {}, {}}); }
    void LineTo(PointF to) { pieces_.push_back({Kind::Line, to, {}, {}}); }
    void CubicTo(PointF control1, PointF control2, PointF to) {
        pieces_.push_back({Kind::Cubic, control1, control2, to});
    }
    void Close() { pieces_.push_back({Kind::Close, {}, {}, {}}); }

    bool IsEmpty() const { return pieces_.empty(); }
    const std::vector<Piece>& Pieces() const { return pieces_; }

private:
    std::vector<Piece> pieces_;
};

}  // namespace ui
