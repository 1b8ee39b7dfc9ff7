#!/usr/bin/python3
"""Draws the loose pictures of the game (those loaded by file name rather
than from the sprite sheet) into res/1x and res/2x, plus res/role_weight.jpg
and res/assets/share.png, which do not depend on the screen resolution.

Screen pictures are measured in design points (1228 x 2048) and drawn at
0.6186523 (2x) and 0.25 (1x) pixels per point. The two globe textures keep
the proportions of the design screen, since the globe is round only for
pictures of that shape.

The map texture repeats every five levels: the level buttons climb 4100
points per five levels, which turns the globe by one full period of the
texture. LEVEL_SPOTS are the texture coordinates under the five buttons of a
period while the globe is turned to show them; the road runs through them.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image, ImageDraw, ImageFilter, ImageChops

import art
from art import rgb, lighter, darker, mix, union, subtract, intersect, grow
import frames

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RES = os.path.join(ROOT, "res")
SCALES = {"2x": 0.6186523, "1x": 0.25}
SS = 2.0
DESIGN_W, DESIGN_H = 1228, 2048

# Level map: design width and height of the globe, the level pattern and the
# globe's placement on screen (centre x 0.5, y 0.2 of the design, scale 2).
PATTERN = [(290, 200), (410, 1000), (900, 1800), (800, 2600), (650, 3400)]
FOCUS_ANGLE = 0.6 * math.pi


def globe_lookup(x, y, offset_v):
    """Texture coordinate (u, v) seen at screen point (x, y) on the map globe
    for the given vertical offset; v is not yet wrapped."""
    lx = (x - DESIGN_W * 0.5) / 2.0 + DESIGN_W * 0.5
    ly = (y - DESIGN_H * 0.2) / 2.0 + DESIGN_H * 0.5
    s, t = lx / DESIGN_W, 1.0 - ly / DESIGN_H
    a = DESIGN_H / float(DESIGN_W)
    px, py = s - 0.5, (t * a + 0.5 - 0.5 * a) - 0.5
    d = math.hypot(px, py) / 0.5
    depth = 0.5 * math.sqrt(max(0.0, 1 - d * d))
    n = math.sqrt(px * px + py * py + depth * depth)
    nx, ny, nz = px / n, py / n, depth / n
    eta = 0.71
    dn = -nz
    k = 1 - eta * eta * (1 - dn * dn)
    rx = -(eta * dn + math.sqrt(k)) * nx
    ry = -(eta * dn + math.sqrt(k)) * ny
    qx, qy = -2 * rx, -2 * ry + offset_v
    return ((1.5 * qx + 1) * 0.5, (qy + 1) * 0.5)


def level_spots():
    spots = []
    for mx, my in PATTERN:
        v_off = (FOCUS_ANGLE * DESIGN_W - my) / DESIGN_H
        y = DESIGN_H * 0.2 - (DESIGN_W / 2.0) * 2.0 * math.cos(FOCUS_ANGLE)
        u, v = globe_lookup(mx, y, v_off)
        spots.append((u, v % 1.0))
    return spots


LEVEL_SPOTS = level_spots()


# --- helpers ---------------------------------------------------------------------

def save(img, folder, name, quality=88):
    d = os.path.join(RES, folder) if folder else RES
    os.makedirs(d, exist_ok=True)
    path = os.path.join(d, name)
    if name.endswith(".jpg"):
        img.convert("RGB").save(path, quality=quality, optimize=True, progressive=False)
    else:
        img.save(path, optimize=True)


def screen_picture(name, w, h, draw):
    c = art.Canvas(w, h, SCALES["2x"] * SS)
    draw(c)
    for folder, s in SCALES.items():
        save(c.resized(int(round(w * s)), int(round(h * s))), folder, name)


def texture(name, w_px, h_px, draw, folders=("2x", "1x"), margin_px=0):
    """A picture given in pixels of the 2x folder; the 1x copy is half size.
    A picture that repeats from bottom to top is drawn with a margin above and
    below, so that blurs and shapes crossing the seam are whole on both sides,
    then cut to one period."""
    c = art.Canvas(w_px, h_px + 2 * margin_px, SS)
    c.h = h_px
    c.oy = margin_px
    draw(c)
    if margin_px:
        top = int(round(margin_px * SS))
        c.img = c.img.crop((0, top, c.W, top + int(round(h_px * SS))))
        c.H = c.img.height
    for folder in folders:
        f = 1.0 if folder == "2x" else 0.5
        save(c.resized(int(w_px * f), int(h_px * f)), folder, name)


def cloud(c, cx, cy, r, colour=(255, 255, 255, 235), wrap_h=None):
    rng = random.Random(int(cx * 13 + cy * 7))
    puffs = [(cx, cy, r)]
    for i in range(6):
        puffs.append((cx + rng.uniform(-1.6, 1.6) * r, cy + rng.uniform(-0.3, 0.35) * r, r * rng.uniform(0.5, 0.85)))
    m = c.mask()
    for dy in ([0] if wrap_h is None else [-wrap_h, 0, wrap_h]):
        for x, y, rr in puffs:
            m = union(m, c.circle(x, y + dy, rr))
    base = intersect(m, m)
    c.shadow(base, dy=r * 0.15, blur=r * 0.2, alpha=40, color=(90, 110, 180))
    c.paint(m, colour)
    shade = ImageChops.offset(m, 0, int(-r * 0.22 * c.s))
    c.paint(subtract(m, shade), (200, 215, 245, 140))


def hills(c, y_base, amp, colour, seed, period=None):
    rng = random.Random(seed)
    w = c.w
    pts = [(0, c.h)]
    phase = rng.uniform(0, 6.28)
    freq = rng.uniform(1.5, 2.5)
    for i in range(0, 61):
        x = w * i / 60.0
        y = y_base - amp * (0.6 * math.sin(phase + freq * 2 * math.pi * i / 60.0) + 0.4 * math.sin(phase * 2 + 5.1 * i / 60.0 * 2 * math.pi))
        pts.append((x, y))
    pts.append((w, c.h))
    m = c.poly(pts)
    c.paint(m, c.vgrad(lighter(colour, 0.25), darker(colour, 0.15), y_base - amp, c.h))
    return m


def tree(c, x, y, s, seed=0):
    rng = random.Random(seed)
    trunk = c.rrect(x - s * 0.08, y - s * 0.2, x + s * 0.08, y + s * 0.3, s * 0.04)
    c.paint(trunk, rgb("8a5a2a"))
    kind = rng.randrange(3)
    if kind == 0:
        crown = union(c.circle(x, y - s * 0.45, s * 0.32), c.circle(x - s * 0.22, y - s * 0.25, s * 0.24),
                      c.circle(x + s * 0.22, y - s * 0.25, s * 0.24))
        col = rgb("4ac85a")
    elif kind == 1:
        crown = c.poly([(x, y - s * 0.95), (x + s * 0.34, y - s * 0.1), (x - s * 0.34, y - s * 0.1)])
        col = rgb("2fa86a")
    else:
        crown = c.circle(x, y - s * 0.4, s * 0.36)
        col = rgb("ff8ac0")       # candy tree
    c.shadow(crown, dy=s * 0.06, blur=s * 0.06, alpha=70)
    c.paint(crown, c.vgrad(lighter(col, 0.3), darker(col, 0.15), y - s, y))
    c.gloss(crown, x - s * 0.25, y - s * 0.8, x + s * 0.1, y - s * 0.45, alpha=90)


# --- screen pictures ------------------------------------------------------------------

def draw_background(c):
    w, h = c.w, c.h
    # The HUD's white labels sit on the top fifth: a deeper sky there, and no
    # sun or cloud behind them.
    full = c.mask().point(lambda v: 255)
    c.paint(full, c.vgrad(rgb("8fdcff"), rgb("c9b8ff"), h * 0.2, h * 0.7))
    top = c.poly([(0, 0), (w, 0), (w, h * 0.2), (0, h * 0.2)])
    c.paint(top, c.vgrad(rgb("3c8fe6"), rgb("8fdcff"), 0, h * 0.2))
    sun = c.circle(w * 0.9, h * 0.255, 95)
    c.glow(sun, 50, (255, 250, 200, 190))
    c.paint(sun, (255, 248, 210, 255))
    for x, y, r in ((150, 500, 55), (560, 470, 42), (1010, 560, 58)):
        cloud(c, x, y, r)
    hills(c, h * 0.78, 60, rgb("a0e890"), 3)
    hills(c, h * 0.84, 50, rgb("6ccf78"), 4)
    road = c.poly([(w * 0.42, h * 0.84), (w * 0.58, h * 0.84), (w * 0.95, h), (w * 0.05, h)])
    c.paint(road, c.vgrad(rgb("8a8aa0"), rgb("5a5a70"), h * 0.84, h))
    for i in range(6):
        t0, t1 = i / 6.0, (i + 0.5) / 6.0
        y0, y1 = h * (0.84 + 0.16 * t0 ** 1.3), h * (0.84 + 0.16 * t1 ** 1.3)
        ww0, ww1 = 6 + 14 * t0, 6 + 14 * t1
        c.paint(c.poly([(w / 2 - ww0 / 2, y0), (w / 2 + ww0 / 2, y0), (w / 2 + ww1 / 2, y1), (w / 2 - ww1 / 2, y1)]),
                rgb("fff3b0"))
    for i, x in enumerate((90, 230, 1000, 1140)):
        tree(c, x, h * 0.86 + (i % 2) * 30, 150, seed=i)
    # Soft sparkles in the sky keep the ground behind the board lively.
    rng = random.Random(9)
    for _ in range(40):
        x, y = rng.uniform(0, w), rng.uniform(h * 0.2, h * 0.75)
        c.paint(c.star_mask(x, y, rng.uniform(5, 10), 2, points=4, rot=0), (255, 255, 255, 110))


def draw_bg_blur(c):
    w, h = c.w, c.h
    m = c.rrect(20, 20, w - 20, h - 20, 70)
    soft = m.filter(ImageFilter.GaussianBlur(10 * c.s))
    c.paint(soft, (255, 255, 255, 95))
    rim = subtract(m, art.shrink(m, 8 * c.s)).filter(ImageFilter.GaussianBlur(3 * c.s))
    c.paint(rim, (255, 255, 255, 150))
    c.paint(art.shrink(m, 24 * c.s), (120, 90, 200, 40))


def draw_main_menu(c):
    w, h = c.w, c.h
    c.paint(c.mask().point(lambda v: 255), c.vgrad(rgb("5ec8ff"), rgb("ffd0f0"), 0, h * 0.62))
    # Sun rays from behind the title.
    cx, cy = w * 0.5, h * 0.22
    rays = c.mask()
    for i in range(16):
        a = 2 * math.pi * i / 16
        b = a + 0.12
        rays = union(rays, c.poly([(cx, cy), (cx + 2000 * math.cos(a), cy + 2000 * math.sin(a)),
                                   (cx + 2000 * math.cos(b), cy + 2000 * math.sin(b))]))
    c.paint(rays, (255, 255, 255, 45))
    for x, y, r in ((150, 520, 80), (1050, 600, 90), (520, 760, 60), (900, 140, 60)):
        cloud(c, x, y, r)
    hills(c, h * 0.62, 80, rgb("b8f0a0"), 11)
    hills(c, h * 0.70, 70, rgb("7adc7a"), 12)
    hills(c, h * 0.80, 60, rgb("4cc06a"), 13)
    # A winding road to the horizon.
    pts_l, pts_r = [], []
    for i in range(41):
        t = i / 40.0
        y = h * (0.64 + 0.36 * t)
        x = w * 0.5 + math.sin(t * 4.2 + 0.6) * w * 0.22 * (0.3 + t)
        half = 12 + 330 * t ** 1.5
        pts_l.append((x - half, y))
        pts_r.append((x + half, y))
    road = c.poly(pts_l + pts_r[::-1])
    c.outline(road, 8, rgb("fff3d0"))
    c.paint(road, c.vgrad(rgb("9a9ab8"), rgb("5a5a78"), h * 0.64, h))
    for i in range(0, 40, 3):
        (xl, yl), (xr, yr) = pts_l[i], pts_r[i]
        (xl2, yl2), (xr2, yr2) = pts_l[i + 1], pts_r[i + 1]
        mx0, mx1 = (xl + xr) / 2, (xl2 + xr2) / 2
        t = i / 40.0
        ww = 2 + 18 * t
        c.paint(c.poly([(mx0 - ww, yl), (mx0 + ww, yl), (mx1 + ww, yl2), (mx1 - ww, yl2)]), rgb("fff070"))
    rng = random.Random(21)
    for i in range(12):
        x = rng.choice([rng.uniform(40, 360), rng.uniform(860, 1190)])
        y = h * rng.uniform(0.66, 0.95)
        tree(c, x, y, 80 + 150 * (y / h - 0.6), seed=i + 3)
    # Jelly cars racing on the road.
    for name, colour, x, y, s in (("car_volkswagen_beetle", 4, 0.60, 0.72, 1.3), ("car_jeep_wrangler", 3, 0.30, 0.80, 2.0),
                                  ("car_mustang", 1, 0.58, 0.90, 3.2)):
        frames.draw_car(c, name, colour, w * x - 50 * s, h * y - 40 * s, s)


def draw_transition_bg(c):
    w, h = c.w, c.h
    c.paint(c.mask().point(lambda v: 255), c.vgrad(rgb("ff6aa8"), rgb("8b4dff"), 0, h))
    stripes = c.mask()
    for i in range(-10, 30):
        x0 = i * 140
        stripes = union(stripes, c.poly([(x0, 0), (x0 + 60, 0), (x0 + 60 - h * 0.5, h), (x0 - h * 0.5, h)]))
    c.paint(stripes, (255, 255, 255, 36))
    # A chequered band the car drives along.
    y0 = h * 0.25
    sq = 48
    board = c.mask()
    for i in range(int(w / sq) + 2):
        for j in range(3):
            if (i + j) % 2 == 0:
                board = union(board, c.poly([(i * sq, y0 - j * sq), ((i + 1) * sq, y0 - j * sq),
                                             ((i + 1) * sq, y0 - (j + 1) * sq), (i * sq, y0 - (j + 1) * sq)]))
    band = c.poly([(0, y0 - 3 * sq), (w, y0 - 3 * sq), (w, y0), (0, y0)])
    c.paint(band, (255, 255, 255, 230))
    c.paint(board, (40, 30, 60, 230))
    rng = random.Random(4)
    for _ in range(60):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        c.paint(c.star_mask(x, y, rng.uniform(6, 14), 3, points=4, rot=0), (255, 255, 255, 120))


def draw_transition_car(c):
    w, h = c.w, c.h
    for i, y in enumerate((0.35, 0.5, 0.65)):
        line = c.rrect(w * (0.70 + 0.05 * i), h * y, w * 0.99, h * y + 14, 7)
        c.paint(line, (255, 255, 255, 170))
    s = w * 0.72 / 100.0
    frames.draw_car(c, "car_mustang", 1, w * 0.04, h - 56 * s, s)
    badge = c.circle(w * 0.42, h * 0.16, 60)
    c.glossy(badge, (w * 0.42 - 60, h * 0.16 - 60, w * 0.42 + 60, h * 0.16 + 60), rgb("ffc21a"), outline_w=6)
    c.paint(c.star_mask(w * 0.42, h * 0.16, 40, 18), (255, 255, 255, 255))


# --- globe textures ----------------------------------------------------------------------

def draw_cloud_texture(c):
    w, h = c.w, c.h
    # The sky turns with the globe and repeats from bottom to top: its shade
    # goes from deep to pale and back within one period, so the repeat has no edge.
    col = Image.new("RGBA", (1, c.H))
    px = col.load()
    top, bottom = rgb("7cc8ff"), rgb("a8dcff")
    for j in range(c.H):
        y = j / c.s - c.oy
        px[0, j] = art.mix(top, bottom, 0.5 - 0.5 * math.cos(2 * math.pi * y / h))
    c.paint(c.mask().point(lambda v: 255), col.resize((c.W, c.H)))
    rng = random.Random(77)
    for _ in range(16):
        x, y, r = rng.uniform(0, w), rng.uniform(0, h), rng.uniform(w * 0.04, w * 0.08)
        cloud(c, x, y, r, colour=(255, 255, 255, 220), wrap_h=h)


def draw_map_texture(c):
    """Green country with a road through the five level spots of a period.
    Everything is drawn three times, one period up and down, so the picture
    repeats seamlessly from bottom to top."""
    w, h = c.w, c.h
    c.paint(c.mask().point(lambda v: 255), rgb("7fd67a"))
    rng = random.Random(2024)
    periods = (-h, 0, h)
    # Meadows of lighter and darker green.
    for _ in range(26):
        x, y, r = rng.uniform(0, w), rng.uniform(0, h), rng.uniform(w * 0.05, w * 0.14)
        col = rng.choice([rgb("9ae68a"), rgb("6ac86a"), rgb("b0ec90")])
        for dy in periods:
            c.paint(c.ellipse(x - r * 1.4, y + dy - r, x + r * 1.4, y + dy + r).filter(ImageFilter.GaussianBlur(r * 0.2 * c.s)),
                    col[:3] + (150,))
    # Lakes and sand, kept off the road.
    spots = [(u * w, v * h) for u, v in LEVEL_SPOTS]

    def far_from_road(x, y, d):
        for sx, sy in spots:
            for dy in periods:
                if math.hypot(x - sx, y - (sy + dy)) < d:
                    return False
        return abs(x - w * 0.5) > w * 0.18 or False

    for _ in range(5):
        for attempt in range(50):
            x, y = rng.uniform(0, w), rng.uniform(0, h)
            if far_from_road(x, y, w * 0.2):
                break
        r = rng.uniform(w * 0.05, w * 0.09)
        for dy in periods:
            lake = c.ellipse(x - r * 1.3, y + dy - r, x + r * 1.3, y + dy + r)
            c.paint(grow(lake, 5 * c.s), rgb("f4e0a0"))
            c.paint(lake, c.vgrad(rgb("6ad0ff"), rgb("2f8ae0"), y + dy - r, y + dy + r))
            c.gloss(lake, x - r, y + dy - r * 0.9, x + r * 0.6, y + dy - r * 0.2, alpha=100)
    # The road: a smooth curve through the spots, over three periods.
    pts = []
    for dy in (-h, 0, h, 2 * h):
        for sx, sy in spots:
            pts.append((sx, sy - dy))
    pts.sort(key=lambda p: -p[1])
    curve = open_curve(pts, 16)
    road_w = w * 0.045
    edge = c.line_mask(curve, road_w + w * 0.016)
    c.paint(edge, rgb("fff6d8"))
    body = c.line_mask(curve, road_w)
    c.paint(body, rgb("a0a0b4"))
    dash = c.mask()
    for i in range(0, len(curve) - 1, 4):
        dash = union(dash, c.line_mask([curve[i], curve[i + 1]], road_w * 0.14, round_caps=False))
    c.paint(dash, rgb("fff070"))
    # A round stop under every level button.
    for sx, sy in spots:
        for dy in periods:
            pad = c.circle(sx, sy + dy, w * 0.045)
            c.shadow(pad, dy=4, blur=4, alpha=80)
            c.paint(grow(pad, 4 * c.s), rgb("ffffff"))
            c.paint(pad, rgb("ffd86a"))
    # Trees, houses and flowers, away from the road.
    for i in range(80):
        for attempt in range(40):
            x, y = rng.uniform(0, w), rng.uniform(0, h)
            if not near_curve(curve, x, y, w * 0.07) and not near_curve(curve, x, y + h, w * 0.07) \
                    and not near_curve(curve, x, y - h, w * 0.07):
                break
        kind = rng.random()
        # One draw of the random parts per object: every period's copy is the same.
        size = w * rng.uniform(0.035, 0.055)
        flowers = [(rng.uniform(-20, 20), rng.uniform(-20, 20),
                    rng.choice([rgb("ff6aa8"), rgb("fff06a"), rgb("ffffff")])) for _ in range(5)]
        for dy in periods:
            if kind < 0.7:
                tree(c, x, y + dy, size, seed=i)
            elif kind < 0.85:
                house(c, x, y + dy, w * 0.05, seed=i)
            else:
                for fx, fy, col in flowers:
                    c.paint(c.circle(x + fx, y + dy + fy, 5), col)


def house(c, x, y, s, seed):
    rng = random.Random(seed)
    body = c.rrect(x - s * 0.4, y - s * 0.4, x + s * 0.4, y + s * 0.3, s * 0.05)
    roof = c.poly([(x - s * 0.55, y - s * 0.35), (x, y - s * 0.85), (x + s * 0.55, y - s * 0.35)])
    c.shadow(union(body, roof), dy=s * 0.06, blur=s * 0.06, alpha=70)
    c.paint(body, rgb("fff4e8"))
    c.paint(roof, rng.choice([rgb("ff5a5a"), rgb("5a8aff"), rgb("ff9a3c")]))
    c.paint(c.rrect(x - s * 0.1, y - s * 0.05, x + s * 0.1, y + s * 0.3, s * 0.03), rgb("a06a3a"))


def open_curve(pts, steps):
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / float(steps)
            t2, t3 = t * t, t * t * t
            x = 0.5 * (2 * p1[0] + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2
                       + (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            y = 0.5 * (2 * p1[1] + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2
                       + (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            out.append((x, y))
    return out


def near_curve(curve, x, y, d):
    d2 = d * d
    for cx, cy in curve[::2]:
        if (cx - x) ** 2 + (cy - y) ** 2 < d2:
            return True
    return False


# --- jelly textures ----------------------------------------------------------------------

def jelly_body_mask(c):
    """The body outline shared by every car picture: a rounded square."""
    w = c.w
    return c.rrect(w * 0.05, w * 0.05, w * 0.95, w * 0.95, w * 0.30)


def draw_role_weight(c):
    w, h = c.w, c.h
    body = jelly_body_mask(c)
    # Red: stiffness. Softest near the top of the body (yet firm enough that a
    # push moves the picture by a fraction of its size), firmer toward the base,
    # rigid outside it so the outline never tears.
    stiff = Image.new("L", (c.W, c.H))
    px = stiff.load()
    for j in range(c.H):
        t = j / float(c.H - 1)
        val = int(255 * (0.25 + 0.40 * t * t))
        for i in range(c.W):
            px[i, j] = val
    red = Image.composite(stiff, Image.new("L", (c.W, c.H), 255), body.filter(ImageFilter.GaussianBlur(1.0 * c.s)))
    green = body
    blue = Image.new("L", (c.W, c.H), 0)
    c.img = Image.merge("RGBA", (red, green, blue, Image.new("L", (c.W, c.H), 255)))


def draw_net(c):
    w = c.w
    body = jelly_body_mask(c)
    ropes = c.mask()
    step = w / 5.0
    for i in range(-6, 12):
        ropes = union(ropes, c.line_mask([(i * step, 0), (i * step + w, w)], w * 0.045))
        ropes = union(ropes, c.line_mask([(i * step, w), (i * step + w, 0)], w * 0.045))
    border = subtract(body, art.shrink(body, w * 0.05 * c.s))
    ropes = union(intersect(ropes, body), border)
    c.shadow(ropes, dy=w * 0.015, blur=w * 0.01, alpha=120)
    c.paint(ropes, c.vgrad(rgb("f0d8a8"), rgb("b08850"), 0, w))
    knots = c.mask()
    for i in range(-6, 12):
        for j in range(-6, 12):
            x, y = i * step + (j % 2) * step / 2, j * step / 2
            knots = union(knots, c.circle(x, y, w * 0.03))
    c.paint(intersect(intersect(knots, ropes), body), rgb("8a6030"))


def draw_shield(c):
    w = c.w
    body = jelly_body_mask(c)
    c.paint(body, (170, 235, 255, 60))
    rim = subtract(body, art.shrink(body, w * 0.07 * c.s)).filter(ImageFilter.GaussianBlur(w * 0.015 * c.s))
    c.paint(intersect(rim, body), (120, 220, 255, 220))
    c.gloss(body, w * 0.14, w * 0.08, w * 0.7, w * 0.42, alpha=200)
    c.paint(c.circle(w * 0.76, w * 0.74, w * 0.05), (255, 255, 255, 200))
    hexes = c.mask()
    r = w * 0.1
    for i in range(-1, 7):
        for j in range(-1, 7):
            x = i * r * 1.73 + (j % 2) * r * 0.87
            y = j * r * 1.5
            pts = [(x + r * math.cos(math.pi / 3 * k + math.pi / 6), y + r * math.sin(math.pi / 3 * k + math.pi / 6))
                   for k in range(6)]
            hexes = union(hexes, subtract(c.poly(pts), c.poly([(x + (r - w * 0.012) * math.cos(math.pi / 3 * k + math.pi / 6),
                                                                y + (r - w * 0.012) * math.sin(math.pi / 3 * k + math.pi / 6))
                                                               for k in range(6)])))
    c.paint(intersect(hexes, body), (255, 255, 255, 70))


def draw_share(c):
    w, h = c.w, c.h
    draw_transition_bg_square(c)
    title = frames.title("Gummy\nRace", art.FONT_BOLD, 120, "JELLY CAR PUZZLE")
    sub = art.Canvas(w * 0.9, w * 0.9 * 0.44, c.s)
    title(sub)
    c.img.alpha_composite(sub.img, (int(w * 0.05 * c.s), int(h * 0.06 * c.s)))
    for name, colour, x in (("car_mustang", 1, 0.06), ("car_alfa_romeo", 2, 0.37), ("car_jeep_wrangler", 3, 0.68)):
        cc = art.Canvas(150, 150, c.s * (w * 0.28 / 150.0))
        frames.car_frame(name, colour)(cc)
        c.img.alpha_composite(cc.img, (int(w * x * c.s), int(h * 0.58 * c.s)))


def draw_transition_bg_square(c):
    w, h = c.w, c.h
    c.paint(c.mask().point(lambda v: 255), c.vgrad(rgb("5ec8ff"), rgb("ff9ad0"), 0, h))
    cx, cy = w * 0.5, h * 0.35
    rays = c.mask()
    for i in range(16):
        a = 2 * math.pi * i / 16
        b = a + 0.13
        rays = union(rays, c.poly([(cx, cy), (cx + 1500 * math.cos(a), cy + 1500 * math.sin(a)),
                                   (cx + 1500 * math.cos(b), cy + 1500 * math.sin(b))]))
    c.paint(rays, (255, 255, 255, 50))


PICTURES = {
    "background.jpg": lambda: screen_picture("background.jpg", DESIGN_W, DESIGN_H, draw_background),
    "main_menu_bg.jpg": lambda: screen_picture("main_menu_bg.jpg", DESIGN_W, DESIGN_H, draw_main_menu),
    "transition_bg.jpg": lambda: screen_picture("transition_bg.jpg", DESIGN_W, DESIGN_H, draw_transition_bg),
    "bg_blur.png": lambda: screen_picture("bg_blur.png", 1200, 1330, draw_bg_blur),
    "transition_car.png": lambda: screen_picture("transition_car.png", 900, 560, draw_transition_car),
    "cloud.jpg": lambda: texture("cloud.jpg", 768, 1280, draw_cloud_texture, margin_px=160),
    "map.jpg": lambda: texture("map.jpg", 1024, 1707, draw_map_texture, margin_px=260),
    "net.png": lambda: texture("net.png", 128, 128, draw_net),
    "shield.png": lambda: texture("shield.png", 128, 128, draw_shield),
    "role_weight.jpg": lambda: make_role_weight(),
    "share.png": lambda: make_share(),
}


def make_role_weight():
    c = art.Canvas(64, 64, 4)
    draw_role_weight(c)
    save(c.img.resize((64, 64), Image.BOX), None, "role_weight.jpg", quality=95)


def make_share():
    c = art.Canvas(512, 512, 2)
    draw_share(c)
    save(c.resized(512, 512), "assets", "share.png")


def main():
    """With names on the command line only those pictures are drawn (the map
    takes a few minutes); without, all of them."""
    names = sys.argv[1:] or list(PICTURES)
    for n in names:
        PICTURES[n]()
        print("drew", n)
    print("level spots on the map texture:", ", ".join("(%.3f, %.3f)" % s for s in LEVEL_SPOTS))


if __name__ == "__main__":
    main()
