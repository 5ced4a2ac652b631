#!/usr/bin/env python3
"""Draws the client's bitmaps and its icon as PNG files into bitmaps/.

Plain drawings made with the standard library alone; run it again after
changing a picture. Each bitmap is a strip of same-sized images.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
from png_file import ICON_SIZES, render, rounded_tile, segment_distance, shrink  # noqa: E402
from png_file import write_png as write_png_file  # noqa: E402
CLEAR = (0, 0, 0, 0)


def write_png(name, rows):
    write_png_file(os.path.join(HERE, "bitmaps", name), rows)


def strip(size, pictures):
    """Images of size x size side by side; each picture(x, y) gives a pixel."""
    return [[pictures[x // size](x % size, y) for x in range(size * len(pictures))]
            for y in range(size)]


def radio(size, checked):
    """A round radio button, with a dot when checked."""
    centre, radius = (size - 1) / 2, size / 2 - 0.5

    def pixel(x, y):
        d = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5
        if d > radius:
            return CLEAR
        if d > radius - 1:
            return (112, 128, 144, 255)
        if checked and d < radius / 2:
            return (38, 96, 176, 255)
        return (255, 255, 255, 255)
    return pixel


def arrow(size, pointing_left, hot):
    """A filled triangle pointing left or right."""
    colour = (38, 96, 176, 255) if hot else (96, 104, 112, 255)

    def pixel(x, y):
        reach = size // 2 - abs(y - size // 2)
        column = (size - 1 - x) if pointing_left else x
        return colour if 3 <= column < 3 + reach and 2 <= y < size - 2 else CLEAR
    return pixel


def log_in_key(size):
    """A key: the picture before "Select Log In"."""
    def pixel(x, y):
        ring = ((x - 6) ** 2 + (y - 10) ** 2) ** 0.5
        if 2.5 <= ring <= 5:
            return (196, 144, 32, 255)
        if 10 <= x <= 17 and 9 <= y <= 11:
            return (196, 144, 32, 255)
        if x in (14, 17) and 12 <= y <= 14:
            return (196, 144, 32, 255)
        return CLEAR
    return pixel


def picture(size, *shapes):
    """A picture of shapes drawn in order; each shape(x, y) gives a colour or None."""
    def pixel(x, y):
        colour = CLEAR
        for shape in shapes:
            c = shape(x, y)
            if c is not None:
                colour = c
        return colour
    return pixel


def box(left, top, right, bottom, colour, filled=True):
    """A rectangle, right and bottom included; outline only unless filled."""
    def shape(x, y):
        inside = left <= x <= right and top <= y <= bottom
        edge = x in (left, right) or y in (top, bottom)
        return colour if inside and (filled or edge) else None
    return shape


def disc(cx, cy, radius, colour, ring=0):
    """A filled circle, or a ring of the given width."""
    def shape(x, y):
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        return colour if d <= radius and (ring == 0 or d > radius - ring) else None
    return shape


def line(x1, y1, x2, y2, colour, width=1.0):
    """A straight stroke between two points."""
    def shape(x, y):
        dx, dy = x2 - x1, y2 - y1
        length = max((dx * dx + dy * dy) ** 0.5, 1e-9)
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (length * length)))
        d = ((x - x1 - t * dx) ** 2 + (y - y1 - t * dy) ** 2) ** 0.5
        return colour if d <= width / 2 else None
    return shape


BLUE = (38, 96, 176, 255)
DARK = (64, 72, 80, 255)
GOLD = (196, 144, 32, 255)
GREEN = (40, 150, 60, 255)
RED = (200, 40, 40, 255)
WHITE = (255, 255, 255, 255)
PAPER = (250, 246, 230, 255)


def envelope(s, dot=False):
    shapes = [box(1, s // 4, s - 2, s - s // 4, PAPER), box(1, s // 4, s - 2, s - s // 4, DARK, False),
              line(1, s // 4, s // 2, s // 2 + 1, DARK), line(s - 2, s // 4, s // 2, s // 2 + 1, DARK)]
    if dot:
        shapes.append(disc(s - 4, 4, 3, RED))
    return picture(s, *shapes)


def command_icons(s):
    """The frame's commands: Log In, Log Out, Setup Network, Help, Mail,
    Refresh, About, Reset View Positions, Change Password."""
    m = s - 1
    return [
        log_in_key(s),
        picture(s, box(3, 1, s // 2 + 2, m - 1, DARK, False), line(s // 2 - 2, s // 2, m - 1, s // 2, RED, 2),
                line(m - 4, s // 2 - 3, m - 1, s // 2, RED, 2), line(m - 4, s // 2 + 3, m - 1, s // 2, RED, 2)),
        picture(s, box(1, 2, s // 2 - 1, s // 2 - 2, BLUE, False), box(s // 2 + 1, s // 2 + 1, m - 1, m - 2, BLUE, False),
                line(s // 4, s // 2 - 2, s // 4, m - 3, DARK), line(s // 4, m - 3, s // 2 + 1, m - 3, DARK)),
        picture(s, disc(s // 2, s // 2, s // 2 - 1, BLUE), line(s // 2 - 2, s // 3, s // 2 + 2, s // 3, WHITE, 2),
                line(s // 2 + 2, s // 3, s // 2, s // 2 + 1, WHITE, 2), disc(s // 2, m - 4, 1, WHITE)),
        envelope(s),
        picture(s, disc(s // 2, s // 2, s // 2 - 2, GREEN, 2), box(0, 0, s // 2, s // 2 - 1, CLEAR),
                line(s // 2, 2, s // 2 + 4, 0, GREEN, 2), line(s // 2, 2, s // 2 + 4, 5, GREEN, 2)),
        picture(s, disc(s // 2, s // 2, s // 2 - 1, BLUE), disc(s // 2, s // 4 + 1, 1, WHITE),
                box(s // 2 - 1, s // 2 - 2, s // 2 + 1, m - 4, WHITE)),
        picture(s, box(1, 2, m - 1, m - 2, DARK, False), box(1, 2, m - 1, 5, BLUE),
                line(m - 4, m - 5, s // 3, s // 2, RED, 2), line(s // 3, s // 2, s // 3 + 4, s // 2, RED, 2),
                line(s // 3, s // 2, s // 3, s // 2 + 4, RED, 2)),
        picture(s, box(3, s // 2 - 1, m - 3, m - 1, GOLD), box(5, 2, m - 5, s // 2 + 1, DARK, False),
                box(6, 3, m - 6, s // 2 - 1, CLEAR), disc(s // 2, s * 3 // 4, 1.5, DARK)),
    ]


def task_images(s):
    """The task panel's items: 0 dashboard, 1 items, 2 and 3 messages (read,
    unread), 4 product definitions, 5 spare, 6 conversations, 7 roadmap,
    8 chart, 9 sprint board, 10 sprints."""
    m = s - 1
    bars = [box(3 + 5 * i, m - 3 - h, 6 + 5 * i, m - 2, c) for i, (h, c) in enumerate([(6, BLUE), (12, GREEN), (9, GOLD)])]
    lines_of = [box(6, 4 + 4 * i, m - 3, 5 + 4 * i, DARK) for i in range(4)]
    return [
        picture(s, box(1, 1, m - 1, m - 1, DARK, False), *bars),
        picture(s, box(2, 1, m - 2, m - 1, PAPER), box(2, 1, m - 2, m - 1, DARK, False), *lines_of),
        envelope(s),
        envelope(s, dot=True),
        picture(s, box(2, 2, 8, 6, BLUE), box(10, 9, 16, 13, GREEN), box(10, 15, 16, 18, GOLD),
                line(5, 6, 5, 16, DARK), line(5, 11, 10, 11, DARK), line(5, 16, 10, 16, DARK)),
        picture(s, box(3, 3, m - 3, m - 3, BLUE, False)),
        picture(s, disc(7, 8, 6, BLUE), disc(13, 12, 6, GREEN), line(4, 14, 2, 18, BLUE, 2)),
        picture(s, line(2, m - 2, m - 2, 2, DARK, 2), box(4, 3, 5, m - 2, DARK), box(5, 3, 11, 7, RED)),
        picture(s, box(1, 1, 1, m - 1, DARK), box(1, m - 1, m - 1, m - 1, DARK),
                line(3, m - 4, 8, 9, BLUE, 2), line(8, 9, 12, 12, BLUE, 2), line(12, 12, m - 2, 3, BLUE, 2)),
        picture(s, box(1, 2, m - 1, m - 2, DARK, False), box(7, 2, 7, m - 2, DARK), box(13, 2, 13, m - 2, DARK),
                box(2, 5, 5, 8, GOLD), box(8, 9, 11, 12, GREEN), box(14, 5, 17, 8, BLUE)),
        picture(s, box(2, 3, m - 2, m - 2, PAPER), box(2, 3, m - 2, m - 2, DARK, False), box(2, 3, m - 2, 6, RED),
                line(6, 12, 9, 15, GREEN, 2), line(9, 15, 14, 9, GREEN, 2)),
    ]


def glyphs(s):
    """The group headers' glyphs: expanded (pointing down), collapsed (right)."""
    def down(x, y):
        return DARK if 2 <= y <= 5 and abs(x - 4) <= 5 - y else CLEAR

    def right(x, y):
        return DARK if 2 <= x <= 5 and abs(y - 4) <= 5 - x else CLEAR
    return [down, right]


def program_icon(u, v):
    """The program's icon at a point of the unit square: a blue tile,
    lighter at the top, with a white check mark."""
    if not rounded_tile(u, v):
        return CLEAR
    mark = min(segment_distance(u, v, (0.25, 0.52), (0.43, 0.70)),
               segment_distance(u, v, (0.43, 0.70), (0.76, 0.32)))
    if mark <= 0.055:
        return (255, 255, 255, 255)
    return (int(64 - 34 * v), int(128 - 48 * v), int(214 - 54 * v), 255)


def icon(size):
    """The program's icon as a picture of size x size pixels."""
    rows = render(size, program_icon)
    return lambda x, y: rows[y][x]


def check_box(size, ticked):
    """A square check box, with a tick when ticked."""
    def pixel(x, y):
        if x < 1 or y < 1 or x > size - 3 or y > size - 3:
            return CLEAR
        if x in (1, size - 3) or y in (1, size - 3):
            return (112, 128, 144, 255)
        if ticked and min(segment_distance(x, y, (4, 7), (6, 10)),
                          segment_distance(x, y, (6, 10), (11, 4))) <= 0.8:
            return (38, 96, 176, 255)
        return (255, 255, 255, 255)
    return pixel


def message_icon(kind):
    """The message box's icons, 32 x 32: a round sign (information, question,
    error) or a warning triangle, with a white mark."""
    dark = (40, 40, 48, 255)
    white = (255, 255, 255, 255)
    fill = {"information": (40, 100, 200, 255), "question": (40, 100, 200, 255),
            "error": (200, 40, 40, 255), "warning": (240, 190, 30, 255)}[kind]

    def mark(x, y):
        if kind == "information":
            return 14 <= x <= 17 and (7 <= y <= 10 or 13 <= y <= 25)
        if kind == "question":
            ring = ((x - 16) ** 2 + (y - 11) ** 2) ** 0.5
            return (3 <= ring <= 5.5 and (y <= 11 or x >= 16)) or \
                (15 <= x <= 17 and 16 <= y <= 19) or (15 <= x <= 17 and 22 <= y <= 24)
        if kind == "error":
            return 9 <= x <= 22 and 9 <= y <= 22 and (abs(x - y) <= 1 or abs(x + y - 31) <= 1)
        return 15 <= x <= 17 and (11 <= y <= 21 or 24 <= y <= 26)

    def pixel(x, y):
        if kind == "warning":
            half = (y - 3) * 14 / 26
            if not (3 <= y <= 29 and abs(x - 16) <= half):
                return CLEAR
            edge = y == 29 or abs(x - 16) > half - 1.5
            return dark if edge or mark(x, y) else fill
        d = ((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5
        if d > 15:
            return CLEAR
        if d > 14:
            return dark
        return white if mark(x, y) else fill
    return pixel


def banner(width, height):
    """The About box's banner: a blue band that lightens to the right, with
    the program's tile at its left."""
    tile = icon(32)

    def pixel(x, y):
        if 14 <= x < 46 and 14 <= y < 46:
            picture = tile(x - 14, y - 14)
            if picture[3]:
                return picture
        shade = x * 100 // width
        return (20 + shade // 2, 60 + shade // 2, 140 + shade, 255)
    return [[pixel(x, y) for x in range(width)] for y in range(height)]

write_png("21008.png", strip(16, [check_box(16, False), check_box(16, True)]))
write_png("21066.png", strip(12, [radio(12, False), radio(12, True)]))
write_png("21083.png", strip(14, [arrow(14, True, False), arrow(14, False, False),
                                  arrow(14, True, True), arrow(14, False, True)]))
write_png("25005.png", strip(20, command_icons(20)))
write_png("25006.png", shrink(strip(20, command_icons(20)), 16))
write_png("21020.png", strip(20, task_images(20)))
write_png("21077.png", strip(9, glyphs(9)))
# Icon 9000, the program's, at the sizes windows and the desktop show it.
os.makedirs(os.path.join(HERE, "bitmaps", "icons"), exist_ok=True)
for icon_size in ICON_SIZES:
    write_png(os.path.join("icons", f"9000_{icon_size}.png"), strip(icon_size, [icon(icon_size)]))
write_png("21000.png", banner(550, 60))
write_png("21053.png", strip(32, [message_icon("information")]))
write_png("21054.png", strip(32, [message_icon("question")]))
write_png("21055.png", strip(32, [message_icon("error")]))
write_png("21056.png", strip(32, [message_icon("warning")]))


def drop_icon(size):
    """The date range field's drop icon: a small calendar page with a
    downward arrow below it."""
    def pixel(x, y):
        if 2 <= x <= 13 and 1 <= y <= 9:
            if y <= 3:
                return (38, 96, 176, 255)
            if x in (2, 13) or y == 9:
                return (112, 128, 144, 255)
            return (255, 255, 255, 255)
        reach = 4 - (y - 11)
        if 11 <= y <= 14 and abs(x - 7.5) <= reach:
            return (64, 72, 80, 255)
        return CLEAR
    return pixel


def product_box(size, active):
    """A product: a box, blue when active, grey when not."""
    colour = (38, 96, 176, 255) if active else (150, 156, 162, 255)

    def pixel(x, y):
        if 2 <= x <= 13 and 4 <= y <= 13:
            if x in (2, 13) or y in (4, 13) or y == 7:
                return colour
            return (255, 255, 255, 255)
        if 4 <= x <= 11 and y in (2, 3):
            return colour
        return CLEAR
    return pixel


def step_arrow(size):
    """A workflow step: a rounded tile with an arrow through it."""
    def pixel(x, y):
        if 1 <= x <= 14 and 3 <= y <= 12 and not ((x in (1, 14)) and (y in (3, 12))):
            if 4 <= x <= 9 and 7 <= y <= 8:
                return (255, 255, 255, 255)
            if 10 <= x <= 12 and abs(y - 7.5) <= 12 - x + 0.5:
                return (255, 255, 255, 255)
            return (0, 140, 90, 255)
        return CLEAR
    return pixel


def user_figure(size):
    """A user: a head above shoulders."""
    def pixel(x, y):
        if ((x - 7.5) ** 2 + (y - 5) ** 2) ** 0.5 <= 3.2:
            return (196, 144, 32, 255)
        if y >= 10 and ((x - 7.5) ** 2 / 36 + (y - 15) ** 2 / 25) <= 1 and y <= 14:
            return (38, 96, 176, 255)
        return CLEAR
    return pixel


write_png("21015.png", strip(16, [drop_icon(16)]))
write_png("21070.png", strip(16, [product_box(16, True), product_box(16, False)]))
write_png("21071.png", strip(16, [step_arrow(16)]))
write_png("21072.png", strip(16, [user_figure(16)]))


# The item grid's rows, the filter selectors and the equal / not equal toggle.
def document(mark):
    """A sheet with a folded corner and a coloured mark at its foot."""
    return picture(16, box(3, 1, 12, 14, WHITE), box(3, 1, 12, 14, DARK, False),
                   line(5, 5, 10, 5, DARK), line(5, 7, 10, 7, DARK), line(5, 9, 8, 9, DARK),
                   disc(11, 12, 3, mark))


def magnifier():
    """A lens on a handle."""
    return picture(16, disc(6, 6, 4.5, (220, 236, 250, 255)), disc(6, 6, 5, DARK, ring=1.6),
                   line(9.5, 9.5, 14, 14, GOLD, width=2.4))


def ring_notebook(cover):
    """A notebook: a cover with a binding of rings down its left side."""
    rings = [box(2, y, 4, y, DARK) for y in (3, 6, 9, 12)]
    return picture(16, box(3, 1, 13, 14, cover), box(3, 1, 13, 14, DARK, False),
                   box(6, 4, 11, 6, WHITE), *rings)


def plus_sign():
    return picture(16, box(7, 3, 8, 12, GREEN), box(3, 7, 12, 8, GREEN))


def minus_sign():
    return picture(16, box(3, 7, 12, 8, RED))


def running_figure():
    """A figure in mid-stride."""
    return picture(16, disc(9, 2.5, 2, DARK), line(8, 5, 6, 10, BLUE, 2.2), line(6, 10, 3, 14, BLUE, 2),
                   line(6, 10, 10, 12, BLUE, 2), line(10, 12, 11, 15, BLUE, 2),
                   line(7.5, 6, 11, 8, BLUE, 1.8), line(7.5, 6, 4, 7, BLUE, 1.8))


def step_tree():
    """Three steps joined as a small tree."""
    return picture(16, line(4, 4, 4, 12, DARK), line(4, 8, 11, 8, DARK), line(4, 12, 11, 12, DARK),
                   box(1, 1, 6, 5, GREEN), box(9, 6, 14, 10, BLUE), box(9, 11, 14, 15, GOLD))


def person():
    """A head and shoulders."""
    return picture(16, disc(7.5, 4.5, 3, GOLD), disc(7.5, 15, 6, BLUE), box(0, 15, 15, 15, CLEAR))


write_png("21035.png", strip(16, [document(GREEN), document(RED), magnifier()]))
write_png("21057.png", strip(16, [plus_sign(), minus_sign()]))
write_png("21061.png", strip(16, [ring_notebook(BLUE)]))
write_png("21062.png", strip(16, [ring_notebook(GREEN)]))
write_png("21074.png", strip(16, [running_figure()]))
write_png("21076.png", strip(16, [step_tree()]))
write_png("21082.png", strip(16, [person()]))
# ---- Releases and sprints ----

def notebook(colour):
    """A release: a notebook with rings down its spine."""
    return picture(16, box(3, 1, 13, 14, colour), box(5, 3, 11, 5, WHITE),
                   *[box(1, y, 4, y, DARK) for y in (3, 6, 9, 12)])


def sprint_clock(ended):
    """A sprint: a clock face, green while running, grey once ended."""
    colour = (150, 156, 162, 255) if ended else GREEN
    return picture(16, disc(7.5, 7.5, 7, colour), disc(7.5, 7.5, 5, WHITE),
                   line(7.5, 7.5, 7.5, 4, DARK), line(7.5, 7.5, 10, 8.5, DARK))


def faded(pixel_of, factor):
    """The picture with every colour mixed towards grey (disabled buttons)."""
    def pixel(x, y):
        r, g, b, a = pixel_of(x, y)
        grey = (r + g + b) // 3
        return (int(grey + (r - grey) * factor), int(grey + (g - grey) * factor),
                int(grey + (b - grey) * factor), a)
    return pixel


def plus(colour):
    return [line(13, 11, 13, 19, colour, 2), line(9, 15, 17, 15, colour, 2)]


def release_commands(s, hot):
    """Add, Edit, Copy, Delete, Toggle Show Inactive; hot ones a shade bluer."""
    book = BLUE if not hot else (30, 120, 220, 255)
    base = [box(2, 2, 11, 17, book), box(4, 4, 9, 6, WHITE)]
    return [
        picture(s, *base, *plus(GREEN)),
        picture(s, *base, line(8, 17, 17, 8, GOLD, 2)),
        picture(s, box(6, 1, 15, 13, book), box(2, 5, 11, 18, book), box(4, 7, 9, 9, WHITE)),
        picture(s, *base, line(10, 10, 17, 17, RED, 2), line(17, 10, 10, 17, RED, 2)),
        picture(s, box(2, 2, 11, 17, RED), box(8, 4, 17, 17, book)),
    ]


def sprint_commands(s, hot):
    """Add, Edit, Copy, Delete a sprint."""
    face = GREEN if not hot else (40, 190, 80, 255)
    clock = [disc(8, 9, 7, face), disc(8, 9, 5, WHITE), line(8, 9, 8, 6, DARK)]
    return [
        picture(s, *clock, *plus(BLUE)),
        picture(s, *clock, line(9, 18, 18, 9, GOLD, 2)),
        picture(s, disc(12, 7, 6, face), *clock),
        picture(s, *clock, line(11, 11, 18, 18, RED, 2), line(18, 11, 11, 18, RED, 2)),
    ]


write_png("21043.png", strip(16, [notebook(BLUE), notebook(RED)]))
write_png("21052.png", strip(16, [sprint_clock(False), sprint_clock(True)]))
write_png("21040.png", strip(20, release_commands(20, False)))
write_png("21041.png", strip(20, release_commands(20, True)))
write_png("21042.png", strip(20, [faded(p, 0.2) for p in release_commands(20, False)]))
write_png("21049.png", strip(20, sprint_commands(20, False)))
write_png("21050.png", strip(20, sprint_commands(20, True)))
write_png("21051.png", strip(20, [faded(p, 0.2) for p in sprint_commands(20, False)]))


# ---- The product definition editor ----

def definition_commands(s, hot):
    """Add, Edit, Delete a component box; Publish to PDF."""
    frame = (0, 99, 0, 255) if not hot else (0, 140, 0, 255)
    fill = (205, 254, 188, 255)
    boxes = [box(1, 1, 10, 7, fill), box(1, 1, 10, 7, frame, False), line(5.5, 8, 5.5, 11, frame),
             box(3, 11, 8, 16, fill), box(3, 11, 8, 16, frame, False)]
    sheet = [box(4, 1, 15, 18, WHITE), box(4, 1, 15, 18, DARK, False), box(6, 4, 13, 5, RED),
             line(6, 8, 13, 8, DARK), line(6, 11, 13, 11, DARK), line(6, 14, 11, 14, DARK)]
    return [
        picture(s, *boxes, *plus(GREEN)),
        picture(s, *boxes, line(9, 18, 18, 9, GOLD, 2)),
        picture(s, *boxes, line(11, 11, 18, 18, RED, 2), line(18, 11, 11, 18, RED, 2)),
        picture(s, *sheet),
    ]


write_png("21058.png", strip(20, definition_commands(20, False)))
write_png("21059.png", strip(20, definition_commands(20, True)))
write_png("21060.png", strip(20, [faded(p, 0.2) for p in definition_commands(20, False)]))


# ---- The product roadmap ----

def ticked_document(tick):
    """A sheet with a coloured tick: own item, inactive item, a component's item."""
    return picture(16, box(3, 1, 12, 14, WHITE), box(3, 1, 12, 14, DARK, False),
                   line(5, 4, 10, 4, DARK), line(5, 6, 10, 6, DARK),
                   line(6, 10, 8, 13, tick, 1.8), line(8, 13, 14, 6, tick, 1.8))


def roadmap_commands(s, hot):
    """Edit an item, Toggle Subcomponents, Publish to PDF."""
    sheet = BLUE if not hot else (30, 120, 220, 255)
    page = [box(3, 2, 13, 17, WHITE), box(3, 2, 13, 17, DARK, False), line(5, 6, 11, 6, sheet),
            line(5, 9, 11, 9, sheet)]
    return [
        picture(s, *page, line(9, 18, 18, 9, GOLD, 2)),
        picture(s, box(2, 2, 9, 7, sheet), line(5.5, 8, 5.5, 12, DARK), line(5.5, 12, 14, 12, DARK),
                box(11, 10, 18, 15, GREEN)),
        picture(s, *page, box(5, 12, 11, 13, RED)),
    ]


write_png("21044.png", strip(16, [ticked_document(GREEN), ticked_document(RED),
                                  ticked_document(BLUE)]))
write_png("21045.png", strip(20, roadmap_commands(20, False)))
write_png("21046.png", strip(20, roadmap_commands(20, True)))
write_png("21047.png", strip(20, [faded(p, 0.2) for p in roadmap_commands(20, False)]))
# The item details: attachments, history and links.
def paper_clip(colour):
    """An attachment: a paper clip."""
    return [box(7, 3, 12, 16, colour, False), box(9, 6, 10, 13, colour, False)]


def attachment_commands(s, hot):
    """Add Attachment, Save to Local Drive, Delete, Help."""
    clip = BLUE if not hot else (30, 120, 220, 255)
    return [
        picture(s, *paper_clip(clip), *plus(GREEN)),
        picture(s, *paper_clip(clip), box(11, 13, 18, 18, DARK), box(13, 13, 16, 15, WHITE)),
        picture(s, *paper_clip(clip), line(11, 11, 18, 18, RED, 2), line(18, 11, 11, 18, RED, 2)),
        picture(s, disc(10, 10, 8, clip), box(9, 8, 10, 15, WHITE), box(9, 5, 10, 6, WHITE)),
    ]


def branch_arrow():
    """A workflow row: an arrow that branches."""
    return picture(16, line(2, 13, 8, 7, GREEN, 2), line(8, 7, 14, 7, GREEN, 2),
                   line(8, 7, 14, 13, GREEN, 2), line(11, 4, 14, 7, GREEN, 2),
                   line(11, 10, 14, 7, GREEN, 2))


def edited_document():
    """An edit row: a sheet with a pencil over it."""
    return picture(16, box(2, 1, 11, 14, WHITE), box(2, 1, 11, 14, DARK, False),
                   line(4, 5, 9, 5, DARK), line(4, 8, 9, 8, DARK),
                   line(7, 14, 14, 7, GOLD, 2), line(6, 15, 7, 14, DARK, 2))


def link_commands(s, hot):
    """Edit Item, Unlink Item, Help."""
    chain = BLUE if not hot else (30, 120, 220, 255)
    links = [disc(7, 10, 5, chain, 2), disc(13, 10, 5, chain, 2)]
    return [
        picture(s, *links, line(9, 18, 18, 9, GOLD, 2)),
        picture(s, disc(5, 10, 4, chain, 2), disc(15, 10, 4, chain, 2), line(10, 3, 10, 17, RED, 2)),
        picture(s, disc(10, 10, 8, chain), box(9, 8, 10, 15, WHITE), box(9, 5, 10, 6, WHITE)),
    ]


write_png("21001.png", strip(20, attachment_commands(20, False)))
write_png("21002.png", strip(20, attachment_commands(20, True)))
write_png("21003.png", strip(20, [faded(p, 0.2) for p in attachment_commands(20, False)]))
write_png("21004.png", strip(16, [picture(16, *paper_clip(BLUE))]))
write_png("21016.png", strip(16, [branch_arrow(), edited_document()]))
write_png("21017.png", strip(20, link_commands(20, False)))
write_png("21018.png", strip(20, link_commands(20, True)))
write_png("21019.png", strip(20, [faded(p, 0.2) for p in link_commands(20, False)]))
# ---- Conversation groups and topics ----

def folder(colour, lock=False):
    """A conversation group: a folder, with a padlock when private."""
    shapes = [box(1, 4, 6, 5, colour), box(1, 5, 14, 13, colour), box(1, 5, 14, 13, DARK, False)]
    if lock:
        shapes += [box(8, 9, 14, 14, GOLD), disc(11, 8, 2, DARK, ring=1)]
    return picture(16, *shapes)


def sheet(mark):
    """A topic or a template: a sheet with lines, the template's corner marked."""
    return picture(16, box(3, 1, 12, 14, WHITE), box(3, 1, 12, 14, DARK, False),
                   line(5, 5, 10, 5, DARK), line(5, 8, 10, 8, DARK), line(5, 11, 9, 11, DARK),
                   box(10, 1, 12, 3, mark))


def conversation_commands(s, hot):
    """Add, Edit, Delete a group; Add, Edit the title of, Delete a topic."""
    cover = GOLD if not hot else (236, 176, 40, 255)
    group = [box(2, 5, 8, 6, cover), box(2, 6, 15, 16, cover), box(2, 6, 15, 16, DARK, False)]
    topic = [box(4, 2, 13, 17, WHITE), box(4, 2, 13, 17, DARK, False), line(6, 6, 11, 6, DARK),
             line(6, 9, 11, 9, DARK)]
    edit = [line(9, 18, 18, 9, BLUE, 2)]
    cross = [line(11, 11, 18, 18, RED, 2), line(18, 11, 11, 18, RED, 2)]
    return [
        picture(s, *group, *plus(GREEN)),
        picture(s, *group, *edit),
        picture(s, *group, *cross),
        picture(s, *topic, *plus(GREEN)),
        picture(s, *topic, *edit),
        picture(s, *topic, *cross),
    ]


write_png("21021.png", strip(16, [folder(GOLD), folder(GOLD, lock=True), sheet(WHITE), sheet(GREEN)]))
write_png("21022.png", strip(20, conversation_commands(20, False)))
write_png("21023.png", strip(20, conversation_commands(20, True)))
write_png("21024.png", strip(20, [faded(p, 0.2) for p in conversation_commands(20, False)]))


# ---- The dashboard ----

def dashboard_commands(s, hot):
    """Add, Edit, Delete a chart; Save Changes, Cancel Edit; Publish to PDF."""
    bar = BLUE if not hot else (30, 120, 220, 255)
    chart = [box(1, 2, 14, 15, WHITE), box(1, 2, 14, 15, DARK, False), box(3, 10, 4, 14, bar),
             box(6, 6, 7, 14, bar), box(9, 8, 10, 14, bar), box(12, 4, 12, 14, bar)]
    sheet = [box(4, 1, 15, 18, WHITE), box(4, 1, 15, 18, DARK, False), box(6, 4, 13, 5, RED),
             box(6, 12, 7, 16, bar), box(9, 9, 10, 16, bar), box(12, 11, 13, 16, bar)]
    return [
        picture(s, *chart, *plus(GREEN)),
        picture(s, *chart, line(9, 18, 18, 9, GOLD, 2)),
        picture(s, *chart, line(11, 11, 18, 18, RED, 2), line(18, 11, 11, 18, RED, 2)),
        picture(s, *chart, line(10, 15, 13, 18, GREEN, 2), line(13, 18, 19, 10, GREEN, 2)),
        picture(s, *chart, line(10, 14, 18, 14, RED, 2), line(10, 14, 13, 11, RED, 2),
                line(10, 14, 13, 17, RED, 2)),
        picture(s, *sheet),
    ]


write_png("21012.png", strip(20, dashboard_commands(20, False)))
write_png("21013.png", strip(20, dashboard_commands(20, True)))
write_png("21014.png", strip(20, [faded(p, 0.2) for p in dashboard_commands(20, False)]))


# ---- The chart panel ----

def chart_commands(s, hot):
    """Update Chart (bars with a green turning arrow), Publish to PDF (a page
    with a red band)."""
    bars = BLUE if not hot else (30, 120, 220, 255)
    band = RED if not hot else (230, 50, 50, 255)
    return [
        picture(s, box(2, 10, 5, 17, bars), box(7, 6, 10, 17, bars), box(12, 12, 15, 17, bars),
                line(1, 18, 18, 18, DARK), disc(14, 5, 4, GREEN, ring=2), box(15, 0, 18, 3, GREEN)),
        picture(s, box(4, 1, 15, 18, WHITE), box(4, 1, 15, 18, DARK, False),
                line(6, 5, 13, 5, DARK), line(6, 8, 13, 8, DARK), box(3, 12, 16, 16, band)),
    ]


write_png("21005.png", strip(20, chart_commands(20, False)))
write_png("21006.png", strip(20, chart_commands(20, True)))
write_png("21007.png", strip(20, [faded(p, 0.2) for p in chart_commands(20, False)]))
# ---- The Manage Items panel's tool bar ----

def command_funnel(colour):
    return [line(3, 4, 16, 4, colour, 2), line(4, 5, 9, 11, colour, 2), line(15, 5, 10, 11, colour, 2),
            box(9, 11, 10, 17, colour)]


def manage_items_commands(s, hot):
    """Apply Filter, Clear Filter, Add, Edit, Delete Item, Toggle Inactive,
    Toggle Preview, Save, Restore, Edit Filters, Publish, Help."""
    blue = BLUE if not hot else (30, 120, 220, 255)
    item = [box(3, 2, 13, 17, WHITE), box(3, 2, 13, 17, DARK, False), line(5, 6, 11, 6, DARK),
            line(5, 9, 11, 9, DARK)]
    cross = [line(11, 11, 18, 18, RED, 2), line(18, 11, 11, 18, RED, 2)]
    disk = [box(3, 3, 16, 16, blue), box(6, 3, 13, 8, WHITE), box(6, 11, 13, 16, DARK)]
    return [
        picture(s, *command_funnel(blue)),
        picture(s, *command_funnel(blue), *cross),
        picture(s, *item, *plus(GREEN)),
        picture(s, *item, line(9, 18, 18, 9, GOLD, 2)),
        picture(s, *item, *cross),
        picture(s, box(2, 2, 11, 17, RED), box(8, 4, 17, 17, blue)),
        picture(s, box(2, 2, 17, 17, WHITE), box(2, 2, 17, 17, DARK, False), box(2, 10, 17, 17, blue)),
        picture(s, *disk),
        picture(s, *disk, line(14, 17, 18, 13, GREEN, 2)),
        picture(s, *command_funnel(blue), line(9, 18, 18, 9, GOLD, 2)),
        picture(s, box(3, 2, 14, 17, WHITE), box(3, 2, 14, 17, RED, False), box(5, 12, 12, 15, RED)),
        picture(s, disc(9, 9, 8, blue), box(8, 7, 10, 14, WHITE), box(8, 4, 10, 5, WHITE)),
    ]


write_png("21032.png", strip(20, manage_items_commands(20, False)))
write_png("21033.png", strip(20, manage_items_commands(20, True)))
write_png("21034.png", strip(20, [faded(p, 0.2) for p in manage_items_commands(20, False)]))


# ---- Saved item filters ----

def funnel():
    """A saved item filter: a funnel over a drop."""
    def cone(x, y):
        half = 7 - (y - 2) * 5 // 6
        return BLUE if 2 <= y <= 8 and abs(x - 7.5) <= half else None
    return picture(16, cone, box(6, 9, 9, 12, BLUE), box(7, 13, 8, 14, DARK))


write_png("21031.png", strip(16, [funnel()]))
def speech_bubble(colour):
    """A comment: a speech bubble with two lines of text."""
    return [box(2, 3, 15, 12, colour), line(5, 12, 4, 16, colour, 2),
            line(4, 6, 13, 6, WHITE), line(4, 9, 11, 9, WHITE)]


def comment_commands(s, hot):
    """Add, Edit, Delete, Help."""
    bubble = BLUE if not hot else (30, 120, 220, 255)
    return [
        picture(s, *speech_bubble(bubble), *plus(GREEN)),
        picture(s, *speech_bubble(bubble), line(9, 18, 18, 9, GOLD, 2)),
        picture(s, *speech_bubble(bubble), line(11, 11, 18, 18, RED, 2), line(18, 11, 11, 18, RED, 2)),
        picture(s, disc(10, 10, 8, bubble), box(9, 8, 10, 15, WHITE), box(9, 5, 10, 6, WHITE)),
    ]


write_png("21009.png", strip(20, comment_commands(20, False)))
write_png("21010.png", strip(20, comment_commands(20, True)))
write_png("21011.png", strip(20, [faded(p, 0.2) for p in comment_commands(20, False)]))


# ---- The message inbox ----

def letter(s, paper=PAPER):
    """An envelope filling most of an s-pixel square."""
    top, bottom = s // 4, s - s // 4
    return [box(1, top, s - 2, bottom, paper), box(1, top, s - 2, bottom, DARK, False),
            line(1, top, s // 2, s // 2 + 1, DARK), line(s - 2, top, s // 2, s // 2 + 1, DARK)]


def message_rows():
    """A read message (a check mark over the envelope), an unread one (a red bar)."""
    tick = [line(8, 12, 10, 14, GREEN, 2), line(10, 14, 15, 8, GREEN, 2)]
    return [picture(16, *letter(16), *tick), picture(16, *letter(16), box(0, 0, 15, 2, RED))]


def message_commands(s, hot):
    """Mark Read, Mark Unread, View Item, Delete, Publish to PDF."""
    paper = PAPER if not hot else (255, 250, 214, 255)
    mail = letter(s, paper)
    return [
        picture(s, *mail, line(9, 15, 12, 18, GREEN, 2), line(12, 18, 19, 10, GREEN, 2)),
        picture(s, *mail, disc(15, 5, 4, RED)),
        picture(s, box(4, 1, 15, 18, WHITE), box(4, 1, 15, 18, DARK, False), line(6, 5, 13, 5, DARK),
                line(6, 8, 13, 8, DARK), disc(12, 13, 4, BLUE, ring=1.5), line(14, 15, 18, 19, GOLD, 2)),
        picture(s, *mail, line(11, 11, 18, 18, RED, 2), line(18, 11, 11, 18, RED, 2)),
        picture(s, box(4, 1, 15, 18, WHITE), box(4, 1, 15, 18, DARK, False), box(6, 4, 13, 5, RED),
                line(6, 9, 13, 9, DARK), line(6, 12, 13, 12, DARK), line(6, 15, 11, 15, DARK)),
    ]


write_png("21036.png", strip(20, message_commands(20, False)))
write_png("21037.png", strip(20, message_commands(20, True)))
write_png("21038.png", strip(20, [faded(p, 0.2) for p in message_commands(20, False)]))
write_png("21039.png", strip(16, message_rows()))

# ---- Conversation templates ----

def template_commands(s, hot):
    """Add, Edit, Delete a template."""
    corner = GREEN if not hot else (60, 190, 80, 255)
    page = [box(4, 2, 13, 17, WHITE), box(4, 2, 13, 17, DARK, False), line(6, 6, 11, 6, DARK),
            line(6, 9, 11, 9, DARK), box(11, 2, 13, 4, corner)]
    return [
        picture(s, *page, *plus(GREEN)),
        picture(s, *page, line(9, 18, 18, 9, BLUE, 2)),
        picture(s, *page, line(11, 11, 18, 18, RED, 2), line(18, 11, 11, 18, RED, 2)),
    ]


write_png("21025.png", strip(20, template_commands(20, False)))
write_png("21026.png", strip(20, template_commands(20, True)))
write_png("21027.png", strip(20, [faded(p, 0.2) for p in template_commands(20, False)]))


# ---- The Collaborate panel's tool bar ----

def conversation_panel_commands(s, hot):
    """Apply Filters, Save Topic, Request for Comment, Publish to PDF, Help."""
    tint = BLUE if not hot else (30, 120, 220, 255)
    page = [box(4, 2, 15, 17, WHITE), box(4, 2, 15, 17, DARK, False), line(6, 6, 13, 6, DARK),
            line(6, 9, 13, 9, DARK)]
    return [
        picture(s, disc(8, 8, 5, (220, 236, 250, 255)), disc(8, 8, 5.5, tint, ring=1.6),
                line(12, 12, 17, 17, GOLD, width=2.4)),
        picture(s, box(3, 3, 16, 16, tint), box(6, 3, 13, 8, WHITE), box(6, 11, 13, 16, DARK)),
        picture(s, *speech_bubble(tint), disc(15, 5, 3, GOLD)),
        picture(s, *page, box(9, 11, 18, 17, RED), line(11, 14, 16, 14, WHITE)),
        picture(s, disc(10, 10, 8, tint), box(9, 8, 10, 15, WHITE), box(9, 5, 10, 6, WHITE)),
    ]


write_png("21028.png", strip(20, conversation_panel_commands(20, False)))
write_png("21029.png", strip(20, conversation_panel_commands(20, True)))
write_png("21030.png", strip(20, [faded(p, 0.2) for p in conversation_panel_commands(20, False)]))

# ---- The sprint board ----

CARD_W, CARD_H = 240, 205
CARD_EDGE = (116, 118, 126, 255)
DROP_BAR = (220, 60, 40, 255)
# The card backgrounds by state: completed, other, resolved, deferred, selected.
CARD_FILLS = [(214, 238, 214, 255), (240, 242, 247, 255), (255, 241, 204, 255),
              (226, 226, 226, 255), (204, 222, 250, 255)]


def card(fill, drop_side=None):
    """A card: a framed face in its state colour; a drop target carries a
    bar on the side where the dragged card would land."""
    def pixel(x, y):
        if x in (0, CARD_W - 1) or y in (0, CARD_H - 1):
            return CARD_EDGE
        if drop_side == "before" and 1 <= x <= 5:
            return DROP_BAR
        if drop_side == "after" and CARD_W - 6 <= x <= CARD_W - 2:
            return DROP_BAR
        return fill
    return pixel


def strip_of(width, height, pictures):
    """Images of width x height side by side."""
    return [[pictures[x // width](x % width, y) for x in range(width * len(pictures))]
            for y in range(height)]


def card_images():
    """Thirteen cards: the four states, selected, then before/after drop
    targets of completed, other, resolved and deferred cards."""
    completed, other, resolved, deferred, selected = CARD_FILLS
    images = [card(completed), card(other), card(resolved), card(deferred), card(selected)]
    for fill in (completed, other, resolved, deferred):
        images += [card(fill, "before"), card(fill, "after")]
    return images


def link_marker(size):
    """Two chain links across each other."""
    return picture(size, disc(8, 15, 6, BLUE, 2), disc(15, 8, 6, BLUE, 2))


def view_sprint_commands(s, hot):
    """Edit, Transition, Assign, Remove, Priority View, Completion View, Publish."""
    sheet_colour = BLUE if not hot else (30, 120, 220, 255)
    page = [box(3, 2, 14, 17, WHITE), box(3, 2, 14, 17, sheet_colour, False)]
    return [
        picture(s, *page, line(9, 18, 18, 9, GOLD, 2)),
        picture(s, *page, line(8, 14, 17, 14, GREEN, 2), line(14, 10, 18, 14, GREEN, 2),
                line(14, 18, 18, 14, GREEN, 2)),
        picture(s, *page, disc(14, 10, 3, DARK), box(10, 14, 18, 18, DARK)),
        picture(s, *page, line(11, 11, 18, 18, RED, 2), line(18, 11, 11, 18, RED, 2)),
        picture(s, *[box(2 + 6 * i, 3 + 5 * i, 7 + 6 * i, 7 + 5 * i, sheet_colour) for i in range(3)]),
        picture(s, box(2, 3, 8, 16, GREEN), box(11, 3, 17, 9, sheet_colour),
                box(11, 11, 17, 16, sheet_colour)),
        picture(s, box(3, 2, 14, 17, WHITE), box(3, 2, 14, 17, RED, False), box(5, 5, 12, 7, RED)),
    ]


write_png("21073.png", strip_of(CARD_W, CARD_H, card_images()))
write_png("21075.png", strip(24, [link_marker(24)]))
write_png("21084.png", strip(20, view_sprint_commands(20, False)))
write_png("21085.png", strip(20, view_sprint_commands(20, True)))
write_png("21086.png", strip(20, [faded(p, 0.2) for p in view_sprint_commands(20, False)]))

# ---- Question editor ----

def question_mark(colour):
    """A question: a hook over a dot in a bubble."""
    return [box(2, 2, 15, 13, colour), line(5, 13, 4, 17, colour, 2),
            line(6, 5, 11, 5, WHITE), line(11, 5, 11, 8, WHITE), line(11, 8, 8, 8, WHITE),
            line(8, 8, 8, 10, WHITE), box(8, 11, 8, 11, WHITE)]


def question_commands(s, hot):
    """Add Question, Add Response, Edit, Delete, Help."""
    bubble = BLUE if not hot else (30, 120, 220, 255)
    answer = GREEN if not hot else (60, 190, 80, 255)
    return [
        picture(s, *question_mark(bubble), *plus(GREEN)),
        picture(s, *speech_bubble(answer), *plus(GREEN)),
        picture(s, *question_mark(bubble), line(9, 18, 18, 9, GOLD, 2)),
        picture(s, *question_mark(bubble), line(11, 11, 18, 18, RED, 2), line(18, 11, 11, 18, RED, 2)),
        picture(s, disc(10, 10, 8, bubble), box(9, 8, 10, 15, WHITE), box(9, 5, 10, 6, WHITE)),
    ]


write_png("21063.png", strip(20, question_commands(20, False)))
write_png("21064.png", strip(20, question_commands(20, True)))
write_png("21065.png", strip(20, [faded(p, 0.2) for p in question_commands(20, False)]))
