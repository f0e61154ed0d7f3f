#!/usr/bin/env python3
"""Draws the me tab's and its screens' artwork into resources/images (run from anywhere; Python
3, standard library only; the shapes, the PNG writer and the icon helper are those of
chat_images.py and namecard_images.py):

- sign_box@2x.png, sign_box1@2x.png: the sign-in button, 62 x 25 points: a white capsule with
  an orange edge and a small orange calendar on the left, where the title's leading blanks
  leave room; signed in, a plain light grey capsule.
- me_clicked@2x.png: the header's grey chevron, 7 x 12 points.
- me_addressbook, me_yidu, me_shidu, my_icon_withdraw, my_icon_shop_0526, me_icon_card,
  me_announce, me_code, me_lastily_visitor, me_guolan, me_invite, me_recharge, me_setter
  (@2x.png): the menu's orange icons, 20 x 20 points: an address book, two people, a network
  of three, a ticket, a shopping bag, a bank card, a loudspeaker, a QR code, an eye, a fruit
  basket, a person with a plus, a stack of coins, a gear.
- me_icon_activity@2x.png: the ten-year row's crown, 20 x 18 points; me_icon_activity_fire@2x.png:
  its red flame, 17 x 23 points.
- me_set_announce@2x.png: an announcement's note, 140 x 70 points, cream paper with a warm edge
  along its top and sides and none along its foot, so that its middle tiles downwards as the
  card grows (caps 60 on top and the sides, none below).
- me_set_announceIcon@2x.png: the pin over the note's edge, 27 x 42 points: a red head and a
  grey needle.
- me_activity_jumpbtn@2x.png: the ten-year page's button, 310 x 40 points: a rounded deep red
  with a golden edge, under the white "联系服务中心".
The ten-year poster itself is me_activity_tenyearbg.svg (its text needs a font).
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chat_images import (IMAGES, SCALE, WHITE, capsule, circle, minus, polygon, render, ring,  # noqa: E402
                         rounded_box, union, write_png)
from namecard_images import ORANGE, icon  # noqa: E402

GREY = (200, 200, 204)
LIGHT = (232, 232, 234)
RED = (226, 56, 36)
DEEP_RED = (196, 30, 36)
GOLD = (255, 214, 120)


def rect(x0, y0, x1, y1):
    return rounded_box((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, 0.01)


# --- glyphs in 100 x 100 units ----------------------------------------------------------------

def calendar():
    page = ring(rounded_box(50, 56, 34, 30, 8), 9)
    band = rect(16, 28, 84, 42)
    rings = union(capsule(34, 14, 34, 30, 6), capsule(66, 14, 66, 30, 6))
    tick = union(capsule(36, 60, 46, 70, 6), capsule(46, 70, 66, 50, 6))
    return union(page, band, rings, tick)


def chevron():
    return union(capsule(25, 12, 75, 50, 10), capsule(75, 50, 25, 88, 10))


def address_book():
    cover = minus(rounded_box(54, 50, 32, 42, 8), rounded_box(54, 50, 24, 34, 4))
    head = circle(54, 40, 10)
    shoulders = minus(circle(54, 74, 18), rect(20, 72, 90, 100))
    rings = union(capsule(16, 28, 28, 28, 5), capsule(16, 50, 28, 50, 5), capsule(16, 72, 28, 72, 5))
    return union(cover, head, shoulders, rings)


def person(cx, cy, k):
    head = circle(cx, cy - 18 * k, 14 * k)
    body = minus(circle(cx, cy + 30 * k, 28 * k), rect(cx - 40 * k, cy + 30 * k, cx + 40 * k, cy + 80 * k))
    return union(head, body)


def two_people():
    return union(person(36, 50, 0.9), minus(person(66, 46, 1.0), circle(36, 50, 4)))


def network():
    nodes = [(50, 22), (22, 74), (78, 74)]
    links = union(*[capsule(a[0], a[1], b[0], b[1], 4) for a, b in zip(nodes, nodes[1:] + nodes[:1])])
    return union(links, *[circle(x, y, 13) for x, y in nodes])


def crown():
    band = rect(18, 70, 82, 84)
    peaks = polygon([(14, 66), (14, 26), (34, 48), (50, 18), (66, 48), (86, 26), (86, 66)])
    return union(band, minus(peaks, circle(50, 58, 7)))


def flame():
    outer = union(circle(50, 66, 30), polygon([(22, 62), (44, 8), (58, 34), (72, 22), (80, 62)]))
    inner = union(circle(50, 72, 14), polygon([(37, 70), (50, 44), (63, 70)]))
    return minus(outer, inner)


def ticket():
    body = rounded_box(50, 50, 40, 26, 6)
    notches = union(circle(10, 50, 9), circle(90, 50, 9))
    perforation = union(*[circle(62, 30 + 10 * i, 2.5) for i in range(5)])
    star = polygon([(34, 36), (38, 46), (48, 46), (40, 53), (43, 63), (34, 57), (25, 63), (28, 53), (20, 46), (30, 46)])
    return minus(body, union(notches, perforation, star))


def shopping_bag():
    bag = polygon([(20, 36), (80, 36), (86, 90), (14, 90)])
    handle = ring(circle(50, 34, 16), 7)
    top = minus(handle, rect(20, 34, 80, 60))
    return minus(union(bag, top), union(circle(36, 48, 4), circle(64, 48, 4)))


def bank_card():
    card = rounded_box(50, 50, 42, 30, 8)
    stripe = rect(8, 32, 92, 44)
    chip = rounded_box(28, 64, 9, 7, 2)
    return minus(card, union(stripe, chip))


def loudspeaker():
    horn = polygon([(14, 40), (36, 40), (70, 18), (70, 82), (36, 60), (14, 60)])
    waves = union(ring(circle(70, 50, 14), 6), ring(circle(70, 50, 26), 6))
    return union(horn, minus(waves, rect(0, 0, 72, 100)))


def qr_code():
    finder = lambda x, y: union(minus(rect(x, y, x + 30, y + 30), rect(x + 7, y + 7, x + 23, y + 23)),
                                rect(x + 11, y + 11, x + 19, y + 19))
    dots = union(rect(58, 58, 68, 68), rect(74, 58, 86, 68), rect(58, 74, 70, 86), rect(76, 76, 86, 86))
    return union(finder(12, 12), finder(58, 12), finder(12, 58), dots)


def eye_glyph():
    almond = lambda x, y: max(circle(50, 100, 70)(x, y), circle(50, 0, 70)(x, y))
    inner = lambda x, y: max(circle(50, 100, 61)(x, y), circle(50, 0, 61)(x, y))
    return union(minus(almond, inner), circle(50, 50, 11))


def basket():
    bowl = polygon([(10, 46), (90, 46), (78, 88), (22, 88)])
    weave = union(*[rect(10, y, 90, y + 4) for y in (58, 70)])
    handle = minus(ring(circle(50, 46, 30), 7), rect(0, 46, 100, 100))
    fruit = union(circle(38, 38, 10), circle(60, 36, 10))
    return union(minus(bowl, weave), handle, fruit)


def person_plus():
    plus = union(capsule(76, 22, 76, 50, 5), capsule(62, 36, 90, 36, 5))
    return union(person(40, 52, 1.05), plus)


def coins():
    stack = union(*[rounded_box(44, 76 - 14 * i, 30, 8, 8) for i in range(3)])
    seams = union(*[rect(14, 70 - 14 * i, 74, 72 - 14 * i) for i in range(2)])
    coin = minus(circle(72, 30, 20), ring(circle(72, 30, 11), 4))
    return union(minus(stack, seams), coin)


def gear():
    teeth = union(*[rounded_box(50 + 34 * math.cos(a), 50 + 34 * math.sin(a), 9, 9, 3)
                    for a in [i * math.pi / 4 for i in range(8)]])
    wheel = union(circle(50, 50, 32), teeth)
    return minus(wheel, circle(50, 50, 13))


def tick():
    return union(capsule(26, 52, 42, 68, 8), capsule(42, 68, 74, 32, 8))


def pin():
    w, h = 27 * SCALE, 42 * SCALE
    needle = capsule(w / 2, 16 * SCALE, w / 2, h - 2 * SCALE, 1.6 * SCALE)
    head = circle(w / 2, 11 * SCALE, 9 * SCALE)
    shine = circle(w / 2 - 3 * SCALE, 8 * SCALE, 2.5 * SCALE)
    return w, h, render(w, h, [(needle, (150, 150, 156), 1.0), (head, RED, 1.0), (shine, WHITE, 0.7)])


# --- pictures ---------------------------------------------------------------------------------

def sign_box(signed):
    w, h = 62 * SCALE, 25 * SCALE
    capsule_shape = rounded_box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, h / 2 - 1)
    if signed:
        return w, h, render(w, h, [(capsule_shape, LIGHT, 1.0), (ring(capsule_shape, 2), GREY, 1.0)])
    k = 11 * SCALE / 100.0
    mark = lambda x, y: calendar()((x - 10.5 * SCALE) / k, (y - 7 * SCALE) / k) * k
    return w, h, render(w, h, [(capsule_shape, WHITE, 1.0), (ring(capsule_shape, 2), ORANGE, 1.0), (mark, ORANGE, 1.0)])


def glyph_box(shape, width, height, colour):
    """A glyph in 100 x 100 units fitted to a picture of width x height points."""
    w, h = width * SCALE, height * SCALE
    k = min(w, h) / 100.0
    ox, oy = (w - 100 * k) / 2, (h - 100 * k) / 2
    fitted = lambda x, y: shape((x - ox) / k, (y - oy) / k) * k
    return w, h, render(w, h, [(fitted, colour, 1.0)])




def announce_note():
    w, h = 140 * SCALE, 70 * SCALE
    paper = rounded_box(w / 2, h / 2 + 10 * SCALE, w / 2 - 1, h / 2 + 10 * SCALE - 1, 8 * SCALE)
    edge = ring(paper, 2)
    return w, h, render(w, h, [(paper, (255, 249, 236), 1.0), (edge, (244, 196, 140), 1.0)])


def jump_button():
    w, h = 310 * SCALE, 40 * SCALE
    body = rounded_box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, 8 * SCALE)
    return w, h, render(w, h, [(body, DEEP_RED, 1.0), (ring(body, 3), GOLD, 1.0)])


def main():
    outputs = {
        "sign_box@2x.png": sign_box(False),
        "sign_box1@2x.png": sign_box(True),
        "me_clicked@2x.png": glyph_box(chevron(), 7, 12, (180, 180, 186)),
        "me_addressbook@2x.png": icon(address_book(), 20, ORANGE),
        "me_yidu@2x.png": icon(two_people(), 20, ORANGE),
        "me_shidu@2x.png": icon(network(), 20, ORANGE),
        "me_icon_activity@2x.png": glyph_box(crown(), 20, 18, ORANGE),
        "me_icon_activity_fire@2x.png": glyph_box(flame(), 17, 23, RED),
        "my_icon_withdraw@2x.png": icon(ticket(), 20, ORANGE),
        "my_icon_shop_0526@2x.png": icon(shopping_bag(), 20, ORANGE),
        "me_icon_card@2x.png": icon(bank_card(), 20, ORANGE),
        "me_announce@2x.png": icon(loudspeaker(), 20, ORANGE),
        "me_code@2x.png": icon(qr_code(), 20, ORANGE),
        "me_lastily_visitor@2x.png": icon(eye_glyph(), 20, ORANGE),
        "me_guolan@2x.png": icon(basket(), 20, ORANGE),
        "me_invite@2x.png": icon(person_plus(), 20, ORANGE),
        "me_recharge@2x.png": icon(coins(), 20, ORANGE),
        "me_setter@2x.png": icon(gear(), 20, ORANGE),
        "me_set_announce@2x.png": announce_note(),
        "me_set_announceIcon@2x.png": pin(),
        "me_activity_jumpbtn@2x.png": jump_button(),
    }
    for name, (width, height, pixels) in outputs.items():
        write_png(os.path.join(IMAGES, name), width, height, pixels)
        print(name)


if __name__ == "__main__":
    main()
