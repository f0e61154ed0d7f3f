#!/usr/bin/env python3
"""Draws the chat's input artwork into resources/images (run from anywhere; Python 3, standard
library only):

- VoiceSearchFeedback001@2x.png ... VoiceSearchFeedback020@2x.png: the hold-to-talk overlay's
  level pictures, 120 x 130 points: a white microphone and a column of 20 level bars, the
  lowest k of them lit in picture k (001 quiet, 020 loud). They sit on the overlay's grey.
- sarolet_chatpickImage_bg@2x.png, sarolet_chatTakePicture_bg@2x.png,
  sarolet_chatEnterpark_bg@2x.png: the more panel's white glyphs (a picture, a camera, a
  fruit tree), 50 x 50 points, drawn over the buttons' orange.
- square_gardenwishbottle_horn@2x.png, square_gardenwishbottle_keyboard@2x.png,
  sarolet_chat_addmore@2x.png, sarolet_chat_emotionnormal@2x.png: the input bar's grey round
  buttons (voice, keyboard, more, emoji), 36 x 36 points.
- chatBar_recordBg@2x.png, chatBar_recordSelectedBg@2x.png: the hold-to-talk button's
  rounded background, white and pressed grey, 30 x 30 points, stretched with caps of 10.
- messageToolbarBg@2x.png: the input bar's background, a light grey with a hairline on top,
  10 x 46 points, stretched with a top cap of 10.
- chat_sender_bg@2x.png, chat_receiver_bg@2x.png: the message bubbles' backgrounds, 40 x 50
  points, a rounded body with a tail on the sender's side (right for sent, left for received),
  light orange and white; stretched with caps (5, 35) and (35, 35), so the tail and the far
  corners keep their shape.
- chat_video_play@2x.png: the video bubble's play button, 50 x 50 points, a white triangle on
  a dark translucent disc.
- chat_location_preview@2x.png: the location bubble's map, 40 x 40 points, a light map ground
  with short streets in its corners and a dark band along the foot for the white address;
  stretched with caps of 10, so only the corners keep their drawing.
- imageDownloadFail@2x.png: the picture shown when an image could not be had, 60 x 60 points,
  a grey frame with a crossed picture glyph.
- chat_sender_audio_playing_000@2x.png ... _003, chat_sender_audio_playing_full@2x.png and
  chat_receiver_audio_playing000@2x.png ... 003, chat_receiver_audio_playing_full@2x.png: the
  voice bubble's speaker, 25 x 25 points: a dot and up to three sound arcs, opening left on a
  sent voice and right on a received one; frame k shows k arcs, the still picture all three.
- 35-35_33@2x.png: the chat's settings button on the navigation bar, 20 x 20 points, a white
  head and shoulders (the peer whose chat it is).
- callBg@2x.png: the call screen's background, 40 x 71 points (the screen's shape), a dark
  slate shading to near black towards the foot, scaled to fill the screen; the call screen's
  white texts sit on it.
- call_silence@2x.png, call_silence_h@2x.png, call_out@2x.png, call_out_h@2x.png: the call
  screen's mute (a microphone struck through) and speaker (a loudspeaker sounding) toggles,
  40 x 40 points: a white ring and glyph on the dark background while off, a white disc with a
  dark glyph while on (the "_h" pictures).

Shapes are signed distance functions in pixels; a pixel's coverage is how far inside the edge
its centre lies, clamped to one pixel, which gives smooth edges without a drawing library.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.dirname(HERE)
SCALE = 2


# --- PNG -------------------------------------------------------------------------------------

def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, 0-255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw.extend((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# --- signed distances (negative inside) ------------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rounded_box(cx, cy, half_w, half_h, radius):
    def sdf(x, y):
        qx = abs(x - cx) - half_w + radius
        qy = abs(y - cy) - half_h + radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return sdf


def capsule(ax, ay, bx, by, r):
    def sdf(x, y):
        px, py = x - ax, y - ay
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - dx * t, py - dy * t) - r
    return sdf


def polygon(points):
    def sdf(x, y):
        d = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            ex, ey = x1 - x0, y1 - y0
            wx, wy = x - x0, y - y0
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * ex / ey:
                inside = not inside
        return -d if inside else d
    return sdf


def ring(shape, width):
    return lambda x, y: abs(shape(x, y)) - width / 2


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def minus(shape, cut):
    return lambda x, y: max(shape(x, y), -cut(x, y))


def below(shape, y_limit):
    """The part of the shape under the line y = y_limit."""
    return lambda x, y: max(shape(x, y), y_limit - y)


def coverage(shape, x, y):
    return max(0.0, min(1.0, 0.5 - shape(x + 0.5, y + 0.5)))


# --- pictures --------------------------------------------------------------------------------

def render(width, height, layers):
    """layers: (shape, (r, g, b), opacity) drawn bottom to top over transparency."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            r = g = b = a = 0.0
            for shape, colour, opacity in layers:
                c = coverage(shape, x, y) * opacity
                if c <= 0:
                    continue
                # "over" in premultiplied terms
                r = colour[0] * c + r * (1 - c)
                g = colour[1] * c + g * (1 - c)
                b = colour[2] * c + b * (1 - c)
                a = c + a * (1 - c)
            if a > 0:
                row.append((round(r / a), round(g / a), round(b / a), round(a * 255)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


WHITE = (255, 255, 255)


def microphone(cx, top):
    body = rounded_box(cx, top + 50, 28, 50, 28)
    cradle = below(ring(rounded_box(cx, top + 50, 42, 62, 42), 7), top + 62)
    stem = capsule(cx, top + 114, cx, top + 136, 3.5)
    foot = capsule(cx - 24, top + 138, cx + 24, top + 138, 3.5)
    return union(body, cradle, stem, foot)


def level_bar(index):
    """Bar 0 is the lowest and shortest."""
    height, gap = 4, 3
    bottom = 212 - index * (height + gap)
    length = 14 + index * 2.4
    return rounded_box(158 + length / 2, bottom - height / 2, length / 2, height / 2, 2)


def voice_feedback(level):
    width, height = 120 * SCALE, 130 * SCALE
    layers = [(microphone(88, 54), WHITE, 1.0)]
    for i in range(20):
        layers.append((level_bar(i), WHITE, 1.0 if i < level else 0.22))
    return width, height, render(width, height, layers)


def picture_glyph():
    frame = ring(rounded_box(50, 50, 31, 24, 6), 5)
    hills = polygon([(26, 68), (44, 44), (56, 58), (64, 50), (76, 68)])
    sun = circle(64, 37, 6)
    return union(frame, hills, sun)


def camera_glyph():
    body = union(rounded_box(50, 55, 33, 22, 7), rounded_box(50, 33, 11, 6, 3))
    lens = circle(50, 55, 14)
    return union(minus(body, lens), ring(circle(50, 55, 9), 4), circle(73, 42, 2.5))


def tree_glyph():
    crown = union(circle(50, 38, 19), circle(35, 48, 14), circle(65, 48, 14))
    fruit = union(circle(42, 38, 4), circle(58, 44, 4), circle(47, 52, 4))
    trunk = rounded_box(50, 70, 5, 14, 2)
    ground = capsule(32, 84, 68, 84, 2.5)
    return union(minus(crown, fruit), trunk, ground)


GREY = (120, 120, 128)
BAR_LINE = (200, 200, 204)
BAR_FILL = (244, 244, 246)
RECORD_BORDER = (190, 190, 196)
RECORD_PRESSED = (214, 214, 220)


def round_button(shape):
    """A 36-point grey ring with the glyph inside."""
    side = 36 * SCALE
    outline = ring(circle(36, 36, 32), 3)
    return side, side, render(side, side, [(union(outline, shape), GREY, 1.0)])


def horn_glyph():
    box = rounded_box(23, 36, 4, 7, 1)
    cone = polygon([(26, 29), (38, 20), (38, 52), (26, 43)])
    near = max_right(ring(circle(38, 36, 8), 3), 41)
    far = max_right(ring(circle(38, 36, 15), 3), 41)
    return union(box, cone, near, far)


def max_right(shape, x_limit):
    """The part of the shape right of the line x = x_limit."""
    return lambda x, y: max(shape(x, y), x_limit - x)


def keyboard_glyph():
    frame = ring(rounded_box(36, 37, 19, 12, 3), 3)
    keys = [rounded_box(24 + 8 * i, 31 + 7 * j, 2, 1.6, 0.5) for j in range(2) for i in range(4)]
    space = capsule(28, 44, 44, 44, 1.6)
    return union(frame, space, *keys)


def plus_glyph():
    return union(capsule(36, 22, 36, 50, 2.5), capsule(22, 36, 50, 36, 2.5))


def smile_glyph():
    eyes = union(circle(28, 30, 3.2), circle(44, 30, 3.2))
    mouth = below(ring(circle(36, 33, 12), 3), 39)
    return union(eyes, mouth)


def record_background(fill):
    side = 30 * SCALE
    box = rounded_box(30, 30, 29, 29, 10)
    return side, side, render(side, side, [(box, RECORD_BORDER, 1.0), (rounded_box(30, 30, 27.5, 27.5, 9), fill, 1.0)])


def toolbar_background():
    width, height = 10 * SCALE, 46 * SCALE
    fill = lambda x, y: -1.0
    line = lambda x, y: y - 1.0
    return width, height, render(width, height, [(fill, BAR_FILL, 1.0), (line, BAR_LINE, 1.0)])


def glyph(shape):
    side = 50 * SCALE
    return side, side, render(side, side, [(shape, WHITE, 1.0)])


BUBBLE_SENT = (255, 222, 186)
BUBBLE_SENT_EDGE = (236, 170, 110)
BUBBLE_RECEIVED = (255, 255, 255)
BUBBLE_RECEIVED_EDGE = (200, 200, 206)
SPEAKER = (90, 90, 96)


def bubble_background(fill, edge, tail_right):
    width, height = 40 * SCALE, 50 * SCALE
    if tail_right:
        body = rounded_box(35, 50, 34, 49, 8)
        tail = polygon([(68, 30), (79, 38), (68, 46)])
    else:
        body = rounded_box(45, 50, 34, 49, 8)
        tail = polygon([(12, 30), (1, 38), (12, 46)])
    shape = union(body, tail)
    inner = lambda x, y: shape(x, y) + 2
    return width, height, render(width, height, [(shape, edge, 1.0), (inner, fill, 1.0)])


def video_play():
    side = 50 * SCALE
    disc = circle(50, 50, 46)
    triangle = polygon([(40, 30), (72, 50), (40, 70)])
    return side, side, render(side, side, [(disc, (0, 0, 0), 0.45), (ring(disc, 3), WHITE, 0.9), (triangle, WHITE, 1.0)])


def location_preview():
    side = 40 * SCALE
    ground = rounded_box(40, 40, 40, 40, 6)
    edge = ring(rounded_box(40, 40, 39, 39, 5.5), 1.5)
    # Streets only in the corners that keep their size: the middle row and column stretch.
    streets = union(capsule(2, 8, 18, 4, 1.5), capsule(8, 2, 12, 18, 1.5), capsule(62, 2, 78, 16, 1.5))
    band = lambda x, y: max(ground(x, y), 24 - y)
    return side, side, render(side, side, [(ground, (226, 234, 214), 1.0), (lambda x, y: max(streets(x, y), ground(x, y)), WHITE, 1.0),
                                           (edge, (196, 204, 186), 1.0), (band, (0, 0, 0), 0.5)])


def image_download_fail():
    side = 60 * SCALE
    back = rounded_box(60, 60, 60, 60, 8)
    glyph_shape = union(ring(rounded_box(60, 60, 30, 24, 5), 5), polygon([(34, 78), (52, 54), (64, 68), (72, 60), (86, 78)]))
    cross = union(capsule(76, 30, 96, 50, 3.5), capsule(96, 30, 76, 50, 3.5))
    return side, side, render(side, side, [(back, (230, 230, 234), 1.0), (glyph_shape, (160, 160, 168), 1.0), (cross, (214, 60, 60), 1.0)])


def speaker(arcs, opens_right):
    side = 25 * SCALE
    cx = 12 if opens_right else side - 12
    direction = 1 if opens_right else -1
    shapes = [circle(cx, 25, 4)]
    for k in range(1, arcs + 1):
        r = 4 + 9 * k
        arc = ring(circle(cx, 25, r), 3.5)
        # keep the part in front of the dot, inside a 90-degree wedge
        wedge = lambda x, y, arc=arc: max(arc(x, y), abs(y - 25) - (x - cx) * direction)
        shapes.append(wedge)
    return side, side, render(side, side, [(union(*shapes), SPEAKER, 1.0)])


def call_background():
    width, height = 40 * SCALE, 71 * SCALE
    top, foot = (58, 72, 92), (16, 20, 28)
    rows = []
    for y in range(height):
        t = y / (height - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, foot)) + (255,)
        rows.append([colour] * width)
    return width, height, rows


def chat_option_button():
    side = 20 * SCALE
    head = circle(20, 12, 7.5)
    shoulders = minus(minus(rounded_box(20, 34, 15, 9, 9), lambda x, y: 38 - y), circle(20, 12, 10))
    return side, side, render(side, side, [(union(head, shoulders), WHITE, 1.0)])


CALL_GLYPH_ON = (46, 56, 74)


def mute_glyph():
    """A microphone struck through, in an 80-pixel square."""
    body = rounded_box(40, 32, 7, 13, 7)
    cradle = below(ring(rounded_box(40, 33, 13, 17, 13), 3), 34)
    stem = capsule(40, 51, 40, 57, 1.5)
    foot = capsule(33, 58, 47, 58, 1.5)
    microphone_shape = union(body, cradle, stem, foot)
    slash = capsule(25, 19, 55, 61, 2)
    return union(minus(microphone_shape, capsule(25, 19, 55, 61, 5)), slash)


def loudspeaker_glyph():
    """A loudspeaker sounding to the right, in an 80-pixel square."""
    box = rounded_box(25, 40, 5, 7, 1.5)
    cone = polygon([(29, 33), (40, 23), (40, 57), (29, 47)])
    arcs = []
    for r in (9, 17):
        arc = ring(circle(40, 40, r), 3)
        arcs.append(lambda x, y, arc=arc: max(arc(x, y), abs(y - 40) - (x - 40) * 0.9, 43 - x))
    return union(box, cone, *arcs)


def call_toggle(shape, on):
    """The call screen's 40-point round toggles: a white ring with a white glyph while off, a white
    disc with a dark glyph while on."""
    side = 40 * SCALE
    disc = circle(40, 40, 38)
    if on:
        return side, side, render(side, side, [(disc, WHITE, 1.0), (shape, CALL_GLYPH_ON, 1.0)])
    return side, side, render(side, side, [(disc, WHITE, 0.12), (ring(circle(40, 40, 37), 2.5), WHITE, 1.0),
                                           (shape, WHITE, 1.0)])


def main():
    outputs = {}
    for level in range(1, 21):
        outputs["VoiceSearchFeedback%03d@2x.png" % level] = voice_feedback(level)
    outputs["sarolet_chatpickImage_bg@2x.png"] = glyph(picture_glyph())
    outputs["sarolet_chatTakePicture_bg@2x.png"] = glyph(camera_glyph())
    outputs["sarolet_chatEnterpark_bg@2x.png"] = glyph(tree_glyph())
    outputs["square_gardenwishbottle_horn@2x.png"] = round_button(horn_glyph())
    outputs["square_gardenwishbottle_keyboard@2x.png"] = round_button(keyboard_glyph())
    outputs["sarolet_chat_addmore@2x.png"] = round_button(plus_glyph())
    outputs["sarolet_chat_emotionnormal@2x.png"] = round_button(smile_glyph())
    outputs["chatBar_recordBg@2x.png"] = record_background(WHITE)
    outputs["chatBar_recordSelectedBg@2x.png"] = record_background(RECORD_PRESSED)
    outputs["messageToolbarBg@2x.png"] = toolbar_background()
    outputs["chat_sender_bg@2x.png"] = bubble_background(BUBBLE_SENT, BUBBLE_SENT_EDGE, True)
    outputs["chat_receiver_bg@2x.png"] = bubble_background(BUBBLE_RECEIVED, BUBBLE_RECEIVED_EDGE, False)
    outputs["chat_video_play@2x.png"] = video_play()
    outputs["chat_location_preview@2x.png"] = location_preview()
    outputs["imageDownloadFail@2x.png"] = image_download_fail()
    for frame in range(4):
        outputs["chat_sender_audio_playing_%03d@2x.png" % frame] = speaker(frame, False)
        outputs["chat_receiver_audio_playing%03d@2x.png" % frame] = speaker(frame, True)
    outputs["chat_sender_audio_playing_full@2x.png"] = speaker(3, False)
    outputs["chat_receiver_audio_playing_full@2x.png"] = speaker(3, True)
    outputs["callBg@2x.png"] = call_background()
    outputs["35-35_33@2x.png"] = chat_option_button()
    outputs["call_silence@2x.png"] = call_toggle(mute_glyph(), False)
    outputs["call_silence_h@2x.png"] = call_toggle(mute_glyph(), True)
    outputs["call_out@2x.png"] = call_toggle(loudspeaker_glyph(), False)
    outputs["call_out_h@2x.png"] = call_toggle(loudspeaker_glyph(), True)
    for name, (width, height, pixels) in outputs.items():
        write_png(os.path.join(IMAGES, name), width, height, pixels)
        print(name)


if __name__ == "__main__":
    main()
