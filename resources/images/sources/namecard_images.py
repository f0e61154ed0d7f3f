#!/usr/bin/env python3
"""Draws the name cards' and the profile form's artwork into resources/images (run from
anywhere; Python 3, standard library only; the shapes and the PNG writer are those of
chat_images.py):

- sarolet_namecard_headerBg@2x.png: the card's header, 320 x 145 points, a warm orange sky
  fading to a pale band at the foot, with soft hills.
- sarolet_nameCard_praisebackground@2x.png: the love badge, 44 x 17 points, a dark
  translucent capsule for the white love value.
- sarolet_namecard_loveTitleImage@2x.png, sarolet_namecard_likeTitleImage@2x.png: the badges'
  white heart and star, 12 x 12 points.
- sarolet_namecard_enter_sarofeed@2x.png, sarolet_nameCard_orchardImage@2x.png,
  sarolet_nameCard_loveImage@2x.png: the orange icons of the "萨动", orchard and love-index
  buttons (a speech bubble, a tree, a heart), 17 x 17 points.
- sarolet_namecard_menu_note@2x.png, sarolet_namecard_menu_report@2x.png: the menu's white
  icons (a pencil, an exclamation mark in a triangle), 17 x 17 points.
- btn_orange_bg_normal@2x.png, btn_orange_bg_selected@2x.png: the note and report screens'
  done button, 20 x 20 points, a rounded orange (darker when pressed), stretched with caps of 5.
- reg_uploadicon_bg@2x.png: the profile form's avatar placeholder, 80 x 80 points, a light
  grey square with a camera.
- 35-35_264@2x.png: the small badge in the avatar's corner, 25 x 25 points, a white pencil on
  an orange disc.
- timeline_icon_more@2x.png: the keyboard bar's button, 15 x 15 points, a grey keyboard with a
  downward chevron.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chat_images import (IMAGES, SCALE, WHITE, camera_glyph, capsule, circle, minus, polygon,  # noqa: E402
                         render, ring, rounded_box, tree_glyph, union, write_png)

ORANGE = (255, 103, 0)
ORANGE_DARK = (222, 86, 0)
GREY = (150, 150, 156)


def in_units(shape, points):
    """The glyph drawn in 100 x 100 units, for a picture `points` wide."""
    k = 100.0 / (points * SCALE)
    return lambda x, y: shape(x * k, y * k) / k


def heart():
    lobes = union(circle(35, 38, 18), circle(65, 38, 18))
    point = polygon([(18, 46), (82, 46), (50, 84)])
    return union(lobes, point)


def star():
    points = []
    for i in range(10):
        r = 40 if i % 2 == 0 else 17
        a = -math.pi / 2 + i * math.pi / 5
        points.append((50 + r * math.cos(a), 52 + r * math.sin(a)))
    return polygon(points)


def bubble():
    body = rounded_box(50, 44, 38, 28, 12)
    tail = polygon([(30, 66), (26, 88), (50, 68)])
    dots = union(circle(34, 44, 5), circle(50, 44, 5), circle(66, 44, 5))
    return minus(union(body, tail), dots)


def pencil():
    shaft = capsule(28, 72, 72, 28, 9)
    tip = polygon([(14, 86), (20, 66), (34, 80)])
    return union(shaft, tip)


def warning():
    triangle = polygon([(50, 10), (92, 86), (8, 86)])
    mark = union(capsule(50, 36, 50, 60, 5), circle(50, 73, 5.5))
    return minus(triangle, mark)


def keyboard_down():
    board = ring(rounded_box(50, 38, 40, 24, 6), 6)
    keys = union(*[circle(26 + 16 * i, 32, 4) for i in range(4)], capsule(34, 46, 66, 46, 3.5))
    chevron = union(capsule(36, 72, 50, 84, 5), capsule(50, 84, 64, 72, 5))
    return union(board, keys, chevron)


def icon(shape, points, colour):
    side = points * SCALE
    return side, side, render(side, side, [(in_units(shape, points), colour, 1.0)])


def header_background():
    w, h = 320 * SCALE, 145 * SCALE
    rows = []
    top, foot = (255, 120, 30), (255, 214, 170)
    for y in range(h):
        t = y / (h - 1)
        sky = tuple(round(top[i] + (foot[i] - top[i]) * t) for i in range(3))
        row = []
        for x in range(w):
            hill = h - 34 * SCALE + 14 * SCALE * math.sin(x / (60.0 * SCALE))
            far = h - 52 * SCALE + 10 * SCALE * math.sin(x / (90.0 * SCALE) + 2)
            if y > hill:
                row.append((255, 236, 214, 255))
            elif y > far:
                row.append((255, 190, 130, 255))
            else:
                row.append(sky + (255,))
        rows.append(row)
    return w, h, rows


def badge_background():
    w, h = 44 * SCALE, 17 * SCALE
    shape = rounded_box(w / 2, h / 2, w / 2 - 0.5, h / 2 - 0.5, h / 2 - 0.5)
    return w, h, render(w, h, [(shape, (0, 0, 0), 0.35)])


def orange_button(colour):
    side = 20 * SCALE
    shape = rounded_box(side / 2, side / 2, side / 2 - 0.5, side / 2 - 0.5, 4 * SCALE)
    return side, side, render(side, side, [(shape, colour, 1.0)])


def upload_placeholder():
    side = 80 * SCALE
    square = rounded_box(side / 2, side / 2, side / 2 - 0.5, side / 2 - 0.5, 6 * SCALE)
    cam = in_units(camera_glyph(), 80)
    k = 0.45
    small = lambda x, y: cam((x - side / 2) / k + side / 2, (y - side / 2) / k + side / 2) * k
    return side, side, render(side, side, [(square, (236, 236, 240), 1.0), (small, (170, 170, 178), 1.0)])


def corner_badge():
    side = 25 * SCALE
    disc = circle(side / 2, side / 2, side / 2 - 1)
    edge = ring(circle(side / 2, side / 2, side / 2 - 1.5), 2)
    mark = in_units(pencil(), 25)
    k = 0.6
    small = lambda x, y: mark((x - side / 2) / k + side / 2, (y - side / 2) / k + side / 2) * k
    return side, side, render(side, side, [(disc, ORANGE, 1.0), (edge, WHITE, 1.0), (small, WHITE, 1.0)])


def main():
    outputs = {
        "sarolet_namecard_headerBg@2x.png": header_background(),
        "sarolet_nameCard_praisebackground@2x.png": badge_background(),
        "sarolet_namecard_loveTitleImage@2x.png": icon(heart(), 12, WHITE),
        "sarolet_namecard_likeTitleImage@2x.png": icon(star(), 12, WHITE),
        "sarolet_namecard_enter_sarofeed@2x.png": icon(bubble(), 17, ORANGE),
        "sarolet_nameCard_orchardImage@2x.png": icon(tree_glyph(), 17, ORANGE),
        "sarolet_nameCard_loveImage@2x.png": icon(heart(), 17, ORANGE),
        "sarolet_namecard_menu_note@2x.png": icon(pencil(), 17, WHITE),
        "sarolet_namecard_menu_report@2x.png": icon(warning(), 17, WHITE),
        "btn_orange_bg_normal@2x.png": orange_button(ORANGE),
        "btn_orange_bg_selected@2x.png": orange_button(ORANGE_DARK),
        "reg_uploadicon_bg@2x.png": upload_placeholder(),
        "35-35_264@2x.png": corner_badge(),
        "timeline_icon_more@2x.png": icon(keyboard_down(), 15, GREY),
    }
    for name, (width, height, pixels) in outputs.items():
        write_png(os.path.join(IMAGES, name), width, height, pixels)
        print(name)


if __name__ == "__main__":
    main()
