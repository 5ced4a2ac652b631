#!/usr/bin/env python3
"""Draws the administrator's bitmaps as PNG files into bitmaps/.

Plain drawings: run it again after changing a picture here. Only the
standard library is needed.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
from png_file import write_png  # noqa: E402


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour + (255,) if len(colour) == 3 else colour

    def rect(self, left, top, right, bottom, fill, outline=None):
        for y in range(top, bottom):
            for x in range(left, right):
                edge = x in (left, right - 1) or y in (top, bottom - 1)
                self.put(x, y, outline if edge and outline else fill)

    def disc(self, cx, cy, radius, fill, outline=None):
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d <= radius:
                    self.put(x, y, outline if outline and d > radius - 1.2 else fill)

    def line(self, x0, y0, x1, y1, colour, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i / steps
            y = y0 + (y1 - y0) * i / steps
            for dx in range(width):
                for dy in range(width):
                    self.put(int(x) + dx, int(y) + dy, colour)

    def save(self, name):
        write_png(os.path.join(HERE, "bitmaps", name), self.pixels)


WHITE = (255, 255, 255)
DARK = (60, 64, 72)


def strip(count, size, draw):
    canvas = Canvas(count * size, size)
    for index in range(count):
        draw(canvas, index * size, index)
    return canvas


def person(c, x, colour):
    c.disc(x + 10, 6, 3.5, colour, DARK)
    c.rect(x + 4, 11, x + 17, 18, colour, DARK)


def task_image(c, x, index):
    """Bitmap 1003: the task panel's twelve commands, 20 x 20."""
    colours = [(70, 130, 200), (90, 160, 90), (200, 120, 40), (120, 90, 180),
               (180, 140, 60), (60, 150, 160), (150, 90, 120), (100, 120, 140),
               (80, 110, 170), (170, 80, 80), (200, 160, 40), (90, 150, 120)]
    colour = colours[index]
    if index in (0, 1, 2):  # users, groups, administrators
        person(c, x, colour)
        if index == 1:
            person(c, x + 4, colour)
        if index == 2:
            c.rect(x + 13, 1, x + 19, 7, (230, 190, 40), DARK)
    elif index == 3:  # workflow: boxes joined by a line
        c.rect(x + 1, 2, x + 9, 8, colour, DARK)
        c.rect(x + 11, 12, x + 19, 18, colour, DARK)
        c.line(x + 5, 8, x + 15, 12, DARK)
    elif index == 5:  # server
        c.rect(x + 4, 1, x + 16, 19, colour, DARK)
        for y in (5, 9, 13):
            c.line(x + 6, y, x + 14, y, WHITE)
    else:
        c.rect(x + 2, 2, x + 18, 18, colour, DARK)
        c.rect(x + 5, 5, x + 15, 7 + index % 4, WHITE)


def command_image(c, x, index):
    """Bitmap 5000: command images of the not-logged-in page, 20 x 20."""
    hue = [(60, 140, 90), (70, 120, 200), (200, 110, 50), (150, 90, 170)][index % 4]
    if index == 0:  # Log In: a key
        c.disc(x + 6, 10, 4, (220, 180, 40), DARK)
        c.rect(x + 9, 9, x + 19, 12, (220, 180, 40), DARK)
    elif index == 5:  # Start the local server: a green arrow
        for i in range(8):
            c.line(x + 6, 3 + i, x + 6 + i, 10, (40, 160, 60))
            c.line(x + 6, 17 - i, x + 6 + i, 10, (40, 160, 60))
    elif index == 12:  # Place into service: a server with a plus
        c.rect(x + 2, 2, x + 12, 18, (100, 120, 140), DARK)
        c.rect(x + 13, 9, x + 19, 11, (40, 160, 60))
        c.rect(x + 15, 7, x + 17, 13, (40, 160, 60))
    elif index == 16:  # Setup Network: two linked computers
        c.rect(x + 1, 2, x + 9, 9, (70, 120, 200), DARK)
        c.rect(x + 11, 11, x + 19, 18, (70, 120, 200), DARK)
        c.line(x + 5, 9, x + 15, 11, DARK)
    else:
        c.rect(x + 3, 3, x + 17, 17, hue, DARK)


def message_icon(kind):
    """Bitmaps 1054-1057: information, question, error, warning, 32 x 32."""
    c = Canvas(32, 32)
    if kind == "warning":
        for y in range(3, 29):
            half = (y - 3) * 13 / 26
            for xx in range(int(16 - half), int(16 + half) + 1):
                c.put(xx, y, (240, 190, 30))
        c.line(3, 28, 29, 28, DARK)
        c.rect(15, 10, 18, 21, DARK)
        c.rect(15, 23, 18, 26, DARK)
        return c
    fill = {"information": (40, 100, 200), "question": (40, 100, 200), "error": (200, 40, 40)}[kind]
    c.disc(16, 16, 14, fill, DARK)
    if kind == "information":
        c.rect(14, 7, 18, 11, WHITE)
        c.rect(14, 13, 18, 25, WHITE)
    elif kind == "question":
        c.line(11, 10, 14, 7, WHITE, 3)
        c.line(14, 7, 19, 7, WHITE, 3)
        c.line(19, 7, 21, 11, WHITE, 3)
        c.line(21, 11, 16, 16, WHITE, 3)
        c.rect(15, 16, 18, 20, WHITE)
        c.rect(15, 22, 18, 25, WHITE)
    else:
        c.line(10, 10, 21, 21, WHITE, 3)
        c.line(21, 10, 10, 21, WHITE, 3)
    return c


def glyphs():
    """Bitmap 1062: the task panel's group glyphs, expanded and collapsed, 9 x 9."""
    c = Canvas(18, 9)
    for x in (0, 9):
        c.rect(x, 0, x + 9, 9, WHITE, (120, 130, 150))
        c.line(x + 2, 4, x + 6, 4, DARK)
    c.line(9 + 4, 2, 9 + 4, 6, DARK)
    return c


def header_arrows():
    """Bitmap 1063: the view header panel's scroll arrows, 14 x 24: left,
    right, left hot, right hot."""
    c = Canvas(56, 24)
    for index in range(4):
        x = index * 14
        colour = (40, 90, 170) if index >= 2 else (110, 120, 140)
        pointing_left = index % 2 == 0
        for row in range(7):
            top, bottom = 12 - row, 12 + row
            column = x + 4 + row if pointing_left else x + 10 - row
            c.line(column, top, column, bottom, colour)
    return c


# The list panels' command bars: one strip per panel and state (normal,
# hot, disabled), 20 x 20, with an image per button in the bar's order.
COMMAND_BAR_STATES = {"normal": 1.0, "hot": 1.25, "disabled": None}


def shade(colour, state):
    factor = COMMAND_BAR_STATES[state]
    if factor is None:
        grey = sum(colour) // 3
        return (160 + grey // 4,) * 3
    return tuple(min(255, int(part * factor)) for part in colour)


def bar_button(c, x, kind, state):
    ink = shade(DARK, state) if state != "disabled" else (170, 170, 170)
    if kind == "add":  # a page with a green plus
        c.rect(x + 3, 2, x + 14, 18, shade((250, 250, 250), state), ink)
        c.rect(x + 11, 11, x + 19, 14, shade((40, 160, 60), state))
        c.rect(x + 14, 8, x + 16, 17, shade((40, 160, 60), state))
    elif kind == "edit":  # a page with a pencil
        c.rect(x + 3, 2, x + 14, 18, shade((250, 250, 250), state), ink)
        c.line(x + 8, 15, x + 18, 5, shade((220, 150, 40), state), 2)
    elif kind == "schema":  # two boxes joined by an arrow
        c.rect(x + 1, 2, x + 9, 8, shade((80, 110, 170), state), ink)
        c.rect(x + 11, 12, x + 19, 18, shade((80, 110, 170), state), ink)
        c.line(x + 5, 8, x + 15, 12, ink)
    else:  # delete: a red cross
        c.line(x + 4, 4, x + 16, 16, shade((200, 40, 40), state), 3)
        c.line(x + 16, 4, x + 4, 16, shade((200, 40, 40), state), 3)


def command_bar(kinds, state):
    c = Canvas(len(kinds) * 20, 20)
    for index, kind in enumerate(kinds):
        bar_button(c, index * 20, kind, state)
    return c


def row_images(colour):
    """The two row images of a list, 16 x 16: a record, then a record in use."""
    c = Canvas(32, 16)
    for index in range(2):
        x = index * 16
        c.rect(x + 2, 2, x + 14, 14, colour, DARK)
        c.rect(x + 4, 5, x + 12, 7, WHITE)
        if index == 1:
            c.disc(x + 11, 11, 3.5, (40, 160, 60), DARK)
    return c


# Panel: (first bitmap of its three command bar strips, its buttons, its row
# image bitmap, its colour).
LIST_PANELS = [
    (1012, ["add", "edit", "delete"], 1015, (90, 150, 120)),   # item categories
    (1016, ["add", "edit", "delete"], 1019, (200, 160, 40)),   # item priorities
    (1020, ["add", "edit", "delete"], 1023, (170, 80, 80)),    # item types
    (1028, ["add", "edit", "schema", "delete"], 1031, (180, 140, 60)),  # products
]


if __name__ == "__main__":
    os.makedirs(os.path.join(HERE, "bitmaps"), exist_ok=True)
    strip(12, 20, task_image).save("1003.png")
    strip(17, 20, command_image).save("5000.png")
    for number, kind in ((1054, "information"), (1055, "question"), (1056, "error"),
                         (1057, "warning")):
        message_icon(kind).save(f"{number}.png")
    glyphs().save("1062.png")
    header_arrows().save("1063.png")
    for first, kinds, rows, colour in LIST_PANELS:
        for offset, state in enumerate(("normal", "hot", "disabled")):
            command_bar(kinds, state).save(f"{first + offset}.png")
        row_images(colour).save(f"{rows}.png")
