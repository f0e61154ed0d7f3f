#!/usr/bin/python3
"""Draws the wallet's and the VIP screens' artwork as SVG, then renders each SVG to its PNG in
resources/images at twice its size in points (the @2x pictures). The drawing helpers are
orchard_images.py's.

Run: /usr/bin/python3 resources/images/sources/wallet_images.py
It needs the Debian packages python3-gi, gir1.2-rsvg-2.0 and fonts-noto-cjk. The SVG files it
writes into resources/images/sources/wallet/ are the pictures' sources.

What it draws (sizes in points):
- me_vip1_default ... me_vip5_default, me_vip1_highlight ... me_vip5_highlight: the VIP level
  buttons, 53 x 53: a round badge with "VIP" and the period (1个月, 3个月, 半年, 1年, 10年), grey
  and outlined by default, in the level's colour when chosen.
- vip_equity: the membership benefits under the VIP levels, 320 x 140: five round icons with
  their captions on a pale orange band.
- select_payType_box_normal, select_payType_box_selected: the pay-type choice, 125.5 x 23.5: a
  rounded box, white with a grey edge, or orange.
- (the recharge screen's purchase row uses the me tab's me_guolan and me_clicked)
- wallet_icon_balance (44 x 44, an orange wallet) and icon_norecord (50 x 50, an empty grey
  list): the commission wallet's balance and empty previews.
- wallet_btn_subtract_nor-, wallet_btn_subtract_pre, wallet_btn_add_nor-, wallet_btn_add_pre:
  the exchange popup's minus and plus, 29 x 29, white with a grey edge, light grey when pressed.
- me_loveAccount_bg: the love account's picture, 233 x 301: a heart held by two hands over a
  donation box.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gi  # noqa: E402

gi.require_version("Rsvg", "2.0")
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import Rsvg  # noqa: E402

from orchard_images import FONT, IMAGES, ORANGE, linear, radial, svg, text  # noqa: E402

SOURCES = os.path.join(HERE, "wallet")
GREY = "#B8B8B8"
DARK_GREY = "#8A8A8A"

# The level colours, from the first month to ten years.
LEVELS = [
    ("1个月", "#7FB3E8", "#3F7FC4"),
    ("3个月", "#6CC99A", "#2E9A63"),
    ("半年", "#F2B64C", "#D18A12"),
    ("1年", "#FF8A3D", "#E0560B"),
    ("10年", "#E5484D", "#A8161C"),
]


def write(name, body):
    os.makedirs(SOURCES, exist_ok=True)
    path = os.path.join(SOURCES, name + ".svg")
    with open(path, "w", encoding="utf-8") as f:
        f.write(body)
    handle = Rsvg.Handle.new_from_file(path)
    handle.get_pixbuf().savev(os.path.join(IMAGES, name + "@2x.png"), "png", [], [])


def vip_badges():
    for number, (period, light, dark) in enumerate(LEVELS, start=1):
        gid = f"vip{number}"
        chosen = (
            f'<circle cx="26.5" cy="26.5" r="25" fill="url(#{gid})" stroke="{dark}" stroke-width="1.5"/>'
            f'<circle cx="26.5" cy="26.5" r="21" fill="none" stroke="#FFFFFF" stroke-width="1" opacity="0.6"/>'
            + text(26.5, 25, "VIP", 15, "#FFFFFF")
            + text(26.5, 39, period, 9.5, "#FFFFFF")
        )
        write(f"me_vip{number}_highlight",
              svg(53, 53, chosen, linear(gid, [(0, light), (1, dark)])))
        idle = (
            '<circle cx="26.5" cy="26.5" r="25" fill="#F4F4F4" stroke="#C8C8C8" stroke-width="1.5"/>'
            + text(26.5, 25, "VIP", 15, DARK_GREY)
            + text(26.5, 39, period, 9.5, DARK_GREY, weight="normal")
        )
        write(f"me_vip{number}_default", svg(53, 53, idle))


def benefit_icon(cx, cy, glyph):
    return f'<circle cx="{cx}" cy="{cy}" r="20" fill="url(#benefit)"/>' + glyph


def vip_equity():
    w, h = 320, 140
    icons = [
        ("尊贵标识", lambda x, y: text(x, y + 5, "V", 18, "#FFFFFF")),
        ("隐身来访", lambda x, y: f'<ellipse cx="{x}" cy="{y}" rx="11" ry="6.5" fill="none" stroke="#FFFFFF" '
                                  f'stroke-width="2.2"/><line x1="{x - 11}" y1="{y + 8}" x2="{x + 11}" y2="{y - 8}" '
                                  f'stroke="#FFFFFF" stroke-width="2.2" stroke-linecap="round"/>'),
        ("全部访客", lambda x, y: f'<circle cx="{x}" cy="{y - 4}" r="5" fill="#FFFFFF"/>'
                                  f'<path d="M{x - 10},{y + 10} q10,-14 20,0z" fill="#FFFFFF"/>'),
        ("果园加成", lambda x, y: f'<circle cx="{x}" cy="{y + 2}" r="8" fill="#FFFFFF"/>'
                                  f'<path d="M{x},{y - 6} q5,-7 10,-4 q-4,5 -10,4z" fill="#CFF2C6"/>'),
        ("专属客服", lambda x, y: f'<path d="M{x - 10},{y + 2} a10,10 0 0 1 20,0" fill="none" stroke="#FFFFFF" '
                                  f'stroke-width="2.2"/><rect x="{x - 12}" y="{y}" width="5" height="8" rx="2" '
                                  f'fill="#FFFFFF"/><rect x="{x + 7}" y="{y}" width="5" height="8" rx="2" fill="#FFFFFF"/>'),
    ]
    body = [f'<rect width="{w}" height="{h}" fill="url(#band)"/>',
            text(w / 2, 28, "VIP会员特权", 15, "#C44A00")]
    step = w / len(icons)
    for i, (caption, glyph) in enumerate(icons):
        cx = step * i + step / 2
        body.append(benefit_icon(cx, 70, glyph(cx, 70)))
        body.append(text(cx, 112, caption, 11, "#7A4A1E", weight="normal"))
    defs = linear("band", [(0, "#FFF6EA"), (1, "#FFE6CC")]) + radial(
        "benefit", [(0, "#FFB066"), (1, ORANGE)], cx=0.4, cy=0.35, r=0.7)
    write("vip_equity", svg(w, h, "".join(body), defs))


def pay_type_boxes():
    w, h = 125.5, 23.5
    write("select_payType_box_normal",
          svg(w, h, f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="4" fill="#FFFFFF" '
                    f'stroke="#C8C8C8" stroke-width="1"/>'))
    write("select_payType_box_selected",
          svg(w, h, f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="4" fill="{ORANGE}" '
                    f'stroke="#E05A00" stroke-width="1"/>'))


def small_icons():
    wallet = (
        f'<rect x="4" y="10" width="36" height="27" rx="5" fill="{ORANGE}"/>'
        '<path d="M8,10 l20,-6 l4,6z" fill="#FFB066"/>'
        '<rect x="26" y="18" width="16" height="11" rx="3" fill="#FFFFFF"/>'
        f'<circle cx="32" cy="23.5" r="2.4" fill="{ORANGE}"/>'
    )
    write("wallet_icon_balance", svg(44, 44, wallet))
    empty = (
        f'<rect x="11" y="6" width="28" height="36" rx="3" fill="#FFFFFF" stroke="{GREY}" stroke-width="2"/>'
        f'<line x1="17" y1="16" x2="33" y2="16" stroke="{GREY}" stroke-width="2" stroke-linecap="round"/>'
        f'<line x1="17" y1="23" x2="33" y2="23" stroke="{GREY}" stroke-width="2" stroke-linecap="round"/>'
        f'<line x1="17" y1="30" x2="27" y2="30" stroke="{GREY}" stroke-width="2" stroke-linecap="round"/>'
    )
    write("icon_norecord", svg(50, 50, empty))


def step_buttons():
    for sign, name in (("-", "subtract"), ("+", "add")):
        glyph = '<line x1="9" y1="14.5" x2="20" y2="14.5" stroke="#555555" stroke-width="2" stroke-linecap="round"/>'
        if sign == "+":
            glyph += '<line x1="14.5" y1="9" x2="14.5" y2="20" stroke="#555555" stroke-width="2" stroke-linecap="round"/>'
        for suffix, fill in (("nor-", "#FFFFFF"), ("pre", "#E4E4E4")):
            box = f'<rect x="0.5" y="0.5" width="28" height="28" rx="3" fill="{fill}" stroke="#C8C8C8"/>'
            write(f"wallet_btn_{name}_{suffix}", svg(29, 29, box + glyph))


def love_account():
    w, h = 233, 301
    body = (
        f'<rect width="{w}" height="{h}" rx="12" fill="url(#sky)"/>'
        '<path d="M116.5,178 C60,138 52,88 86,74 C104,67 114,80 116.5,90 C119,80 129,67 147,74 '
        'C181,88 173,138 116.5,178z" fill="url(#heart)" stroke="#C8161C" stroke-width="2"/>'
        '<ellipse cx="96" cy="98" rx="10" ry="6" fill="#FFFFFF" opacity="0.6" transform="rotate(-30 96 98)"/>'
        '<path d="M40,200 q20,-30 50,-22 l22,8 q-8,12 -26,8 z" fill="#FFD9B3" stroke="#C98A55" stroke-width="1.5"/>'
        '<path d="M193,200 q-20,-30 -50,-22 l-22,8 q8,12 26,8 z" fill="#FFD9B3" stroke="#C98A55" stroke-width="1.5"/>'
        '<rect x="62" y="210" width="109" height="62" rx="6" fill="#FF8A3D" stroke="#C44A00" stroke-width="2"/>'
        '<rect x="96" y="216" width="41" height="6" rx="3" fill="#7A2E00"/>'
        + text(116.5, 252, "爱心账户", 16, "#FFFFFF")
        + text(116.5, 40, "一份特萨罗  一份爱心", 13, "#C44A00", weight="normal")
    )
    defs = linear("sky", [(0, "#FFF3E6"), (1, "#FFE0C2")]) + radial(
        "heart", [(0, "#FF8A8F"), (1, "#E5484D")], cx=0.4, cy=0.35, r=0.7)
    write("me_loveAccount_bg", svg(w, h, body, defs))


def main():
    vip_badges()
    vip_equity()
    pay_type_boxes()
    small_icons()
    step_buttons()
    love_account()


if __name__ == "__main__":
    main()
