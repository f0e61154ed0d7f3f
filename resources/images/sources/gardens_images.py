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
"""

import os

import orchard_images as oi

oi.SOURCES = os.path.join(oi.HERE, "gardens")


def steal_item():
    oi.round_button(
        "square_garden_stolehand", 90, oi.ITEM_POINTS, "#F2504B", "#A81E1A",
        '<defs>' + oi.fruit_defs("sf") + '</defs>' + oi.fruit(54, 30, 12, "sf")
        + '<g transform="translate(36,46)" fill="#FFFFFF"><path d="M-14,8 v-14 a4,4 0 0 1 8,0 v-6 a4,4 0 0 1 8,0 v2 '
          'a4,4 0 0 1 8,0 v4 a4,4 0 0 1 8,0 v14 q0,12 -14,12 h-6 q-12,0 -12,-12z"/></g>'
        + oi.text(45, 73, "偷果子", 12, "#FFFFFF"))


def home_button():
    defs = oi.radial("hf", [(0, "#FFB366"), (0.7, oi.ORANGE), (1, oi.DEEP_ORANGE)], cx=0.4, cy=0.35, r=0.7)
    defs += oi.shadow_filter("hs", dy=1.5, blur=1.5, opacity=0.35)
    body = ('<g filter="url(#hs)"><circle cx="25" cy="24" r="21" fill="url(#hf)" stroke="#FFFFFF" stroke-width="2.2"/></g>'
            '<path d="M25,11 l13,11 h-4 v12 h-6 v-8 h-6 v8 h-6 v-12 h-4z" fill="#FFFFFF"/>')
    oi.write("square_garden_goHome", oi.svg(50, 50, body, defs))


def main():
    steal_item()
    home_button()


if __name__ == "__main__":
    main()
