#!/usr/bin/env python3
"""Draws the artwork of the screens no road of the client reaches into resources/images (run
from anywhere; Python 3, standard library only; shapes and the PNG writer come from
chat_images.py beside it):

- ScanQR1@2x.png ... ScanQR4@2x.png: the scan window's corner marks, 16 x 16 points, a green
  L of 3 points along the corner's two edges (1 top-left, 2 top-right, 3 bottom-left,
  4 bottom-right).
- ScanQRCode, ScanBook, ScanStreet, ScanWord (@2x.png, and _HL@2x.png for the selected mode):
  the scanner's mode glyphs, 28 x 28 points, white, and green when selected: a QR code's three
  finder squares, a book, a map pin, a letter A.
- common_card_background, common_card_top_background, common_card_middle_background,
  common_card_bottom_background (@2x.png, and _highlighted@2x.png): the settings cards,
  20 x 20 points, white (light grey when pressed) with a hairline edge, rounded at the corners
  a lone card or the top or bottom of a group has; stretched from their middle.
- common_icon_arrow@2x.png: a row's grey arrow, 8 x 13 points.
- sarolet_dreamList_box.png, sarolet_dreamList_tbox.png (@2x): the visibility checkbox,
  30 x 30 points, a grey rounded square, ticked in orange.
"""

import os

from chat_images import IMAGES, SCALE, capsule, circle, minus, polygon, render, ring, rounded_box, union, write_png

GREEN = (40, 200, 80)
WHITE = (255, 255, 255)
CARD_EDGE = (205, 205, 210)
CARD_FILL = (255, 255, 255)
CARD_PRESSED = (222, 222, 226)
ARROW = (180, 180, 186)
BOX = (170, 170, 176)
ORANGE = (255, 103, 0)


def corner(index):
    side = 16 * SCALE
    s = side - 1
    # Top-left L, mirrored for the other corners.
    flip_x = index in (2, 4)
    flip_y = index in (3, 4)

    def place(x, y):
        return (s - x if flip_x else x, s - y if flip_y else y)

    horizontal = lambda x, y: rounded_box(16, 3, 16, 3, 0)(*place(x, y))
    vertical = lambda x, y: rounded_box(3, 16, 3, 16, 0)(*place(x, y))
    return side, side, render(side, side, [(union(horizontal, vertical), GREEN, 1.0)])


def qr_glyph():
    squares = [ring(rounded_box(cx, cy, 9, 9, 1), 3) for cx, cy in ((14, 14), (42, 14), (14, 42))]
    dots = [rounded_box(cx, cy, 3, 3, 0.5) for cx, cy in ((14, 14), (42, 14), (14, 42), (38, 38), (46, 46), (46, 34))]
    return union(*squares, *dots)


def book_glyph():
    cover = ring(rounded_box(28, 28, 16, 21, 2), 3)
    spine = capsule(19, 9, 19, 47, 1.5)
    lines = union(capsule(24, 20, 38, 20, 1.2), capsule(24, 27, 38, 27, 1.2))
    return union(cover, spine, lines)


def pin_glyph():
    head = circle(28, 22, 14)
    point = polygon([(16, 28), (40, 28), (28, 50)])
    return minus(union(head, point), circle(28, 22, 6))


def word_glyph():
    left = capsule(16, 48, 28, 10, 2.5)
    right = capsule(28, 10, 40, 48, 2.5)
    bar = capsule(21, 34, 35, 34, 2.5)
    return union(left, right, bar)


def mode_glyph(shape, colour):
    side = 28 * SCALE
    return side, side, render(side, side, [(shape, colour, 1.0)])


def card(kind, fill):
    side = 20 * SCALE
    radius = 10
    top = kind in ("single", "top")
    bottom = kind in ("single", "bottom")
    # A rounded box reaching past the edges it does not round.
    y0 = 1 if top else -12
    y1 = side - 1 if bottom else side + 12
    outer = rounded_box(side / 2, (y0 + y1) / 2, side / 2 - 1, (y1 - y0) / 2, radius)
    inner = rounded_box(side / 2, (y0 + y1) / 2, side / 2 - 2, (y1 - y0) / 2 - 1, radius - 1)
    layers = [(outer, CARD_EDGE, 1.0), (inner, fill, 1.0)]
    if not bottom:
        layers.append((lambda x, y: abs(y - (side - 1)) - 0.5, CARD_EDGE, 1.0))
    return side, side, render(side, side, layers)


def arrow():
    width, height = 8 * SCALE, 13 * SCALE
    chevron = union(capsule(3, 3, 12, 13, 1.6), capsule(12, 13, 3, 23, 1.6))
    return width, height, render(width, height, [(chevron, ARROW, 1.0)])


def checkbox(ticked):
    side = 30 * SCALE
    frame = ring(rounded_box(30, 30, 18, 18, 4), 3)
    layers = [(frame, BOX, 1.0)]
    if ticked:
        layers.append((union(capsule(21, 31, 28, 38, 2.5), capsule(28, 38, 41, 23, 2.5)), ORANGE, 1.0))
    return side, side, render(side, side, layers)


def save(name, picture):
    width, height, pixels = picture
    write_png(os.path.join(IMAGES, name), width, height, pixels)


def main():
    for i in range(1, 5):
        save("ScanQR%d@2x.png" % i, corner(i))
    for name, shape in (("ScanQRCode", qr_glyph()), ("ScanBook", book_glyph()),
                        ("ScanStreet", pin_glyph()), ("ScanWord", word_glyph())):
        save(name + "@2x.png", mode_glyph(shape, WHITE))
        save(name + "_HL@2x.png", mode_glyph(shape, GREEN))
    for kind, prefix in (("single", "common_card"), ("top", "common_card_top"),
                         ("middle", "common_card_middle"), ("bottom", "common_card_bottom")):
        save(prefix + "_background@2x.png", card(kind, CARD_FILL))
        save(prefix + "_background_highlighted@2x.png", card(kind, CARD_PRESSED))
    save("common_icon_arrow@2x.png", arrow())
    save("sarolet_dreamList_box@2x.png", checkbox(False))
    save("sarolet_dreamList_tbox@2x.png", checkbox(True))


if __name__ == "__main__":
    main()
