"""Icon glyphs as masks: each function takes a Canvas, a centre and a size in
points and returns an "L" mask of the symbol, to be painted white (or any
colour) on a button or plate."""
import math

from PIL import ImageDraw

from art import union, subtract, intersect, FONT_BOLD


def note(c, cx, cy, s):
    m = union(c.ellipse(cx - s * 0.42, cy + s * 0.12, cx - s * 0.06, cy + s * 0.40),
              c.ellipse(cx + s * 0.08, cy + s * 0.02, cx + s * 0.44, cy + s * 0.30))
    m = union(m, c.poly([(cx - s * 0.14, cy + s * 0.26), (cx - s * 0.06, cy + s * 0.26),
                         (cx - s * 0.06, cy - s * 0.30), (cx - s * 0.14, cy - s * 0.30)]))
    m = union(m, c.poly([(cx + s * 0.36, cy + s * 0.16), (cx + s * 0.44, cy + s * 0.16),
                         (cx + s * 0.44, cy - s * 0.40), (cx + s * 0.36, cy - s * 0.40)]))
    m = union(m, c.poly([(cx - s * 0.14, cy - s * 0.30), (cx + s * 0.44, cy - s * 0.42),
                         (cx + s * 0.44, cy - s * 0.26), (cx - s * 0.14, cy - s * 0.14)]))
    return m


def speaker(c, cx, cy, s):
    m = c.poly([(cx - s * 0.42, cy - s * 0.14), (cx - s * 0.22, cy - s * 0.14), (cx + s * 0.02, cy - s * 0.38),
                (cx + s * 0.02, cy + s * 0.38), (cx - s * 0.22, cy + s * 0.14), (cx - s * 0.42, cy + s * 0.14)])
    for r in (0.22, 0.38):
        ring = subtract(c.circle(cx + s * 0.04, cy, s * (r + 0.07)), c.circle(cx + s * 0.04, cy, s * r))
        wedge = c.poly([(cx + s * 0.08, cy), (cx + s * 0.8, cy - s * 0.6), (cx + s * 0.8, cy + s * 0.6)])
        m = union(m, intersect(ring, wedge))
    return m


def gear(c, cx, cy, s):
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = s * (0.44 if (i % 4) in (0, 1) else 0.33)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return subtract(c.poly(pts), c.circle(cx, cy, s * 0.14))


def bag(c, cx, cy, s):
    body = c.rrect(cx - s * 0.38, cy - s * 0.14, cx + s * 0.38, cy + s * 0.42, s * 0.10)
    handle = subtract(c.ellipse(cx - s * 0.22, cy - s * 0.42, cx + s * 0.22, cy + s * 0.02),
                      c.ellipse(cx - s * 0.13, cy - s * 0.33, cx + s * 0.13, cy - s * 0.05))
    return union(body, handle)


def cart(c, cx, cy, s):
    basket = c.poly([(cx - s * 0.34, cy - s * 0.22), (cx + s * 0.42, cy - s * 0.22), (cx + s * 0.30, cy + s * 0.12),
                     (cx - s * 0.24, cy + s * 0.12)])
    handle = c.line_mask([(cx - s * 0.46, cy - s * 0.36), (cx - s * 0.34, cy - s * 0.36),
                          (cx - s * 0.22, cy + s * 0.20), (cx + s * 0.34, cy + s * 0.20)], s * 0.08)
    wheels = union(c.circle(cx - s * 0.16, cy + s * 0.34, s * 0.09), c.circle(cx + s * 0.26, cy + s * 0.34, s * 0.09))
    return union(basket, handle, wheels)


def clipboard(c, cx, cy, s):
    board = c.rrect(cx - s * 0.32, cy - s * 0.36, cx + s * 0.32, cy + s * 0.44, s * 0.08)
    inner = c.rrect(cx - s * 0.24, cy - s * 0.26, cx + s * 0.24, cy + s * 0.36, s * 0.04)
    m = union(subtract(board, inner), c.rrect(cx - s * 0.14, cy - s * 0.46, cx + s * 0.14, cy - s * 0.28, s * 0.05))
    for i, y in enumerate((-0.12, 0.06, 0.24)):
        m = union(m, c.line_mask([(cx - s * 0.16, cy + s * y), (cx - s * 0.10, cy + s * (y + 0.05)),
                                  (cx - s * 0.02, cy + s * (y - 0.05))], s * 0.05))
        m = union(m, c.line_mask([(cx + s * 0.04, cy + s * y), (cx + s * 0.16, cy + s * y)], s * 0.05))
    return m


def share(c, cx, cy, s):
    a, b, d = (cx + s * 0.26, cy - s * 0.28), (cx - s * 0.26, cy), (cx + s * 0.26, cy + s * 0.28)
    m = union(c.line_mask([a, b], s * 0.09), c.line_mask([b, d], s * 0.09))
    for (x, y) in (a, b, d):
        m = union(m, c.circle(x, y, s * 0.14))
    return m


def person(c, cx, cy, s):
    head = c.circle(cx, cy - s * 0.16, s * 0.20)
    body = c.ellipse(cx - s * 0.36, cy + s * 0.08, cx + s * 0.36, cy + s * 0.66)
    return union(head, intersect(body, c.poly([(cx - s, cy - s), (cx + s, cy - s), (cx + s, cy + s * 0.42),
                                               (cx - s, cy + s * 0.42)])))


def home(c, cx, cy, s):
    roof = c.poly([(cx - s * 0.46, cy - s * 0.02), (cx, cy - s * 0.44), (cx + s * 0.46, cy - s * 0.02)])
    house = c.rrect(cx - s * 0.30, cy - s * 0.10, cx + s * 0.30, cy + s * 0.40, s * 0.04)
    door = c.rrect(cx - s * 0.09, cy + s * 0.12, cx + s * 0.09, cy + s * 0.42, s * 0.03)
    return subtract(union(roof, house), door)


def replay(c, cx, cy, s):
    ring = subtract(c.circle(cx, cy, s * 0.38), c.circle(cx, cy, s * 0.24))
    gap = c.poly([(cx, cy), (cx - s * 0.1, cy - s), (cx + s, cy - s), (cx + s, cy - s * 0.1)])
    head = c.poly([(cx + s * 0.10, cy - s * 0.50), (cx + s * 0.42, cy - s * 0.28), (cx + s * 0.06, cy - s * 0.10)])
    return union(subtract(ring, gap), head)


def reset(c, cx, cy, s):
    ring = subtract(c.circle(cx, cy, s * 0.38), c.circle(cx, cy, s * 0.24))
    gap = c.poly([(cx, cy), (cx - s, cy - s * 0.1), (cx - s, cy - s), (cx + s * 0.1, cy - s)])
    head = c.poly([(cx - s * 0.10, cy - s * 0.50), (cx - s * 0.42, cy - s * 0.28), (cx - s * 0.06, cy - s * 0.10)])
    return union(subtract(ring, gap), head, c.circle(cx, cy, s * 0.08))


def play(c, cx, cy, s):
    return c.poly([(cx - s * 0.24, cy - s * 0.38), (cx + s * 0.40, cy), (cx - s * 0.24, cy + s * 0.38)])


def pause(c, cx, cy, s):
    return union(c.rrect(cx - s * 0.30, cy - s * 0.36, cx - s * 0.08, cy + s * 0.36, s * 0.06),
                 c.rrect(cx + s * 0.08, cy - s * 0.36, cx + s * 0.30, cy + s * 0.36, s * 0.06))


def check(c, cx, cy, s):
    return c.line_mask([(cx - s * 0.34, cy + s * 0.02), (cx - s * 0.08, cy + s * 0.28),
                        (cx + s * 0.38, cy - s * 0.30)], s * 0.17)


def cross(c, cx, cy, s):
    return union(c.line_mask([(cx - s * 0.30, cy - s * 0.30), (cx + s * 0.30, cy + s * 0.30)], s * 0.17),
                 c.line_mask([(cx - s * 0.30, cy + s * 0.30), (cx + s * 0.30, cy - s * 0.30)], s * 0.17))


def plus(c, cx, cy, s):
    return union(c.line_mask([(cx - s * 0.32, cy), (cx + s * 0.32, cy)], s * 0.17),
                 c.line_mask([(cx, cy - s * 0.32), (cx, cy + s * 0.32)], s * 0.17))


def minus(c, cx, cy, s):
    return c.line_mask([(cx - s * 0.32, cy), (cx + s * 0.32, cy)], s * 0.17)


def heart(c, cx, cy, s):
    return c.heart_mask(cx, cy, s * 0.9)


def lock(c, cx, cy, s):
    body = c.rrect(cx - s * 0.30, cy - s * 0.04, cx + s * 0.30, cy + s * 0.40, s * 0.07)
    shackle = subtract(c.rrect(cx - s * 0.22, cy - s * 0.40, cx + s * 0.22, cy + s * 0.10, s * 0.22),
                       c.rrect(cx - s * 0.12, cy - s * 0.30, cx + s * 0.12, cy + s * 0.10, s * 0.12))
    hole = union(c.circle(cx, cy + s * 0.14, s * 0.07),
                 c.poly([(cx - s * 0.03, cy + s * 0.14), (cx + s * 0.03, cy + s * 0.14), (cx + s * 0.04, cy + s * 0.30),
                         (cx - s * 0.04, cy + s * 0.30)]))
    return subtract(union(body, shackle), hole)


def ad(c, cx, cy, s):
    return c.text_mask("AD", s * 0.5, cx, cy, font=FONT_BOLD)


def star(c, cx, cy, s):
    return c.star_mask(cx, cy, s * 0.46, s * 0.2)


def circle_sym(c, cx, cy, s):
    return c.circle(cx, cy, s * 0.40)


def triangle_sym(c, cx, cy, s):
    return c.poly([(cx, cy - s * 0.46), (cx + s * 0.46, cy + s * 0.36), (cx - s * 0.46, cy + s * 0.36)])


def square_sym(c, cx, cy, s):
    return c.rrect(cx - s * 0.36, cy - s * 0.36, cx + s * 0.36, cy + s * 0.36, s * 0.05)


def heart_sym(c, cx, cy, s):
    return c.heart_mask(cx, cy + s * 0.04, s * 1.0)


# The shape that tells the five colours apart without colour vision.
COLOUR_SYMBOLS = {1: circle_sym, 2: triangle_sym, 3: square_sym, 4: star, 5: heart_sym}
