#!/usr/bin/python3
"""Draws the friends' gardens' own artwork as SVG, then renders each SVG to its PNG in
resources/images at twice its size in points (the @2x pictures). It shares the drawing helpers
of orchard_images.py, whose pictures (the trees, the boards, the bottles) the gardens use too.

Run: /usr/bin/python3 resources/images/sources/gardens_images.py
It needs python3-gi, gir1.2-rsvg-2.0 and fonts-noto-cjk, as orchard_images.py does. The SVG
sources go to resources/images/sources/gardens/.

What it draws (sizes in points):
- square_garden_stolehand: the right menu's steal item in a friend's garden, a hand reaching
  for a fruit, as the orchard's menu items are drawn.
- square_garden_goHome: the garden's home button, 50 x 50, a house on an orange disc.
- enter_others_orchard, enter_others_orchard_pressed: the button of a row of the gardens by
  ripeness that goes into the garden, 47 x 44, a small tree with "进入" on a rounded orange
  plate (darker while pressed).
"""

import os

import orchard_images as oi

oi.SOURCES = os.path.join(oi.HERE, "gardens")


def steal_item():
    # The hand ends at y 51 and the fruit at 40, clear of the caption's glyphs (from about 62),
    # as the other items keep their pictures above their captions.
    oi.round_button(
        "square_garden_stolehand", 90, oi.ITEM_POINTS, "#F2504B", "#A81E1A",
        '<defs>' + oi.fruit_defs("sf") + '</defs>' + oi.fruit(55, 29, 11, "sf")
        + '<g transform="translate(37,36) scale(0.75)" fill="#FFFFFF"><path d="M-14,8 v-14 a4,4 0 0 1 8,0 v-6 '
          'a4,4 0 0 1 8,0 v2 a4,4 0 0 1 8,0 v4 a4,4 0 0 1 8,0 v14 q0,12 -14,12 h-6 q-12,0 -12,-12z"/></g>'
        + oi.text(45, 73, "偷果子", 12, "#FFFFFF"))


def home_button():
    defs = oi.radial("hf", [(0, "#FFB366"), (0.7, oi.ORANGE), (1, oi.DEEP_ORANGE)], cx=0.4, cy=0.35, r=0.7)
    defs += oi.shadow_filter("hs", dy=1.5, blur=1.5, opacity=0.35)
    body = ('<g filter="url(#hs)"><circle cx="25" cy="24" r="21" fill="url(#hf)" stroke="#FFFFFF" stroke-width="2.2"/></g>'
            '<path d="M25,11 l13,11 h-4 v12 h-6 v-8 h-6 v8 h-6 v-12 h-4z" fill="#FFFFFF"/>')
    oi.write("square_garden_goHome", oi.svg(50, 50, body, defs))


def enter_button(name, top, bottom):
    defs = oi.linear("eg", [(0, top), (1, bottom)]) + oi.shadow_filter("es", dy=1, blur=1, opacity=0.3)
    body = ('<g filter="url(#es)"><rect x="2" y="2" width="43" height="39" rx="8" fill="url(#eg)"/></g>'
            '<rect x="21.5" y="17" width="4" height="8" fill="#8A5426"/>'
            '<circle cx="23.5" cy="12" r="8" fill="#5CC25A" stroke="#FFFFFF" stroke-width="1.2"/>'
            '<circle cx="20" cy="11" r="1.8" fill="#FF6700"/><circle cx="27" cy="13.5" r="1.8" fill="#FF6700"/>'
            + oi.text(23.5, 36, "进入", 10, "#FFFFFF"))
    oi.write(name, oi.svg(47, 44, body, defs))


def main():
    steal_item()
    home_button()
    enter_button("enter_others_orchard", "#FF9A3C", oi.ORANGE)
    enter_button("enter_others_orchard_pressed", oi.DEEP_ORANGE, "#B83E00")


if __name__ == "__main__":
    main()
