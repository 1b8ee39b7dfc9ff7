"""Drawing helpers for the game's pictures: glossy rounded shapes, gradients,
outlines, soft shadows and text, drawn with PIL at a supersampled size.

A Canvas is measured in design points; `scale` is pixels per point of the
supersampled image. Shapes are built as masks (mode "L") and painted with a
fill (flat, vertical gradient or radial), so outlines and shadows can be
derived from the same mask.
"""
import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont, ImageChops

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_CJK = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
FONT_ROUND = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"


def rgb(hexstr, a=255):
    h = hexstr.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)


def mix(c1, c2, t):
    return tuple(int(round(c1[i] + (c2[i] - c1[i]) * t)) for i in range(4))


def lighter(c, t):
    return mix(c, (255, 255, 255, c[3]), t)


def darker(c, t):
    return mix(c, (0, 0, 0, c[3]), t)


class Canvas:
    def __init__(self, w, h, scale):
        self.w, self.h, self.s = w, h, scale
        self.oy = 0.0  # points of margin above y = 0 (a picture cropped later)
        self.W, self.H = max(1, int(round(w * scale))), max(1, int(round(h * scale)))
        self.img = Image.new("RGBA", (self.W, self.H), (0, 0, 0, 0))

    # --- coordinates -----------------------------------------------------
    def p(self, x, y):
        return (x * self.s, (y + self.oy) * self.s)

    def box(self, x0, y0, x1, y1):
        return [x0 * self.s, (y0 + self.oy) * self.s, x1 * self.s, (y1 + self.oy) * self.s]

    # --- masks -----------------------------------------------------------
    def mask(self):
        return Image.new("L", (self.W, self.H), 0)

    def rrect(self, x0, y0, x1, y1, r):
        m = self.mask()
        ImageDraw.Draw(m).rounded_rectangle(self.box(x0, y0, x1, y1), radius=r * self.s, fill=255)
        return m

    def ellipse(self, x0, y0, x1, y1):
        m = self.mask()
        ImageDraw.Draw(m).ellipse(self.box(x0, y0, x1, y1), fill=255)
        return m

    def circle(self, cx, cy, r):
        return self.ellipse(cx - r, cy - r, cx + r, cy + r)

    def poly(self, pts):
        m = self.mask()
        ImageDraw.Draw(m).polygon([self.p(x, y) for x, y in pts], fill=255)
        return m

    def smooth_poly(self, pts, steps=12):
        return self.poly(catmull_rom(pts, steps))

    def line_mask(self, pts, width, round_caps=True):
        m = self.mask()
        d = ImageDraw.Draw(m)
        sp = [self.p(x, y) for x, y in pts]
        d.line(sp, fill=255, width=max(1, int(round(width * self.s))), joint="curve")
        if round_caps:
            r = width * self.s / 2
            for (x, y) in (sp[0], sp[-1]):
                d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return m

    def star_mask(self, cx, cy, r_out, r_in, points=5, rot=-90):
        pts = []
        for i in range(points * 2):
            a = math.radians(rot + i * 180.0 / points)
            r = r_out if i % 2 == 0 else r_in
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        return self.poly(pts)

    def heart_mask(self, cx, cy, size):
        pts = []
        for i in range(120):
            t = 2 * math.pi * i / 120
            x = 16 * math.sin(t) ** 3
            y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
            pts.append((cx + x * size / 34.0, cy - y * size / 34.0 - size * 0.04))
        return self.poly(pts)

    def text_mask(self, text, size, cx, cy, font=FONT_BOLD, anchor="mm"):
        m = self.mask()
        f = ImageFont.truetype(font, max(1, int(round(size * self.s))))
        ImageDraw.Draw(m).text(self.p(cx, cy), text, font=f, fill=255, anchor=anchor)
        return m

    # --- painting ---------------------------------------------------------
    def paint(self, mask, fill):
        """Composite `fill` (a colour tuple or an RGBA image) through `mask`."""
        if isinstance(fill, tuple):
            layer = Image.new("RGBA", (self.W, self.H), fill)
        else:
            layer = fill.copy()
        a = ImageChops.multiply(layer.getchannel("A"), mask)
        layer.putalpha(a)
        self.img.alpha_composite(layer)

    def vgrad(self, top, bottom, y0=0.0, y1=None):
        """Vertical gradient image between y0 and y1 (points)."""
        y1 = self.h if y1 is None else y1
        col = Image.new("RGBA", (1, self.H))
        px = col.load()
        for j in range(self.H):
            t = (j / self.s - self.oy - y0) / max(1e-6, (y1 - y0))
            t = min(1.0, max(0.0, t))
            px[0, j] = mix(top, bottom, t)
        return col.resize((self.W, self.H))

    def radial(self, cx, cy, r, inner, outer):
        g = Image.radial_gradient("L")            # 0 at the centre, 255 at the corners
        d = max(2, int(2 * r * self.s * 1.4142))
        g = g.resize((d, d))
        base = Image.new("L", (self.W, self.H), 255)
        base.paste(g, (int(cx * self.s - g.width / 2), int((cy + self.oy) * self.s - g.height / 2)))
        ci = Image.new("RGBA", (self.W, self.H), inner)
        co = Image.new("RGBA", (self.W, self.H), outer)
        return Image.composite(co, ci, base)

    def outline(self, mask, width, color):
        """Paint a rim of `width` points around the mask (under later fills)."""
        grown = grow(mask, width * self.s)
        self.paint(grown, color)

    def shadow(self, mask, dx=0.0, dy=6.0, blur=8.0, alpha=110, color=(30, 20, 50)):
        m = mask.filter(ImageFilter.GaussianBlur(blur * self.s))
        m = ImageChops.offset(m, int(dx * self.s), int(dy * self.s))
        m = m.point(lambda v: v * alpha // 255)
        self.paint(m, color + (255,))

    def glow(self, mask, blur, color):
        m = mask.filter(ImageFilter.GaussianBlur(blur * self.s))
        self.paint(m, color)

    def gloss(self, mask, x0, y0, x1, y1, alpha=150):
        """A white highlight fading downward, clipped to the mask."""
        hl = self.ellipse(x0, y0, x1, y1)
        hl = ImageChops.multiply(hl, mask)
        grad = self.vgrad((255, 255, 255, alpha), (255, 255, 255, 0), y0, y1)
        self.paint(hl, grad)

    def inner_shade(self, mask, width, alpha=90, color=(0, 0, 0)):
        """Darkens the inside edge of the mask, giving the shape depth."""
        inner = shrink(mask, width * self.s)
        edge = ImageChops.subtract(mask, inner).filter(ImageFilter.GaussianBlur(width * self.s * 0.5))
        edge = ImageChops.multiply(edge, mask).point(lambda v: v * alpha // 255)
        self.paint(edge, color + (255,))

    def glossy(self, mask, bbox, base, outline_w=4.0, outline_c=None, shadow=True, gloss=True,
               grad=True, shade=True):
        """The house style: soft shadow, dark rim, gradient body, inner shade and a
        glossy highlight across the top."""
        x0, y0, x1, y1 = bbox
        if shadow:
            self.shadow(mask, dy=(y1 - y0) * 0.04 + 2, blur=(y1 - y0) * 0.04 + 2, alpha=90)
        if outline_w > 0:
            self.outline(mask, outline_w, outline_c or darker(base, 0.45))
        if grad:
            self.paint(mask, self.vgrad(lighter(base, 0.25), darker(base, 0.18), y0, y1))
        else:
            self.paint(mask, base)
        if shade:
            self.inner_shade(mask, (y1 - y0) * 0.08 + 1, alpha=70, color=darker(base, 0.6)[:3])
        if gloss:
            w = x1 - x0
            h = y1 - y0
            self.gloss(mask, x0 + w * 0.08, y0 + h * 0.03, x1 - w * 0.08, y0 + h * 0.5, alpha=140)

    def text(self, text, size, cx, cy, fill, stroke=0.0, stroke_fill=None, font=FONT_BOLD, shadow=True,
             anchor="mm"):
        f = ImageFont.truetype(font, max(1, int(round(size * self.s))))
        if shadow:
            m = self.mask()
            ImageDraw.Draw(m).text(self.p(cx, cy + size * 0.06), text, font=f, fill=255, anchor=anchor,
                                   stroke_width=int(stroke * self.s), stroke_fill=255)
            self.paint(m.filter(ImageFilter.GaussianBlur(size * 0.04 * self.s)), (40, 20, 60, 120))
        d = ImageDraw.Draw(self.img)
        d.text(self.p(cx, cy), text, font=f, fill=fill, anchor=anchor,
               stroke_width=int(round(stroke * self.s)), stroke_fill=stroke_fill)

    # --- output -----------------------------------------------------------
    def resized(self, w_px, h_px):
        im = self.img.convert("RGBa").resize((max(1, w_px), max(1, h_px)), Image.LANCZOS)
        return im.convert("RGBA")


def grow(mask, px):
    if px <= 0:
        return mask
    b = mask.filter(ImageFilter.GaussianBlur(px / 2.0))
    return b.point(lambda v: 0 if v < 3 else min(255, (v - 3) * 60))


def shrink(mask, px):
    inv = ImageChops.invert(mask)
    return ImageChops.invert(grow(inv, px))


def union(*masks):
    out = masks[0]
    for m in masks[1:]:
        out = ImageChops.lighter(out, m)
    return out


def subtract(a, b):
    return ImageChops.subtract(a, b)


def intersect(a, b):
    return ImageChops.multiply(a, b)


def catmull_rom(pts, steps=12):
    """Closed smooth curve through the points."""
    out = []
    n = len(pts)
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            x = 0.5 * ((2 * p1[0]) + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2
                       + (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            y = 0.5 * ((2 * p1[1]) + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2
                       + (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            out.append((x, y))
    return out
