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
from png_file import ICON_SIZES, render, rounded_tile, write_png  # noqa: E402
from png_file import shrink as scaled_strip  # noqa: E402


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


def server_box(c, x, colour=(100, 120, 140)):
    c.rect(x + 2, 2, x + 12, 18, colour, DARK)
    for y in (6, 10):
        c.line(x + 4, y, x + 10, y, WHITE)


def cylinder(c, x, colour=(90, 130, 180)):
    c.rect(x + 3, 5, x + 14, 17, colour, DARK)
    c.disc(x + 8.5, 5, 5.5, (140, 170, 210), DARK)


def arrow(c, x, y, up, colour):
    for i in range(5):
        row = y - i if up else y + i
        c.line(x - 4 + i, row, x + 4 - i, row, colour)


def command_image(c, x, index):
    """Bitmaps 5000 and 5001: one image a command, in the frame's strip
    order, drawn at 20 x 20."""
    green, red, blue, gold = (40, 160, 60), (200, 50, 40), (50, 100, 190), (220, 180, 40)
    if index == 0:  # Log In: a key
        c.disc(x + 6, 10, 4, gold, DARK)
        c.rect(x + 9, 9, x + 19, 12, gold, DARK)
    elif index == 1:  # Log Out: a door and an arrow leaving it
        c.rect(x + 2, 2, x + 10, 18, (150, 110, 70), DARK)
        c.rect(x + 11, 9, x + 17, 12, red)
        for i in range(4):
            c.line(x + 16 + i, 7 + i, x + 16 + i, 14 - i, red)
    elif index in (2, 8, 9, 21):  # users, administrators, groups, assignments
        person(c, x, blue)
        if index == 8:
            c.rect(x + 13, 1, x + 19, 7, gold, DARK)
        elif index == 9:
            person(c, x + 4, (90, 160, 90))
        elif index == 21:
            for y in (2, 5, 8):
                c.line(x + 13, y, x + 19, y, DARK)
    elif index == 3:  # Manage Local Server
        server_box(c, x)
        c.disc(x + 15, 14, 3, green, DARK)
    elif index == 4:  # Manage Remote Server: a server far off
        server_box(c, x)
        c.line(x + 12, 10, x + 19, 10, DARK)
        c.disc(x + 16, 5, 3, blue, DARK)
    elif index == 5:  # Start the local server: a green arrow
        for i in range(11):
            c.line(x + 5 + i, 3 + i * 0.65, x + 5 + i, 17 - i * 0.65, green)
    elif index == 6:  # Stop: a red square
        c.rect(x + 4, 4, x + 16, 16, red, DARK)
    elif index in (7, 15):  # Help, About: a question mark, an i
        c.disc(x + 10, 10, 8, blue, DARK)
        if index == 7:
            c.line(x + 7, 7, x + 10, 5, WHITE, 2)
            c.line(x + 10, 5, x + 13, 8, WHITE, 2)
            c.line(x + 13, 8, x + 10, 11, WHITE, 2)
            c.rect(x + 9, 14, x + 12, 16, WHITE)
        else:
            c.rect(x + 9, 5, x + 12, 7, WHITE)
            c.rect(x + 9, 9, x + 12, 16, WHITE)
    elif index == 10:  # Global Options: a wheel
        for angle in range(0, 360, 45):
            dx, dy = math.cos(math.radians(angle)) * 8, math.sin(math.radians(angle)) * 8
            c.line(x + 10, 10, x + 10 + dx, 10 + dy, DARK, 2)
        c.disc(x + 10, 10, 5, (150, 150, 160), DARK)
    elif index == 11:  # Refresh: a ring with an arrow head
        c.disc(x + 10, 10, 8, green)
        c.disc(x + 10, 10, 5, (0, 0, 0, 0))
        arrow(c, x + 16, 6, True, DARK)
    elif index == 12:  # Place into service: a server with a plus
        c.rect(x + 2, 2, x + 12, 18, (100, 120, 140), DARK)
        c.rect(x + 13, 9, x + 19, 11, green)
        c.rect(x + 15, 7, x + 17, 13, green)
    elif index == 13:  # Remove from service: a server with a minus
        c.rect(x + 2, 2, x + 12, 18, (100, 120, 140), DARK)
        c.rect(x + 13, 9, x + 19, 11, red)
    elif index == 14:  # E-mail: an envelope
        c.rect(x + 1, 4, x + 19, 16, WHITE, DARK)
        c.line(x + 1, 4, x + 10, 11, DARK)
        c.line(x + 10, 11, x + 18, 4, DARK)
    elif index == 16:  # Setup Network: two linked computers
        c.rect(x + 1, 2, x + 9, 9, (70, 120, 200), DARK)
        c.rect(x + 11, 11, x + 19, 18, (70, 120, 200), DARK)
        c.line(x + 5, 9, x + 15, 11, DARK)
    elif index == 17:  # Reset view positions: two windows
        c.rect(x + 1, 1, x + 12, 10, WHITE, DARK)
        c.rect(x + 7, 8, x + 19, 18, WHITE, DARK)
        c.rect(x + 8, 9, x + 18, 11, blue)
    else:  # 18-20: backup, restore, integrity analysis: the database
        cylinder(c, x)
        if index == 18:
            arrow(c, x + 15, 13, False, green)
        elif index == 19:
            arrow(c, x + 15, 17, True, blue)
        else:
            c.line(x + 11, 14, x + 14, 17, green, 2)
            c.line(x + 14, 17, x + 19, 9, green, 2)


def shrink(canvas, size):
    """The strip of square images scaled to size x size each."""
    rows = scaled_strip(canvas.pixels, size)
    out = Canvas(len(rows[0]), size)
    out.pixels = rows
    return out


def program_icon(u, v):
    """Icon 5000, the program's, at a point of the unit square: a slate
    tile, lighter at the top, with a white cogwheel."""
    if not rounded_tile(u, v):
        return (0, 0, 0, 0)
    tile = (int(96 - 40 * v), int(108 - 44 * v), int(132 - 48 * v), 255)
    r = math.hypot(u - 0.5, v - 0.5)
    tooth = math.cos(8 * math.atan2(v - 0.5, u - 0.5)) > 0.2
    if 0.12 < r <= (0.34 if tooth else 0.27):
        return (255, 255, 255, 255)
    return tile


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


def about_banner():
    """Bitmap 1000: the about dialog's banner, 550 x 60: a navy band fading
    to blue with a stack of three drawers, the server's picture."""
    c = Canvas(550, 60)
    for x in range(550):
        t = x / 549
        colour = (int(20 + 50 * t), int(40 + 90 * t), int(110 + 110 * t))
        for y in range(60):
            c.put(x, y, colour)
    for top in (10, 24, 38):
        c.rect(20, top, 60, top + 12, (220, 225, 235), DARK)
        c.line(34, top + 6, 46, top + 6, DARK)
    c.rect(0, 58, 550, 60, (230, 190, 40))
    return c


def backup_result_image(c, x, index):
    """Bitmap 1001: a backup result's outcome, 16 x 16: a green tick, a red
    cross."""
    if index == 0:
        c.line(x + 3, 8, x + 6, 11, (40, 150, 60), 2)
        c.line(x + 6, 11, x + 12, 4, (40, 150, 60), 2)
    else:
        c.line(x + 4, 4, x + 11, 11, (200, 40, 40), 2)
        c.line(x + 11, 4, x + 4, 11, (200, 40, 40), 2)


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


def account_button(c, x, kind, state):
    """The account panels' own command bar buttons."""
    ink = shade(DARK, state) if state != "disabled" else (170, 170, 170)
    blue, green, red = shade((50, 100, 190), state), shade((40, 160, 60), state), \
        shade((200, 40, 40), state)
    if kind == "group":  # two people
        c.disc(x + 7, 6, 3, blue, ink)
        c.rect(x + 2, 10, x + 12, 17, blue, ink)
        c.disc(x + 14, 6, 3, green, ink)
        c.rect(x + 9, 11, x + 19, 18, green, ink)
    elif kind == "logout":  # a person and a red arrow leaving
        c.disc(x + 6, 6, 3, blue, ink)
        c.rect(x + 2, 10, x + 11, 18, blue, ink)
        c.rect(x + 12, 9, x + 18, 12, red)
    elif kind == "policy":  # a shield
        c.rect(x + 4, 2, x + 16, 12, blue, ink)
        for i in range(6):
            c.line(x + 4 + i, 12 + i, x + 15 - i, 12 + i, blue)
    elif kind == "copy":  # two pages
        c.rect(x + 2, 2, x + 12, 14, shade((250, 250, 250), state), ink)
        c.rect(x + 7, 6, x + 17, 18, shade((250, 250, 250), state), ink)
    elif kind in ("enable_all", "disallow_all", "enable_one"):
        colour = red if kind == "disallow_all" else green
        for top in ((3, 8, 13) if kind != "enable_one" else (8,)):
            c.rect(x + 3, top, x + 17, top + 4, colour, ink)


def account_row(c, x, kind):
    """One row image of the account lists, 16 x 16."""
    blue, green, gold, grey = (50, 100, 190), (40, 160, 60), (220, 180, 40), (150, 150, 150)
    if kind.startswith("product"):
        c.rect(x + 2, 2, x + 14, 14, (180, 140, 60), DARK)
        c.disc(x + 11, 11, 3.5, green if kind == "product_full" else (200, 40, 40), DARK)
        return
    colour = {"person_none": grey, "group": blue, "group_used": blue}.get(kind, blue)
    c.disc(x + 8, 4, 3, colour, DARK)
    c.rect(x + 3, 8, x + 13, 15, colour, DARK)
    if kind in ("group", "group_used"):
        c.disc(x + 12, 5, 2.5, green, DARK)
    if kind in ("person_on", "group_used"):
        c.disc(x + 12, 12, 3, green, DARK)
    elif kind == "admin" or kind == "admin_on":
        c.rect(x + 10, 0, x + 16, 5, gold, DARK)
        if kind == "admin_on":
            c.disc(x + 12, 12, 3, green, DARK)
    elif kind == "person_changed":
        c.disc(x + 12, 12, 3, gold, DARK)


def account_rows(kinds):
    c = Canvas(len(kinds) * 16, 16)
    for index, kind in enumerate(kinds):
        account_row(c, index * 16, kind)
    return c


def command_bar(kinds, state):
    c = Canvas(len(kinds) * 20, 20)
    for index, kind in enumerate(kinds):
        if kind in ("add", "edit", "schema", "delete"):
            bar_button(c, index * 20, kind, state)
        else:
            account_button(c, index * 20, kind, state)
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


def step_icons():
    """The workflow diagram's step marks, 16 x 16 each: notification marker,
    entry, in progress, resolve, defer, terminal."""
    c = Canvas(6 * 16, 16)
    # Notification marker: an envelope.
    c.rect(1, 4, 15, 13, (255, 236, 160), DARK)
    c.line(1, 4, 8, 9, DARK)
    c.line(14, 4, 8, 9, DARK)
    # Entry: a green arrow pointing right.
    x = 16
    c.rect(x + 2, 6, x + 9, 10, (40, 160, 60))
    for i in range(6):
        c.rect(x + 9 + i, 2 + i, x + 10 + i, 14 - i, (40, 160, 60))
    # In progress: a blue disc with a white clock hand.
    x = 32
    c.disc(x + 8, 8, 6.5, (60, 110, 200), DARK)
    c.line(x + 8, 4, x + 8, 8, WHITE)
    c.line(x + 8, 8, x + 11, 10, WHITE)
    # Resolve: a green tick.
    x = 48
    c.line(x + 2, 8, x + 6, 12, (30, 140, 50), 2)
    c.line(x + 6, 12, x + 13, 3, (30, 140, 50), 2)
    # Defer: two amber bars.
    x = 64
    c.rect(x + 4, 3, x + 7, 13, (230, 160, 30), DARK)
    c.rect(x + 9, 3, x + 12, 13, (230, 160, 30), DARK)
    # Terminal: a red square.
    x = 80
    c.rect(x + 3, 3, x + 13, 13, (200, 40, 40), DARK)
    return c


def diagram_button(c, x, kind, state):
    """The diagram editor's and the schema display's tool bar buttons."""
    ink = shade(DARK, state) if state != "disabled" else (170, 170, 170)
    blue, green, red, amber = (shade((60, 110, 200), state), shade((40, 160, 60), state),
                               shade((200, 40, 40), state), shade((230, 160, 30), state))
    if kind in ("add", "edit", "delete"):
        bar_button(c, x, kind, state)
    elif kind == "save":  # a floppy disc
        c.rect(x + 3, 3, x + 17, 17, blue, ink)
        c.rect(x + 6, 3, x + 14, 8, shade((250, 250, 250), state), ink)
    elif kind == "add_step":  # a box with a plus
        c.rect(x + 2, 5, x + 14, 15, shade((200, 215, 245), state), ink)
        c.rect(x + 13, 9, x + 19, 11, green)
        c.rect(x + 15, 7, x + 17, 13, green)
    elif kind == "add_transition":  # two boxes and an arrow
        c.rect(x + 1, 2, x + 8, 8, shade((200, 215, 245), state), ink)
        c.rect(x + 12, 12, x + 19, 18, shade((200, 215, 245), state), ink)
        c.line(x + 6, 8, x + 13, 13, ink)
    elif kind == "entry":
        c.rect(x + 3, 8, x + 10, 12, green)
        for i in range(6):
            c.rect(x + 10 + i, 4 + i, x + 11 + i, 16 - i, green)
    elif kind == "in_progress":
        c.disc(x + 10, 10, 7, blue, ink)
        c.line(x + 10, 5, x + 10, 10, WHITE)
    elif kind == "resolve":
        c.line(x + 3, 10, x + 8, 15, green, 2)
        c.line(x + 8, 15, x + 16, 4, green, 2)
    elif kind == "defer":
        c.rect(x + 5, 4, x + 9, 16, amber, ink)
        c.rect(x + 11, 4, x + 15, 16, amber, ink)
    elif kind == "terminal":
        c.rect(x + 4, 4, x + 16, 16, red, ink)
    elif kind == "publish":  # a page with a red band
        c.rect(x + 4, 2, x + 16, 18, shade((250, 250, 250), state), ink)
        c.rect(x + 4, 12, x + 16, 16, red)
    elif kind == "notifications":  # an envelope
        c.rect(x + 2, 5, x + 18, 15, shade((255, 236, 160), state), ink)
        c.line(x + 2, 5, x + 10, 11, ink)
        c.line(x + 17, 5, x + 10, 11, ink)
    else:  # help: a question mark in a disc
        c.disc(x + 10, 10, 7, blue, ink)
        c.rect(x + 9, 13, x + 11, 15, WHITE)
        c.line(x + 8, 7, x + 10, 5, WHITE)
        c.line(x + 10, 5, x + 12, 7, WHITE)
        c.line(x + 12, 7, x + 10, 10, WHITE)


def diagram_bar(kinds, state):
    c = Canvas(len(kinds) * 20, 20)
    for index, kind in enumerate(kinds):
        diagram_button(c, index * 20, kind, state)
    return c


DIAGRAM_BARS = (
    (1065, ["save", "add_step", "add_transition", "entry", "in_progress", "resolve", "defer",
            "terminal", "edit", "delete", "publish", "help"]),
    (1068, ["notifications", "add", "delete", "publish", "help"]),
)


def diagram_bars():
    for first, kinds in DIAGRAM_BARS:
        for offset, state in enumerate(("normal", "hot", "disabled")):
            diagram_bar(kinds, state).save(f"{first + offset}.png")


if __name__ == "__main__":
    os.makedirs(os.path.join(HERE, "bitmaps", "icons"), exist_ok=True)
    for size in ICON_SIZES:
        write_png(os.path.join(HERE, "bitmaps", "icons", f"5000_{size}.png"),
                  render(size, program_icon))
    strip(12, 20, task_image).save("1003.png")
    commands = strip(22, 20, command_image)
    commands.save("5000.png")
    shrink(commands, 16).save("5001.png")
    for number, kind in ((1054, "information"), (1055, "question"), (1056, "error"),
                         (1057, "warning")):
        message_icon(kind).save(f"{number}.png")
    glyphs().save("1062.png")
    header_arrows().save("1063.png")
    about_banner().save("1000.png")
    strip(2, 16, backup_result_image).save("1001.png")
    for first, kinds, rows, colour in LIST_PANELS:
        for offset, state in enumerate(("normal", "hot", "disabled")):
            command_bar(kinds, state).save(f"{first + offset}.png")
        row_images(colour).save(f"{rows}.png")
    # The accounts: users, groups, administrators, assignments, policy.
    for first, kinds in ((1034, ["add", "edit", "delete", "group", "logout"]),
                         (1008, ["add", "edit", "policy", "copy", "delete"]),
                         (1004, ["add", "edit", "delete"]),
                         (1058, ["enable_all", "disallow_all", "enable_one"])):
        for offset, state in enumerate(("normal", "hot", "disabled")):
            command_bar(kinds, state).save(f"{first + offset}.png")
    account_rows(["person", "person_on"]).save("1037.png")
    account_rows(["group", "group_used"]).save("1011.png")
    account_rows(["admin", "admin_on"]).save("1007.png")
    account_rows(["person_none", "person", "person_changed"]).save("1033.png")
    account_rows(["product_full", "product_limited"]).save("1061.png")
    step_icons().save("1064.png")
    diagram_bars()
    # The workflow lists and the notification and step-mapping dialogs.
    for first, kinds, rows, colour in (
            (1038, ["add", "edit", "delete", "copy"], 1041, (80, 110, 170)),  # workflows
            (1042, ["add", "edit", "delete", "copy"], 1045, (120, 90, 180)),  # schemas
            (1046, ["add", "edit", "delete"], 1049, (60, 150, 160)),          # steps
            (1050, ["add", "edit", "delete"], 1053, (150, 90, 120)),          # transitions
            (1024, ["add", "edit", "delete"], None, None)):                   # notifications
        for offset, state in enumerate(("normal", "hot", "disabled")):
            command_bar(kinds, state).save(f"{first + offset}.png")
        if rows is not None:
            row_images(colour).save(f"{rows}.png")
    envelope = Canvas(16, 16)
    envelope.rect(1, 4, 15, 13, (255, 236, 160), DARK)
    envelope.line(1, 4, 8, 9, DARK)
    envelope.line(14, 4, 8, 9, DARK)
    envelope.save("1027.png")
    # Step mapping rows: a step with its target, then one still without.
    mapping = Canvas(32, 16)
    mapping.rect(1, 4, 8, 12, (60, 150, 160), DARK)
    mapping.line(9, 8, 14, 8, (40, 160, 60), 2)
    mapping.rect(17, 4, 24, 12, (60, 150, 160), DARK)
    mapping.disc(27, 8, 3.5, (200, 40, 40), DARK)
    mapping.save("1032.png")
