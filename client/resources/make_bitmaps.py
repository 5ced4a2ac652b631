#!/usr/bin/env python3
"""Draws the client's bitmaps and its icon as PNG files into bitmaps/.

Plain drawings made with the standard library alone; run it again after
changing a picture. Each bitmap is a strip of same-sized images.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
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


def icon(size):
    """The program's icon: a blue tile with a white check mark."""
    def pixel(x, y):
        if x < 2 or y < 2 or x >= size - 2 or y >= size - 2:
            return CLEAR
        on_mark = (abs(y - (x + 10)) <= 2 and 6 <= x <= 13) or (abs(y - (36 - x)) <= 2 and 13 <= x <= 26)
        return (255, 255, 255, 255) if on_mark else (38, 96, 176, 255)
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

write_png("21008.png", strip(16, [radio(16, False), radio(16, True)]))
write_png("21066.png", strip(12, [radio(12, False), radio(12, True)]))
write_png("21083.png", strip(14, [arrow(14, True, False), arrow(14, False, False),
                                  arrow(14, True, True), arrow(14, False, True)]))
write_png("25005.png", strip(20, [log_in_key(20)]))
write_png("9000.png", strip(32, [icon(32)]))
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
