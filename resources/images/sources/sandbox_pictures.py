#!/usr/bin/env python3
"""Draws the pictures the loopback sandbox serves into resources/sandbox/pictures (run from
anywhere; Python 3 and pango-view from the pango1.0-tools package, which draws the characters
with the CJK font the client uses):

- avatars/<user id>.png, 160 x 160 pixels: a member's avatar, the first character of the
  member's nickname in white on a colour of its own, shading a little darker towards the foot.
  The sandbox serves it at "/uc_server/avatar.php?uid=<user id>" for the members of its replies
  and for the demo member.
- attachment/mall/goods_<id>_<n>.png, 400 x 400: a mall goods picture, one large character of
  the goods on a light tint, the goods' name on a band along the foot.
- attachment/store/<id>_logo.png (160 x 160) and <id>_banner.png (640 x 280): a brand merchant's
  logo (one character, as an avatar) and banner (its name across a shaded band).
- attachment/apply/<id>_1.png, 400 x 400: the merchant picture of a reimbursement application,
  drawn as a goods picture.

The sandbox serves the attachment pictures under "/data/attachment/", as JPEG where the address
asks for one. The names and characters below follow the sandbox's fixture replies
(resources/sandbox/<script>/<mod>.json); a reply that names a new picture needs a row here.
"""

import os
import struct
import subprocess
import tempfile
import zlib

from chat_images import write_png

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
    ("100200", "特", (255, 106, 0)),    # 特萨体验号, the demo member
]

# A picture's path under attachment/, its character, caption and tint.
GOODS = [
    ("mall/goods_1001_1", "米", "东北五常大米", (250, 244, 226)),
    ("mall/goods_1002_1", "茶", "陶瓷茶具六件套", (232, 242, 236)),
    ("mall/goods_1003_1", "枣", "新疆和田大枣", (250, 230, 226)),
    ("mall/goods_1004_1", "杯", "便携保温杯", (228, 238, 250)),
    ("mall/goods_1005_1", "篮", "手工竹编果篮", (244, 238, 222)),
    ("mall/goods_1006_1", "果", "原味坚果礼盒", (246, 236, 224)),
    ("mall/goods_1007_1", "饼", "云南普洱熟茶饼", (238, 230, 222)),
    ("mall/goods_1008_1", "苹", "有机红富士苹果", (252, 232, 228)),
    ("mall/goods_1008_detail_1", "苹", "产地直发", (252, 232, 228)),
    ("mall/goods_1008_detail_2", "甜", "脆甜多汁", (254, 240, 222)),
    ("mall/goods_1008_detail_3", "箱", "五斤装", (236, 244, 228)),
    ("apply/501_1", "火", "蜀香阁火锅", (252, 230, 224)),
    ("apply/498_1", "咖", "晨露咖啡", (230, 242, 234)),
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


def goods(character, caption, tint, side=400):
    band = round(side * 0.2)
    deep = shade(tint, 0.55)
    pixels = blank(side, side, lambda x, y: opaque(tint if y < side - band else deep))
    stamp(pixels, text_mask(character, round(side * 0.45)), side / 2, (side - band) / 2, shade(tint, 0.35))
    stamp(pixels, text_mask(caption, round(band * 0.42)), side / 2, side - band / 2, WHITE)
    return side, side, pixels


def banner(name, colour, width=640, height=280):
    pixels = blank(width, height, lambda x, y: opaque(shade(colour, 1.15 - 0.35 * x / width)))
    stamp(pixels, text_mask(name, round(height * 0.22)), width / 2, height / 2, WHITE)
    return width, height, pixels


def main():
    outputs = {}
    for user_id, character, colour in AVATARS:
        outputs[os.path.join("avatars", user_id + ".png")] = avatar(character, colour)
    for path, character, caption, tint in GOODS:
        outputs[os.path.join("attachment", path + ".png")] = goods(character, caption, tint)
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
