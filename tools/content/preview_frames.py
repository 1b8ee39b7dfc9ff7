#!/usr/bin/python3
"""Draws chosen frames side by side on a coloured ground for a quick look:
    tools/content/preview_frames.py out.png name1.png name2.png ..."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from PIL import Image

import art
import frames

out, names = sys.argv[1], sys.argv[2:]
scale = 1.0
pics = []
for name, w, h, fn, _ in frames.FRAMES:
    if name in names or not names:
        c = art.Canvas(w, h, scale * 2)
        fn(c)
        pics.append(c.resized(int(w * scale), int(h * scale)))
W = sum(p.width for p in pics) + 10 * (len(pics) + 1)
H = max(p.height for p in pics) + 20
bg = Image.new("RGBA", (W, H), (70, 110, 160, 255))
x = 10
for p in pics:
    bg.alpha_composite(p, (x, 10))
    x += p.width + 10
bg.convert("RGB").save(out)
