#!/usr/bin/python3
"""Draws the wish bottles' own artwork as SVG, then renders each SVG to its PNG in
resources/images at twice its size in points (the @2x pictures), with the drawing helpers of
orchard_images.py.

Run: /usr/bin/python3 resources/images/sources/wishes_images.py
It needs python3-gi, gir1.2-rsvg-2.0 and fonts-noto-cjk, as orchard_images.py does. The SVG
sources go to resources/images/sources/wishes/.

What it draws (sizes in points):
- square_gardenwishbottle_hangbg: the card a bottle is written on, 290 wide and 394 high (it is
  stretched to the screen's height less 174), a glass bottle outline around a paper sheet.
- sarolet_chat_microphone: the microphone of the recording picture, 40 x 90, white.
- sarolet_chat_peak001 ... sarolet_chat_peak008: the level meter beside it, 50 x 90, one to
  eight white bars rising from the bottom.
- sarolet_chat_recordless!: the "too short" mark, 10 x 60, an exclamation mark.
- sarolet_chat_cancelx: the "cancelled" mark, 40 x 90, a curved arrow turning back.
- square_gardenwish_wishbottle, square_gardenwishbottle_hangbottle,
  square_gardenwishbottle_mybottle: the wish-bottle screen's three round buttons, 45 x 45: a
  bottle tilted as if shaken, a bottle on a hook, a bottle in a hand.
- square_gardenwishbottle_deletebg: the close button of its overlay and of the hang panel,
  30 x 30, a white cross on a red disc clear of the window's right edge.
- record_addbg: the score gauge's frame, 43 x 37, an orange ring round the 32-point fill.
- record_lightone: the rays behind the full-score celebration, 230 x 230, soft yellow beams.
- record_fullbg: the celebration's plate, 160 x 80, a white rounded card with an orange edge.
- dreamList_plane: the dream list's paper plane, 41 x 60, nose up.
- dream_list_count_label: the usable-fruit badge, 46 x 21, an orange pill.
- 8_03: the frame over a dream-list row, 260 x 91 (stretched to the row), a thin rounded
  outline with a clear inside.
- 萨罗信ios_03: the icon of the delete button a swiped dream-list row reveals, 30 x 30, a white
  bin drawn to stand on the captions' orange.
"""

import math
import os

import orchard_images as oi

oi.SOURCES = os.path.join(oi.HERE, "wishes")


def hang_card():
    defs = (oi.linear("glass", [(0, "#E8F7FF"), (1, "#BFE6FA")]) + oi.linear("paper", [(0, "#FFFDF6"), (1, "#FFF1D6")])
            + oi.shadow_filter("cs", dy=3, blur=3, opacity=0.3))
    body = ('<g filter="url(#cs)"><path d="M112,6 h66 v34 q0,10 12,18 q70,46 70,120 v176 q0,34 -34,34 h-162 '
            'q-34,0 -34,-34 v-176 q0,-74 70,-120 q12,-8 12,-18z" fill="url(#glass)" stroke="#7CC3E6" stroke-width="3"/></g>'
            '<rect x="104" y="0" width="82" height="16" rx="5" fill="#B9773A" stroke="#7A4A1E" stroke-width="1.5"/>'
            '<rect x="30" y="50" width="230" height="310" rx="10" fill="url(#paper)" stroke="#E8C58F" stroke-width="1.2"/>'
            + ''.join(f'<line x1="42" y1="{y}" x2="248" y2="{y}" stroke="#F1DDB6" stroke-width="1"/>' for y in range(90, 350, 26))
            + oi.text(145, 384, "许下心愿，挂上果树", 12, "#3A8DBA"))
    oi.write("square_gardenwishbottle_hangbg", oi.svg(290, 394, body, defs))


def microphone():
    body = ('<rect x="10" y="6" width="20" height="44" rx="10" fill="#FFFFFF"/>'
            '<path d="M4,38 q0,20 16,20 q16,0 16,-20" fill="none" stroke="#FFFFFF" stroke-width="3.5" stroke-linecap="round"/>'
            '<line x1="20" y1="58" x2="20" y2="74" stroke="#FFFFFF" stroke-width="3.5"/>'
            '<line x1="10" y1="76" x2="30" y2="76" stroke="#FFFFFF" stroke-width="3.5" stroke-linecap="round"/>')
    oi.write("sarolet_chat_microphone", oi.svg(40, 90, body))


def meters():
    for level in range(1, 9):
        bars = ''.join(
            f'<rect x="4" y="{84 - i * 10}" width="{10 + i * 4.5}" height="6" rx="3" fill="#FFFFFF"/>' for i in range(level))
        oi.write(f"sarolet_chat_peak00{level}", oi.svg(50, 90, bars))


def marks():
    oi.write("sarolet_chat_recordless!", oi.svg(10, 60, '<rect x="2.5" y="4" width="5" height="38" rx="2.5" fill="#FFFFFF"/>'
                                                      '<circle cx="5" cy="52" r="3.5" fill="#FFFFFF"/>'))
    oi.write("sarolet_chat_cancelx", oi.svg(40, 90, '<path d="M30,70 v-30 q0,-16 -16,-16 h-6" fill="none" stroke="#FFFFFF" '
                                                    'stroke-width="4" stroke-linecap="round"/>'
                                                    '<path d="M14,14 l-10,10 l10,10" fill="none" stroke="#FFFFFF" stroke-width="4" '
                                                    'stroke-linecap="round" stroke-linejoin="round"/>'))


def round_buttons():
    def bottle(gid, colour, edge, transform=""):
        defs, art = oi.bottle_art(colour, edge, False, 40, 26, 26, 34, gid)
        return defs, f'<g transform="{transform}">{art}</g>'
    d1, shaken = bottle("b1", "#5CC8F0", "#2C89B8", "rotate(-25 40 44)")
    oi.round_button("square_gardenwish_wishbottle", 80, 45, "#FFB347", oi.DEEP_ORANGE,
                    shaken + '<path d="M14,30 q-4,8 0,16 M66,46 q4,8 0,16" stroke="#FFFFFF" stroke-width="2.5" fill="none" '
                             'stroke-linecap="round"/>', d1)
    d2, hung = bottle("b2", "#8FDB6E", "#3F9A2A", "translate(0,6)")
    oi.round_button("square_gardenwishbottle_hangbottle", 80, 45, "#7BD36A", "#2F8A28",
                    '<path d="M40,12 v10 q0,6 -5,6" stroke="#7A4A1E" stroke-width="3" fill="none" stroke-linecap="round"/>'
                    + hung, d2)
    d3, mine = bottle("b3", "#F29AC0", "#C0477E", "translate(0,-4)")
    oi.round_button("square_gardenwishbottle_mybottle", 80, 45, "#8AB8F5", "#2F64B8",
                    mine + '<path d="M20,60 q20,12 40,0 v6 q-20,10 -40,0z" fill="#FFE0C2" stroke="#C8884A" stroke-width="1.2"/>',
                    d3)
    # The button stands against the window's right edge: the disc keeps clear of it.
    oi.write("square_gardenwishbottle_deletebg",
             oi.svg(30, 30, '<circle cx="14" cy="15" r="11" fill="#E8453C" stroke="#FFFFFF" stroke-width="1.8"/>'
                            '<path d="M10,11 l8,8 M18,11 l-8,8" stroke="#FFFFFF" stroke-width="2.6" stroke-linecap="round"/>'))


def dreams():
    oi.write("record_addbg", oi.svg(43, 37, '<circle cx="19" cy="18.5" r="17" fill="none" stroke="#FF6700" '
                                           'stroke-width="2"/>'))
    beams = "".join('<path d="M115,115 L%0.1f,%0.1f L%0.1f,%0.1f Z" fill="#FFE27A" opacity="0.55"/>' % (
        115 + 115 * math.cos(a - 0.12), 115 + 115 * math.sin(a - 0.12),
        115 + 115 * math.cos(a + 0.12), 115 + 115 * math.sin(a + 0.12)) for a in [i * math.pi / 6 for i in range(12)])
    oi.write("record_lightone", oi.svg(230, 230, beams))
    oi.write("record_fullbg", oi.svg(160, 80, '<rect x="2" y="2" width="156" height="76" rx="14" fill="#FFFFFF" '
                                            'stroke="#FF6700" stroke-width="3"/>'))
    oi.write("dreamList_plane", oi.svg(41, 60, '<path d="M20.5,2 L38,56 L20.5,44 L3,56 Z" fill="#FFFFFF" '
                                               'stroke="#FF6700" stroke-width="2" stroke-linejoin="round"/>'
                                               '<path d="M20.5,2 L20.5,44" stroke="#FF6700" stroke-width="1.5"/>'))
    oi.write("dream_list_count_label", oi.svg(46, 21, '<rect x="0.5" y="0.5" width="45" height="20" rx="10" '
                                                      'fill="#FF6700"/>'))
    oi.write("8_03", oi.svg(260, 91, '<rect x="1" y="3" width="258" height="85" rx="8" fill="none" '
                                     'stroke="#F3C9A8" stroke-width="1.5"/>'))
    # The icon of the button a swiped wish reveals (on the orange of the captions): a white bin.
    oi.write("萨罗信ios_03", oi.svg(30, 30, '<g fill="none" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round" '
                                          'stroke-linejoin="round"><path d="M6,8.5 h18"/><path d="M12,8.5 v-2.5 h6 v2.5"/>'
                                          '<path d="M8.5,8.5 l1.3,16 h10.4 l1.3,-16"/><path d="M13,12.5 v8.5 M17,12.5 v8.5"/></g>'))


def main():
    dreams()
    round_buttons()
    hang_card()
    microphone()
    meters()
    marks()


if __name__ == "__main__":
    main()
