#!/usr/bin/python3
"""Draws the level bot's report as a PNG: win rate per level as bars
(coloured by goal), mean stars as a line, levels along the x axis.

    tools/levelbot/plot_difficulty.py report.csv out.png
"""
import csv
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
KIND = {"score": (255, 190, 40), "colour": (255, 90, 140), "blocks": (90, 170, 255),
        "mud": (170, 110, 60), "avatars": (150, 100, 255)}


def main(src, out):
    rows = list(csv.DictReader(open(src)))
    W, H, L, R, T, B = 1400, 620, 70, 30, 60, 90
    img = Image.new("RGB", (W, H), (250, 248, 255))
    d = ImageDraw.Draw(img)
    f = ImageFont.truetype(FONT, 16)
    ft = ImageFont.truetype(FONT, 22)
    d.text((L, 18), "Level bot: win rate (bars) and mean stars (line) per level", font=ft, fill=(60, 40, 90))
    pw, ph = W - L - R, H - T - B
    for i in range(11):
        y = T + ph - ph * i / 10
        d.line([(L, y), (W - R, y)], fill=(225, 220, 235))
        d.text((L - 10, y), "%d%%" % (i * 10), font=f, fill=(90, 80, 110), anchor="rm")
    n = max(1, len(rows))
    bw = pw / n
    pts = []
    for i, r in enumerate(rows):
        x0 = L + i * bw
        win = float(r["win_rate"])
        colour = KIND.get(r["kind"], (160, 160, 160))
        d.rectangle([x0 + 2, T + ph * (1 - win), x0 + bw - 2, T + ph], fill=colour)
        pts.append((x0 + bw / 2, T + ph * (1 - float(r["mean_stars"]) / 3.0)))
        if i % 5 == 0 or i == n - 1:
            d.text((x0 + bw / 2, T + ph + 14), r["level"], font=f, fill=(90, 80, 110), anchor="mm")
    if len(pts) > 1:
        d.line(pts, fill=(40, 30, 60), width=3)
    for p in pts:
        d.ellipse([p[0] - 3, p[1] - 3, p[0] + 3, p[1] + 3], fill=(40, 30, 60))
    x = L
    for kind, colour in KIND.items():
        d.rectangle([x, H - 40, x + 18, H - 22], fill=colour)
        d.text((x + 26, H - 31), kind, font=f, fill=(60, 40, 90), anchor="lm")
        x += 140
    d.text((x + 20, H - 31), "line: mean stars (0-3, right scale = bars' scale / 33.3)", font=f,
           fill=(60, 40, 90), anchor="lm")
    img.save(out, optimize=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
