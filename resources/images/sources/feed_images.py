#!/usr/bin/env python3
"""Draws the feed's and the meet tab's artwork into resources/images, and the sandbox's demo
pictures and avatars into resources/sandbox/feed (run from anywhere; Python 3, standard library
only; the shape helpers come from chat_images.py beside this file):

- meetBtn_0..3@2x.png and meetBtn_0_high / meetBtn_1_high: the feed page's list buttons, 48 x 48
  points: a round disc with a globe, two people, one person or a heart, grey-orange, the "high"
  ones full orange.
- 35-35_08@2x.png: the compose button, a white pen in a white ring (20 points, on the orange bar);
  35-35_87 / 35-35_53: the search field's magnifier, grey and orange; 35-35_67: the mention
  picker's tick.
- (the back-to-top button, square_shoppingmall_backtopbg, is the mall's: sources/mall/)
- meet_compose_bg, meet_choseimg_bg, meet_shoot_bg: the compose menu's round icons (pen,
  picture, camera) on orange, green and blue, 60 points.
- meet_delete_icon, meet_icon_like, meet_icon_unlike, meet_icon_comment, meet_icon_emoji,
  meet_detailcontent_good, meet_detailcontent_comment: the feed row's and detail's small glyphs.
- avatar_default, 原型头像: grey person silhouettes; timeline_image_placeholder; timeline_image_gif
  (a "GIF" badge in a 5 x 7 dot font); the feed row's bar backgrounds and divider.
- the small VIP badges come from connections_images.py.
- addImage: the compose grid's add tile; compose_* toolbar icons; cm_center_sv_bg.
- meet_friendCircle_*: the timeline's three buttons (follow, orchard, chat, each a glyph on white
  with an orange one for the pressed state); the timeline's cover and love badge are the name
  card's pictures.
- lumo_title_arrow, lumo_no_image, lumo_no_video, lumo_no_access: the photo picker's icons.
- resources/sandbox/pictures/attachment/feed/*.png: the pictures of the sandbox's demo statuses
  (fields, fruit, a lake, a city at dusk, a bowl of noodles...) and of the meet tab's carousel, 360 x 360 and
  640 x 300 pixels, served under "/data/attachment/feed/" (friend/getallmessage.json and
  member/meet.json name them).
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import chat_images as ci  # noqa: E402

IMAGES = ci.IMAGES
SANDBOX = os.path.join(os.path.dirname(IMAGES), "sandbox", "pictures", "attachment", "feed")
S = ci.SCALE

ORANGE = (253, 100, 36)
ORANGE_SOFT = (250, 170, 130)
GREY = (150, 150, 150)
LIGHT = (235, 235, 235)
WHITE = ci.WHITE
RED = (240, 60, 60)


def pts(points):
    return [(x * S, y * S) for x, y in points]


def icon(size_pt, layers):
    w = h = int(size_pt * S)
    return w, h, ci.render(w, h, layers)


def scaled(shape_fn):
    """A shape given in points, evaluated in pixels."""
    return lambda x, y: shape_fn(x / S, y / S) * S


def circle(cx, cy, r):
    return scaled(ci.circle(cx, cy, r))


def box(cx, cy, hw, hh, r):
    return scaled(ci.rounded_box(cx, cy, hw, hh, r))


def capsule(ax, ay, bx, by, r):
    return scaled(ci.capsule(ax, ay, bx, by, r))


def poly(points):
    return scaled(ci.polygon(points))


def heart(cx, cy, size):
    s = size / 2
    return ci.union(circle(cx - s * 0.5, cy - s * 0.25, s * 0.55), circle(cx + s * 0.5, cy - s * 0.25, s * 0.55),
                    poly([(cx - s * 1.03, cy - s * 0.05), (cx + s * 1.03, cy - s * 0.05), (cx, cy + s * 1.0)]))


def person(cx, cy, size):
    s = size / 2
    head = circle(cx, cy - s * 0.35, s * 0.38)
    body = ci.below(circle(cx, cy + s * 0.75, s * 0.75), (cy + s * 0.15) * S)
    return ci.union(head, body)


def bubble(cx, cy, w, h):
    return ci.union(box(cx, cy, w / 2, h / 2, h / 3), poly([(cx - w * 0.2, cy + h * 0.3), (cx - w * 0.35, cy + h * 0.75),
                                                           (cx, cy + h * 0.35)]))


def pen(cx, cy, size):
    s = size / 2
    return ci.union(capsule(cx - s * 0.55, cy + s * 0.55, cx + s * 0.45, cy - s * 0.45, s * 0.16),
                    poly([(cx - s * 0.75, cy + s * 0.75), (cx - s * 0.45, cy + s * 0.72), (cx - s * 0.72, cy + s * 0.45)]))


def picture_glyph(cx, cy, w, h):
    frame = ci.ring(box(cx, cy, w / 2, h / 2, 2), 1.6 * S)
    hill = poly([(cx - w / 2 + 2, cy + h / 2 - 2), (cx - w * 0.1, cy), (cx + w * 0.15, cy + h * 0.2),
                 (cx + w * 0.3, cy + h * 0.05), (cx + w / 2 - 2, cy + h / 2 - 2)])
    return ci.union(frame, hill, circle(cx + w * 0.22, cy - h * 0.2, h * 0.12))


def camera_glyph(cx, cy, size):
    s = size / 2
    body = box(cx, cy + s * 0.1, s * 0.85, s * 0.6, s * 0.15)
    top = box(cx, cy - s * 0.5, s * 0.3, s * 0.15, s * 0.05)
    return ci.minus(ci.union(body, top), ci.ring(circle(cx, cy + s * 0.1, s * 0.35), 1.6 * S))


def globe(cx, cy, size):
    s = size / 2
    lines = [ci.ring(circle(cx, cy, s), 1.6 * S), ci.ring(scaled(lambda x, y: math.hypot((x - cx) / 0.45, y - cy) * 0.45 - s * 0.45), 1.4 * S),
             capsule(cx - s, cy, cx + s, cy, 0.7), capsule(cx - s * 0.85, cy - s * 0.5, cx + s * 0.85, cy - s * 0.5, 0.6),
             capsule(cx - s * 0.85, cy + s * 0.5, cx + s * 0.85, cy + s * 0.5, 0.6)]
    return ci.union(*lines)


# 5 x 7 dots for the GIF badge.
DOTS = {
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01110"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
}


def dot_text(text, x0, y0, dot):
    shapes = []
    for i, ch in enumerate(text):
        for row, bits in enumerate(DOTS[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    cx = x0 + (i * 6 + col) * dot + dot / 2
                    cy = y0 + row * dot + dot / 2
                    shapes.append(box(cx, cy, dot / 2, dot / 2, 0))
    return ci.union(*shapes)


def disc_icon(size, colour, glyph, glyph_colour=WHITE):
    c = size / 2
    return icon(size, [(circle(c, c, c - 0.5), colour, 1.0), (glyph, glyph_colour, 1.0)])


def meet_button(index, high):
    c = 24
    colour = ORANGE if high else ORANGE_SOFT
    glyphs = [globe(c, c, 24), ci.union(person(c - 6, c + 1, 18), person(c + 7, c + 1, 18)), person(c, c + 1, 24),
              heart(c, c + 1, 20)]
    return disc_icon(48, colour, glyphs[index])


# --- pictures of the demo feed ---------------------------------------------------------------

def scene(width, height, sky_top, sky_bottom, layers):
    """A vertical gradient with shapes over it; width and height in pixels."""
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        base = tuple(sky_top[i] + (sky_bottom[i] - sky_top[i]) * t for i in range(3))
        row = []
        for x in range(width):
            r, g, b = base
            for shape, colour, opacity in layers:
                c = ci.coverage(shape, x, y) * opacity
                if c <= 0:
                    continue
                r = colour[0] * c + r * (1 - c)
                g = colour[1] * c + g * (1 - c)
                b = colour[2] * c + b * (1 - c)
            row.append((round(r), round(g), round(b), 255))
        rows.append(row)
    return width, height, rows


def hills(w, h, level, amplitude, phase):
    return lambda x, y: (level + amplitude * math.sin(x / w * 6.0 + phase)) - y


def demo_pictures():
    W = H = 360
    sun = lambda cx, cy, r: ci.circle(cx, cy, r)
    out = {}
    out["field.png"] = scene(W, H, (120, 180, 240), (200, 230, 250), [
        (sun(270, 80, 36), (255, 220, 120), 1.0),
        (hills(W, H, 230, 18, 0.3), (110, 170, 80), 1.0),
        (hills(W, H, 280, 14, 2.0), (80, 140, 60), 1.0)])
    out["orchard.png"] = scene(W, H, (170, 215, 250), (235, 245, 250), [
        (hills(W, H, 300, 6, 1.0), (100, 160, 70), 1.0)] + [
        (ci.circle(60 + i * 80, 200, 46), (60, 130, 60), 1.0) for i in range(4)] + [
        (ci.capsule(60 + i * 80, 230, 60 + i * 80, 300, 7), (120, 80, 50), 1.0) for i in range(4)] + [
        (ci.circle(45 + i * 80 + (j % 2) * 25, 185 + (j // 2) * 25, 8), (235, 70, 50), 1.0)
        for i in range(4) for j in range(3)])
    out["lake.png"] = scene(W, H, (250, 190, 150), (250, 225, 200), [
        (sun(180, 170, 40), (255, 240, 200), 1.0),
        (hills(W, H, 180, 25, 4.0), (90, 100, 140), 1.0),
        (lambda x, y: 220 - y, (120, 150, 200), 1.0),
        (ci.capsule(120, 250, 240, 250, 2), (255, 230, 200), 0.7),
        (ci.capsule(140, 280, 220, 280, 2), (255, 230, 200), 0.5)])
    out["city.png"] = scene(W, H, (60, 50, 110), (240, 140, 120), [
        (ci.circle(90, 90, 18), (255, 245, 220), 0.9)] + [
        (ci.rounded_box(25 + i * 45, 360 - hh / 2, 18, hh / 2, 2), (40, 40, 70), 1.0)
        for i, hh in enumerate([140, 200, 110, 250, 170, 220, 130, 190])] + [
        (ci.rounded_box(25 + i * 45, 300 - (i % 3) * 30, 3, 4, 1), (255, 220, 120), 1.0) for i in range(8)])
    out["fruit.png"] = scene(W, H, (250, 240, 225), (240, 220, 200), [
        (ci.rounded_box(180, 290, 150, 40, 30), (200, 150, 100), 1.0),
        (ci.circle(120, 230, 55), (240, 80, 60), 1.0),
        (ci.circle(225, 225, 60), (250, 170, 40), 1.0),
        (ci.circle(175, 170, 45), (140, 200, 70), 1.0),
        (ci.capsule(225, 165, 235, 140, 4), (110, 80, 40), 1.0),
        (ci.circle(100, 210, 12), (255, 200, 190), 0.6)])
    out["tea.png"] = scene(W, H, (235, 240, 230), (210, 225, 205), [
        (ci.rounded_box(180, 300, 170, 30, 10), (170, 130, 90), 1.0),
        (ci.rounded_box(180, 220, 70, 60, 20), (250, 250, 245), 1.0),
        (ci.ring(ci.circle(262, 215, 24), 12), (250, 250, 245), 1.0),
        (ci.rounded_box(180, 175, 60, 10, 5), (150, 110, 60), 1.0),
        (ci.capsule(160, 120, 170, 80, 5), (255, 255, 255), 0.5),
        (ci.capsule(195, 125, 205, 75, 5), (255, 255, 255), 0.5)])
    out["noodles.png"] = scene(W, H, (250, 238, 220), (236, 214, 188), [
        (ci.rounded_box(180, 330, 200, 45, 0), (160, 112, 72), 1.0),
        (ci.ellipse(180, 300, 120, 14), (120, 80, 50), 0.35),
        (ci.below(ci.ellipse(180, 190, 140, 112), 190), (248, 246, 240), 1.0),
        (ci.ring(ci.below(ci.ellipse(180, 190, 120, 92), 190), 6), (70, 120, 190), 0.8),
        (ci.ellipse(180, 190, 140, 30), (250, 250, 246), 1.0),
        (ci.ellipse(180, 190, 126, 24), (214, 140, 70), 1.0)] + [
        (ci.capsule(80 + i * 18, 186 + (i % 3) * 4, 150 + i * 18, 196 - (i % 2) * 6, 3), (250, 226, 150), 1.0)
        for i in range(7)] + [
        (ci.ellipse(228, 180, 28, 12), (180, 84, 64), 1.0),
        (ci.ellipse(132, 182, 22, 14), (252, 252, 248), 1.0),
        (ci.circle(132, 182, 8), (250, 180, 40), 1.0)] + [
        (ci.circle(160 + (i * 23) % 70, 178 + (i * 7) % 16, 4), (90, 170, 70), 1.0) for i in range(6)] + [
        (ci.capsule(236, 40, 330, 196, 4), (150, 100, 56), 1.0),
        (ci.capsule(256, 36, 342, 188, 4), (170, 118, 66), 1.0),
        (ci.capsule(150, 140, 160, 96, 5), (255, 255, 255), 0.5),
        (ci.capsule(185, 138, 195, 90, 5), (255, 255, 255), 0.5)])
    out["flowers.png"] = scene(W, H, (190, 225, 250), (120, 190, 110), [
        (hills(W, H, 200, 10, 1.5), (110, 180, 90), 1.0)] + [
        (ci.circle(40 + (i * 67) % 300, 230 + (i * 41) % 110, 14), c, 1.0)
        for i, c in enumerate([(250, 120, 160), (255, 200, 60), (240, 90, 90), (250, 250, 250), (200, 120, 230),
                               (250, 150, 60), (255, 220, 240), (240, 90, 140), (255, 230, 80)])] + [
        (ci.circle(40 + (i * 67) % 300, 230 + (i * 41) % 110, 5), (255, 230, 120), 1.0) for i in range(9)])
    out["night.png"] = scene(W, H, (15, 20, 50), (50, 60, 110), [
        (ci.circle(260, 90, 30), (250, 245, 210), 1.0),
        (ci.circle(275, 80, 28), (15, 20, 50), 1.0)] + [
        (ci.circle((i * 97) % 340 + 10, (i * 53) % 180 + 10, 2), (255, 255, 255), 0.9) for i in range(24)] + [
        (hills(W, H, 300, 15, 0.5), (20, 25, 40), 1.0)])
    BW, BH = 640, 300
    out["banner1.png"] = scene(BW, BH, (255, 150, 90), (255, 210, 150), [
        (ci.circle(520, 150, 90), (255, 235, 190), 0.9),
        (hills(BW, BH, 230, 20, 0.0), (240, 110, 60), 1.0),
        (ci.circle(140, 150, 60), (235, 70, 50), 1.0),
        (ci.circle(250, 170, 50), (250, 180, 40), 1.0),
        (ci.capsule(140, 95, 150, 70, 6), (110, 80, 40), 1.0)])
    out["banner2.png"] = scene(BW, BH, (110, 180, 240), (190, 230, 255), [
        (hills(BW, BH, 200, 30, 1.0), (90, 170, 90), 1.0),
        (hills(BW, BH, 250, 20, 3.0), (60, 140, 70), 1.0)] + [
        (ci.circle(80 + i * 120, 150, 40), (50, 120, 50), 1.0) for i in range(5)])
    out["banner3.png"] = scene(BW, BH, (120, 90, 200), (250, 150, 190), [
        (ci.circle(320, 330, 200), (255, 220, 170), 0.35),
        (ci.rounded_box(320, 170, 120, 70, 20), (255, 255, 255), 0.9),
        (ci.circle(250, 170, 25), (235, 70, 50), 1.0),
        (ci.circle(320, 170, 25), (250, 180, 40), 1.0),
        (ci.circle(390, 170, 25), (140, 200, 70), 1.0)])
    return out


def main():
    out = {}
    for i in range(4):
        out["meetBtn_%d@2x.png" % i] = meet_button(i, False)
    out["meetBtn_0_high@2x.png"] = meet_button(0, True)
    out["meetBtn_1_high@2x.png"] = meet_button(1, True)
    out["35-35_08@2x.png"] = icon(20, [(ci.ring(circle(10, 10, 8.5), 1.6 * S), WHITE, 1.0), (pen(10, 10, 10), WHITE, 1.0)])
    for name, colour in (("35-35_87", GREY), ("35-35_53", ORANGE)):
        out[name + "@2x.png"] = icon(20, [(ci.ring(circle(8.5, 8.5, 5.5), 1.8 * S), colour, 1.0),
                                          (capsule(12.5, 12.5, 16.5, 16.5, 1.4), colour, 1.0)])
    out["35-35_67@2x.png"] = icon(15, [(circle(7.5, 7.5, 7.5), ORANGE, 1.0),
                                       (ci.union(capsule(4, 7.8, 6.5, 10.5, 1.1), capsule(6.5, 10.5, 11, 5, 1.1)), WHITE, 1.0)])
    out["meet_compose_bg@2x.png"] = disc_icon(60, ORANGE, pen(30, 30, 28))
    out["meet_choseimg_bg@2x.png"] = disc_icon(60, (80, 180, 110), picture_glyph(30, 30, 30, 24))
    out["meet_shoot_bg@2x.png"] = disc_icon(60, (70, 140, 230), camera_glyph(30, 30, 30))
    out["meet_delete_icon@2x.png"] = icon(17.5, [
        (box(8.75, 4, 6.5, 1.2, 0.6), GREY, 1.0), (box(8.75, 2.2, 2.2, 1.2, 0.6), GREY, 1.0),
        (ci.minus(box(8.75, 10.8, 5.2, 5.5, 1.2), ci.union(capsule(7, 8, 7, 14, 0.6), capsule(10.5, 8, 10.5, 14, 0.6))), GREY, 1.0)])
    out["meet_icon_like@2x.png"] = icon(16, [(heart(8, 8.5, 13), RED, 1.0)])
    out["meet_icon_unlike@2x.png"] = icon(16, [(ci.ring(heart(8, 8.5, 12), 1.5 * S), GREY, 1.0)])
    out["meet_icon_comment@2x.png"] = icon(16, [(ci.ring(bubble(8, 7, 13, 9), 1.4 * S), GREY, 1.0)])
    out["meet_icon_emoji@2x.png"] = icon(20, [
        (ci.ring(circle(10, 10, 8.5), 1.5 * S), GREY, 1.0), (circle(7, 8, 1.2), GREY, 1.0), (circle(13, 8, 1.2), GREY, 1.0),
        (ci.below(ci.ring(circle(10, 10, 5), 1.3 * S), 11.5 * S), GREY, 1.0)])
    out["meet_detailcontent_good@2x.png"] = icon(16, [(heart(8, 8.5, 13), ORANGE, 1.0)])
    out["meet_detailcontent_comment@2x.png"] = icon(24, [(ci.ring(bubble(12, 10.5, 19, 13), 1.6 * S), ORANGE, 1.0)])
    out["avatar_default@2x.png"] = icon(50, [(box(25, 25, 25, 25, 4), (225, 225, 225), 1.0), (person(25, 28, 36), WHITE, 1.0)])
    out["原型头像@2x.png"] = icon(30, [(circle(15, 15, 15), (210, 210, 210), 1.0), (person(15, 17, 22), WHITE, 1.0)])
    out["timeline_image_placeholder@2x.png"] = icon(70, [(box(35, 35, 35, 35, 0), (238, 238, 238), 1.0),
                                                         (picture_glyph(35, 35, 30, 24), (205, 205, 205), 1.0)])
    out["timeline_image_gif@2x.png"] = (44, 24, ci.render(44, 24, [(ci.rounded_box(22, 12, 22, 12, 4), (60, 60, 60), 0.8),
                                                                    (dot_text("GIF", 5, 5, 2), WHITE, 1.0)]))
    out["timeline_card_bottom_background@2x.png"] = (20, 20, ci.render(20, 20, [
        (ci.rounded_box(10, 10, 10, 10, 0), WHITE, 1.0), (ci.rounded_box(10, 0.5, 10, 0.5, 0), LIGHT, 1.0)]))
    out["timeline_card_bottom_background_highlighted@2x.png"] = (20, 20, ci.render(20, 20, [
        (ci.rounded_box(10, 10, 10, 10, 0), (245, 245, 245), 1.0)]))
    for name in ("timeline_card_middlebottom_highlighted", "timeline_card_rightbottom_highlighted"):
        out[name + "@2x.png"] = (20, 20, ci.render(20, 20, [(ci.rounded_box(10, 10, 10, 10, 0), (240, 240, 240), 1.0)]))
    out["timeline_card_bottom_line@2x.png"] = (4, 70, ci.render(4, 70, [(ci.rounded_box(2, 35, 1, 25, 0), LIGHT, 1.0)]))
    out["addImage@2x.png"] = icon(90, [
        (ci.ring(box(45, 45, 40, 40, 4), 1.2 * S), (200, 200, 200), 1.0),
        (ci.union(capsule(45, 30, 45, 60, 1.6), capsule(30, 45, 60, 45, 1.6)), (190, 190, 190), 1.0)])
    toolbar = [("compose_camerabutton_background", camera_glyph(12, 12, 18)),
               ("compose_toolbar_picture", picture_glyph(12, 12, 18, 14)),
               ("compose_mentionbutton_background", ci.union(ci.ring(circle(12, 12, 4), 1.6 * S),
                                                               ci.minus(ci.ring(circle(12, 12, 8), 1.6 * S),
                                                                        box(17, 15, 3, 3, 0)))),
               ("compose_trendbutton_background", ci.union(capsule(9, 5, 7, 19, 1), capsule(16, 5, 14, 19, 1),
                                                            capsule(5, 9.5, 19, 9.5, 1), capsule(5, 14.5, 19, 14.5, 1))),
               ("compose_emoticonbutton_background", ci.union(ci.ring(circle(12, 12, 8.5), 1.5 * S), circle(9, 10, 1.2),
                                                               circle(15, 10, 1.2)))]
    for name, glyph in toolbar:
        out[name + "@2x.png"] = icon(24, [(glyph, (110, 110, 110), 1.0)])
        out[name + "_highlighted@2x.png"] = icon(24, [(glyph, ORANGE, 1.0)])
    out["compose_toolbar_background@2x.png"] = (4, 88, ci.render(4, 88, [(ci.rounded_box(2, 44, 2, 44, 0), (248, 248, 248), 1.0),
                                                                       (ci.rounded_box(2, 0.5, 2, 0.5, 0), (220, 220, 220), 1.0)]))
    out["cm_center_sv_bg@2x.png"] = (20, 20, ci.render(20, 20, [(ci.rounded_box(10, 10, 10, 10, 0), (255, 243, 235), 1.0)]))
    friend_buttons = [("meet_friendCircle_attention", "meet_friendCircle_attentionselected",
                       ci.union(heart(38, 15.5, 14), capsule(54, 10, 54, 20, 1.4), capsule(49, 15, 59, 15, 1.4))),
                      ("meet_friendCircle_enterGarden", "meet_friendCircle_enterGardenSelected",
                       ci.union(circle(45, 12, 7), capsule(45, 15, 45, 24, 1.6))),
                      ("meet_friendCircle_chat", "meet_friendCircle_chatSelected", bubble(45, 14, 18, 12))]
    for normal, selected, glyph in friend_buttons:
        out[normal + "@2x.png"] = icon_rect(90, 30, WHITE, glyph, ORANGE)
        out[selected + "@2x.png"] = icon_rect(90, 30, ORANGE, glyph, WHITE)
    out["lumo_title_arrow@2x.png"] = icon(12, [(poly([(2, 4), (10, 4), (6, 9)]), WHITE, 1.0)])
    out["lumo_no_image@2x.png"] = icon(60, [(picture_glyph(30, 30, 44, 34), (190, 190, 190), 1.0)])
    out["lumo_no_video@2x.png"] = icon(60, [(ci.union(box(26, 30, 18, 13, 3), poly([(45, 30), (56, 21), (56, 39)])),
                                             (190, 190, 190), 1.0)])
    out["lumo_no_access@2x.png"] = icon(60, [(ci.union(box(30, 36, 16, 13, 3), ci.minus(ci.ring(circle(30, 24, 9), 3 * S), box(30, 32, 12, 8, 0))),
                                              (190, 190, 190), 1.0)])
    for name, (width, height, pixels) in out.items():
        ci.write_png(os.path.join(IMAGES, name), width, height, pixels)
        print(name)

    os.makedirs(SANDBOX, exist_ok=True)
    for name, (width, height, pixels) in demo_pictures().items():
        ci.write_png(os.path.join(SANDBOX, name), width, height, pixels)
        print("sandbox/pictures/attachment/feed/" + name)


def icon_rect(w_pt, h_pt, fill, glyph, glyph_colour):
    w, h = int(w_pt * S), int(h_pt * S)
    return w, h, ci.render(w, h, [(box(w_pt / 2, h_pt / 2, w_pt / 2, h_pt / 2, 4), fill, 1.0), (glyph, glyph_colour, 1.0)])


if __name__ == "__main__":
    main()
