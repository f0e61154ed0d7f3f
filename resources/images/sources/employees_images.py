#!/usr/bin/python3
"""Draws the employee market's own artwork as SVG, then renders each SVG to its PNG in
resources/images at twice its size in points (the @2x pictures), with the drawing helpers of
orchard_images.py.

Run: /usr/bin/python3 resources/images/sources/employees_images.py
It needs python3-gi, gir1.2-rsvg-2.0 and fonts-noto-cjk, as orchard_images.py does. The SVG
sources go to resources/images/sources/employees/.

What it draws (sizes in points):
- square_topview_bg: the tile behind the market's strip of offered users, 40 x 40, warm stripes.
- square_pricemarket_selectbg: an offered user's card, 128 x 227 (stretched to the card), a
  cream card with an orange band at the top.
- square_buybtn_bg: the card's buy button, 46 x 25, an orange pill.
- square_line_bg: the line under "热门职员推荐", 300 x 1, light grey.
"""

import os

import orchard_images as oi

oi.SOURCES = os.path.join(oi.HERE, "employees")


def main():
    oi.write("square_topview_bg", oi.svg(40, 40, '<rect width="40" height="40" fill="#FFE7C7"/>'
                                                 '<path d="M0,40 L40,0 M-10,10 L10,-10 M30,50 L50,30" stroke="#FFD9A8" '
                                                 'stroke-width="8"/>'))
    defs = oi.linear("band", [(0, "#FF9A3C"), (1, oi.ORANGE)]) + oi.shadow_filter("cs", dy=2, blur=2, opacity=0.3)
    oi.write("square_pricemarket_selectbg",
             oi.svg(128, 227, '<g filter="url(#cs)"><rect x="3" y="3" width="122" height="219" rx="10" fill="#FFFBF3" '
                              'stroke="#E8C58F" stroke-width="1.5"/></g>'
                              '<path d="M3,13 q0,-10 10,-10 h102 q10,0 10,10 v26 h-122z" fill="url(#band)"/>'
                              + oi.text(64, 27, "职员", 12, "#FFFFFF"), defs))
    oi.write("square_buybtn_bg", oi.svg(46, 25, '<rect x="1" y="1" width="44" height="23" rx="11.5" fill="#FF6700" '
                                               'stroke="#E04E00" stroke-width="1"/>'))
    oi.write("square_line_bg", oi.svg(300, 1, '<rect width="300" height="1" fill="#DDDDDD"/>'))


if __name__ == "__main__":
    main()
