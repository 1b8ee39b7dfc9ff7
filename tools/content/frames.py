"""Every sprite frame of the sheet: its name, its size in design points and
the function that draws it. `FRAMES` is filled by the @frame decorator in the
order the frames are defined; make_sheet.py renders and packs them."""
import math
import random

from PIL import ImageChops, ImageDraw, ImageFilter, ImageFont

import glyphs as G
from art import (rgb, mix, lighter, darker, union, subtract, intersect, grow, shrink,
                 FONT_BOLD, FONT_CJK)
from make_catalogues import CARS, ITEMS, TASK_ICONS, prop_icon

FRAMES = []     # (name, width, height, draw function, where it is used)


def frame(name, w, h, used=""):
    def wrap(fn):
        FRAMES.append((name, w, h, fn, used))
        return fn
    return wrap


def add(name, w, h, fn, used=""):
    FRAMES.append((name, w, h, fn, used))


JELLY = {1: rgb("ff4a5c"), 2: rgb("ffcc1f"), 3: rgb("2f9cff"), 4: rgb("eef0fa"), 5: rgb("ff8a1f")}
PURPLE = rgb("8b4dff")
PINK = rgb("ff5fa8")
GREEN = rgb("43d15a")
RED = rgb("ff4a4a")
GOLD = rgb("ffc21a")
CYAN = rgb("27d3e8")
PANEL = rgb("fff4e0")
PANEL_RIM = rgb("ff9a3c")
WHITE = (255, 255, 255, 255)
INK = rgb("4a2a6a")


# --- shared pieces -------------------------------------------------------

def round_button(c, base, glyph=None, glyph_scale=0.5, inset=0.06):
    w, h = c.w, c.h
    m = c.circle(w / 2, h / 2, min(w, h) * (0.5 - inset))
    c.glossy(m, (w * inset, h * inset, w * (1 - inset), h * (1 - inset)), base, outline_w=min(w, h) * 0.035)
    if glyph:
        gm = glyph(c, w / 2, h / 2 + h * 0.01, min(w, h) * glyph_scale * 1.6)
        c.shadow(gm, dy=min(w, h) * 0.02, blur=min(w, h) * 0.015, alpha=120, color=darker(base, 0.6)[:3])
        c.paint(gm, WHITE)
    return m


def pill(c, base, x0=None, y0=None, x1=None, y1=None, radius=None):
    x0 = c.w * 0.04 if x0 is None else x0
    y0 = c.h * 0.08 if y0 is None else y0
    x1 = c.w * 0.96 if x1 is None else x1
    y1 = c.h * 0.86 if y1 is None else y1
    r = (y1 - y0) / 2 if radius is None else radius
    m = c.rrect(x0, y0, x1, y1, r)
    c.glossy(m, (x0, y0, x1, y1), base, outline_w=(y1 - y0) * 0.06)
    return m


def panel(c, base=PANEL, rim=PANEL_RIM, radius=60, margin=14):
    w, h = c.w, c.h
    outer = c.rrect(margin, margin, w - margin, h - margin * 1.6, radius)
    c.shadow(outer, dy=10, blur=14, alpha=110)
    c.outline(outer, 6, darker(rim, 0.35))
    c.paint(outer, c.vgrad(lighter(rim, 0.15), darker(rim, 0.1), margin, h - margin))
    inner = c.rrect(margin + 22, margin + 22, w - margin - 22, h - margin * 1.6 - 22, radius - 18)
    c.paint(inner, c.vgrad(lighter(base, 0.3), base, margin, h - margin))
    c.inner_shade(inner, 16, alpha=45, color=darker(rim, 0.3)[:3])
    c.gloss(outer, margin + 30, margin + 4, w - margin - 30, margin + 40, alpha=120)
    # Stitches just inside the rim, like a sewn candy wrapper.
    ins = margin + 36
    stitch = dashed_rrect(c, ins, ins, w - ins, h - margin * 1.6 - ins, radius - 30, 26, 14, 5)
    c.paint(stitch, lighter(rim, 0.25)[:3] + (200,))
    # A few soft dots in the corner make the board feel like candy.
    rng = random.Random(int(w * 7 + h))
    dots = c.mask()
    for _ in range(14):
        x = rng.uniform(margin + 50, w - margin - 50)
        y = rng.uniform(margin + 50, h - margin - 60)
        r = rng.uniform(6, 14)
        dots = union(dots, c.circle(x, y, r))
    c.paint(intersect(dots, inner), (255, 210, 150, 45))
    return outer


def dashed_rrect(c, x0, y0, x1, y1, r, dash, gap, width):
    """A dashed outline of a rounded rectangle, as one mask."""
    pts = []
    corners = [(x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)]
    for cx, cy, a0 in corners:
        for k in range(0, 91, 5):
            a = math.radians(a0 + k)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    pts.append(pts[0])
    m = c.mask()
    d = ImageDraw.Draw(m)
    on, left = True, dash
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        seg = math.hypot(bx - ax, by - ay)
        t = 0.0
        while t < seg:
            step = min(left, seg - t)
            if on:
                p0 = (ax + (bx - ax) * t / seg, ay + (by - ay) * t / seg)
                p1 = (ax + (bx - ax) * (t + step) / seg, ay + (by - ay) * (t + step) / seg)
                d.line([c.p(*p0), c.p(*p1)], fill=255, width=int(width * c.s))
            t += step
            left -= step
            if left <= 1e-6:
                on = not on
                left = dash if on else gap
    return m


def star_shape(c, cx, cy, r, base=GOLD, outline=True):
    m = c.star_mask(cx, cy, r, r * 0.5)
    # Rounded corners: grow a shrunk star.
    m = grow(shrink(m, r * 0.08 * c.s), r * 0.08 * c.s)
    c.glossy(m, (cx - r, cy - r, cx + r, cy + r), base, outline_w=r * 0.09 if outline else 0)
    return m


def jelly_blob(c, colour, inset=0.05):
    w, h = c.w, c.h
    m = c.rrect(w * inset, h * inset, w * (1 - inset), h * (1 - inset), w * 0.30)
    c.shadow(m, dy=h * 0.03, blur=h * 0.03, alpha=80)
    c.outline(m, w * 0.025, darker(colour, 0.35 if colour != JELLY[4] else 0.3))
    c.paint(m, c.radial(w * 0.42, h * 0.38, w * 0.6, lighter(colour, 0.45), darker(colour, 0.08)))
    c.inner_shade(m, w * 0.06, alpha=70, color=darker(colour, 0.55)[:3])
    c.gloss(m, w * 0.14, h * 0.08, w * 0.86, h * 0.46, alpha=150)
    return m


# --- cars ------------------------------------------------------------------

# Side-view profiles in a 100 x 60 box: body top at the rear (hb) and the
# hood (hh), roof top (rt), roof span (r0..r1), slopes, wheel radius and
# centres, and extras.
MODELS = {
    "car_mustang": dict(hb=27, hh=30, rt=12, r0=32, r1=60, sr=9, sf=14, wr=10, wx=(22, 78), extra="stripe"),
    "car_alfa_romeo": dict(hb=30, hh=31, rt=13, r0=30, r1=60, sr=14, sf=14, wr=9.5, wx=(22, 78), extra="grille"),
    "car_jeep_wrangler": dict(hb=20, hh=24, rt=7, r0=16, r1=64, sr=1, sf=4, wr=12, wx=(24, 76), extra="spare"),
    "car_volkswagen_beetle": dict(hb=36, hh=36, rt=8, r0=34, r1=58, sr=24, sf=24, wr=10, wx=(22, 78), extra=""),
    "car_maserati_gts": dict(hb=32, hh=35, rt=17, r0=36, r1=58, sr=18, sf=24, wr=9.5, wx=(22, 79), extra="spoiler"),
    "car_mini_cooper": dict(hb=24, hh=28, rt=9, r0=22, r1=68, sr=3, sf=7, wr=9, wx=(21, 79), extra="whiteroof"),
    "car_taxi": dict(hb=28, hh=30, rt=13, r0=28, r1=64, sr=8, sf=10, wr=9.5, wx=(22, 78), extra="taxi"),
    "car_police": dict(hb=28, hh=30, rt=13, r0=28, r1=64, sr=8, sf=10, wr=9.5, wx=(22, 78), extra="police"),
    "car_ice_cream_van": dict(hb=8, hh=26, rt=6, r0=6, r1=68, sr=0, sf=10, wr=9, wx=(22, 78), extra="icecream"),
    "car_dune_buggy": dict(hb=34, hh=34, rt=14, r0=30, r1=62, sr=6, sf=10, wr=13, wx=(20, 80), extra="buggy"),
    "car_monster_truck": dict(hb=16, hh=19, rt=4, r0=24, r1=62, sr=3, sf=6, wr=16, wx=(24, 76), extra="monster"),
    "car_school_bus": dict(hb=10, hh=22, rt=6, r0=4, r1=84, sr=0, sf=3, wr=8.5, wx=(18, 80), extra="bus"),
    "car_formula": dict(hb=36, hh=40, rt=26, r0=40, r1=54, sr=6, sf=30, wr=11, wx=(18, 82), extra="formula"),
}


def draw_car(c, name, colour_id, ox, oy, scale):
    """Draws the car of `name` with its top-left corner at (ox, oy) points,
    100 x 60 model units scaled by `scale`."""
    p = MODELS[name]
    col = JELLY[colour_id]
    body_c = darker(col, 0.05) if colour_id != 4 else rgb("ffffff")
    rim = darker(col, 0.5) if colour_id != 4 else rgb("7a7f9a")
    ground = 50 - (6 if p["extra"] == "monster" else 0)

    def P(x, y):
        return (ox + x * scale, oy + y * scale)

    bottom = ground - 4
    hb, hh, rt, r0, r1, sr, sf = p["hb"], p["hh"], p["rt"], p["r0"], p["r1"], p["sr"], p["sf"]
    pts = [(3, bottom), (2, hb + 6), (4, hb), (r0 - sr, hb), (r0, rt), (r1, rt), (r1 + sf, hh),
           (96, hh + 2), (98, hh + 8), (97, bottom)]
    body = c.smooth_poly([P(*q) for q in pts], steps=10)
    c.shadow(body, dy=2.0 * scale, blur=2.5 * scale, alpha=90)
    c.outline(body, 2.6 * scale, rim)
    c.paint(body, c.vgrad(lighter(body_c, 0.35), darker(body_c, 0.15), oy + rt * scale, oy + bottom * scale))
    # Windows: an inset copy of the cabin.
    if p["extra"] not in ("buggy",):
        wy1 = (hb + hh) / 2 - 2
        if p["extra"] == "bus" or p["extra"] == "icecream":
            win = c.mask()
            n = 5 if p["extra"] == "bus" else 2
            span = (r1 - r0 - 6) / n
            for i in range(n):
                x0 = r0 + 3 + i * span
                win = union(win, c.rrect(*P(x0 + 1, rt + 4), *P(x0 + span - 1, rt + 15), 2.5 * scale))
            win = union(win, c.poly([P(r1 + 2, rt + 5), P(r1 + 2 + sf * 0.7, rt + 15), P(r1 + 2, rt + 15)]))
        else:
            win = c.smooth_poly([P(r0 - sr * 0.35 + 2, wy1), P(r0 + 2, rt + 4), P(r1 - 1, rt + 4),
                                 P(r1 + sf * 0.6, wy1)], steps=6)
            pillar = c.poly([P((r0 + r1) / 2 - 1.3, rt), P((r0 + r1) / 2 + 1.3, rt), P((r0 + r1) / 2 + 1.3, hh),
                             P((r0 + r1) / 2 - 1.3, hh)])
            win = subtract(win, pillar)
        c.paint(grow(win, 1.4 * scale * c.s), rim)
        c.paint(win, c.vgrad(rgb("dff6ff"), rgb("7cc8f0"), oy + rt * scale, oy + wy1 * scale))
        shine = intersect(win, c.poly([P(r0, rt), P(r0 + 10, rt), P(r0, wy1 + 2), P(r0 - 8, wy1 + 2)]))
        c.paint(shine, (255, 255, 255, 150))
    extra = p["extra"]
    if extra == "stripe":
        s = intersect(body, union(c.poly([P(0, hb + 6), P(100, hh + 5), P(100, hh + 8), P(0, hb + 9)])))
        c.paint(s, (255, 255, 255, 200))
    if extra == "whiteroof":
        roof = intersect(body, c.poly([P(0, 0), P(100, 0), P(100, rt + 3.5), P(0, rt + 3.5)]))
        c.paint(roof, WHITE)
    if extra == "taxi":
        sign = c.rrect(*P((r0 + r1) / 2 - 9, rt - 8), *P((r0 + r1) / 2 + 9, rt + 0.5), 2 * scale)
        c.outline(sign, 1.5 * scale, rim)
        c.paint(sign, rgb("fff6b0"))
        c.text("TAXI", 5.2 * scale, ox + (r0 + r1) / 2 * scale, oy + (rt - 3.8) * scale, rim, shadow=False)
        chk = c.mask()
        for i in range(14):
            if i % 2 == 0:
                chk = union(chk, c.poly([P(6 + i * 6.5, hh + 8), P(12.5 + i * 6.5, hh + 8), P(12.5 + i * 6.5, hh + 11),
                                         P(6 + i * 6.5, hh + 11)]))
        c.paint(intersect(chk, body), (40, 40, 40, 230))
    if extra == "police":
        bar_l = c.rrect(*P((r0 + r1) / 2 - 10, rt - 5), *P((r0 + r1) / 2, rt + 0.5), 2 * scale)
        bar_r = c.rrect(*P((r0 + r1) / 2, rt - 5), *P((r0 + r1) / 2 + 10, rt + 0.5), 2 * scale)
        c.outline(union(bar_l, bar_r), 1.3 * scale, rgb("202040"))
        c.paint(bar_l, rgb("ff3b3b"))
        c.paint(bar_r, rgb("3b6bff"))
        band = intersect(body, c.poly([P(0, hh + 4), P(100, hh + 4), P(100, hh + 9), P(0, hh + 9)]))
        c.paint(band, (255, 255, 255, 230))
    if extra == "icecream":
        cone = c.poly([P(35, rt - 2), P(45, rt - 2), P(40, rt + 6)])
        scoop = c.circle(*P(40, rt - 5), 6.5 * scale)
        c.outline(union(cone, scoop), 1.4 * scale, rgb("9a5a2a"))
        c.paint(cone, rgb("e8b060"))
        c.paint(scoop, rgb("ff9ac8"))
        awn = intersect(body, c.poly([P(0, hb + 14), P(72, hb + 14), P(72, hb + 18), P(0, hb + 18)]))
        c.paint(awn, (255, 120, 170, 220))
    if extra == "spare":
        sp = c.circle(*P(2, (hb + bottom) / 2 - 2), 8 * scale)
        c.outline(sp, 1.5 * scale, rgb("202028"))
        c.paint(sp, rgb("3a3a44"))
        c.paint(c.circle(*P(2, (hb + bottom) / 2 - 2), 3.5 * scale), rgb("b0b0c0"))
    if extra == "spoiler":
        sp = c.poly([P(0, hb - 6), P(14, hb - 6), P(12, hb - 2), P(2, hb - 2)])
        c.outline(sp, 1.4 * scale, rim)
        c.paint(sp, body_c)
    if extra == "formula":
        wing = c.rrect(*P(0, hb - 14), *P(14, hb - 9), 1.2 * scale)
        post = c.poly([P(6, hb - 10), P(9, hb - 10), P(10, hb), P(7, hb)])
        c.outline(union(wing, post), 1.4 * scale, rim)
        c.paint(union(wing, post), darker(body_c, 0.2))
        helmet = c.circle(*P(47, rt + 1), 6 * scale)
        c.outline(helmet, 1.4 * scale, rim)
        c.paint(helmet, rgb("ffffff"))
    if extra == "buggy":
        cage = c.mask()
        for seg in [[P(r0 - 4, hb), P(r0 + 2, rt), P(r1 - 2, rt), P(r1 + 6, hb)], [P(r0 + 14, rt), P(r0 + 14, hb)]]:
            cage = union(cage, c.line_mask(seg, 2.2 * scale))
        c.paint(cage, rgb("40404c"))
        c.paint(c.circle(*P(r0 + 9, rt + 7), 5 * scale), rgb("ffe0c0"))
    if extra == "grille":
        g = c.ellipse(*P(90, hh + 4), *P(97, hh + 12))
        c.paint(g, darker(body_c, 0.35))
    if extra == "monster":
        sus = c.mask()
        for x in p["wx"]:
            sus = union(sus, c.line_mask([P(x, bottom - 2), P(x, ground)], 3 * scale))
        c.paint(sus, rgb("50505a"))
    # Lights.
    c.paint(c.ellipse(*P(91, hh + 3), *P(97, hh + 8)), rgb("fff7c0"))
    c.paint(c.ellipse(*P(2, hb + 6), *P(5, hb + 11)), rgb("ff6060"))
    # Wheels.
    for x in p["wx"]:
        cx, cy = P(x, ground)
        r = p["wr"] * scale
        t = c.circle(cx, cy, r)
        c.outline(t, 1.6 * scale, rgb("15151c"))
        c.paint(t, c.radial(cx, cy - r * 0.3, r * 1.2, rgb("5a5a66"), rgb("22222a")))
        hub = c.circle(cx, cy, r * 0.48)
        c.paint(hub, rgb("d8d8e8"))
        c.paint(c.circle(cx, cy, r * 0.18), rgb("8a8aa0"))
    return body


def car_frame(name, colour_id):
    def draw(c):
        jelly_blob(c, JELLY[colour_id])
        w = c.w
        scale = w * 0.86 / 100.0
        ox = w * 0.07
        oy = c.h * 0.93 - 52 * scale
        draw_car(c, name, colour_id, ox, oy, scale)
        # The colour's symbol on a badge, large enough to read at cell size.
        bx, by, br = w * 0.25, c.h * 0.24, w * 0.14
        badge = c.circle(bx, by, br)
        ink = darker(JELLY[colour_id], 0.55) if colour_id != 4 else rgb("5a5f80")
        c.shadow(badge, dy=w * 0.01, blur=w * 0.012, alpha=90)
        c.outline(badge, w * 0.015, ink)
        c.paint(badge, WHITE)
        sym = G.COLOUR_SYMBOLS[colour_id](c, bx, by + (w * 0.01 if colour_id == 2 else 0), br * 1.45)
        c.paint(sym, ink)
    return draw


def car_preview(name, colour_id):
    """The big picture of the car dialog: the car on a glowing disc."""
    def draw(c):
        w = c.w
        disc = c.ellipse(w * 0.06, w * 0.66, w * 0.94, w * 0.92)
        c.glow(disc, w * 0.04, lighter(JELLY[colour_id], 0.5)[:3] + (160,))
        c.paint(disc, c.vgrad(lighter(JELLY[colour_id], 0.6), JELLY[colour_id], w * 0.66, w * 0.92))
        scale = w * 0.9 / 100.0
        draw_car(c, name, colour_id, w * 0.05, w * 0.80 - 50 * scale, scale)
        bx, by, br = w * 0.84, w * 0.16, w * 0.12
        badge = c.circle(bx, by, br)
        ink = darker(JELLY[colour_id], 0.55) if colour_id != 4 else rgb("5a5f80")
        c.outline(badge, w * 0.012, ink)
        c.paint(badge, WHITE)
        c.paint(G.COLOUR_SYMBOLS[colour_id](c, bx, by, br * 1.45), ink)
    return draw


for _name, _colour, *_rest in CARS:
    add(prop_icon(_name), 150, 150, car_frame(_name, _colour), "car picture: jellies of its colour, shop, bag")
    add(_name + "_preview.png", 240, 240, car_preview(_name, _colour), "car dialog: large picture of the car")


# --- board -------------------------------------------------------------------

@frame("tile.png", 152, 152, "board floor tile under every cell")
def _tile(c):
    # A soft violet well: dark enough that the white cars stand out from the
    # pale sky, light enough that the board still shows the picture behind.
    m = c.rrect(4, 4, 148, 148, 26)
    c.paint(m, (255, 255, 255, 90))
    inner = c.rrect(9, 9, 143, 143, 22)
    c.paint(inner, c.vgrad((96, 78, 190, 120), (120, 100, 215, 95), 9, 143))
    c.inner_shade(inner, 10, alpha=70, color=(50, 30, 110))


@frame("cell_stone.png", 150, 150, "stone cell")
def _stone(c):
    pts = [(18, 40), (40, 14), (96, 10), (134, 34), (140, 92), (118, 136), (58, 140), (16, 112)]
    m = c.smooth_poly(pts, 8)
    c.glossy(m, (10, 10, 140, 140), rgb("8f8aa0"), outline_w=5, gloss=False)
    rng = random.Random(5)
    for _ in range(7):
        x, y, r = rng.uniform(40, 110), rng.uniform(40, 110), rng.uniform(6, 14)
        c.paint(intersect(c.circle(x, y, r), m), (90, 86, 110, 90))
        c.paint(intersect(c.circle(x - 2, y - 2, r * 0.6), m), (200, 196, 215, 90))
    c.gloss(m, 30, 16, 110, 60, alpha=110)
    crack = c.line_mask([(78, 30), (70, 58), (84, 76), (74, 104)], 3.5)
    c.paint(intersect(crack, m), (70, 64, 90, 200))


def crystal(c, base, strong):
    w = c.w
    m = c.rrect(10, 10, w - 10, w - 10, 24)
    c.glossy(m, (10, 10, w - 10, w - 10), base, outline_w=5, gloss=False)
    facets = [([(10, 10), (w / 2, w / 2), (w - 10, 10)], 70), ([(10, 10), (w / 2, w / 2), (10, w - 10)], 30),
              ([(w - 10, w - 10), (w / 2, w / 2), (w - 10, 10)], -20), ([(w - 10, w - 10), (w / 2, w / 2), (10, w - 10)], -50)]
    for pts, light in facets:
        f = intersect(c.poly(pts), m)
        c.paint(f, (255, 255, 255, light) if light > 0 else (0, 0, 40, -light))
    gem = c.poly([(w / 2, w * 0.22), (w * 0.78, w / 2), (w / 2, w * 0.78), (w * 0.22, w / 2)])
    c.paint(gem, (255, 255, 255, 90))
    c.gloss(m, 24, 14, w - 24, 60, alpha=150)
    if strong:
        bands = union(c.rrect(10, w * 0.3, w - 10, w * 0.38, 3), c.rrect(10, w * 0.62, w - 10, w * 0.70, 3))
        bands = intersect(bands, m)
        c.paint(bands, rgb("c9c3e0"))
        for x in (26, w - 26):
            for y in (w * 0.34, w * 0.66):
                c.paint(c.circle(x, y, 5), rgb("7b739a"))


@frame("cell_block1.png", 150, 150, "block with one hit point")
def _block1(c):
    crystal(c, rgb("7fd6ff"), strong=False)


@frame("cell_block2.png", 150, 150, "block with two hit points")
def _block2(c):
    crystal(c, rgb("a77bff"), strong=True)


@frame("cell_block_particle.png", 28, 28, "shards of a cracking block")
def _shard(c):
    m = c.poly([(14, 2), (26, 12), (16, 26), (3, 16)])
    c.glossy(m, (2, 2, 26, 26), rgb("9fe2ff"), outline_w=1.5, shadow=False)


def mud(c, layers):
    w = c.w
    rng = random.Random(11 + layers)
    pts = []
    for i in range(14):
        a = 2 * math.pi * i / 14
        r = w * (0.43 + rng.uniform(-0.03, 0.05))
        pts.append((w / 2 + r * math.cos(a), w / 2 + r * math.sin(a)))
    m = c.smooth_poly(pts, 8)
    base = rgb("a0642e") if layers == 1 else rgb("744018")
    c.glossy(m, (10, 10, w - 10, w - 10), base, outline_w=4, gloss=False)
    for _ in range(6 + 4 * layers):
        x, y, r = rng.uniform(30, w - 30), rng.uniform(30, w - 30), rng.uniform(5, 13)
        c.paint(intersect(c.circle(x, y, r), m), darker(base, 0.3)[:3] + (120,))
        c.paint(intersect(c.circle(x - r * 0.3, y - r * 0.3, r * 0.35), m), (255, 230, 200, 90))
    if layers == 2:
        top = c.smooth_poly([(w * 0.3, w * 0.28), (w * 0.7, w * 0.26), (w * 0.78, w * 0.6), (w * 0.5, w * 0.76),
                             (w * 0.24, w * 0.6)], 8)
        c.glossy(top, (w * 0.24, w * 0.26, w * 0.78, w * 0.76), darker(base, 0.1), outline_w=3, gloss=False)
    c.gloss(m, w * 0.2, w * 0.12, w * 0.8, w * 0.4, alpha=80)


@frame("cell_dirt.png", 168, 168, "mud with one layer (spills past the cell, around the jelly)")
def _dirt1(c):
    mud(c, 1)


@frame("cell_dirt2.png", 168, 168, "mud with two layers")
def _dirt2(c):
    mud(c, 2)


@frame("jelly_placeholder.png", 150, 150, "jelly whose car is unknown")
def _placeholder(c):
    jelly_blob(c, rgb("c8c4d8"))
    c.text("?", 80, 75, 78, WHITE, stroke=4, stroke_fill=rgb("8a86a0"))


@frame("avatar.png", 150, 150, "avatar jelly and default account picture")
def _avatar(c):
    col = rgb("b070ff")
    jelly_blob(c, col)
    w = c.w
    face = c.circle(w / 2, w * 0.56, w * 0.27)
    c.outline(face, 3, rgb("7a4a30"))
    c.paint(face, c.vgrad(rgb("ffe2c4"), rgb("f4b88e"), w * 0.3, w * 0.84))
    cap = c.ellipse(w * 0.22, w * 0.18, w * 0.78, w * 0.52)
    cap = intersect(cap, c.poly([(0, 0), (w, 0), (w, w * 0.42), (0, w * 0.42)]))
    visor = c.ellipse(w * 0.18, w * 0.36, w * 0.66, w * 0.48)
    c.outline(union(cap, visor), 3, rgb("1f3a7a"))
    c.paint(cap, rgb("3b6bff"))
    c.paint(visor, rgb("2a4fd0"))
    c.paint(c.circle(w * 0.5, w * 0.29, w * 0.05), GOLD)
    for x in (0.41, 0.59):
        c.paint(c.circle(w * x, w * 0.56, w * 0.035), INK)
    mouth = subtract(c.ellipse(w * 0.40, w * 0.58, w * 0.60, w * 0.72), c.ellipse(w * 0.38, w * 0.55, w * 0.62, w * 0.66))
    c.paint(mouth, INK)
    mst = c.smooth_poly([(w * 0.36, w * 0.66), (w * 0.5, w * 0.62), (w * 0.64, w * 0.66), (w * 0.5, w * 0.70)], 6)
    c.paint(mst, rgb("6a3a1a"))


def ring(colour):
    def draw(c):
        w = c.w
        outer, inner = c.circle(w / 2, w / 2, w * 0.47), c.circle(w / 2, w / 2, w * 0.38)
        band = subtract(outer, inner)
        c.glow(band, 6, lighter(colour, 0.3)[:3] + (200,))
        c.paint(band, c.vgrad(lighter(colour, 0.6), colour, 0, w))
        hl = subtract(c.circle(w / 2, w / 2, w * 0.455), c.circle(w / 2, w / 2, w * 0.43))
        c.paint(intersect(hl, c.poly([(0, 0), (w, 0), (w, w * 0.45), (0, w * 0.45)])), (255, 255, 255, 200))
    return draw


for _t in range(1, 6):
    add("select_circle_%d.png" % _t, 140, 140, ring(JELLY[_t] if _t != 4 else rgb("bfc6ff")),
        "selection ring of a chained jelly")


@frame("bonus_marker.png", 120, 60, "marker of a jelly that carries a row or column bonus")
def _marker(c):
    w, h = c.w, c.h
    arrow = c.poly([(4, h / 2), (30, 6), (30, h * 0.34), (w - 30, h * 0.34), (w - 30, 6), (w - 4, h / 2),
                    (w - 30, h - 6), (w - 30, h * 0.66), (30, h * 0.66), (30, h - 6)])
    c.glow(arrow, 5, (255, 255, 200, 220))
    c.outline(arrow, 3, rgb("d05a00"))
    c.paint(arrow, c.vgrad(rgb("fffbd0"), rgb("ffc21a"), 0, h))


@frame("bonus_select.png", 86, 44, "bar previewing the row or column a bonus will clear")
def _preview(c):
    w, h = c.w, c.h
    core = c.rrect(2, h * 0.34, w - 2, h * 0.66, h * 0.16)
    c.glow(core, 8, (255, 255, 180, 220))
    c.paint(core, (255, 255, 235, 235))


def chain_link(colour, i):
    def draw(c):
        w, h = c.w, c.h
        band = c.rrect(0, h * 0.28, w, h * 0.72, h * 0.22)
        c.glow(band, 4, lighter(colour, 0.4)[:3] + (170,))
        c.paint(band, c.vgrad(lighter(colour, 0.55), darker(colour, 0.05), h * 0.28, h * 0.72))
        core = c.rrect(0, h * 0.42, w, h * 0.52, h * 0.05)
        c.paint(core, (255, 255, 255, 190))
        # A sparkle travels along the link over the five frames.
        x = w * (0.1 + 0.2 * i)
        sp = c.star_mask(x, h / 2, h * 0.36, h * 0.1, points=4, rot=0)
        c.glow(sp, 3, (255, 255, 255, 200))
        c.paint(sp, WHITE)
    return draw


for _t in range(1, 6):
    for _i in range(5):
        add("chain_jelly%d_%d.png" % (_t, _i), 100, 44, chain_link(JELLY[_t] if _t != 4 else rgb("c6ccff"), _i),
            "chain link between two chained jellies, animated")


def explosion(k):
    """Four frames of a candy burst: a bright puff, then a ring of sparkles
    and droplets flying out and fading."""
    def draw(c):
        w = c.w
        cx = cy = w / 2
        rng = random.Random(k * 7)
        t = (k - 1) / 3.0
        alpha = int(255 * (1.0 - 0.7 * t))
        puff = c.circle(cx, cy, w * (0.16 + 0.16 * t))
        c.glow(puff, w * 0.05, (255, 250, 220, int(alpha * (1.0 - 0.6 * t))))
        if k <= 2:
            c.paint(c.circle(cx, cy, w * (0.12 + 0.06 * k)), c.radial(cx, cy, w * 0.2, (255, 255, 255, 240),
                                                                      (255, 230, 150, 0)))
        r_ring = w * (0.16 + 0.26 * t)
        ringm = subtract(c.circle(cx, cy, r_ring + w * 0.04 * (1 - t) + 3), c.circle(cx, cy, r_ring))
        c.glow(ringm, 4, (255, 220, 140, alpha))
        c.paint(ringm, (255, 255, 255, alpha))
        colours = [rgb("fff06a"), rgb("ff7ac0"), rgb("7ae0ff"), rgb("9aff7a"), rgb("ffb04a")]
        for j in range(12):
            a = 2 * math.pi * j / 12 + rng.uniform(-0.25, 0.25)
            d = w * (0.12 + 0.34 * t) * rng.uniform(0.85, 1.1)
            s = w * 0.075 * (1.15 - 0.55 * t)
            x, y = cx + d * math.cos(a), cy + d * math.sin(a)
            col = colours[j % len(colours)]
            if j % 2 == 0:
                m = c.star_mask(x, y, s, s * 0.38, points=4, rot=j * 17)
            else:
                m = c.circle(x, y, s * 0.55)
            c.glow(m, 2, col[:3] + (alpha // 2,))
            c.paint(m, col[:3] + (alpha,))
    return draw


for _k in range(1, 5):
    add("explosion%d.png" % _k, 200, 200, explosion(_k), "explosion of a cleared jelly, animated")


@frame("bonus_sweep.png", 90, 260, "sweep flying along a fired row or column (points down)")
def _sweep(c):
    w, h = c.w, c.h
    trail = c.poly([(w * 0.5, 0), (w * 0.78, h * 0.78), (w * 0.5, h * 0.98), (w * 0.22, h * 0.78)])
    trail = trail.filter(ImageFilter.GaussianBlur(4 * c.s))
    c.paint(trail, c.vgrad((255, 240, 160, 0), (255, 230, 120, 230), 0, h * 0.8))
    head = c.circle(w / 2, h * 0.8, w * 0.3)
    c.glow(head, 10, (255, 250, 200, 255))
    c.paint(head, c.radial(w / 2, h * 0.8, w * 0.3, WHITE, (255, 230, 120, 255)))


@frame("bonus_indicator.png", 90, 90, "spinning star that carries a new bonus to its jelly")
def _indicator(c):
    w = c.w
    s = c.star_mask(w / 2, w / 2, w * 0.46, w * 0.12, points=4, rot=0)
    c.glow(s, 6, (255, 255, 190, 230))
    c.paint(s, c.radial(w / 2, w / 2, w * 0.46, WHITE, GOLD))
    s2 = c.star_mask(w / 2, w / 2, w * 0.28, w * 0.08, points=4, rot=45)
    c.paint(s2, (255, 255, 255, 220))


@frame("hand.png", 170, 200, "tutorial hand tracing the guided chain")
def _hand(c):
    w, h = c.w, c.h
    # Fingertip at (20 %, top); the hand comes up from the lower right.
    finger = c.rrect(w * 0.10, h * 0.02, w * 0.32, h * 0.56, w * 0.11)
    palm = c.smooth_poly([(w * 0.12, h * 0.48), (w * 0.36, h * 0.36), (w * 0.86, h * 0.44), (w * 0.94, h * 0.70),
                          (w * 0.80, h * 0.96), (w * 0.34, h * 0.96), (w * 0.14, h * 0.74)], 8)
    knuckles = union(*[c.ellipse(w * x, h * 0.36, w * (x + 0.2), h * 0.56) for x in (0.32, 0.50, 0.68)])
    thumb = c.smooth_poly([(w * 0.14, h * 0.60), (w * 0.02, h * 0.52), (w * 0.02, h * 0.62), (w * 0.16, h * 0.80)], 6)
    hand = union(finger, palm, knuckles, thumb)
    c.shadow(hand, dx=6, dy=8, blur=6, alpha=100)
    c.outline(hand, 5, rgb("8a4a2a"))
    c.paint(hand, c.vgrad(rgb("fff0e0"), rgb("ffc89a"), 0, h))
    c.paint(c.rrect(w * 0.14, h * 0.04, w * 0.28, h * 0.12, w * 0.05), (255, 255, 255, 140))
    cuff = c.rrect(w * 0.34, h * 0.90, w * 0.86, h * 1.0, 8)
    c.paint(cuff, PURPLE)


@frame("spinning.png", 150, 150, "busy spinner")
def _spinner(c):
    w = c.w
    for i in range(12):
        a = 2 * math.pi * i / 12 - math.pi / 2
        r = w * 0.36
        dot = c.circle(w / 2 + r * math.cos(a), w / 2 + r * math.sin(a), w * (0.04 + 0.045 * i / 11))
        col = mix(rgb("ffffff"), rgb("ffd23f"), i / 11.0)
        c.paint(dot, col[:3] + (int(70 + 185 * i / 11),))


# --- HUD -------------------------------------------------------------------

@frame("hud_btn_pause.png", 130, 130, "pause button of the match")
def _pause(c):
    round_button(c, PURPLE, G.pause, 0.42)


@frame("hud_progress_bar.png", 330, 56, "track of the score and goal bars")
def _track(c):
    w, h = c.w, c.h
    m = c.rrect(4, 6, w - 4, h - 6, (h - 12) / 2)
    c.shadow(m, dy=3, blur=3, alpha=90)
    c.outline(m, 4, rgb("3a1a5a"))
    c.paint(m, c.vgrad(rgb("5a3a7a"), rgb("2c1a40"), 6, h - 6))
    c.inner_shade(m, 6, alpha=120)


def bar_fill(c, base):
    w, h = c.w, c.h
    m = c.rrect(0, 0, w, h, h / 2)
    c.paint(m, c.vgrad(lighter(base, 0.4), darker(base, 0.15), 0, h))
    c.gloss(m, 6, 1, w - 6, h * 0.5, alpha=160)


@frame("hud_score_bar_scale.png", 314, 38, "fill of the score bar")
def _scorefill(c):
    bar_fill(c, GOLD)


@frame("hud_progress_bar_scale.png", 314, 38, "fill of the goal bar")
def _goalfill(c):
    bar_fill(c, GREEN)


@frame("hud_star.png", 64, 64, "lit star on the score bar, level buttons, score target icon")
def _hstar(c):
    star_shape(c, 32, 33, 29)


@frame("hud_star_blank.png", 64, 64, "unlit star")
def _hstar_blank(c):
    m = c.star_mask(32, 33, 29, 14.5)
    m = grow(shrink(m, 2.3 * c.s), 2.3 * c.s)
    c.outline(m, 2.5, rgb("3a2a5a"))
    c.paint(m, c.vgrad(rgb("9a8ab8"), rgb("6a5a8a"), 4, 62))
    c.inner_shade(m, 4, alpha=80)


@frame("hud_star_shine.png", 220, 220, "glow behind a star that lights up")
def _shine(c):
    w = c.w
    rays = c.mask()
    for i in range(12):
        a = 2 * math.pi * i / 12
        b = a + 0.13
        rays = union(rays, c.poly([(w / 2, w / 2), (w / 2 + w * 0.5 * math.cos(a), w / 2 + w * 0.5 * math.sin(a)),
                                   (w / 2 + w * 0.5 * math.cos(b), w / 2 + w * 0.5 * math.sin(b))]))
    fade = c.radial(w / 2, w / 2, w * 0.5, (255, 250, 200, 230), (255, 230, 120, 0))
    c.paint(rays.filter(ImageFilter.GaussianBlur(2 * c.s)), fade)
    c.paint(c.circle(w / 2, w / 2, w * 0.2).filter(ImageFilter.GaussianBlur(10 * c.s)), (255, 255, 230, 230))


@frame("hud_target_base.png", 180, 180, "plate of the goal icon in the match")
def _target_base(c):
    w = c.w
    # A little smaller than its frame: the level line hangs just below it.
    m = c.circle(w / 2, w / 2, w * 0.39)
    c.glossy(m, (w * 0.11, w * 0.11, w * 0.89, w * 0.89), rgb("ffe7a8"), outline_w=6, outline_c=rgb("c06a10"))
    c.paint(c.circle(w / 2, w / 2, w * 0.29), (255, 255, 255, 120))


@frame("prop_btn.png", 150, 150, "button of a prop in the match")
def _prop_btn(c):
    w = c.w
    m = c.rrect(8, 8, w - 8, w - 8, 36)
    c.glossy(m, (8, 8, w - 8, w - 8), rgb("6ad0ff"), outline_w=5)


@frame("score_frame.png", 620, 120, "frame around the final score in the win dialog")
def _score_frame(c):
    pill(c, rgb("7a3ab8"))
    inner = c.rrect(24, 24, c.w - 24, c.h - 34, 36)
    c.paint(inner, (40, 10, 70, 110))


@frame("star_base.png", 190, 190, "empty star slot in the win dialog")
def _star_base(c):
    m = c.star_mask(95, 98, 86, 43)
    m = grow(shrink(m, 7 * c.s), 7 * c.s)
    c.outline(m, 5, rgb("8a5a2a"))
    c.paint(m, c.vgrad(rgb("e6c8a0"), rgb("c09a70"), 10, 180))
    c.inner_shade(m, 12, alpha=110, color=(90, 50, 20))


@frame("star.png", 190, 190, "star won in the win dialog")
def _star(c):
    star_shape(c, 95, 98, 86)
    c.paint(c.circle(70, 70, 9).filter(ImageFilter.GaussianBlur(3 * c.s)), (255, 255, 255, 230))


# --- map HUD and currency --------------------------------------------------

@frame("player_hud_bg.png", 380, 112, "slot of gold, gas and stars on the map")
def _phud(c):
    m = c.rrect(6, 10, c.w - 6, c.h - 14, 40)
    c.shadow(m, dy=5, blur=6, alpha=100)
    c.outline(m, 5, rgb("3a1a6a"))
    c.paint(m, c.vgrad(rgb("8a5ae8"), rgb("5a2ab0"), 10, c.h - 14))
    c.gloss(m, 20, 12, c.w - 20, c.h * 0.45, alpha=110)


@frame("player_hud_number_bg.png", 230, 70, "number field inside a slot")
def _phud_num(c):
    m = c.rrect(4, 6, c.w - 4, c.h - 6, 29)
    c.paint(m, (30, 10, 60, 150))
    c.inner_shade(m, 6, alpha=120)


@frame("player_hud_plus.png", 64, 64, "plus badge on a slot")
def _phud_plus(c):
    round_button(c, GREEN, G.plus, 0.45, inset=0.04)


def diamond(c, cx, cy, r, base=rgb("3fd8ff")):
    top = cy - r * 0.62
    mid = cy - r * 0.18
    pts = [(cx - r, mid), (cx - r * 0.55, top), (cx + r * 0.55, top), (cx + r, mid), (cx, cy + r * 0.9)]
    m = c.poly(pts)
    c.shadow(m, dy=r * 0.08, blur=r * 0.08, alpha=90)
    c.outline(m, r * 0.08, darker(base, 0.5))
    c.paint(m, c.vgrad(lighter(base, 0.5), darker(base, 0.1), top, cy + r * 0.9))
    c.paint(intersect(m, c.poly([(cx - r, mid), (cx - r * 0.55, top), (cx - r * 0.15, mid), (cx, cy + r * 0.9)])),
            (255, 255, 255, 90))
    c.paint(intersect(m, c.poly([(cx + r, mid), (cx + r * 0.55, top), (cx + r * 0.15, mid), (cx, cy + r * 0.9)])),
            (0, 40, 90, 60))
    c.paint(c.poly([(cx - r * 0.55, top), (cx + r * 0.55, top), (cx + r * 0.3, mid), (cx - r * 0.3, mid)]),
            (255, 255, 255, 110))
    return m


@frame("player_gold.png", 100, 100, "diamond (the player's gold)")
def _gold(c):
    diamond(c, 50, 52, 42)


@frame("player_gold2.png", 140, 140, "small pile of diamonds (shop)")
def _gold2(c):
    diamond(c, 48, 80, 34)
    diamond(c, 92, 80, 34)
    diamond(c, 70, 52, 38)


@frame("player_gold3.png", 140, 140, "bag of diamonds (shop)")
def _gold3(c):
    sack = c.smooth_poly([(30, 60), (52, 44), (88, 44), (110, 60), (122, 116), (70, 132), (18, 116)], 8)
    c.glossy(sack, (18, 44, 122, 132), rgb("c98a4a"), outline_w=4)
    c.paint(c.rrect(44, 40, 96, 52, 6), rgb("8a5a2a"))
    diamond(c, 50, 34, 22)
    diamond(c, 88, 30, 24)
    diamond(c, 70, 92, 26)


@frame("player_gold4.png", 140, 140, "chest of diamonds (shop)")
def _gold4(c):
    diamond(c, 46, 46, 22)
    diamond(c, 94, 44, 22)
    diamond(c, 70, 36, 26)
    chest = c.rrect(14, 58, 126, 128, 12)
    c.glossy(chest, (14, 58, 126, 128), rgb("b05a20"), outline_w=4)
    c.paint(c.rrect(14, 76, 126, 86, 2), rgb("ffc21a"))
    c.paint(c.rrect(60, 70, 80, 98, 4), rgb("ffd85a"))


@frame("player_energy.png", 100, 100, "gas (energy)")
def _energy(c):
    can = c.smooth_poly([(22, 28), (60, 16), (82, 28), (82, 90), (18, 90)], 4)
    c.glossy(can, (18, 16, 82, 90), rgb("ff4a4a"), outline_w=4)
    c.paint(c.rrect(56, 6, 76, 22, 4), rgb("ffd23f"))
    # A dark drop: the map panel writes the gas count in white over the can's middle.
    drop = c.smooth_poly([(50, 34), (68, 60), (60, 80), (40, 80), (32, 60)], 6)
    c.paint(drop, (120, 14, 20, 200))


@frame("player_star.png", 100, 100, "stars won on the map")
def _pstar(c):
    star_shape(c, 50, 52, 44)


# --- buttons ---------------------------------------------------------------

BUTTONS = [
    ("btn_account.png", rgb("5a8aff"), G.person, "settings: account"),
    ("btn_ads.png", rgb("ff8a1f"), G.ad, "settings: advertisements"),
    ("btn_back.png", rgb("ff5fa8"), G.home, "win and lose dialogs: back to the map"),
    ("btn_bag.png", rgb("ff9a3c"), G.bag, "map: bag"),
    ("btn_music.png", rgb("8b4dff"), G.note, "settings: music"),
    ("btn_replay.png", rgb("43c0ff"), G.replay, "win and lose dialogs: play again"),
    ("btn_reset.png", rgb("ff5a5a"), G.reset, "account dialog: reset level progress"),
    ("btn_resume.png", GREEN, G.play, "win dialog: next level"),
    ("btn_settings.png", rgb("8a8ab0"), G.gear, "map: settings"),
    ("btn_share.png", rgb("27c4a8"), G.share, "settings: share"),
    ("btn_shop.png", rgb("ff4a8a"), G.cart, "map: shop"),
    ("btn_sound.png", rgb("2fb0ff"), G.speaker, "settings: sound"),
    ("btn_sponsor.png", rgb("ff6a6a"), G.heart, "settings: sponsor"),
    ("btn_task.png", rgb("ffb21a"), G.clipboard, "map: tasks"),
    ("btn_yes.png", GREEN, G.check, "warning dialogs: yes"),
    ("btn_no.png", RED, G.cross, "warning dialogs: no"),
]


def button_frame(base, glyph):
    def draw(c):
        round_button(c, base, glyph, 0.42)
    return draw


for _n, _b, _g, _u in BUTTONS:
    add(_n, 190, 190, button_frame(_b, _g), _u)


@frame("forbid.png", 190, 190, "cross-out over a switched-off setting")
def _forbid(c):
    w = c.w
    ringm = subtract(c.circle(w / 2, w / 2, w * 0.44), c.circle(w / 2, w / 2, w * 0.34))
    bar = c.line_mask([(w * 0.26, w * 0.26), (w * 0.74, w * 0.74)], w * 0.1)
    m = union(ringm, intersect(bar, c.circle(w / 2, w / 2, w * 0.4)))
    c.outline(m, 4, rgb("8a0a0a"))
    c.paint(m, rgb("ff3030", 235))


@frame("btn_level_locked.png", 130, 130, "map: level not yet open (its number goes in the middle)")
def _lvl_locked(c):
    # A grey coin like the open one, the number's place kept clear; a small
    # padlock badge on its lower right rim.
    w = c.w
    m = c.circle(w / 2, w / 2, w * 0.44)
    c.glossy(m, (w * 0.06, w * 0.06, w * 0.94, w * 0.94), rgb("a9a5bd"), outline_w=5, outline_c=rgb("5e5a74"))
    c.paint(c.circle(w / 2, w / 2, w * 0.30), (255, 255, 255, 50))
    bx, by, br = w * 0.77, w * 0.77, w * 0.19
    badge = c.circle(bx, by, br)
    c.shadow(badge, dy=w * 0.015, blur=w * 0.015, alpha=110)
    c.paint(grow(badge, w * 0.02 * c.s), WHITE)
    c.paint(badge, rgb("5e5a74"))
    c.paint(G.lock(c, bx, by + br * 0.02, br * 1.25), WHITE)


@frame("btn_level_passed.png", 130, 130, "map: open or passed level (its number goes in the middle)")
def _lvl_passed(c):
    w = c.w
    m = c.circle(w / 2, w / 2, w * 0.44)
    c.glossy(m, (w * 0.06, w * 0.06, w * 0.94, w * 0.94), rgb("ffb21a"), outline_w=5, outline_c=rgb("a04a00"))
    c.paint(c.circle(w / 2, w / 2, w * 0.30), (255, 255, 255, 60))


@frame("btn_confirm.png", 340, 130, "green action button (buy, use, confirm)")
def _confirm(c):
    pill(c, GREEN)


def tab(w, h, shape, selected):
    def draw(c):
        base = rgb("ffb21a") if selected else rgb("b8a8d8")
        r = h * 0.36
        x0, y0, x1, y1 = 4, 8, c.w - 4, c.h - 12
        m = c.rrect(x0, y0, x1, y1, r)
        # Square off the inner edges so the tabs join into one strip.
        if shape in ("left", "middle"):
            m = union(m, c.rrect(x1 - r * 2, y0, x1, y1, 4))
        if shape in ("right", "middle"):
            m = union(m, c.rrect(x0, y0, x0 + r * 2, y1, 4))
        c.glossy(m, (x0, y0, x1, y1), base, outline_w=4, shadow=selected)
    return draw


for _shape in ("left", "right"):
    for _sel in (True, False):
        add("group2_btn_%s_%s.png" % (_shape, "selected" if _sel else "unselected"), 350, 110,
            tab(350, 110, _shape, _sel), "two-way tabs (pause dialog, task dialog)")
for _shape in ("left", "middle", "right"):
    for _sel in (True, False):
        add("group3_btn_%s_%s.png" % (_shape, "selected" if _sel else "unselected"), 232, 110,
            tab(232, 110, _shape, _sel), "three-way tabs (shop)")


@frame("group_btn_base.png", 720, 130, "strip under the tab buttons")
def _group_base(c):
    m = c.rrect(4, 8, c.w - 4, c.h - 10, 54)
    c.shadow(m, dy=4, blur=5, alpha=80)
    c.outline(m, 4, rgb("6a3a2a"))
    c.paint(m, c.vgrad(rgb("d8b890"), rgb("b89068"), 8, c.h - 10))
    c.inner_shade(m, 10, alpha=110)


# --- dialogs ---------------------------------------------------------------

@frame("dialog_bg.png", 960, 1280, "large dialog panel (bag, shop, task)")
def _dlg(c):
    panel(c)


@frame("dialog_bg_middle.png", 960, 820, "middle dialog panel (settings, win, lose, notices)")
def _dlg_mid(c):
    panel(c)


@frame("dialog_bg_small.png", 800, 420, "small dialog panel (level target)")
def _dlg_small(c):
    panel(c, radius=50)


@frame("dialog_title_bg.png", 640, 150, "ribbon carrying a dialog title")
def _title_plate(c):
    w, h = c.w, c.h
    tails = union(c.poly([(0, h * 0.36), (w * 0.16, h * 0.30), (w * 0.16, h * 0.92), (0, h * 0.92), (w * 0.06, h * 0.64)]),
                  c.poly([(w, h * 0.36), (w * 0.84, h * 0.30), (w * 0.84, h * 0.92), (w, h * 0.92), (w * 0.94, h * 0.64)]))
    c.glossy(tails, (0, h * 0.3, w, h * 0.92), darker(PINK, 0.2), outline_w=4, gloss=False)
    m = c.rrect(w * 0.08, h * 0.08, w * 0.92, h * 0.80, h * 0.22)
    c.glossy(m, (w * 0.08, h * 0.08, w * 0.92, h * 0.80), PINK, outline_w=5)


@frame("dialog_row.png", 800, 170, "row of a list (props, diamonds, tasks)")
def _row(c):
    m = c.rrect(6, 8, c.w - 6, c.h - 12, 36)
    c.shadow(m, dy=4, blur=5, alpha=70)
    c.outline(m, 4, rgb("d08a4a"))
    c.paint(m, c.vgrad(rgb("ffffff"), rgb("ffe8c8"), 8, c.h - 12))
    c.gloss(m, 20, 10, c.w - 20, c.h * 0.4, alpha=90)


@frame("dialog_row_claimed_cover.png", 800, 170, "cover over a claimed task row")
def _row_cover(c):
    m = c.rrect(6, 8, c.w - 6, c.h - 12, 36)
    c.paint(m, (90, 80, 110, 120))


@frame("item_bg.png", 200, 200, "slot of an item in the bag and the gas dialog")
def _item_bg(c):
    m = c.rrect(8, 8, c.w - 8, c.h - 8, 40)
    c.shadow(m, dy=5, blur=6, alpha=80)
    c.outline(m, 5, rgb("c07a3a"))
    c.paint(m, c.vgrad(rgb("fff8ec"), rgb("ffdcae"), 8, c.h - 8))
    c.inner_shade(m, 12, alpha=60, color=(180, 110, 40))


@frame("item_plus.png", 90, 90, "plus on the bag's buy slot")
def _item_plus(c):
    round_button(c, GREEN, G.plus, 0.45, inset=0.04)


@frame("mark_in_use.png", 70, 70, "badge of the car in use")
def _in_use(c):
    round_button(c, GREEN, G.check, 0.42, inset=0.04)


@frame("prop_desc_bg.png", 420, 400, "bubble with an item's details in the bag")
def _desc_bg(c):
    w, h = c.w, c.h
    m = union(c.rrect(8, 8, w - 8, h * 0.86, 40), c.poly([(w * 0.42, h * 0.84), (w * 0.5, h * 0.98), (w * 0.58, h * 0.84)]))
    c.shadow(m, dy=5, blur=6, alpha=80)
    c.outline(m, 5, rgb("6a3aa8"))
    c.paint(m, c.vgrad(rgb("fdfaff"), rgb("e8dcff"), 8, h))


@frame("purchase_quantity_bg.png", 520, 110, "quantity field of the purchase dialog")
def _qty(c):
    m = c.rrect(6, 10, c.w - 6, c.h - 12, 40)
    c.outline(m, 4, rgb("c07a3a"))
    c.paint(m, c.vgrad(rgb("fff0da"), rgb("ffe0b8"), 10, c.h - 12))
    c.inner_shade(m, 10, alpha=70, color=(170, 100, 40))


@frame("purchase_quantity_minus.png", 90, 90, "fewer")
def _qminus(c):
    round_button(c, rgb("ff7a3a"), G.minus, 0.45, inset=0.04)


@frame("purchase_quantity_plus.png", 90, 90, "more")
def _qplus(c):
    round_button(c, GREEN, G.plus, 0.45, inset=0.04)


@frame("text_underline.png", 200, 10, "underline of the login labels")
def _underline(c):
    m = c.rrect(0, 2, c.w, c.h - 2, 3)
    c.paint(m, (255, 255, 255, 230))


# --- login menu --------------------------------------------------------------

def login_panel(base):
    def draw(c):
        w, h = c.w, c.h
        m = c.rrect(10, 10, w - 10, h - 14, 56)
        c.glossy(m, (10, 10, w - 10, h - 14), base, outline_w=6)
        c.paint(c.rrect(34, 34, w - 34, h - 40, 40), (255, 255, 255, 40))
    return draw


add("facebook_bg.png", 560, 380, login_panel(rgb("4a6ad8")), "login: panel of the first login button")
add("wechat_bg.png", 560, 380, login_panel(rgb("3ab85a")), "login: panel of the second login button")


def strip(base):
    def draw(c):
        m = c.rrect(6, 8, c.w - 6, c.h - 12, (c.h - 20) / 2)
        c.glossy(m, (6, 8, c.w - 6, c.h - 12), base, outline_w=4)
    return draw


def badge_strip(base):
    """The strip above the login panels: a candy bar carrying the five jelly
    colours, each with the symbol that tells it apart without colour vision."""
    symbols = [G.circle_sym, G.triangle_sym, G.square_sym, G.star, G.heart_sym]

    def draw(c):
        strip(base)(c)
        r = (c.h - 20) * 0.34
        cy = (8 + c.h - 12) / 2
        step = (c.w - 120) / 4
        for i, sym in enumerate(symbols):
            cx = 60 + step * i
            m = c.circle(cx, cy, r)
            c.shadow(m, dy=3, blur=4, alpha=90, color=darker(base, 0.6)[:3])
            c.glossy(m, (cx - r, cy - r, cx + r, cy + r), JELLY[i + 1], outline_w=3)
            gm = sym(c, cx, cy + 1, r * 1.1)
            c.paint(gm, darker(JELLY[i + 1], 0.55) if i == 3 else WHITE)
        for k in range(4):
            cx = 60 + step * (k + 0.5)
            c.paint(c.star_mask(cx, cy, r * 0.28, r * 0.11), (255, 255, 255, 200))
    return draw


add("other_bg.png", 540, 110, badge_strip(rgb("8b4dff")), "login: strip above the first panel")
add("guest_bg.png", 540, 110, strip(rgb("ff8a1f")), "login: strip of the guest button")


@frame("facebook.png", 210, 210, "login button: Facebook")
def _fb(c):
    round_button(c, rgb("3b5bd0"))
    c.text("f", 150, 112, 112, WHITE, font=FONT_BOLD)


@frame("wechat.png", 210, 210, "login button: WeChat")
def _wx(c):
    round_button(c, rgb("2bb84a"))
    w = c.w
    b1 = c.ellipse(w * 0.2, w * 0.26, w * 0.64, w * 0.62)
    b2 = c.ellipse(w * 0.42, w * 0.42, w * 0.82, w * 0.74)
    c.paint(grow(b2, 4 * c.s), rgb("2bb84a"))
    c.paint(b1, WHITE)
    c.paint(grow(b2, 4 * c.s), rgb("2bb84a"))
    c.paint(b2, WHITE)
    for x, y, col in ((0.34, 0.42, rgb("2bb84a")), (0.50, 0.42, rgb("2bb84a")),
                      (0.55, 0.57, rgb("2bb84a")), (0.69, 0.57, rgb("2bb84a"))):
        c.paint(c.circle(w * x, w * y, w * 0.03), col)


def title(text, font, size, sub):
    """Candy letters: a thick dark rim, a white inner rim, a warm gradient face
    and a glossy top; one or two lines, each shrunk to fit the width."""
    def draw(c):
        w, h = c.w, c.h
        lines = text.split("\n")
        f_size = size
        for line in lines:
            width = ImageFont.truetype(font, int(f_size * c.s)).getlength(line) / c.s
            if width > w * 0.86:
                f_size = f_size * w * 0.86 / width
        step = f_size * 0.98
        top = h * 0.40 - step * (len(lines) - 1) / 2.0
        face = c.mask()
        for i, line in enumerate(lines):
            face = union(face, c.text_mask(line, f_size, w / 2 + (i - (len(lines) - 1) / 2.0) * w * 0.06,
                                           top + i * step, font=font))
        rim = grow(face, f_size * 0.09 * c.s)
        c.shadow(rim, dy=12, blur=10, alpha=130)
        c.paint(rim, rgb("5a1a8a"))
        c.paint(grow(face, f_size * 0.04 * c.s), WHITE)
        y0, y1 = top - f_size * 0.5, top + step * (len(lines) - 1) + f_size * 0.5
        c.paint(face, c.vgrad(rgb("ffe04a"), rgb("ff6a2a"), y0, y1))
        for i in range(len(lines)):
            cy = top + i * step
            band = c.poly([(0, cy - f_size * 0.5), (w, cy - f_size * 0.5), (w, cy - f_size * 0.06), (0, cy - f_size * 0.14)])
            c.paint(intersect(face, band), (255, 255, 255, 110))
        sub_size = min(size * 0.3, f_size * 0.32)
        sub_m = c.text_mask(sub, sub_size, w / 2, h * 0.88, font=font)
        c.paint(grow(sub_m, sub_size * 0.15 * c.s), rgb("5a1a8a"))
        c.paint(sub_m, c.vgrad(rgb("7ff0ff"), rgb("2f9cff"), h * 0.82, h * 0.94))
    return draw


add("game_title.png", 1000, 440, title("Gummy\nRace", FONT_BOLD, 150, "JELLY CAR PUZZLE"), "login: title (English)")
add("game_title_cn.png", 1000, 440, title("果冻赛车", FONT_CJK, 230, "消除 · 赛车 · 冒险"), "login: title (Chinese)")


def stamp(text, font, base, size):
    def draw(c):
        m = c.rrect(6, 8, c.w - 6, c.h - 12, (c.h - 20) / 2)
        c.glossy(m, (6, 8, c.w - 6, c.h - 12), base, outline_w=4)
        c.text(text, size, c.w / 2, c.h / 2 - 2, WHITE, stroke=3, stroke_fill=darker(base, 0.5), font=font)
    return draw


add("claim.png", 230, 90, stamp("CLAIM", FONT_BOLD, GREEN, 40), "task row: reward ready (English)")
add("claimed.png", 230, 90, stamp("CLAIMED", FONT_BOLD, rgb("a09ab8"), 34), "task row: reward taken (English)")
add("claim_cn.png", 230, 90, stamp("领取", FONT_CJK, GREEN, 46), "task row: reward ready (Chinese)")
add("claimed_cn.png", 230, 90, stamp("已领取", FONT_CJK, rgb("a09ab8"), 42), "task row: reward taken (Chinese)")


# --- task icons --------------------------------------------------------------

def task_icon(kind):
    def draw(c):
        w = c.w
        plate = c.rrect(6, 6, w - 6, w - 6, 30)
        bases = {"TaskPassLevel": rgb("43c0ff"), "Task3StarsLevel": rgb("ff9a1f"), "TaskUseProp": rgb("8b4dff"),
                 "TaskCollectColor": rgb("ff4a8a"), "TaskNumClearedOnce": rgb("ff5a5a"),
                 "TaskClearDirt": rgb("a0642e"), "TaskClearCrystal": rgb("5ab8e8"), "TaskShare": rgb("27c4a8")}
        base = bases[kind]
        c.glossy(plate, (6, 6, w - 6, w - 6), base, outline_w=4)
        cx = cy = w / 2
        if kind == "TaskPassLevel":
            pole = c.rrect(cx - 26, cy - 34, cx - 20, cy + 38, 3)
            flag = c.mask()
            for i in range(4):
                for j in range(3):
                    if (i + j) % 2 == 0:
                        flag = union(flag, c.poly([(cx - 20 + i * 12, cy - 34 + j * 12), (cx - 8 + i * 12, cy - 34 + j * 12),
                                                   (cx - 8 + i * 12, cy - 22 + j * 12), (cx - 20 + i * 12, cy - 22 + j * 12)]))
            box = c.poly([(cx - 20, cy - 34), (cx + 28, cy - 34), (cx + 28, cy + 2), (cx - 20, cy + 2)])
            c.paint(box, WHITE)
            c.paint(flag, rgb("303040"))
            c.paint(pole, WHITE)
        elif kind == "Task3StarsLevel":
            for dx, dy, r in ((-28, 10, 18), (28, 10, 18), (0, -8, 24)):
                star_shape(c, cx + dx, cy + dy, r)
        elif kind == "TaskUseProp":
            head = c.rrect(cx - 30, cy - 34, cx + 30, cy - 10, 6)
            handle = c.rrect(cx - 6, cy - 12, cx + 6, cy + 38, 4)
            c.paint(union(head, handle), WHITE)
        elif kind == "TaskCollectColor":
            for i, t in enumerate((1, 3, 5)):
                m = c.circle(cx - 26 + i * 26, cy + (8 if i != 1 else -8), 17)
                c.glossy(m, (0, 0, w, w), JELLY[t], outline_w=2.5, shadow=False)
        elif kind == "TaskNumClearedOnce":
            c.text("x12", 40, cx, cy + 2, WHITE, stroke=3, stroke_fill=darker(base, 0.5))
        elif kind == "TaskClearDirt":
            c.paint(c.smooth_poly([(cx - 34, cy + 10), (cx - 18, cy - 20), (cx + 20, cy - 24), (cx + 36, cy + 4),
                                   (cx + 10, cy + 30), (cx - 22, cy + 30)], 6), rgb("6a3a14"))
            c.paint(c.circle(cx + 6, cy - 4, 7), (255, 230, 200, 120))
        elif kind == "TaskClearCrystal":
            gem = c.poly([(cx, cy - 36), (cx + 32, cy), (cx, cy + 36), (cx - 32, cy)])
            c.paint(gem, WHITE)
            c.paint(c.poly([(cx, cy - 36), (cx + 32, cy), (cx, cy)]), (160, 220, 255, 200))
        elif kind == "TaskShare":
            c.paint(G.share(c, cx, cy, w * 0.62), WHITE)
    return draw


for _cls, _icon in TASK_ICONS.items():
    add(_icon, 120, 120, task_icon(_cls), "task list icon")


# --- prop icons --------------------------------------------------------------

def prop_picture(name):
    def draw(c):
        w = c.w
        cx = cy = w / 2
        if name == "spare_tyre":
            t = c.circle(cx, cy, 52)
            c.glossy(t, (cx - 52, cy - 52, cx + 52, cy + 52), rgb("3a3a46"), outline_w=4)
            for i in range(12):
                a = 2 * math.pi * i / 12
                c.paint(c.circle(cx + 44 * math.cos(a), cy + 44 * math.sin(a), 5), rgb("5a5a6a"))
            rim = c.circle(cx, cy, 26)
            c.glossy(rim, (cx - 26, cy - 26, cx + 26, cy + 26), rgb("d8d8ea"), outline_w=3, shadow=False)
            c.text("+5", 26, cx, cy, rgb("e83a3a"), stroke=2, stroke_fill=WHITE, shadow=False)
        elif name == "time_machine":
            clock = c.circle(cx, cy + 4, 48)
            c.glossy(clock, (cx - 48, cy - 44, cx + 48, cy + 52), rgb("ff9a1f"), outline_w=4)
            c.paint(c.circle(cx, cy + 4, 36), WHITE)
            c.paint(c.line_mask([(cx, cy + 4), (cx, cy - 22)], 6), INK)
            c.paint(c.line_mask([(cx, cy + 4), (cx + 18, cy + 12)], 6), INK)
            c.paint(c.rrect(cx - 10, cy - 56, cx + 10, cy - 42, 4), rgb("ff9a1f"))
        elif name == "shuffle":
            m = round_shape(c, rgb("43c0ff"))
            a1 = c.line_mask([(cx - 34, cy - 16), (cx - 8, cy - 16), (cx + 10, cy + 16), (cx + 26, cy + 16)], 9)
            a2 = c.line_mask([(cx - 34, cy + 16), (cx - 8, cy + 16), (cx + 10, cy - 16), (cx + 26, cy - 16)], 9)
            heads = union(c.poly([(cx + 24, cy - 30), (cx + 44, cy - 16), (cx + 24, cy - 2)]),
                          c.poly([(cx + 24, cy + 2), (cx + 44, cy + 16), (cx + 24, cy + 30)]))
            c.paint(union(a1, a2, heads), WHITE)
        elif name == "hammer":
            handle = c.poly([(cx - 40, cy + 40), (cx - 30, cy + 50), (cx + 14, cy + 6), (cx + 4, cy - 4)])
            c.glossy(handle, (cx - 40, cy - 4, cx + 14, cy + 50), rgb("c98a4a"), outline_w=3)
            head = c.poly([(cx - 6, cy - 34), (cx + 20, cy - 60), (cx + 56, cy - 24), (cx + 30, cy + 2)])
            c.glossy(head, (cx - 6, cy - 60, cx + 56, cy + 2), rgb("9aa0b8"), outline_w=4)
        elif name == "magnet":
            u = subtract(c.circle(cx, cy - 4, 46), c.circle(cx, cy - 4, 20))
            u = subtract(u, c.poly([(cx - 60, cy), (cx + 60, cy), (cx + 60, cy + 70), (cx - 60, cy + 70)]))
            legs = union(c.rrect(cx - 46, cy - 8, cx - 20, cy + 40, 3), c.rrect(cx + 20, cy - 8, cx + 46, cy + 40, 3))
            m = union(u, legs)
            c.glossy(m, (cx - 46, cy - 50, cx + 46, cy + 40), rgb("ff3a4a"), outline_w=4)
            c.paint(union(c.rrect(cx - 46, cy + 24, cx - 20, cy + 40, 3), c.rrect(cx + 20, cy + 24, cx + 46, cy + 40, 3)),
                    rgb("e8e8f4"))
        elif name == "magic_key":
            bow = subtract(c.circle(cx - 24, cy - 20, 24), c.circle(cx - 24, cy - 20, 10))
            shaft = c.poly([(cx - 10, cy - 12), (cx - 2, cy - 20), (cx + 46, cy + 28), (cx + 38, cy + 36)])
            teeth = union(c.poly([(cx + 24, cy + 14), (cx + 32, cy + 6), (cx + 42, cy + 16), (cx + 34, cy + 24)]),
                          c.poly([(cx + 12, cy + 2), (cx + 20, cy - 6), (cx + 28, cy + 2), (cx + 20, cy + 10)]))
            k = union(bow, shaft, teeth)
            c.glossy(k, (cx - 48, cy - 44, cx + 46, cy + 36), GOLD, outline_w=4)
            for i in range(3):
                sp = c.star_mask(cx + 30 - i * 22, cy - 40 + i * 8, 9, 3, points=4, rot=0)
                c.paint(sp, rgb("ff7ad0"))
        elif name == "swap":
            round_shape(c, rgb("8b4dff"))
            up = union(c.line_mask([(cx - 18, cy + 30), (cx - 18, cy - 14)], 10),
                       c.poly([(cx - 36, cy - 10), (cx - 18, cy - 34), (cx, cy - 10)]))
            dn = union(c.line_mask([(cx + 18, cy - 30), (cx + 18, cy + 14)], 10),
                       c.poly([(cx, cy + 10), (cx + 18, cy + 34), (cx + 36, cy + 10)]))
            c.paint(union(up, dn), WHITE)
        elif name.startswith("gas_"):
            size = {"gas_primary": 0.7, "gas_intermediate": 0.85, "gas_advance": 1.0}[name]
            can = c.smooth_poly([(cx - 36 * size, cy - 24 * size), (cx + 4 * size, cy - 46 * size),
                                 (cx + 36 * size, cy - 30 * size), (cx + 36 * size, cy + 48 * size),
                                 (cx - 36 * size, cy + 48 * size)], 4)
            c.glossy(can, (cx - 36, cy - 46, cx + 36, cy + 48), rgb("ff4a4a"), outline_w=4)
            c.paint(c.rrect(cx + 6 * size, cy - 60 * size, cx + 28 * size, cy - 40 * size, 4), rgb("ffd23f"))
            label = {"gas_primary": "1", "gas_intermediate": "3", "gas_advance": "5"}[name]
            c.text(label, 44 * size, cx, cy + 10 * size, WHITE, stroke=3, stroke_fill=rgb("a01a1a"))
        elif name == "pass_level":
            round_shape(c, rgb("27c4a8"))
            a = union(c.poly([(cx - 36, cy - 26), (cx - 4, cy), (cx - 36, cy + 26)]),
                      c.poly([(cx - 6, cy - 26), (cx + 26, cy), (cx - 6, cy + 26)]))
            c.paint(a, WHITE)
            c.paint(c.rrect(cx + 28, cy - 26, cx + 38, cy + 26, 3), WHITE)
    return draw


def round_shape(c, base):
    w = c.w
    m = c.circle(w / 2, w / 2, w * 0.42)
    c.glossy(m, (w * 0.08, w * 0.08, w * 0.92, w * 0.92), base, outline_w=4)
    return m


for _item in ITEMS:
    add(prop_icon(_item[0]), 130, 130, prop_picture(_item[0]), "prop picture: match buttons, shop, bag")


# --- emoji ---------------------------------------------------------------------

def emoji(k):
    def draw(c):
        w = c.w
        rng = random.Random(100 + k)
        palette = [rgb("ffd23f"), rgb("ff9a3c"), rgb("8ad0ff"), rgb("ff8ac0"), rgb("b7f05a"), rgb("c8a0ff")]
        base = palette[k % len(palette)]
        face = c.circle(w / 2, w / 2, w * 0.44)
        c.glossy(face, (w * 0.06, w * 0.06, w * 0.94, w * 0.94), base, outline_w=5)
        eyes = k % 7
        mouth = (k // 7) % 4
        ex = (0.34, 0.66)
        for i, x in enumerate(ex):
            X, Y = w * x, w * 0.42
            if eyes == 0:       # round eyes
                c.paint(c.circle(X, Y, w * 0.07), WHITE)
                c.paint(c.circle(X, Y + 2, w * 0.04), INK)
            elif eyes == 1:     # closed, sad
                c.paint(c.line_mask([(X - w * 0.07, Y), (X + w * 0.07, Y + (4 if i else -4))], w * 0.03), INK)
            elif eyes == 2:     # crosses
                c.paint(G.cross(c, X, Y, w * 0.2), INK)
            elif eyes == 3:     # swirls
                c.paint(subtract(c.circle(X, Y, w * 0.07), c.circle(X + 2, Y, w * 0.035)), INK)
            elif eyes == 4:     # teary
                c.paint(c.circle(X, Y, w * 0.05), INK)
                c.paint(c.smooth_poly([(X + 4, Y + 10), (X + 10, Y + 26), (X + 4, Y + 32), (X - 2, Y + 26)], 5),
                        rgb("4ab8ff"))
            elif eyes == 5:     # arcs
                arc = subtract(c.circle(X, Y + 6, w * 0.07), c.circle(X, Y + 10, w * 0.06))
                c.paint(intersect(arc, c.poly([(0, 0), (w, 0), (w, Y + 4), (0, Y + 4)])), INK)
            else:               # dizzy stars
                c.paint(c.star_mask(X, Y, w * 0.07, w * 0.03), INK)
        mx, my = w * 0.5, w * 0.68
        if mouth == 0:
            c.paint(c.ellipse(mx - w * 0.09, my - w * 0.06, mx + w * 0.09, my + w * 0.08), INK)
        elif mouth == 1:
            frown = subtract(c.ellipse(mx - w * 0.14, my - w * 0.02, mx + w * 0.14, my + w * 0.2),
                             c.ellipse(mx - w * 0.12, my + w * 0.02, mx + w * 0.12, my + w * 0.24))
            c.paint(intersect(frown, c.poly([(0, 0), (w, 0), (w, my + w * 0.08), (0, my + w * 0.08)])), INK)
        elif mouth == 2:
            wob = [(mx - w * 0.14 + i * w * 0.035, my + (4 if i % 2 else -4)) for i in range(9)]
            m = c.mask()
            for a, b in zip(wob, wob[1:]):
                m = union(m, c.line_mask([a, b], w * 0.03))
            c.paint(m, INK)
        else:
            c.paint(c.ellipse(mx - w * 0.05, my - w * 0.03, mx + w * 0.05, my + w * 0.05), INK)
            tongue = c.ellipse(mx - w * 0.04, my + w * 0.01, mx + w * 0.04, my + w * 0.08)
            c.paint(tongue, rgb("ff6a8a"))
        if rng.random() < 0.5:
            sweat = c.smooth_poly([(w * 0.8, w * 0.2), (w * 0.86, w * 0.32), (w * 0.8, w * 0.36), (w * 0.74, w * 0.32)], 5)
            c.paint(sweat, rgb("6ac8ff", 230))
        if k % 5 == 0:
            for x in (0.24, 0.76):
                c.paint(c.circle(w * x, w * 0.58, w * 0.06).filter(ImageFilter.GaussianBlur(3 * c.s)),
                        (255, 90, 120, 150))
    return draw


for _k in range(1, 29):
    add("emoji_%d.png" % _k, 200, 200, emoji(_k), "lose dialog face")
