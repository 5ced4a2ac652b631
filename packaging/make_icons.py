#!/usr/bin/env python3
"""Draws the desktop programs' icons for the desktop's hicolor theme into
icons/hicolor/<size>x<size>/apps/: KorvaneClient's blue tile with a white
check mark (its window icon, drawn at every size) and KorvaneAdministrator's
slate tile with the same mark over a server's stacked units.

Plain drawings made with the standard library alone, like the programs'
bitmaps; run it again after changing a picture.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "scripts"))
from png_file import write_png  # noqa: E402

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
CLIENT_BLUE = (38, 96, 176, 255)
SLATE = (64, 78, 96, 255)
UNIT = (150, 170, 190, 255)


def near_segment(x, y, x0, y0, x1, y1, half_width):
    """Whether the point lies within half_width of the segment."""
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / float(dx * dx + dy * dy)))
    px, py = x0 + t * dx, y0 + t * dy
    return (x - px) ** 2 + (y - py) ** 2 <= half_width ** 2


def check_mark(u, v, half_width):
    """The check mark in unit coordinates (0 to 1 across the tile)."""
    return (near_segment(u, v, 0.22, 0.52, 0.42, 0.72, half_width) or
            near_segment(u, v, 0.42, 0.72, 0.80, 0.30, half_width))


def tile(size, colour, inside):
    """A square tile with a one-sixteenth margin; inside(u, v) paints over it."""
    margin = max(1, size // 16)

    def pixel(x, y):
        if x < margin or y < margin or x >= size - margin or y >= size - margin:
            return CLEAR
        u, v = (x + 0.5) / size, (y + 0.5) / size
        return inside(u, v) or colour
    return [[pixel(x, y) for x in range(size)] for y in range(size)]


def client_icon(size):
    half = max(0.07, 1.5 / size)
    return tile(size, CLIENT_BLUE, lambda u, v: WHITE if check_mark(u, v, half) else None)


def administrator_icon(size):
    half = max(0.06, 1.2 / size)

    def inside(u, v):
        if check_mark(u - 0.03, v + 0.14, half):
            return WHITE
        # Three stacked units of a server in the lower left.
        for top in (0.60, 0.70, 0.80):
            if 0.16 <= u <= 0.50 and top <= v <= top + 0.07:
                return UNIT
        return None
    return tile(size, SLATE, inside)


def main():
    for size in SIZES:
        folder = os.path.join(HERE, "icons", "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, "korvane-client.png"), client_icon(size))
        write_png(os.path.join(folder, "korvane-administrator.png"), administrator_icon(size))


if __name__ == "__main__":
    main()
