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
- tessaro_expression_1@2x.png ... tessaro_expression_30@2x.png: the custom emoji "[em:1:]" to
  "[em:30:]", 24 x 24 points, each a round face of its own: smiling, grinning, laughing to tears,
  winking, in love, blowing a kiss, blushing, cool in sunglasses, surprised, sad, crying, angry
  (red), sleepy, tongue out, straight-faced, dizzy, awkward with a drop of sweat, doubtful,
  starry-eyed, horrified (pale blue), queasy (green), smirking, drooling, shy, grimacing,
  sulking, silly, lips sealed, angelic with a halo and devilish with horns (purple).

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


# --- the 30 custom emoji ------------------------------------------------------------------------
# Each face is drawn in a 48-pixel square (24 points): a round face with its own eyes, mouth and
# marks, so that no two can be taken for each other.

FACE = (255, 203, 64)
FACE_EDGE = (226, 152, 34)
FEATURE = (92, 52, 24)
MOUTH = (156, 44, 44)
TONGUE = (240, 104, 124)
TEAR = (84, 168, 240)
BLUSH = (255, 122, 122)
HEART = (232, 40, 72)
TEETH = (255, 255, 255)


def above(shape, y_limit):
    """The part of the shape over the line y = y_limit."""
    return lambda x, y: max(shape(x, y), y - y_limit)


def ellipse(cx, cy, rx, ry):
    """Close to a signed distance for ellipses that are not too flat."""
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * k


def dot_eyes(r=2.6, y=19):
    return union(circle(17, y, r), circle(31, y, r))


def happy_eye(cx, cy):
    return above(ring(circle(cx, cy + 2.5, 4), 1.8), cy + 1)


def closed_eye(cx, cy):
    return capsule(cx - 4, cy, cx + 4, cy, 1.3)


def heart_shape(cx, cy, size):
    lobes = union(circle(cx - size * 0.5, cy - size * 0.2, size * 0.55), circle(cx + size * 0.5, cy - size * 0.2, size * 0.55))
    point = polygon([(cx - size * 1.02, cy), (cx + size * 1.02, cy), (cx, cy + size * 1.1)])
    return union(lobes, point)


def star_shape(cx, cy, outer):
    points = []
    for k in range(10):
        r = outer if k % 2 == 0 else outer * 0.45
        a = -math.pi / 2 + k * math.pi / 5
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(points)


def cross_eye(cx, cy):
    return union(capsule(cx - 3, cy - 3, cx + 3, cy + 3, 1.3), capsule(cx - 3, cy + 3, cx + 3, cy - 3, 1.3))


def smile(width=9, y=26, thickness=1.8):
    return below(ring(circle(24, y, width), thickness), y + 3)


def frown(y=37):
    return above(ring(circle(24, y, 8), 1.8), y - 4)


def grin(y=27, r=9):
    return below(circle(24, y, r), y)


def wavy(y, left=15, right=33, amplitude=1.6):
    steps = 4
    xs = [left + (right - left) * k / steps for k in range(steps + 1)]
    ys = [y + (amplitude if k % 2 else -amplitude) for k in range(steps + 1)]
    return union(*[capsule(xs[k], ys[k], xs[k + 1], ys[k + 1], 1.3) for k in range(steps)])


def tear(cx, top, length=7):
    return union(circle(cx, top + length, 2.4), polygon([(cx - 2.3, top + length), (cx + 2.3, top + length), (cx, top)]))


def brows(inner_y, outer_y):
    return union(capsule(12, outer_y, 21, inner_y, 1.3), capsule(27, inner_y, 36, outer_y, 1.3))


def cheeks():
    return union(ellipse(12, 27, 3.5, 2.2), ellipse(36, 27, 3.5, 2.2))


def face_layers(features, face=FACE, edge=FACE_EDGE, radius=21, cy=24):
    disc = circle(24, cy, radius)
    return [(disc, face, 1.0), (ring(circle(24, cy, radius - 0.8), 1.6), edge, 1.0)] + features


def expressions():
    """The faces of "[em:1:]" to "[em:30:]", in order."""
    f = FEATURE
    faces = [
        # 1 smiling
        face_layers([(dot_eyes(), f, 1.0), (smile(), f, 1.0)]),
        # 2 grinning
        face_layers([(union(happy_eye(17, 19), happy_eye(31, 19)), f, 1.0), (grin(), MOUTH, 1.0),
                     (below(above(grin(), 30), 27), TEETH, 1.0)]),
        # 3 laughing to tears
        face_layers([(union(happy_eye(17, 18), happy_eye(31, 18)), f, 1.0), (grin(28, 8), MOUTH, 1.0),
                     (union(tear(8, 18), tear(40, 18)), TEAR, 1.0)]),
        # 4 winking
        face_layers([(union(circle(17, 19, 2.6), happy_eye(31, 19)), f, 1.0), (smile(), f, 1.0)]),
        # 5 in love
        face_layers([(union(heart_shape(17, 19, 4), heart_shape(31, 19, 4)), HEART, 1.0), (smile(), f, 1.0)]),
        # 6 blowing a kiss
        face_layers([(union(circle(17, 19, 2.6), happy_eye(31, 19)), f, 1.0),
                     (union(above(ring(circle(25, 29, 2.4), 1.4), 30), below(ring(circle(25, 33, 2.4), 1.4), 32)), f, 1.0),
                     (heart_shape(36, 34, 3), HEART, 1.0)]),
        # 7 blushing
        face_layers([(dot_eyes(), f, 1.0), (smile(7), f, 1.0), (cheeks(), BLUSH, 0.75)]),
        # 8 cool, in sunglasses
        face_layers([(union(rounded_box(16, 19, 6.5, 4, 2), rounded_box(32, 19, 6.5, 4, 2), capsule(20, 17, 28, 17, 1.2),
                            capsule(6, 17, 10, 18, 1), capsule(38, 18, 42, 17, 1)), (30, 30, 36), 1.0),
                     (below(ring(circle(27, 25, 8), 1.8), 30), f, 1.0)]),
        # 9 surprised
        face_layers([(union(ring(circle(17, 18, 3.6), 1.5), ring(circle(31, 18, 3.6), 1.5), dot_eyes(1.5, 18)), f, 1.0),
                     (ellipse(24, 33, 3.5, 4.5), MOUTH, 1.0)]),
        # 10 sad
        face_layers([(dot_eyes(2.4, 20), f, 1.0), (frown(), f, 1.0), (brows(12, 15), f, 1.0)]),
        # 11 crying
        face_layers([(union(closed_eye(17, 20), closed_eye(31, 20)), f, 1.0), (frown(38), f, 1.0),
                     (union(tear(15, 21, 10), tear(33, 21, 10)), TEAR, 1.0)]),
        # 12 angry
        face_layers([(dot_eyes(2.4, 21), f, 1.0), (brows(18, 14), f, 1.0), (frown(38), f, 1.0)],
                    face=(244, 96, 64), edge=(200, 56, 40)),
        # 13 sleepy
        face_layers([(union(closed_eye(17, 21), closed_eye(31, 21)), f, 1.0), (ring(circle(24, 33, 2.5), 1.4), f, 1.0),
                     (union(capsule(33, 5, 39, 5, 1), capsule(39, 5, 33, 11, 1), capsule(33, 11, 39, 11, 1)), (70, 110, 200), 1.0)]),
        # 14 tongue out
        face_layers([(dot_eyes(), f, 1.0), (capsule(16, 29, 32, 29, 1.6), f, 1.0),
                     (below(rounded_box(27, 33, 4, 5, 4), 30), TONGUE, 1.0)]),
        # 15 straight-faced
        face_layers([(dot_eyes(), f, 1.0), (capsule(17, 31, 31, 31, 1.6), f, 1.0)]),
        # 16 dizzy
        face_layers([(union(cross_eye(17, 19), cross_eye(31, 19)), f, 1.0), (wavy(32), f, 1.0)]),
        # 17 awkward, with a drop of sweat
        face_layers([(dot_eyes(), f, 1.0), (capsule(17, 31, 31, 29, 1.6), f, 1.0), (tear(37, 8, 8), TEAR, 1.0)]),
        # 18 doubtful
        face_layers([(dot_eyes(2.4, 20), f, 1.0), (union(capsule(12, 15, 20, 14, 1.3), capsule(27, 11, 35, 14, 1.3)), f, 1.0),
                     (capsule(21, 32, 31, 30, 1.6), f, 1.0)]),
        # 19 starry-eyed
        face_layers([(union(star_shape(17, 19, 5.5), star_shape(31, 19, 5.5)), (236, 84, 24), 1.0), (grin(28, 7), MOUTH, 1.0)]),
        # 20 horrified
        face_layers([(union(ring(circle(17, 17, 3.8), 1.5), ring(circle(31, 17, 3.8), 1.5), dot_eyes(1.4, 17)), f, 1.0),
                     (ellipse(24, 33, 4, 7), MOUTH, 1.0)], face=(196, 214, 250), edge=(120, 150, 220)),
        # 21 queasy
        face_layers([(union(closed_eye(17, 19), closed_eye(31, 19)), f, 1.0), (wavy(31), f, 1.0)],
                    face=(170, 214, 96), edge=(110, 160, 60)),
        # 22 smirking
        face_layers([(union(below(circle(17, 19, 3), 18.5), below(circle(31, 19, 3), 18.5)), f, 1.0),
                     (union(capsule(13, 17, 21, 17, 1), capsule(27, 17, 35, 17, 1)), f, 1.0),
                     (below(ring(circle(30, 24, 6), 1.8), 28), f, 1.0)]),
        # 23 drooling for it
        face_layers([(union(happy_eye(17, 19), happy_eye(31, 19)), f, 1.0), (smile(9, 25), f, 1.0),
                     (tear(30, 33, 6), TEAR, 1.0)]),
        # 24 shy
        face_layers([(union(happy_eye(17, 20), happy_eye(31, 20)), f, 1.0), (wavy(32, 19, 29, 1.2), f, 1.0),
                     (cheeks(), BLUSH, 0.9)]),
        # 25 grimacing
        face_layers([(dot_eyes(), f, 1.0), (rounded_box(24, 31, 9, 4, 2), TEETH, 1.0),
                     (union(ring(rounded_box(24, 31, 9, 4, 2), 1.4), capsule(15, 31, 33, 31, 0.8),
                            capsule(20, 27, 20, 35, 0.8), capsule(24, 27, 24, 35, 0.8), capsule(28, 27, 28, 35, 0.8)), f, 1.0)]),
        # 26 sulking
        face_layers([(dot_eyes(2.2, 20), f, 1.0), (brows(15, 17), f, 1.0), (above(ring(circle(24, 36, 4), 1.6), 34), f, 1.0),
                     (cheeks(), (250, 150, 90), 0.8)]),
        # 27 silly
        face_layers([(union(circle(16, 18, 4.2), circle(32, 19, 2)), TEETH, 1.0),
                     (union(ring(circle(16, 18, 4.2), 1.3), circle(17, 19, 1.8), circle(32, 19, 1.8)), f, 1.0),
                     (smile(8, 25), f, 1.0), (below(rounded_box(20, 33, 3.5, 4, 3.5), 31), TONGUE, 1.0)]),
        # 28 lips sealed
        face_layers([(dot_eyes(), f, 1.0), (capsule(15, 31, 33, 31, 1.4), f, 1.0),
                     (union(*[capsule(x, 29, x, 33, 0.8) for x in (18, 22, 26, 30)]), f, 1.0)]),
        # 29 angelic
        face_layers([(ring(ellipse(24, 5, 10, 3), 1.8), (250, 190, 20), 1.0),
                     (union(happy_eye(17, 22), happy_eye(31, 22)), f, 1.0), (smile(7, 29), f, 1.0)],
                    radius=18, cy=27),
        # 30 devilish
        face_layers([(union(polygon([(10, 14), (6, 2), (17, 10)]), polygon([(38, 14), (42, 2), (31, 10)])), (140, 60, 170), 1.0),
                     (brows(21, 17), (50, 20, 60), 1.0), (dot_eyes(2.2, 24), (50, 20, 60), 1.0),
                     (below(ring(circle(24, 29, 8), 1.8), 32), (50, 20, 60), 1.0)],
                    face=(176, 104, 214), edge=(130, 60, 170), radius=19, cy=27),
    ]
    side = 24 * SCALE
    return [(side, side, render(side, side, layers)) for layers in faces]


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
    for index, face in enumerate(expressions(), start=1):
        outputs["tessaro_expression_%d@2x.png" % index] = face
    for name, (width, height, pixels) in outputs.items():
        write_png(os.path.join(IMAGES, name), width, height, pixels)
        print(name)


if __name__ == "__main__":
    main()
