#!/usr/bin/python3
"""Draws the orchard tab's artwork and the introduction pages as SVG, then renders each SVG to
its PNG in resources/images at twice its size in points (the @2x pictures).

Run: /usr/bin/python3 resources/images/sources/orchard_images.py
It needs the Debian packages python3-gi, gir1.2-rsvg-2.0 and fonts-noto-cjk (the texts are set
in Noto Sans CJK SC). The SVG files it writes into resources/images/sources/orchard/ are the
pictures' sources: edit the drawing here and run it again, and both are made anew.

What it draws (sizes in points):
- square_garden_<colour>treebg: the orchard by tree level, 320 x 568: sky, hills, the meadow,
  and the tree in the middle, its crown white, red, orange, yellow, green, cyan, blue, purple
  or rainbow and a little larger at each level, bare of fruit (the screen shows the ripe fruit
  over it). The tree sits under the clear tap area of the
  screen (x 97-257, y 132-321) and the gardener stands on the meadow to its left.
- square_garden_level0 ... level8: the level badges, 24 x 16, "Lv.n" on the level's colour.
- square_garden_bottle0 ... bottle9: the watering bottles as cards, 55 x 72: the white water
  bottle, the white holy-water bottle, then red, orange, yellow, green, cyan, blue, violet and
  rainbow holy water.
- the screen's pieces: the fruit plate and fruit icon, the growth bar's frame, the ripe fruit,
  the book button and the drawer's basket, employees and market buttons, the gardener, the
  stump that carries the two round menus, the menus' start buttons and items.
- the dialogs' boards (290 x 199): fertiliser, watering, walk and the plain board, their close
  button, the minus and plus buttons, the super and common fertiliser, the fruit basket, the
  shaken bottle and the voice bubble, the walk strip's friend card, the small VIP badges.
- square_garden_guide1 ... guide4: the first-start guide's pages over the screen, 320 x 568.
- new_feature_11 ... 14: the introduction pages, 320 x 568, each saying what one part of the
  client offers.
"""

import math
import os

import gi

gi.require_version("Rsvg", "2.0")
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import Rsvg  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.dirname(HERE)
SOURCES = os.path.join(HERE, "orchard")
SCALE = 2
FONT = "Noto Sans CJK SC"

ORANGE = "#FF6700"
DEEP_ORANGE = "#E04E00"
WOOD = "#B9773A"
WOOD_DARK = "#7A4A1E"
CREAM = "#FFF6E2"


def svg(width, height, body, defs="", points=None):
    """An SVG drawn on a width x height canvas, shown `points` wide (default: width)."""
    shown = (points or width) / width
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{round(width * shown * SCALE)}" '
        f'height="{round(height * shown * SCALE)}" viewBox="0 0 {width} {height}">\n<defs>{defs}</defs>\n{body}\n</svg>\n'
    )


def write(name, text):
    os.makedirs(SOURCES, exist_ok=True)
    path = os.path.join(SOURCES, name + ".svg")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    handle = Rsvg.Handle.new_from_file(path)
    pixbuf = handle.get_pixbuf()
    pixbuf.savev(os.path.join(IMAGES, name + "@2x.png"), "png", [], [])


def text(x, y, s, size, fill, weight="bold", anchor="middle", extra=""):
    return (
        f'<text x="{x}" y="{y}" font-family="{FONT}" font-size="{size}" font-weight="{weight}" '
        f'fill="{fill}" text-anchor="{anchor}" {extra}>{s}</text>'
    )


def shadow_filter(fid, dy=1.5, blur=1.5, opacity=0.35):
    return (
        f'<filter id="{fid}" x="-30%" y="-30%" width="160%" height="160%">'
        f'<feGaussianBlur in="SourceAlpha" stdDeviation="{blur}"/>'
        f'<feOffset dy="{dy}" result="o"/><feComponentTransfer><feFuncA type="linear" slope="{opacity}"/>'
        f'</feComponentTransfer><feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
    )


def linear(gid, stops, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def radial(gid, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    focus = f' fx="{fx}" fy="{fy}"' if fx is not None else ""
    return f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}"{focus}>{s}</radialGradient>'


def mix(a, b, t):
    a = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02X}" for x, y in zip(a, b))


# --- the fruit ------------------------------------------------------------------------------

def fruit(cx, cy, r, gid="fruitG"):
    """A tessaro fruit: an orange round fruit with a shine, a stalk and a leaf."""
    return (
        f'<g><circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#{gid})" stroke="#C44A00" stroke-width="{r * 0.08}"/>'
        f'<ellipse cx="{cx - r * 0.35}" cy="{cy - r * 0.38}" rx="{r * 0.28}" ry="{r * 0.18}" fill="#FFFFFF" '
        f'opacity="0.75" transform="rotate(-30 {cx - r * 0.35} {cy - r * 0.38})"/>'
        f'<path d="M{cx},{cy - r * 0.9} q{r * 0.05},{-r * 0.35} {r * 0.2},{-r * 0.5}" stroke="#6B3F12" '
        f'stroke-width="{r * 0.14}" fill="none" stroke-linecap="round"/>'
        f'<path d="M{cx + r * 0.1},{cy - r * 1.05} q{r * 0.55},{-r * 0.55} {r * 0.95},{-r * 0.2} '
        f'q{-r * 0.45},{r * 0.5} {-r * 0.95},{r * 0.2}z" fill="#3FA535" stroke="#2C7A25" stroke-width="{r * 0.05}"/></g>'
    )


def fruit_defs(gid="fruitG"):
    return radial(gid, [(0, "#FFC46B"), (0.55, "#FF8A1E"), (1, "#E85D00")], cx=0.4, cy=0.35, r=0.7)


# --- the orchard backgrounds ----------------------------------------------------------------

LEVELS = [
    ("white", "#FBF8EF", "#D9D2BF"),
    ("red", "#F0524A", "#B8261F"),
    ("orange", "#FF9A2E", "#D8650A"),
    ("yellow", "#FFD43B", "#D9A400"),
    ("green", "#5CC25A", "#2F8A30"),
    ("cyan", "#3FD0CC", "#138F8D"),
    ("blue", "#4D8EF0", "#1F55B8"),
    ("purple", "#A06AE0", "#6532A8"),
    ("rainbow", None, None),
]
RAINBOW = ["#F0524A", "#FF9A2E", "#FFD43B", "#5CC25A", "#3FD0CC", "#4D8EF0", "#A06AE0"]


def crown_blobs(scale):
    """Circles making a round, cloud-like crown around (176, 212)."""
    cx, cy = 176, 214
    blobs = [(0, 0, 62), (-52, 18, 42), (52, 18, 42), (-38, -36, 42), (38, -36, 42), (0, -58, 40),
             (-66, -12, 32), (66, -12, 32), (0, 40, 44), (-30, 50, 30), (32, 50, 30)]
    return [(cx + dx * scale, cy + dy * scale, r * scale) for dx, dy, r in blobs]


def tree_background(level, name, light, dark):
    scale = 0.82 + 0.03 * level
    defs = (
        linear("sky", [(0, "#5EC2F2"), (0.45, "#A9E2FB"), (0.66, "#E4F6FF")])
        + linear("hillFar", [(0, "#A8DC86"), (1, "#8ACB66")])
        + linear("hillNear", [(0, "#86CC5C"), (1, "#6BB845")])
        + linear("meadow", [(0, "#74C34B"), (1, "#4E9B2F")])
        + linear("trunk", [(0, "#6E4320"), (0.45, "#9C6633"), (1, "#6E4320")], x2=1, y2=0)
        + shadow_filter("soft", dy=3, blur=4, opacity=0.3)
    )
    body = ['<rect width="320" height="568" fill="url(#sky)"/>']
    # The sun and a few clouds behind the bars.
    body.append('<circle cx="272" cy="128" r="26" fill="#FFF3B0" opacity="0.9"/>'
                '<circle cx="272" cy="128" r="38" fill="#FFF3B0" opacity="0.25"/>')
    for x, y, s in [(60, 170, 1.0), (250, 205, 0.8), (150, 135, 0.6)]:
        body.append(
            f'<g opacity="0.9" fill="#FFFFFF"><ellipse cx="{x}" cy="{y}" rx="{30 * s}" ry="{11 * s}"/>'
            f'<ellipse cx="{x - 14 * s}" cy="{y - 7 * s}" rx="{15 * s}" ry="{10 * s}"/>'
            f'<ellipse cx="{x + 10 * s}" cy="{y - 10 * s}" rx="{17 * s}" ry="{12 * s}"/></g>')
    body.append('<path d="M0,350 C60,318 120,330 170,345 C230,320 280,318 320,335 L320,568 L0,568Z" fill="url(#hillFar)"/>')
    body.append('<path d="M0,385 C70,360 140,372 200,388 C250,376 290,372 320,380 L320,568 L0,568Z" fill="url(#hillNear)"/>')
    body.append('<path d="M0,405 C80,396 240,396 320,405 L320,568 L0,568Z" fill="url(#meadow)"/>')
    # A path of soil leading to the tree, and tufts and flowers on the meadow.
    body.append('<ellipse cx="176" cy="412" rx="64" ry="12" fill="#8E6236" opacity="0.55"/>')
    for i, (x, y) in enumerate([(24, 470), (130, 520), (60, 548), (160, 458), (100, 430), (30, 420), (290, 420),
                                (250, 470), (205, 555), (118, 490)]):
        body.append(f'<path d="M{x},{y} l-4,-9 l4,5 l2,-11 l2,11 l4,-5 l-4,9z" fill="#3E8A27"/>')
        if i % 2 == 0:
            colour = ["#FFFFFF", "#FFD43B", "#FF8FB1"][i % 3]
            body.append(f'<g fill="{colour}"><circle cx="{x + 9}" cy="{y - 4}" r="2.6"/><circle cx="{x + 12}" cy="{y - 6}" r="2.6"/>'
                        f'<circle cx="{x + 12}" cy="{y - 2}" r="2.6"/><circle cx="{x + 15}" cy="{y - 4}" r="2.6"/></g>'
                        f'<circle cx="{x + 12}" cy="{y - 4}" r="1.8" fill="#F59A00"/>')
    # The trunk with its roots and branches.
    top = 214 + 30 * scale
    body.append(
        f'<g filter="url(#soft)"><path d="M164,{top} C162,330 158,380 146,410 Q176,418 206,410 C194,380 190,330 188,{top}Z" '
        f'fill="url(#trunk)"/>'
        '<path d="M146,410 q-14,4 -22,2 q12,-8 26,-12z M206,410 q14,4 22,2 q-12,-8 -26,-12z" fill="#7A4A1E"/>'
        f'<path d="M170,{top + 30} q-4,40 -2,80 M182,{top + 50} q4,30 1,70" stroke="#5C3514" stroke-width="1.6" fill="none" opacity="0.6"/>'
        f'<path d="M168,{top + 10} q-24,-18 -44,-40" stroke="#80501F" stroke-width="7" fill="none" stroke-linecap="round"/>'
        f'<path d="M184,{top + 6} q26,-16 44,-38" stroke="#80501F" stroke-width="7" fill="none" stroke-linecap="round"/></g>')
    # The crown.
    blobs = crown_blobs(scale)
    if light is None:
        bands = "".join(
            f'<stop offset="{i / (len(RAINBOW) - 1):.3f}" stop-color="{c}"/>' for i, c in enumerate(RAINBOW))
        defs += (f'<linearGradient id="crownFill" gradientUnits="userSpaceOnUse" x1="90" y1="130" x2="262" y2="300">'
                 f'{bands}</linearGradient>')
        defs += ('<radialGradient id="crownShine" gradientUnits="userSpaceOnUse" cx="150" cy="160" r="120">'
                 '<stop offset="0" stop-color="#FFFFFF" stop-opacity="0.7"/><stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/>'
                 '</radialGradient>')
        fill, edge = "url(#crownFill)", "#6532A8"
    else:
        stops = "".join(f'<stop offset="{o}" stop-color="{c}"/>'
                        for o, c in [(0, mix(light, "#FFFFFF", 0.4)), (0.55, light), (1, dark)])
        defs += (f'<radialGradient id="crownFill" gradientUnits="userSpaceOnUse" cx="150" cy="150" '
                 f'r="{150 * scale}">{stops}</radialGradient>')
        fill, edge = "url(#crownFill)", dark
    crown = "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}"/>' for x, y, r in blobs)
    body.append(f'<g filter="url(#soft)"><g fill="{edge}" transform="translate(0,4)">{crown}</g>'
                f'<g fill="{fill}">{crown}</g></g>')
    # Leaves: short arcs over the crown, darker on the shaded side.
    leaves = []
    for k in range(38):
        angle = k * 2.399963
        radius = 78 * scale * math.sqrt((k + 0.5) / 38)
        lx, ly = 176 + radius * math.cos(angle), 214 + radius * math.sin(angle) * 0.9
        leaves.append(f'<path d="M{lx - 5:.1f},{ly:.1f} q5,-5 10,0" stroke="{edge}" stroke-width="1.6" fill="none" '
                      f'stroke-linecap="round" opacity="{0.18 + 0.2 * (ly > 214)}"/>')
    body.append("".join(leaves))
    # Light leaves and a shine on top of the crown.
    for x, y, r in blobs[3:6]:
        body.append(f'<circle cx="{x - r * 0.3:.1f}" cy="{y - r * 0.35:.1f}" r="{r * 0.32:.1f}" fill="#FFFFFF" opacity="0.35"/>')
    if light is None:
        body.append(f'<g fill="url(#crownShine)" opacity="0.35">{crown}</g>')
    # The tree's level tag, hanging from a twig right of the crown: a friend's garden writes the
    # level on it (a white number in the 25-point box at 13/15 of the width, 5/13 of the height).
    tag_x, tag_y = 13 * 320 / 15 + 1 + 12.5, 5 * 568 / 13 + 12.5
    defs += linear("tag", [(0, "#C98A4B"), (1, "#8E5626")])
    body.append(
        f'<path d="M{176 + 60 * scale:.1f},{214 - 8 * scale:.1f} Q{tag_x - 12:.1f},{tag_y - 30:.1f} {tag_x + 6:.1f},{tag_y - 22:.1f}" '
        'stroke="#80501F" stroke-width="3" fill="none" stroke-linecap="round"/>'
        f'<path d="M{tag_x:.1f},{tag_y - 25:.1f} L{tag_x:.1f},{tag_y - 13:.1f}" stroke="#5C3514" stroke-width="1"/>'
        f'<g filter="url(#soft)"><circle cx="{tag_x:.1f}" cy="{tag_y:.1f}" r="13" fill="url(#tag)" '
        'stroke="#5C3514" stroke-width="1.2"/></g>'
        f'<circle cx="{tag_x:.1f}" cy="{tag_y:.1f}" r="10.5" fill="none" stroke="#E8B47A" stroke-width="0.8" opacity="0.7"/>'
        f'<circle cx="{tag_x:.1f}" cy="{tag_y - 10.5:.1f}" r="1.3" fill="#5C3514"/>')
    # No fruit: the screen shows the ripe fruit over the tree while there is some to pick.
    write(name, svg(320, 568, "\n".join(body), defs))


def level_badge(level, light, dark):
    if light is None:
        bands = "".join(f'<stop offset="{i / 6:.3f}" stop-color="{c}"/>' for i, c in enumerate(RAINBOW))
        defs = f'<linearGradient id="b" x1="0" y1="0" x2="1" y2="0">{bands}</linearGradient>'
        fill, edge, ink = "url(#b)", "#6532A8", "#FFFFFF"
    else:
        defs = linear("b", [(0, mix(light, "#FFFFFF", 0.25)), (1, dark)])
        fill, edge = "url(#b)", mix(dark, "#000000", 0.2)
        ink = "#8A6D3B" if level == 0 else "#FFFFFF"
    body = (f'<rect x="0.6" y="0.6" width="22.8" height="14.8" rx="4" fill="{fill}" stroke="{edge}" stroke-width="1.2"/>'
            + text(12, 11.6, f"Lv.{level}", 9.5, ink, extra='letter-spacing="-0.3"'))
    write(f"square_garden_level{level}", svg(24, 16, body, defs))


# --- bottles ---------------------------------------------------------------------------------

BOTTLES = [
    ("#EAF6FF", "#9CC7E6", False),   # white water
    ("#F4FBFF", "#B9D9F0", True),    # white holy water
    ("#F0524A", "#B8261F", True),
    ("#FF9A2E", "#D8650A", True),
    ("#FFD43B", "#C79600", True),
    ("#5CC25A", "#2F8A30", True),
    ("#3FD0CC", "#138F8D", True),
    ("#4D8EF0", "#1F55B8", True),
    ("#A06AE0", "#6532A8", True),
    (None, "#6532A8", True),         # rainbow
]


def bottle_shape(cx, top, width, height):
    """The outline of a round-bellied bottle with a neck, as a path."""
    w, h = width, height
    neck_w, neck_h = w * 0.32, h * 0.22
    belly_top = top + neck_h
    return (f"M{cx - neck_w / 2},{top} h{neck_w} v{neck_h * 0.7} "
            f"C{cx + w / 2},{belly_top + h * 0.05} {cx + w / 2},{belly_top} {cx + w / 2},{belly_top + h * 0.42} "
            f"C{cx + w / 2},{top + h} {cx - w / 2},{top + h} {cx - w / 2},{belly_top + h * 0.42} "
            f"C{cx - w / 2},{belly_top} {cx - w / 2},{belly_top + h * 0.05} {cx - neck_w / 2},{top + neck_h * 0.7}Z")


def bottle_art(colour, edge, holy, cx, top, w, h, gid):
    defs = ""
    if colour is None:
        bands = "".join(f'<stop offset="{i / 6:.3f}" stop-color="{c}"/>' for i, c in enumerate(RAINBOW))
        defs += f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">{bands}</linearGradient>'
    else:
        defs += linear(gid, [(0, mix(colour, "#FFFFFF", 0.45)), (0.5, colour), (1, edge)])
    shape = bottle_shape(cx, top, w, h)
    cork_h = h * 0.12
    body = (
        f'<rect x="{cx - w * 0.2}" y="{top - cork_h}" width="{w * 0.4}" height="{cork_h + 1.5}" rx="1.8" fill="#C8884A" stroke="#7A4A1E" stroke-width="0.8"/>'
        f'<path d="{shape}" fill="#FFFFFF" opacity="0.55" stroke="{edge}" stroke-width="1.2"/>'
        f'<path d="{shape}" fill="url(#{gid})" transform="translate(0,{h * 0.05}) scale(1)" opacity="0.95" '
        f'clip-path="url(#{gid}Clip)"/>'
        f'<path d="M{cx - w * 0.32},{top + h * 0.45} q{w * 0.06},{-h * 0.18} {w * 0.2},{-h * 0.22}" stroke="#FFFFFF" '
        f'stroke-width="{w * 0.07}" fill="none" stroke-linecap="round" opacity="0.8"/>'
    )
    # The liquid fills the lower part of the belly.
    defs += (f'<clipPath id="{gid}Clip"><rect x="{cx - w}" y="{top + h * 0.36}" width="{2 * w}" height="{h}"/></clipPath>')
    if holy:
        sx, sy = cx + w * 0.2, top + h * 0.62
        body += (f'<path d="M{sx},{sy - 5} l1.4,3.6 3.6,1.4 -3.6,1.4 -1.4,3.6 -1.4,-3.6 -3.6,-1.4 3.6,-1.4z" fill="#FFFFFF" opacity="0.95"/>')
    return defs, body


def bottle_card(index, colour, edge, holy):
    gid = f"liquid{index}"
    defs, art = bottle_art(colour, edge, holy, 27.5, 15, 34, 46, gid)
    tint = "#F5F9FF" if colour is None or index < 2 else mix(colour, "#FFFFFF", 0.82)
    defs += linear("card", [(0, "#FFFFFF"), (1, tint)])
    body = (f'<rect width="55" height="72" fill="url(#card)"/>'
            f'<rect x="1" y="1" width="53" height="70" rx="7" fill="none" stroke="{mix(edge, "#FFFFFF", 0.35)}" stroke-width="1.4"/>'
            + art)
    write(f"square_garden_bottle{index}", svg(55, 72, body, defs))


# --- small pieces of the screen --------------------------------------------------------------

def round_button(name, size, points, face, edge, glyph, defs_extra=""):
    defs = radial("face", [(0, mix(face, "#FFFFFF", 0.45)), (0.7, face), (1, edge)], cx=0.4, cy=0.35, r=0.7)
    defs += shadow_filter("s", dy=2.5, blur=2.5, opacity=0.35) + defs_extra
    c = size / 2
    body = (f'<g filter="url(#s)"><circle cx="{c}" cy="{c - 2}" r="{c - 6}" fill="url(#face)" stroke="#FFFFFF" '
            f'stroke-width="{size * 0.045}"/></g>'
            f'<ellipse cx="{c}" cy="{c - size * 0.26}" rx="{size * 0.26}" ry="{size * 0.1}" fill="#FFFFFF" opacity="0.3"/>'
            + glyph)
    write(name, svg(size, size, body, defs, points))


# The menus show their pictures at 0.45 of their size: start buttons of about 40 points, items
# of about 46 (the 10 points the items get on top included).
START_POINTS = 88
ITEM_POINTS = 80


def menu_art():
    # Right menu: its start (a watering can and sprout: the tree's care), pick, water, fertilise.
    s = 110
    round_button("square_garden_breed", s, START_POINTS, "#FF8A1E", DEEP_ORANGE,
                 '<g transform="translate(55,46)"><path d="M-2,22 q-2,-16 0,-30" stroke="#FFFFFF" stroke-width="6" fill="none" stroke-linecap="round"/>'
                 '<path d="M0,-6 q-22,-6 -26,-24 q20,-2 26,20z" fill="#FFFFFF"/><path d="M0,-2 q20,-10 26,-28 q-22,2 -26,24z" fill="#FFFFFF"/>'
                 '<ellipse cx="-1" cy="24" rx="22" ry="6" fill="#FFFFFF" opacity="0.8"/></g>'
                 + text(55, 90, "种植", 15, "#FFFFFF"))
    t = 90
    round_button("square_garden_pick", t, ITEM_POINTS, "#FF9A2E", DEEP_ORANGE,
                 '<defs>' + fruit_defs("pf") + '</defs>' + fruit(45, 38, 15, "pf") + text(45, 73, "收获", 13, "#FFFFFF"))
    round_button("square_garden_water", t, ITEM_POINTS, "#44B6F2", "#1E7CC0",
                 '<g transform="translate(45,36) scale(0.9)" fill="#FFFFFF"><path d="M-16,-4 h24 a6,6 0 0 1 6,6 v12 a6,6 0 0 1 -6,6 h-24 a6,6 0 0 1 -6,-6 v-12 a6,6 0 0 1 6,-6z"/>'
                 '<path d="M14,2 l14,-12 l3,4 l-13,14z"/><path d="M-22,4 q-10,0 -8,-10 q4,-6 10,-2" stroke="#FFFFFF" stroke-width="3.5" fill="none"/>'
                 '<circle cx="30" cy="2" r="2.2"/><circle cx="34" cy="9" r="2.2"/><circle cx="27" cy="11" r="2.2"/></g>'
                 + text(45, 73, "浇水", 13, "#FFFFFF"))
    round_button("square_garden_ferti", t, ITEM_POINTS, "#8CC63F", "#4E8A1A",
                 '<g transform="translate(45,37) scale(0.9)"><path d="M-14,-16 h28 l4,30 a4,4 0 0 1 -4,4 h-28 a4,4 0 0 1 -4,-4z" fill="#FFFFFF"/>'
                 '<path d="M-14,-16 q14,-8 28,0" fill="#FFFFFF"/><path d="M0,10 q-2,-10 0,-18 M0,-2 q-8,-2 -10,-10 q8,0 10,8 M0,-4 q8,-4 10,-12 q-8,2 -10,10" stroke="#4E8A1A" stroke-width="2.4" fill="#4E8A1A"/></g>'
                 + text(45, 73, "施肥", 13, "#FFFFFF"))
    # Left menu: its start (a heart of friends: the orchard's company), shake, wish bottles,
    # walk, super walk.
    round_button("square_garden_interaction", s, START_POINTS, "#B36BE8", "#6A2FA8",
                 '<g transform="translate(55,46)" fill="#FFFFFF"><circle cx="-12" cy="-12" r="9"/><circle cx="12" cy="-12" r="9"/>'
                 '<path d="M-28,14 q0,-16 16,-16 q16,0 16,16z"/><path d="M-4,14 q0,-16 16,-16 q16,0 16,16z"/></g>'
                 + text(55, 90, "互动", 15, "#FFFFFF"))
    defs_b, art_b = bottle_art("#6BD0F5", "#1E7CC0", True, 45, 16, 28, 38, "wb")
    round_button("square_garden_wave", t, ITEM_POINTS, "#3FB8D8", "#1A7B99",
                 '<defs>' + defs_b + '</defs><g transform="rotate(-18 45 40)">' + art_b + '</g>'
                 '<path d="M14,30 q-6,10 0,20 M76,30 q6,10 0,20" stroke="#FFFFFF" stroke-width="3" fill="none" stroke-linecap="round"/>'
                 + text(45, 73, "摇一摇", 12, "#FFFFFF"))
    defs_w, art_w = bottle_art("#FF8FB1", "#C2406A", True, 45, 16, 28, 38, "wp")
    round_button("square_garden_wishbottle", t, ITEM_POINTS, "#FF7AA2", "#C2406A",
                 '<defs>' + defs_w + '</defs>' + art_w
                 + '<path d="M45,40 c-5,-5 -10,0 -5,5 l5,5 l5,-5 c5,-5 0,-10 -5,-5z" fill="#FFFFFF"/>'
                 + text(45, 73, "许愿瓶", 12, "#FFFFFF"))
    round_button("square_garden_walkawalk", t, ITEM_POINTS, "#FFB22E", "#C97A00",
                 '<g transform="translate(45,37) scale(0.9)" fill="#FFFFFF"><ellipse cx="-8" cy="4" rx="7" ry="11" transform="rotate(-12 -8 4)"/>'
                 '<ellipse cx="8" cy="-8" rx="7" ry="11" transform="rotate(12 8 -8)"/><circle cx="-13" cy="-11" r="2.6"/>'
                 '<circle cx="3" cy="-23" r="2.6"/></g>'
                 + text(45, 73, "遛一遛", 12, "#FFFFFF"))
    round_button("square_garden_superwalkawalk", t, ITEM_POINTS, "#F2504B", "#A81E1A",
                 '<g transform="translate(45,36) scale(0.9)" fill="#FFFFFF"><path d="M0,-22 l6.5,13 14.5,2 -10.5,10 2.5,14.5 -13,-7 -13,7 2.5,-14.5 -10.5,-10 14.5,-2z"/></g>'
                 + text(45, 73, "超级遛", 12, "#FFFFFF"))


def screen_pieces():
    # The plate of the fruit count (or a friend's name) over the clock: a cream plate as tall as
    # the picture, its rim white, so that the upper line's text, which reaches the picture's top,
    # stands on the plate rather than on its edge. Its corners are only slightly rounded: the
    # name above the clock is centred 8 points right of the plate's middle, and a five-character
    # name reaches into the plate's right end.
    defs = linear("p", [(0, "#FFFFFF"), (0.5, "#FFF8EA"), (1, "#FFE9C2")]) + shadow_filter("s", dy=1, blur=1, opacity=0.35)
    write("square_garden_fruitshownumber",
          svg(80, 32, '<g filter="url(#s)"><rect x="0.7" y="0.7" width="78.6" height="29.6" rx="5" fill="url(#p)" '
                      'stroke="#FFFFFF" stroke-width="1.4"/></g>'
                      f'<rect x="2.4" y="2.4" width="75.2" height="26.2" rx="3.3" fill="none" stroke="{ORANGE}" '
                      'stroke-width="0.8" opacity="0.35"/>'
                      '<line x1="14" y1="15.5" x2="66" y2="15.5" stroke="#FFC88F" stroke-width="0.8" stroke-dasharray="2 2"/>', defs))
    write("square_garden_tessarobg", svg(34, 27, fruit(16, 16, 9.5), fruit_defs()))
    defs = linear("f", [(0, "#FFFFFF"), (1, "#F3E2C6")])
    write("square_garden_levelexp",
          svg(94, 8, f'<rect x="0.6" y="0.6" width="92.8" height="6.8" rx="3.4" fill="url(#f)" opacity="0.85" '
                     f'stroke="{WOOD_DARK}" stroke-width="1.2"/>', defs))
    write("square_garden_fruitmature",
          svg(64, 30, '<path d="M6,4 q26,10 52,0" stroke="#6B3F12" stroke-width="1.6" fill="none"/>'
                      + fruit(16, 18, 8.5) + fruit(33, 20, 9.5) + fruit(50, 17, 8.5), fruit_defs()))
    # The book button: the orchard's handbook.
    defs = linear("cover", [(0, "#FF9A3D"), (1, "#E05A00")]) + shadow_filter("s", dy=2, blur=2, opacity=0.35)
    write("square_garden_bookbutton",
          svg(40, 47, '<g filter="url(#s)"><rect x="6" y="4" width="29" height="37" rx="3" fill="#FFF6E2" stroke="#C9A46A" stroke-width="0.8"/>'
                      '<rect x="4" y="3" width="28" height="38" rx="3.5" fill="url(#cover)" stroke="#B84700" stroke-width="1"/>'
                      '<rect x="4" y="3" width="5" height="38" rx="2" fill="#B84700" opacity="0.55"/></g>'
                      + fruit(20.5, 18, 6.5) + text(20.5, 36, "手册", 7.5, "#FFFFFF"), defs + fruit_defs()))

    def drawer(name, face, edge, glyph, label):
        defs = linear("d", [(0, mix(face, "#FFFFFF", 0.3)), (1, edge)]) + shadow_filter("s", dy=1.5, blur=1.5, opacity=0.3)
        body = (f'<g filter="url(#s)"><rect x="2" y="2" width="36" height="33" rx="7" fill="url(#d)" stroke="#FFFFFF" stroke-width="1.4"/></g>'
                + glyph + text(20, 32, label, 7, "#FFFFFF"))
        write(name, svg(40, 37, body, defs + fruit_defs()))

    drawer("square_garden_basket", "#FF9A2E", DEEP_ORANGE,
           '<path d="M9,13 h22 l-3,10 h-16z" fill="#FFF1D6" stroke="#8A5418" stroke-width="0.8"/>'
           '<path d="M12,13 q8,-10 16,0" stroke="#FFF1D6" stroke-width="1.6" fill="none"/>'
           + fruit(16, 12, 3.2) + fruit(23, 11, 3.2), "果篮")
    drawer("square_garden_work", "#4FB3E8", "#1E6FA8",
           '<circle cx="20" cy="10" r="4.2" fill="#FFFFFF"/><path d="M12,23 q0,-8 8,-8 q8,0 8,8z" fill="#FFFFFF"/>'
           '<rect x="17" y="15" width="6" height="6" fill="#1E6FA8"/>', "职员")
    drawer("square_garden_market", "#8CC63F", "#4E8A1A",
           '<path d="M10,12 h20 l-2,-5 h-16z" fill="#FFFFFF"/><rect x="11" y="12" width="18" height="11" fill="#FFFFFF" opacity="0.85"/>'
           '<text x="20" y="21.5" font-family="' + FONT + '" font-size="8" font-weight="bold" fill="#4E8A1A" text-anchor="middle">¥</text>', "市场")

    # The gardener: a girl in a sun hat and an orange apron holding a watering can.
    defs = (linear("apron", [(0, "#FF9A3D"), (1, "#E05A00")]) + linear("hat", [(0, "#FBE3A0"), (1, "#E2B955")])
            + shadow_filter("s", dy=2, blur=2, opacity=0.3))
    body = (
        '<ellipse cx="25" cy="87" rx="16" ry="3" fill="#2E5E1B" opacity="0.45"/>'
        '<g filter="url(#s)">'
        '<rect x="16" y="66" width="6" height="20" rx="2" fill="#5A3B24"/><rect x="28" y="66" width="6" height="20" rx="2" fill="#5A3B24"/>'
        '<ellipse cx="19" cy="86" rx="5" ry="2.6" fill="#3A2614"/><ellipse cx="31" cy="86" rx="5" ry="2.6" fill="#3A2614"/>'
        '<path d="M12,40 q13,-6 26,0 l3,28 q-16,6 -32,0z" fill="#5CAA3A"/>'
        '<path d="M16,44 h18 l2,24 q-11,4 -22,0z" fill="url(#apron)"/>'
        '<path d="M12,42 q-8,10 -6,22" stroke="#F3C7A0" stroke-width="5" fill="none" stroke-linecap="round"/>'
        '<path d="M38,42 q8,8 8,16" stroke="#F3C7A0" stroke-width="5" fill="none" stroke-linecap="round"/>'
        '<circle cx="25" cy="28" r="11" fill="#F7D2B0"/>'
        '<path d="M14,26 q1,-12 11,-12 q10,0 11,12 q-4,-6 -11,-6 q-7,0 -11,6z" fill="#4A2A15"/>'
        '<ellipse cx="25" cy="17" rx="19" ry="4.5" fill="url(#hat)" stroke="#B8882E" stroke-width="0.8"/>'
        '<path d="M15,17 q10,-16 20,0z" fill="url(#hat)" stroke="#B8882E" stroke-width="0.8"/>'
        f'<path d="M16,14 q9,3 18,0" stroke="{ORANGE}" stroke-width="2" fill="none"/>'
        '<circle cx="21" cy="29" r="1.3" fill="#3A2614"/><circle cx="29" cy="29" r="1.3" fill="#3A2614"/>'
        '<path d="M22,34 q3,2.5 6,0" stroke="#B05030" stroke-width="1.1" fill="none" stroke-linecap="round"/>'
        '<circle cx="18.5" cy="32.5" r="2" fill="#FF9E9E" opacity="0.6"/><circle cx="31.5" cy="32.5" r="2" fill="#FF9E9E" opacity="0.6"/>'
        '<g transform="translate(44,58)"><path d="M-6,0 h10 a3,3 0 0 1 3,3 v6 a3,3 0 0 1 -3,3 h-10 a3,3 0 0 1 -3,-3 v-6 a3,3 0 0 1 3,-3z" fill="#44B6F2" stroke="#1E7CC0" stroke-width="0.8"/>'
        '<path d="M6,4 l6,-6 l1.4,1.6 l-5.6,6.4z" fill="#44B6F2"/></g>'
        '</g>')
    write("square_garden_gardener", svg(50, 90, body, defs))

    # The stump carrying the two round menus.
    defs = (linear("bark", [(0, "#8A5A2B"), (0.5, "#B37A40"), (1, "#7A4A1E")], x2=1, y2=0)
            + linear("ring", [(0, "#F2D29A"), (1, "#D9AE68")]) + shadow_filter("s", dy=3, blur=3, opacity=0.35))
    body = ('<ellipse cx="58" cy="124" rx="56" ry="6" fill="#2E5E1B" opacity="0.4"/>'
            '<g filter="url(#s)"><path d="M10,40 C10,80 6,112 2,122 Q58,134 114,122 C110,112 106,80 106,40z" fill="url(#bark)"/>'
            '<ellipse cx="58" cy="40" rx="48" ry="16" fill="url(#ring)" stroke="#8A5A2B" stroke-width="2"/>'
            '<ellipse cx="58" cy="40" rx="34" ry="11" fill="none" stroke="#C8965A" stroke-width="1.2"/>'
            '<ellipse cx="58" cy="40" rx="20" ry="6.5" fill="none" stroke="#C8965A" stroke-width="1.2"/>'
            '<path d="M24,62 q-2,30 -6,52 M48,66 q0,26 -2,50 M78,64 q2,28 4,52 M96,58 q4,30 8,56" stroke="#6A3F18" stroke-width="1.4" fill="none" opacity="0.6"/>'
            '<path d="M4,118 q-6,4 -4,8 q10,-2 14,-6z M112,118 q6,4 4,8 q-10,-2 -14,-6z" fill="#7A4A1E"/></g>'
            '<path d="M30,30 q4,-8 10,-6 q-6,4 -10,6z M84,28 q6,-6 10,-2 q-6,2 -10,2z" fill="#5CAA3A"/>')
    write("square_garden_treebg", svg(117, 131, body, defs))


# --- dialogs ---------------------------------------------------------------------------------

def board(name, title, accent, scene=""):
    """A dialog board: a cream card in a wooden frame with a ribbon carrying its title."""
    defs = (linear("wood", [(0, "#D79A58"), (1, "#A8682E")]) + linear("paper", [(0, "#FFFDF7"), (1, "#FFF0D2")])
            + linear("ribbon", [(0, mix(accent, "#FFFFFF", 0.2)), (1, accent)]) + shadow_filter("s", dy=3, blur=3, opacity=0.35))
    body = ('<g filter="url(#s)"><rect x="6" y="14" width="278" height="180" rx="16" fill="url(#wood)" stroke="#7A4A1E" stroke-width="1.5"/>'
            '<rect x="13" y="21" width="264" height="166" rx="11" fill="url(#paper)"/></g>'
            '<rect x="13" y="21" width="264" height="166" rx="11" fill="none" stroke="#E8C58F" stroke-width="1" stroke-dasharray="4 3"/>'
            + scene)
    if title:
        body += (f'<g filter="url(#s)"><path d="M84,6 h122 l-8,13 8,13 h-122 l8,-13z" fill="url(#ribbon)" stroke="#FFFFFF" stroke-width="1.2"/></g>'
                 + text(145, 25, title, 14, "#FFFFFF"))
    write(name, svg(290, 199, body, defs))


def dialogs():
    board("square_ferti_bg", "施 肥", "#6DAE2E")
    board("square_watering_bg", "浇 水", "#2E9CDB")
    # The walk strip's friends stand on the lower part of the board (y 75 to 195), the hint
    # above them.
    board("square_garden_walkbg", "遛一遛", "#F2A22E",
          text(145, 56, "挑一位好友，去他的果园串门", 12, "#B86A1A", weight="normal"))
    board("square_garden_wavebottlebg", "", ORANGE)
    board("square_garden_message", "果园消息", ORANGE)
    # The close button of every layer.
    defs = radial("c", [(0, "#FF8A5B"), (1, "#D43A14")], cx=0.4, cy=0.35, r=0.7) + shadow_filter("s", dy=1, blur=1, opacity=0.35)
    write("square_ferti_delete",
          svg(25, 25, '<g filter="url(#s)"><circle cx="12.5" cy="12.5" r="10.5" fill="url(#c)" stroke="#FFFFFF" stroke-width="2"/></g>'
                      '<path d="M8.5,8.5 l8,8 M16.5,8.5 l-8,8" stroke="#FFFFFF" stroke-width="2.4" stroke-linecap="round"/>', defs))
    for name, glyph in [("square_garden_subbutton", "M5,10 h10"), ("square_garden_addbutton", "M5,10 h10 M10,5 v10")]:
        write(name, svg(10, 10, f'<circle cx="5" cy="5" r="4.6" fill="{ORANGE}" stroke="#FFFFFF" stroke-width="0.8"/>'
                                f'<path d="{glyph}" transform="scale(0.5)" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round"/>'))
    # Super fertiliser: a shining pack.
    defs = (linear("pack", [(0, "#B36BE8"), (1, "#6A2FA8")]) + linear("band", [(0, "#FFE27A"), (1, "#F2A900")])
            + shadow_filter("s", dy=2, blur=2, opacity=0.35))
    body = ('<g filter="url(#s)"><path d="M14,18 h52 l6,74 a6,6 0 0 1 -6,6 h-52 a6,6 0 0 1 -6,-6z" fill="url(#pack)" stroke="#4A1F7A" stroke-width="1.2"/>'
            '<path d="M14,18 q26,-10 52,0 l-2,8 q-24,-8 -48,0z" fill="#D7B2F5"/>'
            '<rect x="9" y="48" width="62" height="20" fill="url(#band)"/></g>'
            + text(40, 63, "超级", 13, "#6A2FA8")
            + '<path d="M40,24 l3,7 7,1 -5,5 1.4,7 -6.4,-3.4 -6.4,3.4 1.4,-7 -5,-5 7,-1z" fill="#FFE27A"/>'
            '<path d="M40,88 q-2,-10 0,-16 M40,78 q-8,-2 -10,-10 q8,0 10,8 M40,76 q8,-4 10,-12 q-8,2 -10,10" stroke="#BEF28A" stroke-width="2" fill="#BEF28A"/>')
    write("square_garden_fertissmall", svg(80, 110, body, defs))
    # Common fertiliser: a brown sack.
    defs = linear("sack", [(0, "#D9B27A"), (1, "#A87B3E")]) + shadow_filter("s", dy=2, blur=2, opacity=0.35)
    body = ('<g filter="url(#s)"><path d="M12,20 q15,-8 31,0 l4,40 a6,6 0 0 1 -6,6 h-27 a6,6 0 0 1 -6,-6z" fill="url(#sack)" stroke="#6E4A1C" stroke-width="1.1"/>'
            '<path d="M14,20 q13,6 27,0" stroke="#6E4A1C" stroke-width="1.6" fill="none"/></g>'
            '<path d="M27.5,56 q-2,-10 0,-18 M27.5,46 q-8,-2 -10,-10 q8,0 10,8 M27.5,44 q8,-4 10,-12 q-8,2 -10,10" stroke="#3F8A27" stroke-width="2" fill="#5CAA3A"/>'
            + text(27.5, 68, "普通", 7, "#FFFFFF"))
    write("square_garden_ferti1", svg(55, 72, body, defs))
    # The fruit basket of a harvest.
    defs = linear("weave", [(0, "#E0A25A"), (1, "#A8682E")]) + fruit_defs()
    body = (fruit(15, 30, 9) + fruit(34, 28, 10) + fruit(25, 20, 9)
            + '<path d="M3,36 h44 l-6,26 a4,4 0 0 1 -4,3 h-24 a4,4 0 0 1 -4,-3z" fill="url(#weave)" stroke="#7A4A1E" stroke-width="1"/>'
            '<path d="M6,44 h38 M8,52 h34 M10,59 h30" stroke="#7A4A1E" stroke-width="0.8" opacity="0.6"/>'
            '<path d="M9,36 q16,-34 32,0" stroke="#A8682E" stroke-width="2.4" fill="none"/>')
    write("square_garden_ourcrop", svg(50, 67, body, defs))
    # The bottle that came down, with a rolled wish inside.
    defs_b, art = bottle_art("#8FD9F5", "#2A8FC0", True, 45, 26, 64, 88, "shaken")
    art += ('<rect x="34" y="62" width="22" height="30" rx="3" fill="#FFF6E2" stroke="#C9A46A" stroke-width="1" transform="rotate(-10 45 77)"/>'
            '<path d="M38,70 h13 M38,76 h13 M38,82 h9" stroke="#E08A3C" stroke-width="1.2" transform="rotate(-10 45 77)"/>')
    write("squre_garden_wavebottlebg", svg(90, 120, art, defs_b))
    # The voice bubble of a voice bottle.
    body = ('<path d="M12,4 h80 a6,6 0 0 1 6,6 v20 a6,6 0 0 1 -6,6 h-80 a6,6 0 0 1 -6,-6 v-8 l-5,-4 5,-4 v-4 a6,6 0 0 1 6,-6z" '
            'fill="#FFFFFF" stroke="#E0C9A6" stroke-width="1.2"/>'
            f'<g transform="translate(22,20)" stroke="{ORANGE}" stroke-width="2.2" fill="none" stroke-linecap="round">'
            f'<circle r="2" fill="{ORANGE}" stroke="none"/><path d="M5,-6 a8,8 0 0 1 0,12"/><path d="M10,-10 a13,13 0 0 1 0,20"/></g>'
            + text(60, 24.5, "点击收听", 11, "#B86A1A", weight="normal"))
    write("sarolet_chat_receivebubble", svg(100, 40, body))
    # A friend's card in the walk strip.
    defs = linear("card", [(0, "#FFF7E4"), (1, "#FFE2B0")]) + shadow_filter("s", dy=1.5, blur=1.5, opacity=0.3)
    write("square_garden_walkbackImageView",
          svg(55, 72, f'<g filter="url(#s)"><rect x="1.5" y="1.5" width="52" height="68" rx="7" fill="url(#card)" stroke="{ORANGE}" stroke-width="1.4"/></g>'
                      '<rect x="4" y="4" width="47" height="52" rx="5" fill="#FFFFFF" opacity="0.6"/>'
                      + fruit(27.5, 63, 3.6), defs + fruit_defs()))
    # The small VIP badges over the avatars are drawn by connections_images.py.


# --- the guide -------------------------------------------------------------------------------

def guide_page(number, hole, caption, lines, bubble_y, arrow):
    """A guide page: the screen dimmed but for a round window on what it explains, an arrow, and
    a caption bubble. `hole` is (cx, cy, r) on the 320 x 568 screen."""
    cx, cy, r = hole
    defs = (f'<mask id="m"><rect width="320" height="568" fill="#FFFFFF"/><circle cx="{cx}" cy="{cy}" r="{r}" fill="#000000"/></mask>'
            + shadow_filter("s", dy=2, blur=3, opacity=0.4))
    body = [f'<rect width="320" height="568" fill="#1E1206" opacity="0.66" mask="url(#m)"/>',
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="#FFE27A" stroke-width="3" stroke-dasharray="7 5"/>']
    ax1, ay1, ax2, ay2 = arrow
    body.append(f'<path d="M{ax1},{ay1} Q{(ax1 + ax2) / 2 + 30},{(ay1 + ay2) / 2} {ax2},{ay2}" stroke="#FFE27A" stroke-width="4" '
                f'fill="none" stroke-linecap="round"/>')
    angle = math.atan2(ay2 - (ay1 + ay2) / 2, ax2 - ((ax1 + ax2) / 2 + 30))
    tip = [(ax2 + 12 * math.cos(angle + a), ay2 + 12 * math.sin(angle + a)) for a in (math.pi * 0.82, -math.pi * 0.82)]
    body.append(f'<path d="M{tip[0][0]:.1f},{tip[0][1]:.1f} L{ax2},{ay2} L{tip[1][0]:.1f},{tip[1][1]:.1f}" stroke="#FFE27A" '
                f'stroke-width="4" fill="none" stroke-linecap="round" stroke-linejoin="round"/>')
    height = 40 + 20 * len(lines)
    body.append(f'<g filter="url(#s)"><rect x="30" y="{bubble_y}" width="260" height="{height}" rx="16" fill="#FFF8E8" '
                f'stroke="{ORANGE}" stroke-width="2.5"/></g>')
    body.append(text(160, bubble_y + 28, caption, 17, DEEP_ORANGE))
    for i, line in enumerate(lines):
        body.append(text(160, bubble_y + 52 + 20 * i, line, 12.5, "#7A4A1E", weight="normal"))
    dots = "".join(f'<circle cx="{136 + 16 * i}" cy="522" r="4" fill="{"#FFE27A" if i + 1 == number else "#FFFFFF"}" '
                   f'opacity="{1 if i + 1 == number else 0.5}"/>' for i in range(4))
    body.append(dots + text(160, 548, "轻点屏幕继续", 12, "#FFFFFF", weight="normal"))
    write(f"square_garden_guide{number}", svg(320, 568, "\n".join(body), defs))


def guides():
    guide_page(1, (176, 226, 92), "这是你的果树", ["果子成熟后，点一点果树就能收获特萨罗", "果树越长越高，颜色也会变"], 350,
               (120, 350, 130, 312))
    guide_page(2, (250, 448, 42), "照顾果树", ["橙色按钮：收获、浇水、施肥", "浇彩色圣水瓶，果树才会结果"], 230,
               (210, 330, 238, 402))
    guide_page(3, (250, 488, 42), "和好友互动", ["紫色按钮：摇许愿瓶、许愿瓶", "遛一遛，去好友的果园串门"], 250,
               (205, 350, 232, 444))
    guide_page(4, (29, 150, 34), "果园手册", ["翻开手册：我的果篮、我的职员、身价市场", "在果篮里还能赠送和索要特萨罗"], 250,
               (60, 250, 40, 188))


# --- the introduction pages ------------------------------------------------------------------

def intro_page(number, title, lines, icon, top, bottom):
    defs = (linear("bg", [(0, top), (1, bottom)]) + shadow_filter("s", dy=4, blur=6, opacity=0.25)
            + fruit_defs())
    body = ['<rect width="320" height="568" fill="url(#bg)"/>']
    for x, y, r, o in [(40, 90, 60, 0.08), (290, 150, 80, 0.07), (60, 470, 90, 0.06), (300, 520, 50, 0.08)]:
        body.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#FFFFFF" opacity="{o}"/>')
    body.append(f'<g filter="url(#s)"><circle cx="160" cy="190" r="82" fill="#FFFFFF" opacity="0.95"/></g>')
    body.append(icon)
    body.append(text(160, 322, title, 28, "#FFFFFF"))
    for i, line in enumerate(lines):
        body.append(text(160, 356 + 24 * i, line, 15, "#FFFFFF", weight="normal", extra='opacity="0.95"'))
    write(f"new_feature_1{number}", svg(320, 568, "\n".join(body), defs))


def intro_pages():
    chat = ('<g transform="translate(160,190)">'
            f'<path d="M-50,-30 h70 a14,14 0 0 1 14,14 v34 a14,14 0 0 1 -14,14 h-44 l-18,16 v-16 h-8 a14,14 0 0 1 -14,-14 v-34 a14,14 0 0 1 14,-14z" fill="{ORANGE}"/>'
            '<path d="M0,-8 h40 a12,12 0 0 1 12,12 v26 a12,12 0 0 1 -12,12 h-4 v14 l-16,-14 h-20 a12,12 0 0 1 -12,-12 v-26 a12,12 0 0 1 12,-12z" fill="#FFB366" opacity="0.95"/>'
            '<circle cx="-36" cy="2" r="5" fill="#FFFFFF"/><circle cx="-18" cy="2" r="5" fill="#FFFFFF"/><circle cx="0" cy="2" r="5" fill="#FFFFFF"/></g>')
    intro_page(1, "萨罗信", ["和好友私信聊天", "文字、表情、图片、语音随心发", "还能互赠特萨罗"], chat, "#FF8A2A", "#FFC36B")
    tree = ('<g transform="translate(160,200)"><rect x="-8" y="6" width="16" height="46" rx="5" fill="#9C6633"/>'
            '<circle cx="0" cy="-18" r="44" fill="#5CC25A"/><circle cx="-30" cy="0" r="26" fill="#4FAE4C"/><circle cx="30" cy="0" r="26" fill="#4FAE4C"/>'
            '<ellipse cx="0" cy="54" rx="46" ry="7" fill="#C8E6B0"/></g>'
            + fruit(140, 175, 9) + fruit(178, 165, 10) + fruit(163, 200, 9) + fruit(128, 205, 8) + fruit(195, 198, 8))
    intro_page(2, "萨罗园", ["种下自己的果树，浇水施肥", "收获特萨罗，摇一摇许愿瓶", "去好友的果园串门"], tree, "#3FAE49", "#9AD96A")
    feed = ('<g transform="translate(160,190)">'
            '<rect x="-44" y="-52" width="88" height="104" rx="10" fill="#4D8EF0"/><rect x="-36" y="-44" width="72" height="48" rx="6" fill="#BFE0FF"/>'
            '<path d="M-36,4 l22,-24 l16,16 l10,-10 l24,18z" fill="#5CC25A"/><circle cx="16" cy="-28" r="7" fill="#FFD43B"/>'
            '<rect x="-36" y="14" width="56" height="6" rx="3" fill="#FFFFFF"/><rect x="-36" y="28" width="40" height="6" rx="3" fill="#FFFFFF" opacity="0.8"/>'
            '<path d="M30,30 c-5,-6 -12,0 -6,6 l6,6 l6,-6 c6,-6 0,-12 -6,-6z" fill="#FF6B8A"/></g>')
    intro_page(3, "特芽堂", ["好友动态一页看遍", "晒图、点赞、评论", "结识身边有趣的人"], feed, "#3F8AE0", "#8CC4F5")
    wallet = ('<g transform="translate(160,190)">'
              f'<rect x="-52" y="-36" width="104" height="72" rx="12" fill="{ORANGE}"/><rect x="-52" y="-20" width="104" height="12" fill="#C44A00"/>'
              '<rect x="14" y="2" width="38" height="22" rx="6" fill="#FFB366"/><circle cx="28" cy="13" r="5" fill="#FFFFFF"/></g>'
              + fruit(130, 150, 11) + fruit(196, 236, 10))
    intro_page(4, "钱包与买单", ["特萨罗赠送、兑换、提现", "在品牌商家买单可报销", "开通VIP，果园收成更多"], wallet, "#F2504B", "#FF9A7A")


def main():
    for level, (colour, light, dark) in enumerate(LEVELS):
        tree_background(level, f"square_garden_{colour}treebg", light, dark)
        level_badge(level, light, dark)
    for index, (colour, edge, holy) in enumerate(BOTTLES):
        bottle_card(index, colour, edge, holy)
    menu_art()
    screen_pieces()
    dialogs()
    guides()
    intro_pages()


if __name__ == "__main__":
    main()
