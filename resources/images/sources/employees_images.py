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
- square_employeebtn_bg: the employees screen's " 去雇佣职员" button, 107 x 40, a cream tab
  with an orange edge.
- square_iswork_yesbg / square_iswork_nobg, square_islook_yesbg / square_islook_nobg,
  square_isprice_yesbg: an employee's action squares, 40 x 40 (stretched to the square): a
  pickaxe (work), a watering can (guard the orchard), a gift box (appease); "yes" in orange on
  cream, "no" greyed.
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
    oi.write("square_employeebtn_bg", oi.svg(107, 40, '<rect x="1" y="1" width="105" height="38" rx="8" fill="#FFF6E2" '
                                                    'stroke="#FF6700" stroke-width="2"/>'))
    glyphs = {
        "iswork": '<path d="M10,30 L26,14" stroke="{c}" stroke-width="4" stroke-linecap="round"/>'
                  '<path d="M14,10 Q24,6 32,16 Q26,12 20,14 Z" fill="{c}"/>',
        "islook": '<path d="M11,18 h14 l-2,14 h-10 z" fill="{c}"/><path d="M25,20 l8,-6" stroke="{c}" '
                  'stroke-width="3" stroke-linecap="round"/><circle cx="33" cy="13" r="2" fill="{c}"/>',
        "isprice": '<rect x="10" y="18" width="20" height="14" fill="{c}"/><rect x="8" y="13" width="24" height="6" '
                   'fill="{c}"/><path d="M20,13 v19" stroke="#FFF6E2" stroke-width="2"/>'
                   '<path d="M20,13 q-6,-7 -9,-2 q2,3 9,2 q6,-7 9,-2 q-2,3 -9,2" fill="none" stroke="{c}" '
                   'stroke-width="2"/>',
    }
    for name, glyph in glyphs.items():
        for state, face, edge, colour in (("yes", "#FFF6E2", "#FF6700", "#FF6700"),
                                          ("no", "#EEEEEE", "#BBBBBB", "#AAAAAA")):
            if name == "isprice" and state == "no":
                continue
            oi.write("square_%s_%sbg" % (name, state),
                     oi.svg(40, 40, '<rect x="1" y="1" width="38" height="38" rx="7" fill="%s" stroke="%s" '
                                    'stroke-width="2"/>' % (face, edge) + glyph.format(c=colour)))


if __name__ == "__main__":
    main()
