#!/usr/bin/env python3
"""Draws the artwork of the connection and friend lists into resources/images (run from
anywhere; Python 3, standard library only; the shapes and the PNG writer are chat_images.py's):

- connections_invite_btn@2x.png, connections_invite_btn_pressed@2x.png: a contact row's
  invitation button, 64 x 34 points, a green rounded button with a white envelope (the SMS
  invitation); pressed a darker green.
- connections_follow_btn@2x.png, connections_follow_btn_pressed@2x.png: a member row's follow
  button, 64 x 34 points, an orange rounded button with a white person and a plus.
- connections_level1@2x.png ... connections_level10@2x.png: the degree badge of a connection,
  44 x 38 points, a ribbon whose colour moves from red (first degree) towards violet, with the
  degree in white digits.
- 1_month_vip_cover_small_icon@2x.png, 3_month_..., 6_month_..., 12_month_...,
  120_month_vip_cover_small_icon@2x.png: the small VIP badge over an avatar's corner,
  30 x 30 points, a white crown on a disc of the level's colour (bronze, silver, gold, orange,
  crimson).
- baby01@2x.png: the block list's stand-in picture, 60 x 60 points, a round pink face.
"""

import colorsys
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from chat_images import (IMAGES, SCALE, WHITE, capsule, circle, minus, polygon, render,  # noqa: E402
                         ring, rounded_box, union, write_png)


def darker(colour, factor=0.8):
    return tuple(round(c * factor) for c in colour)


# --- buttons ---------------------------------------------------------------------------------

GREEN = (46, 174, 96)
ORANGE = (255, 103, 0)


def envelope_glyph(cx, cy):
    body = ring(rounded_box(cx, cy, 15, 10.5, 2.5), 3)
    flap = capsule(cx - 13, cy - 7.5, cx, cy + 2, 1.6)
    flap2 = capsule(cx + 13, cy - 7.5, cx, cy + 2, 1.6)
    return union(body, flap, flap2)


def follow_glyph(cx, cy):
    head = circle(cx - 7, cy - 6, 6)
    shoulders = minus(circle(cx - 7, cy + 15, 13), rounded_box(cx - 7, cy + 24, 16, 9, 0))
    plus = union(capsule(cx + 13, cy - 6, cx + 13, cy + 6, 2), capsule(cx + 7, cy, cx + 19, cy, 2))
    return union(head, shoulders, plus)


def button(fill, glyph):
    width, height = 64 * SCALE, 34 * SCALE
    base = rounded_box(width / 2, height / 2, width / 2 - 1, height / 2 - 1, 10)
    return width, height, render(width, height, [(base, fill, 1.0), (glyph(width / 2, height / 2), WHITE, 1.0)])


# --- digits: a 5 x 7 grid of rounded cells -----------------------------------------------------

DIGITS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}


def number_glyph(text, cx, cy, cell):
    """The digits of `text` centred on (cx, cy), each cell `cell` pixels square."""
    shapes = []
    advance = 6 * cell
    left = cx - (len(text) * advance - cell) / 2
    top = cy - 3.5 * cell
    for i, ch in enumerate(text):
        for row, bits in enumerate(DIGITS[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    x = left + i * advance + col * cell + cell / 2
                    y = top + row * cell + cell / 2
                    shapes.append(rounded_box(x, y, cell * 0.56, cell * 0.56, cell * 0.25))
    return union(*shapes)


def level_colour(level):
    hue = (0.0 + (level - 1) * 0.078) % 1.0
    r, g, b = colorsys.hsv_to_rgb(hue, 0.78, 0.92)
    return round(r * 255), round(g * 255), round(b * 255)


def level_badge(level):
    width, height = 44 * SCALE, 38 * SCALE
    ribbon = polygon([(10, 4), (78, 4), (78, 58), (44, 74), (10, 58)])
    body = union(minus(ribbon, rounded_box(44, -20, 60, 20, 0)), rounded_box(44, 14, 34, 10, 8))
    colour = level_colour(level)
    cell = 5.2 if level < 10 else 4.2
    return width, height, render(width, height, [(body, colour, 1.0), (ring(body, 2), darker(colour), 0.6),
                                                 (number_glyph(str(level), 44, 34, cell), WHITE, 1.0)])


# --- VIP badges ------------------------------------------------------------------------------

VIP_COLOURS = {1: (191, 120, 64), 3: (160, 170, 184), 6: (236, 180, 30), 12: (255, 120, 20), 120: (200, 30, 60)}


def vip_badge(months):
    size = 30 * SCALE
    disc = circle(size / 2, size / 2, size / 2 - 1)
    crown = polygon([(15, 42), (13, 20), (23, 30), (30, 14), (37, 30), (47, 20), (45, 42)])
    return size, size, render(size, size, [(disc, VIP_COLOURS[months], 1.0), (ring(disc, 2), WHITE, 0.9),
                                           (crown, WHITE, 1.0)])


# --- the block list's face -------------------------------------------------------------------

def baby_face():
    size = 60 * SCALE
    c = size / 2
    face = circle(c, c, c - 2)
    eyes = union(circle(c - 18, c - 8, 6), circle(c + 18, c - 8, 6))
    smile = minus(ring(circle(c, c + 4, 22), 5), rounded_box(c, c - 14, 40, 22, 0))
    cheeks = union(circle(c - 32, c + 14, 8), circle(c + 32, c + 14, 8))
    return size, size, render(size, size, [(face, (255, 214, 204), 1.0), (cheeks, (255, 150, 150), 0.6),
                                           (eyes, (90, 60, 60), 1.0), (smile, (90, 60, 60), 1.0)])


def main():
    pictures = {
        "connections_invite_btn@2x.png": button(GREEN, envelope_glyph),
        "connections_invite_btn_pressed@2x.png": button(darker(GREEN), envelope_glyph),
        "connections_follow_btn@2x.png": button(ORANGE, follow_glyph),
        "connections_follow_btn_pressed@2x.png": button(darker(ORANGE), follow_glyph),
        "baby01@2x.png": baby_face(),
    }
    for level in range(1, 11):
        pictures["connections_level%d@2x.png" % level] = level_badge(level)
    for months in VIP_COLOURS:
        pictures["%d_month_vip_cover_small_icon@2x.png" % months] = vip_badge(months)
    for name, (width, height, pixels) in pictures.items():
        write_png(os.path.join(IMAGES, name), width, height, pixels)
        print(name)


if __name__ == "__main__":
    main()
