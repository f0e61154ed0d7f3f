#!/usr/bin/env python3
"""Draws the pictures the loopback sandbox serves into resources/sandbox/pictures (run from
anywhere as /usr/bin/python3 sandbox_pictures.py; it needs pango-view from the pango1.0-tools
package, which draws the characters with the CJK font the client uses, and python3-gi with
gir1.2-rsvg-2.0, which draws the goods):

- avatars/<user id>.png, 160 x 160 pixels: a member's avatar, the first character of the
  member's nickname in white on a colour of its own, shading a little darker towards the foot.
  The sandbox serves it at "/uc_server/avatar.php?uid=<user id>" for the members of its replies
  (every person of people.json has one: the visitors, the network, the agents and the rest) and
  for the demo member.
- attachment/mall/goods_<id>_<n>.png, 400 x 400: a mall goods picture, the goods drawn on a
  light tint with its shadow, and no words (the mall sets the goods' title and price beside it);
  goods_1008_detail_<n>: the apples' detail pictures (the orchard, an apple cut open, the box).
- attachment/store/<id>_logo.png (160 x 160) and <id>_banner.png (640 x 280): a brand merchant's
  logo (one character, as an avatar) and banner (its name across a shaded band).
- attachment/apply/<id>_1.png, _2.png and _3.png, 400 x 400: the three photos of a reimbursement
  application, in the order the form asks for them: the receipt of the shop (its name, what was
  had and the sum paid), what was bought (drawn as a goods picture) and the shop's front under
  its sign.

The sandbox serves the attachment pictures under "/data/attachment/", as JPEG where the address
asks for one. The names and characters below follow the sandbox's fixture replies
(resources/sandbox/<script>/<mod>.json); a reply that names a new picture needs a row here.
"""

import math
import os
import struct
import subprocess
import tempfile
import zlib

import gi

gi.require_version("Rsvg", "2.0")
from gi.repository import Rsvg  # noqa: E402

from chat_images import write_png  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(os.path.dirname(HERE)), "sandbox", "pictures")
FONT = "Noto Sans CJK SC Bold"
WHITE = (255, 255, 255)

# A member's id, the character on the avatar and its colour.
AVATARS = [
    ("100001", "小", (236, 112, 40)),   # 小特萨
    ("100002", "果", (214, 84, 54)),    # 果园老王
    ("100003", "桃", (226, 98, 140)),   # 桃花岛主
    ("100004", "阿", (238, 160, 40)),   # 阿香
    ("100005", "种", (76, 160, 80)),    # 种树的小李
    ("100011", "强", (64, 120, 200)),   # 阿强
    ("100015", "美", (196, 92, 190)),   # 小美
    ("100021", "虎", (230, 130, 60)),   # 胖虎
    ("100022", "晴", (60, 160, 220)),   # 晴天
    ("100023", "叶", (90, 170, 90)),    # 叶子
    ("100024", "橙", (245, 140, 30)),   # 大橙子
    ("100025", "木", (150, 110, 70)),   # 木木
    ("100031", "海", (40, 130, 180)),   # 海风
    ("100032", "人", (220, 70, 90)),    # 人气王小刘
    ("100033", "甜", (240, 110, 150)),  # 甜甜圈
    ("100034", "陈", (100, 110, 130)),  # 老陈
    ("100040", "L", (120, 90, 200)),    # Lucky
    ("100041", "赵", (200, 80, 110)),   # 赵灵
    ("100042", "钱", (210, 150, 30)),   # 钱多多
    ("100043", "孙", (170, 100, 60)),   # 孙悟
    ("100044", "李", (70, 140, 160)),   # 李白衣
    ("100045", "吴", (110, 150, 70)),   # 吴小桥
    ("100046", "郑", (60, 90, 170)),    # 郑和
    ("100047", "冯", (180, 90, 170)),   # 冯晓
    ("100048", "何", (130, 130, 60)),   # 何田
    ("100900", "北", (190, 50, 50)),    # 北京服务中心
    ("100901", "上", (40, 110, 190)),   # 上海服务中心
    ("100902", "广", (30, 150, 120)),   # 广州服务中心
    ("100903", "深", (90, 70, 180)),    # 深圳服务中心
    ("100904", "杭", (60, 160, 110)),   # 杭州服务中心
    ("100905", "成", (220, 110, 50)),   # 成都服务中心
    ("100906", "武", (150, 60, 90)),    # 武汉服务中心
    ("100907", "西", (170, 120, 40)),   # 西安服务中心
    ("100908", "南", (50, 130, 150)),   # 南京服务中心
    ("100909", "重", (200, 60, 80)),    # 重庆服务中心
    ("100910", "长", (100, 100, 190)),  # 长沙服务中心
    ("100911", "厦", (20, 140, 170)),   # 厦门服务中心
    ("100200", "特", (255, 106, 0)),    # 特萨体验号, the demo member
]

# A picture's path under attachment/, the drawing of its goods (below) and its tint.
GOODS = [
    ("mall/goods_1001_1", "rice", (250, 244, 226)),          # 东北五常大米
    ("mall/goods_1002_1", "tea_set", (232, 242, 236)),       # 陶瓷茶具六件套
    ("mall/goods_1003_1", "dates", (250, 230, 226)),         # 新疆和田大枣
    ("mall/goods_1004_1", "flask", (228, 238, 250)),         # 便携保温杯
    ("mall/goods_1005_1", "basket", (244, 238, 222)),        # 手工竹编果篮
    ("mall/goods_1006_1", "nuts", (246, 236, 224)),          # 原味坚果礼盒
    ("mall/goods_1007_1", "tea_cake", (238, 230, 222)),      # 云南普洱熟茶饼
    ("mall/goods_1008_1", "apples", (252, 232, 228)),        # 有机红富士苹果
    ("mall/goods_1008_detail_1", "apple_tree", (214, 236, 250)),
    ("mall/goods_1008_detail_2", "apple_half", (254, 240, 222)),
    ("mall/goods_1008_detail_3", "apple_box", (236, 244, 228)),
    ("apply/501_2", "hot_pot", (252, 230, 224)),             # 蜀香阁火锅
    ("apply/498_2", "coffee", (230, 242, 234)),              # 晨露咖啡
]

# A reimbursement application's id, its shop's name, the lines of its receipt (what was had and
# its price), the sum paid, the shop's colour and the tint its photos are taken on.
APPLICATIONS = [
    ("501", "蜀香阁火锅", [("鸳鸯锅底", "68.00"), ("精品肥牛", "58.00"), ("毛肚", "48.00"), ("虾滑", "42.00"),
                         ("时蔬拼盘", "28.00"), ("酸梅汤 2扎", "24.00")], "268.00", "#B8261F", (252, 230, 224)),
    ("498", "晨露咖啡", [("拿铁（大杯）", "32.00"), ("美式（中杯）", "22.00"), ("司康", "10.00")], "64.00", "#5B3A29",
     (230, 242, 234)),
]

# A merchant's id, the character of its logo, its name and colour.
STORES = [
    ("80012", "外", "湖畔人家（西湖店）", (200, 70, 50)),
    ("80009", "点", "半糖奶茶", (90, 150, 110)),
]


# --- characters through pango-view ------------------------------------------------------------

def read_png(path):
    """The RGBA pixels of an 8-bit RGBA PNG without interlacing (what pango-view writes)."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat = 8, b""
    width = height = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 6 or interlace:
                raise ValueError("%s: not 8-bit RGBA" % path)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return width, height, rows


def text_mask(text, pixels):
    """How much each pixel of `text`, set at `pixels` pixels, covers (0-1), cropped to its ink."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "text.png")
        subprocess.run(["pango-view", "--no-display", "--output=" + path, "--background=transparent",
                        "--foreground=#FFFFFF", "--font=%s %d" % (FONT, pixels), "--pixels", "--margin=0",
                        "-t", text], check=True)
        width, height, rows = read_png(path)
    alpha = [[rows[y][x * 4 + 3] / 255.0 for x in range(width)] for y in range(height)]
    inked = [(x, y) for y in range(height) for x in range(width) if alpha[y][x] > 0]
    left, right = min(x for x, _ in inked), max(x for x, _ in inked)
    top, bottom = min(y for _, y in inked), max(y for _, y in inked)
    return [row[left:right + 1] for row in alpha[top:bottom + 1]]


# --- pictures ---------------------------------------------------------------------------------

def blank(width, height, colour_at):
    return [[colour_at(x, y) for x in range(width)] for y in range(height)]


def shade(colour, amount):
    return tuple(max(0, min(255, round(c * amount))) for c in colour)


def stamp(pixels, mask, cx, cy, colour):
    """Lays `mask` in `colour` over the pixels, centred on (cx, cy)."""
    top, left = round(cy - len(mask) / 2), round(cx - len(mask[0]) / 2)
    for y, row in enumerate(mask):
        for x, a in enumerate(row):
            if a <= 0 or not (0 <= top + y < len(pixels) and 0 <= left + x < len(pixels[0])):
                continue
            r, g, b = pixels[top + y][left + x][:3]
            pixels[top + y][left + x] = (round(r + (colour[0] - r) * a), round(g + (colour[1] - g) * a),
                                         round(b + (colour[2] - b) * a), 255)


def opaque(colour):
    return colour + (255,)


def avatar(character, colour, side=160):
    # Light at the top, a little darker at the foot.
    pixels = blank(side, side, lambda x, y: opaque(shade(colour, 1.12 - 0.24 * y / side)))
    stamp(pixels, text_mask(character, round(side * 0.5)), side / 2, side / 2, WHITE)
    return side, side, pixels


def banner(name, colour, width=640, height=280):
    pixels = blank(width, height, lambda x, y: opaque(shade(colour, 1.15 - 0.35 * x / width)))
    stamp(pixels, text_mask(name, round(height * 0.22)), width / 2, height / 2, WHITE)
    return width, height, pixels


# --- goods, drawn as SVG on a 400 x 400 canvas and rendered by librsvg ---------------------

def frame(tint, body, defs=""):
    light = "#%02x%02x%02x" % tuple(min(255, c + 12) for c in tint)
    base = "#%02x%02x%02x" % tint
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400" viewBox="0 0 400 400">'
        f'<defs><radialGradient id="bg" cx="50%" cy="38%" r="75%"><stop offset="0" stop-color="{light}"/>'
        f'<stop offset="1" stop-color="{base}"/></radialGradient>'
        '<filter id="soft" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="6"/></filter>'
        f'{defs}</defs>'
        '<rect width="400" height="400" fill="url(#bg)"/>'
        f'{body}</svg>'
    )


def shadow(cx, cy, rx, ry, opacity=0.22):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#000" opacity="{opacity}" filter="url(#soft)"/>'


def apple(cx, cy, r, body="#d8282c", light="#ff6b5e", leaf=True, gid="a"):
    defs = (f'<radialGradient id="{gid}" cx="35%" cy="30%" r="75%"><stop offset="0" stop-color="{light}"/>'
            f'<stop offset="0.55" stop-color="{body}"/><stop offset="1" stop-color="#8e1016"/></radialGradient>')
    k = r / 60.0
    path = (f'M {cx} {cy - 42 * k} C {cx + 30 * k} {cy - 62 * k} {cx + 66 * k} {cy - 40 * k} {cx + 62 * k} {cy + 4 * k} '
            f'C {cx + 58 * k} {cy + 48 * k} {cx + 28 * k} {cy + 66 * k} {cx} {cy + 56 * k} '
            f'C {cx - 28 * k} {cy + 66 * k} {cx - 58 * k} {cy + 48 * k} {cx - 62 * k} {cy + 4 * k} '
            f'C {cx - 66 * k} {cy - 40 * k} {cx - 30 * k} {cy - 62 * k} {cx} {cy - 42 * k} Z')
    out = f'<path d="{path}" fill="url(#{gid})"/>'
    out += (f'<path d="M {cx} {cy - 40 * k} C {cx + 2 * k} {cy - 56 * k} {cx + 6 * k} {cy - 66 * k} {cx + 12 * k} {cy - 74 * k}" '
            f'stroke="#5b3a1a" stroke-width="{5 * k}" fill="none" stroke-linecap="round"/>')
    if leaf:
        out += (f'<path d="M {cx + 10 * k} {cy - 62 * k} C {cx + 30 * k} {cy - 84 * k} {cx + 56 * k} {cy - 78 * k} {cx + 62 * k} {cy - 70 * k} '
                f'C {cx + 44 * k} {cy - 54 * k} {cx + 24 * k} {cy - 52 * k} {cx + 10 * k} {cy - 62 * k} Z" fill="#4fa33a"/>')
    out += f'<ellipse cx="{cx - 24 * k}" cy="{cy - 18 * k}" rx="{10 * k}" ry="{16 * k}" fill="#fff" opacity="0.35" transform="rotate(25 {cx - 24 * k} {cy - 18 * k})"/>'
    return defs, out


def apples(tint):
    defs, body = "", shadow(200, 318, 150, 20)
    for i, (x, y, r) in enumerate([(140, 250, 62), (260, 250, 62), (200, 200, 64)]):
        d, b = apple(x, y, r, gid=f"ap{i}")
        defs += d
        body += b
    return frame(tint, body, defs)


def apple_tree(tint):
    defs, body = "", '<rect y="300" width="400" height="100" fill="#9bcf6a"/><rect y="300" width="400" height="8" fill="#86bd55"/>'
    body += '<path d="M 188 310 L 192 200 L 208 200 L 214 310 Z" fill="#8a5a2b"/>'
    body += '<circle cx="200" cy="160" r="96" fill="#3f9a3a"/><circle cx="140" cy="190" r="62" fill="#46a842"/>'
    body += '<circle cx="262" cy="188" r="64" fill="#46a842"/><circle cx="200" cy="118" r="66" fill="#52b34a"/>'
    for i, (x, y) in enumerate([(150, 170), (230, 130), (262, 205), (182, 215), (205, 160), (120, 215), (290, 165)]):
        d, b = apple(x, y, 16, leaf=False, gid=f"tr{i}")
        defs += d
        body += b
    body += '<rect x="60" y="268" width="80" height="52" rx="4" fill="#c58b4a"/><rect x="60" y="268" width="80" height="10" fill="#a8733a"/>'
    for i, x in enumerate([78, 100, 122]):
        d, b = apple(x, 262, 14, leaf=False, gid=f"bx{i}")
        defs += d
        body += b
    return frame(tint, body, defs)


def apple_half(tint):
    defs, body = apple(135, 215, 80, gid="whole")
    body = shadow(200, 310, 150, 18) + body
    # The half, cut face up.
    body += ('<path d="M 230 175 C 300 160 350 190 345 240 C 340 290 290 310 255 300 C 220 290 205 250 230 175 Z" fill="#c21f25"/>'
             '<path d="M 238 182 C 298 170 336 196 333 240 C 330 282 288 298 259 290 C 230 282 218 248 238 182 Z" fill="#fff6dc"/>')
    body += '<path d="M 282 222 q 6 -10 12 0 q -6 10 -12 0 Z" fill="#6b3f1d"/><path d="M 272 246 q 6 -10 12 0 q -6 10 -12 0 Z" fill="#6b3f1d"/>'
    for x, y in [(300, 200), (318, 226), (256, 214)]:
        body += f'<circle cx="{x}" cy="{y}" r="3" fill="#9ad2ff" opacity="0.9"/>'
    return frame(tint, body, defs)


def apple_box(tint):
    defs, body = "", shadow(200, 330, 150, 18)
    body += '<path d="M 70 170 L 330 170 L 330 320 L 70 320 Z" fill="#d9a05b"/><path d="M 70 170 L 330 170 L 330 196 L 70 196 Z" fill="#c48840"/>'
    body += '<rect x="160" y="236" width="80" height="40" rx="6" fill="#fff3dc"/><circle cx="200" cy="256" r="12" fill="#d8282c"/>'
    for i, x in enumerate([110, 170, 230, 290]):
        d, b = apple(x, 150, 34, leaf=i % 2 == 0, gid=f"bb{i}")
        defs += d
        body += b
    return frame(tint, body, defs)


def rice(tint):
    body = shadow(200, 330, 130, 18)
    body += ('<path d="M 110 130 C 100 200 96 280 112 320 L 288 320 C 304 280 300 200 290 130 Z" fill="#e9d3a1"/>'
             '<path d="M 110 130 C 150 112 250 112 290 130 C 270 148 130 148 110 130 Z" fill="#d8bd83"/>'
             '<path d="M 140 132 C 160 120 240 120 262 132 C 240 142 160 142 140 132 Z" fill="#fbf8ef"/>')
    for i in range(22):
        a = i * 2.4
        x, y = 200 + 50 * math.cos(a) * (i % 5) / 5, 128 + 6 * math.sin(a)
        body += f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="4" ry="2.2" fill="#fffdf6" transform="rotate({i * 37 % 180} {x:.1f} {y:.1f})"/>'
    body += '<rect x="140" y="196" width="120" height="82" rx="8" fill="#c0392b"/><rect x="148" y="204" width="104" height="66" rx="5" fill="none" stroke="#f5d58b" stroke-width="3"/>'
    body += '<path d="M 200 214 C 214 226 214 248 200 262 C 186 248 186 226 200 214 Z" fill="#f5d58b"/>'
    body += '<path d="M 200 222 L 200 256" stroke="#c0392b" stroke-width="2"/>'
    for x, y in [(300, 316), (316, 312), (322, 320), (292, 322), (308, 324)]:
        body += f'<ellipse cx="{x}" cy="{y}" rx="4" ry="2.2" fill="#fffdf6"/>'
    return frame(tint, body)


def tea_set(tint):
    body = shadow(200, 320, 170, 18)
    body += '<rect x="40" y="282" width="320" height="26" rx="13" fill="#8a5a2b"/><rect x="40" y="282" width="320" height="8" rx="4" fill="#a8733a"/>'
    # The teapot.
    body += ('<path d="M 150 160 C 110 170 100 250 130 282 L 250 282 C 280 250 270 170 230 160 Z" fill="#f6f3ea"/>'
             '<path d="M 268 200 C 300 196 304 240 262 262" stroke="#f6f3ea" stroke-width="12" fill="none"/>'
             '<path d="M 118 210 C 84 200 74 176 66 168 C 84 172 104 186 126 200 Z" fill="#f6f3ea"/>'
             '<ellipse cx="190" cy="160" rx="44" ry="10" fill="#e4ddcc"/><circle cx="190" cy="146" r="9" fill="#2f6f9f"/>'
             '<path d="M 138 220 C 160 236 220 236 244 220" stroke="#2f6f9f" stroke-width="5" fill="none"/>'
             '<path d="M 150 244 q 10 -10 20 0 q 10 10 20 0 q 10 -10 20 0 q 10 10 20 0" stroke="#2f6f9f" stroke-width="3" fill="none"/>')
    for x in (78, 322):
        body += (f'<path d="M {x - 26} 246 L {x + 26} 246 L {x + 18} 282 L {x - 18} 282 Z" fill="#f6f3ea"/>'
                 f'<ellipse cx="{x}" cy="246" rx="26" ry="6" fill="#b97a3b"/><path d="M {x - 22} 262 L {x + 22} 262" stroke="#2f6f9f" stroke-width="3"/>')
    return frame(tint, body)


def dates(tint):
    body = shadow(200, 318, 150, 18)
    body += '<path d="M 70 220 C 80 300 320 300 330 220 Z" fill="#f1e6d0"/><ellipse cx="200" cy="220" rx="130" ry="26" fill="#e2d2b2"/>'
    spots = [(140, 206), (180, 196), (222, 198), (262, 206), (160, 222), (204, 218), (248, 222), (120, 220), (286, 220),
             (182, 184), (226, 184), (204, 170)]
    for i, (x, y) in enumerate(spots):
        rot = (i * 47) % 180
        body += (f'<ellipse cx="{x}" cy="{y}" rx="24" ry="15" fill="#9c1f1a" transform="rotate({rot} {x} {y})"/>'
                 f'<ellipse cx="{x - 6}" cy="{y - 5}" rx="8" ry="4" fill="#e05a4a" opacity="0.6" transform="rotate({rot} {x} {y})"/>')
    body += '<ellipse cx="300" cy="306" rx="22" ry="14" fill="#9c1f1a" transform="rotate(20 300 306)"/>'
    return frame(tint, body)


def flask(tint):
    defs = ('<linearGradient id="steel" x1="0" x2="1"><stop offset="0" stop-color="#3d6fa8"/>'
            '<stop offset="0.35" stop-color="#7fb0e6"/><stop offset="1" stop-color="#2b5688"/></linearGradient>')
    body = shadow(200, 336, 70, 12)
    body += ('<rect x="150" y="110" width="100" height="226" rx="22" fill="url(#steel)"/>'
             '<rect x="154" y="74" width="92" height="48" rx="12" fill="#2e3440"/><rect x="154" y="112" width="92" height="8" fill="#4c566a"/>'
             '<rect x="150" y="160" width="100" height="10" fill="#dfe9f5" opacity="0.7"/>'
             '<rect x="166" y="130" width="14" height="180" rx="7" fill="#fff" opacity="0.25"/>')
    body += '<rect x="262" y="250" width="70" height="86" rx="12" fill="url(#steel)"/><ellipse cx="297" cy="250" rx="35" ry="8" fill="#2e3440"/>'
    body += '<path d="M 287 236 q -8 -14 0 -28 M 305 236 q -8 -14 0 -28" stroke="#ffffff" stroke-width="3" fill="none" opacity="0.7"/>'
    return frame(tint, body, defs)


def basket(tint):
    defs = ""
    body = shadow(200, 330, 150, 18)
    # The fruit first, the basket's front over it.
    for i, (x, y, r, c, l) in enumerate([(150, 190, 40, "#f29b22", "#ffd27a"), (250, 186, 42, "#d8282c", "#ff6b5e"),
                                         (200, 170, 40, "#8cc63f", "#c9ec8e")]):
        d, b = apple(x, y, r, body=c, light=l, gid=f"fb{i}")
        defs += d
        body += b
    body += '<path d="M 90 150 C 90 70 310 70 310 150" stroke="#b07a3f" stroke-width="12" fill="none"/>'
    body += '<path d="M 70 210 L 330 210 L 300 320 L 100 320 Z" fill="#c9914f"/>'
    for y in range(222, 320, 16):
        body += f'<path d="M 80 {y} L 320 {y}" stroke="#a8733a" stroke-width="4" opacity="0.8"/>'
    for x in range(100, 320, 22):
        body += f'<path d="M {x} 212 L {x + (200 - x) * 0.12:.1f} 318" stroke="#b8824a" stroke-width="3"/>'
    body += '<rect x="64" y="202" width="272" height="16" rx="8" fill="#a8733a"/>'
    return frame(tint, body, defs)


def nuts(tint):
    body = shadow(200, 330, 160, 18)
    body += '<path d="M 50 150 L 350 150 L 350 320 L 50 320 Z" fill="#7b3f1e"/><rect x="62" y="162" width="276" height="146" fill="#f3e2c2"/>'
    body += '<path d="M 200 162 L 200 308 M 62 235 L 338 235 M 131 162 L 131 308 M 269 162 L 269 308" stroke="#7b3f1e" stroke-width="6"/>'
    cells = [(96, 198), (165, 198), (234, 198), (303, 198), (96, 272), (165, 272), (234, 272), (303, 272)]
    looks = ["walnut", "almond", "cashew", "peanut", "almond", "walnut", "peanut", "cashew"]
    for (cx, cy), look in zip(cells, looks):
        for dx, dy in [(-14, -10), (12, -8), (-6, 12), (14, 12)]:
            x, y = cx + dx, cy + dy
            if look == "walnut":
                body += f'<circle cx="{x}" cy="{y}" r="11" fill="#b07a3f"/><path d="M {x} {y - 10} L {x} {y + 10}" stroke="#7b4a20" stroke-width="2"/>'
            elif look == "almond":
                body += f'<ellipse cx="{x}" cy="{y}" rx="7" ry="12" fill="#c28a52" transform="rotate(30 {x} {y})"/>'
            elif look == "cashew":
                body += f'<path d="M {x - 9} {y - 6} C {x - 12} {y + 10} {x + 8} {y + 14} {x + 10} {y + 4} C {x + 2} {y + 6} {x - 2} {y - 2} {x - 9} {y - 6} Z" fill="#efd3a0"/>'
            else:
                body += f'<ellipse cx="{x}" cy="{y}" rx="12" ry="7" fill="#d9b27a"/>'
    body += '<path d="M 50 150 L 350 150 L 330 96 L 70 96 Z" fill="#9c4f26"/><path d="M 170 96 L 230 96 L 226 150 L 174 150 Z" fill="#e3b341"/>'
    return frame(tint, body)


def tea_cake(tint):
    body = shadow(200, 300, 150, 20)
    body += '<ellipse cx="200" cy="240" rx="150" ry="58" fill="#e9dcc1"/><ellipse cx="200" cy="222" rx="150" ry="58" fill="#f6eedb"/>'
    body += '<path d="M 80 200 C 120 190 150 214 200 222 C 250 230 280 206 320 200" stroke="#e2d3b3" stroke-width="3" fill="none"/>'
    body += '<ellipse cx="200" cy="222" rx="64" ry="26" fill="#b22e2a"/><ellipse cx="200" cy="222" rx="52" ry="20" fill="none" stroke="#f1c66b" stroke-width="3"/>'
    body += '<path d="M 176 222 q 12 -14 24 0 q 12 14 24 0" stroke="#f1c66b" stroke-width="4" fill="none"/>'
    body += '<path d="M 196 164 C 186 150 198 138 212 146 C 222 152 214 166 200 166 Z" fill="#6b4a2b"/>'
    body += '<path d="M 200 166 C 230 186 262 190 300 180" stroke="#d9b77a" stroke-width="4" fill="none"/>'
    # A few loose leaves of the pressed tea.
    for x, y, a in [(86, 318, 20), (110, 330, -30), (300, 322, 60)]:
        body += f'<ellipse cx="{x}" cy="{y}" rx="16" ry="6" fill="#4b3621" transform="rotate({a} {x} {y})"/>'
    return frame(tint, body)


def hot_pot(tint):
    body = shadow(200, 322, 160, 18)
    body += '<ellipse cx="200" cy="210" rx="150" ry="44" fill="#3b3b3b"/><path d="M 50 210 C 56 290 344 290 350 210 Z" fill="#4a4a4a"/>'
    body += '<ellipse cx="200" cy="210" rx="136" ry="36" fill="#c0311f"/><path d="M 200 174 C 180 200 180 220 200 246 C 220 220 220 200 200 174 Z" fill="#f4e3c3"/>'
    for x, y in [(120, 206), (150, 222), (256, 200), (286, 218), (236, 226), (110, 220)]:
        body += f'<circle cx="{x}" cy="{y}" r="7" fill="#ffcf4a"/>'
    for x, y in [(134, 196), (270, 212)]:
        body += f'<path d="M {x} {y} l 18 -4 l -2 10 Z" fill="#3f9a3a"/>'
    for x in (150, 200, 250):
        body += f'<path d="M {x} 160 q -12 -22 0 -44 q 12 -22 0 -44" stroke="#ffffff" stroke-width="5" fill="none" opacity="0.5"/>'
    body += '<rect x="36" y="200" width="24" height="12" rx="6" fill="#2b2b2b"/><rect x="340" y="200" width="24" height="12" rx="6" fill="#2b2b2b"/>'
    return frame(tint, body)


def coffee(tint):
    body = shadow(200, 318, 130, 16)
    body += '<ellipse cx="200" cy="300" rx="130" ry="24" fill="#f5f1ea"/><ellipse cx="200" cy="296" rx="104" ry="16" fill="#e7e0d4"/>'
    body += '<path d="M 116 170 L 284 170 C 284 250 250 296 200 296 C 150 296 116 250 116 170 Z" fill="#ffffff"/>'
    body += '<path d="M 282 190 C 336 186 338 256 272 252" stroke="#ffffff" stroke-width="16" fill="none"/>'
    body += '<ellipse cx="200" cy="170" rx="84" ry="20" fill="#6b4226"/><path d="M 176 166 C 190 150 214 186 226 168 C 214 176 196 150 176 166 Z" fill="#d9b48a"/>'
    for x in (170, 200, 230):
        body += f'<path d="M {x} 140 q -10 -18 0 -36 q 10 -18 0 -36" stroke="#ffffff" stroke-width="5" fill="none" opacity="0.55"/>'
    return frame(tint, body)


# --- a reimbursement's receipt and shop front, drawn as SVG with the CJK font -------------------

def words(x, y, content, size, colour, anchor="start", weight="normal"):
    return (f'<text x="{x}" y="{y}" font-family="Noto Sans CJK SC" font-size="{size}" font-weight="{weight}" '
            f'fill="{colour}" text-anchor="{anchor}">{content}</text>')


def receipt(shop, lines, total, tint):
    """The shop's till receipt on a table: its name, a line a dish, the sum."""
    height = 150 + 26 * len(lines)
    top = (400 - height) / 2
    body = shadow(200, top + height, 120, 12, 0.18)
    edge = " ".join(f"L {96 + 13 * i + 6.5} {top + height + (6 if i % 2 == 0 else 0)}" for i in range(16))
    body += (f'<path d="M 96 {top} L 304 {top} L 304 {top + height} {edge} L 96 {top + height} Z" fill="#fffdf7" '
             'stroke="#e4dccb" stroke-width="1"/>')
    body += words(200, top + 34, shop, 22, "#222222", "middle", "bold")
    body += words(200, top + 56, "消费小票", 13, "#777777", "middle")
    body += f'<line x1="110" y1="{top + 68}" x2="290" y2="{top + 68}" stroke="#999999" stroke-dasharray="4 3"/>'
    for i, (dish, price) in enumerate(lines):
        y = top + 92 + 26 * i
        body += words(112, y, dish, 15, "#333333") + words(288, y, price, 15, "#333333", "end")
    y = top + 92 + 26 * len(lines)
    body += f'<line x1="110" y1="{y - 12}" x2="290" y2="{y - 12}" stroke="#999999" stroke-dasharray="4 3"/>'
    body += words(112, y + 14, "合计", 17, "#111111", weight="bold") + words(288, y + 14, "¥" + total, 17, "#111111", "end", "bold")
    body += words(200, y + 38, "谢谢惠顾，欢迎再来", 12, "#888888", "middle")
    return frame(tint, body)


def shop_front(shop, colour, tint):
    """The shop's front: its sign over the door and two windows."""
    body = shadow(200, 346, 170, 12, 0.2)
    body += '<rect x="40" y="100" width="320" height="246" fill="#efe6d8"/><rect x="40" y="100" width="320" height="246" fill="none" stroke="#cbbfa9" stroke-width="2"/>'
    body += f'<rect x="30" y="70" width="340" height="62" rx="6" fill="{colour}"/>'
    body += words(200, 112, shop, 30, "#ffffff", "middle", "bold")
    for i in range(8):
        fill = colour if i % 2 == 0 else "#ffffff"
        body += f'<path d="M {40 + 40 * i} 132 h 40 v 18 a 20 12 0 0 1 -40 0 Z" fill="{fill}" opacity="0.9"/>'
    body += '<rect x="160" y="196" width="80" height="150" fill="#7a5230"/><rect x="168" y="204" width="64" height="96" fill="#f6e7b8" opacity="0.8"/>'
    body += '<circle cx="226" cy="276" r="4" fill="#e0b050"/>'
    for x in (62, 262):
        body += f'<rect x="{x}" y="196" width="76" height="84" fill="#f6e7b8" opacity="0.85" stroke="#7a5230" stroke-width="5"/>'
        body += f'<line x1="{x + 38}" y1="196" x2="{x + 38}" y2="280" stroke="#7a5230" stroke-width="3"/>'
    return frame(tint, body)


def render_svg(svg_text, path):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "goods.svg")
        with open(source, "w", encoding="utf-8") as f:
            f.write(svg_text)
        Rsvg.Handle.new_from_file(source).get_pixbuf().savev(path, "png", [], [])


def main():
    outputs = {}
    for user_id, character, colour in AVATARS:
        outputs[os.path.join("avatars", user_id + ".png")] = avatar(character, colour)
    for path, drawing, tint in GOODS:
        target = os.path.join(OUT, "attachment", path + ".png")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        render_svg(globals()[drawing](tint), target)
        print(os.path.join("attachment", path + ".png"))
    for apply_id, shop, lines, total, colour, tint in APPLICATIONS:
        for n, drawing in ((1, receipt(shop, lines, total, tint)), (3, shop_front(shop, colour, tint))):
            name = os.path.join("attachment", "apply", f"{apply_id}_{n}.png")
            render_svg(drawing, os.path.join(OUT, name))
            print(name)
    for store_id, character, name, colour in STORES:
        outputs[os.path.join("attachment", "store", store_id + "_logo.png")] = avatar(character, colour)
        outputs[os.path.join("attachment", "store", store_id + "_banner.png")] = banner(name, colour)
    for name, (width, height, pixels) in outputs.items():
        path = os.path.join(OUT, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, width, height, pixels)
        print(name)


if __name__ == "__main__":
    main()
