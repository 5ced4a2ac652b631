"""Writes 8-bit RGBA PNG files with the standard library alone.

Shared by the scripts that draw the desktop programs' bitmaps.
"""
import struct
import zlib


def write_png(path, rows):
    """Writes rows of (r, g, b, a) pixels, top row first, to path."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def shrink(rows, size):
    """A strip of square images (rows of pixels, as many images side by side
    as the strip is heights wide) scaled to size x size each, averaging the
    pixels each output pixel covers, weighted by their alpha."""
    height = len(rows)
    count = len(rows[0]) // height
    scale = height / size
    out = [[(0, 0, 0, 0)] * (count * size) for _ in range(size)]
    for y in range(size):
        for x in range(count * size):
            total = [0.0, 0.0, 0.0, 0.0]
            samples = 0
            for sy in range(int(y * scale), int((y + 1) * scale)):
                for sx in range(int(x * scale), int((x + 1) * scale)):
                    r, g, b, a = rows[sy][sx]
                    total = [total[0] + r * a, total[1] + g * a, total[2] + b * a, total[3] + a]
                    samples += 1
            alpha = total[3] / samples
            if alpha > 0:
                out[y][x] = (int(total[0] / total[3]), int(total[1] / total[3]),
                             int(total[2] / total[3]), int(alpha))
    return out


def render(size, paint, samples=4):
    """A size x size picture of paint(u, v), which gives the (r, g, b, a)
    colour at a point of the unit square (u right, v down), each pixel the
    average of samples x samples points, so edges come out smooth at every
    size."""
    rows = []
    step = 1.0 / (size * samples)
    for y in range(size):
        row = []
        for x in range(size):
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    r, g, b, a = paint((x * samples + sx + 0.5) * step, (y * samples + sy + 0.5) * step)
                    total = [total[0] + r * a, total[1] + g * a, total[2] + b * a, total[3] + a]
            alpha = total[3] / (samples * samples)
            row.append((int(total[0] / total[3] + 0.5), int(total[1] / total[3] + 0.5),
                        int(total[2] / total[3] + 0.5), int(alpha + 0.5)) if total[3] > 0 else (0, 0, 0, 0))
        rows.append(row)
    return rows


def rounded_tile(u, v, radius=0.2, margin=0.04):
    """Whether the point lies on a square tile with rounded corners that
    fills the unit square less the margin."""
    low, high = margin + radius, 1 - margin - radius
    du = max(low - u, 0, u - high)
    dv = max(low - v, 0, v - high)
    return du * du + dv * dv <= radius * radius


def segment_distance(u, v, a, b):
    """The distance from the point (u, v) to the segment from a to b."""
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    length = max(dx * dx + dy * dy, 1e-12)
    t = max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / length))
    return ((u - ax - t * dx) ** 2 + (v - ay - t * dy) ** 2) ** 0.5


# The sizes a program's icon is drawn at: those a desktop's icon theme
# takes (hicolor), from the title bar's to the launcher's.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
