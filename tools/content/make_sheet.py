#!/usr/bin/python3
"""Renders every sprite frame and packs them into the sprite sheets
res/2x/res.png + res.plist and res/1x/res.png + res.plist.

Frames are measured in design points. The "2x" folder is drawn at 0.6186523
pixels per point and the "1x" folder at 0.25, the content scales the game
sets for each folder, so a frame shows at the same size in points from
either sheet. Each frame is drawn three times larger than the 2x size and
scaled down, which smooths every edge.

Also writes docs/content/frames.md (every frame and where it is used), and
refuses to run when a name of tests/unit/content/required_frames.txt (the
frames the game asks for) is not drawn.

    tools/content/make_sheet.py [--preview out.png]
"""
import multiprocessing
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image

import art
import frames

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCALES = {"2x": 0.6186523, "1x": 0.25}
SUPERSAMPLE = 3.0
PAD = 2
MAX_SIZE = 2048


def render(index):
    name, w, h, fn, _ = frames.FRAMES[index]
    c = art.Canvas(w, h, SCALES["2x"] * SUPERSAMPLE)
    fn(c)
    out = {}
    for folder, s in SCALES.items():
        out[folder] = c.resized(max(1, int(round(w * s))), max(1, int(round(h * s))))
    return name, out


def pack(sizes, width):
    """Skyline bottom-left packing; returns positions and the height used.
    `sizes` is a list of (w, h) in pixels including padding."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    skyline = [(0, 0, width)]            # (x, y, w) segments covering [0, width)
    pos = [None] * len(sizes)
    for i in order:
        w, h = sizes[i]
        best = None
        for si in range(len(skyline)):
            x = skyline[si][0]
            if x + w > width:
                break
            # The rect rests on the highest segment it spans.
            y, span, sj = 0, 0, si
            while span < w:
                y = max(y, skyline[sj][1])
                span += skyline[sj][2]
                sj += 1
            if best is None or (y + h, x) < (best[0] + h, best[1]):
                best = (y, x)
        if best is None:
            raise SystemExit("frame wider than the sheet")
        y, x = best
        pos[i] = (x, y)
        # Raise the skyline under the rect.
        new = []
        for sx, sy, sw in skyline:
            if sx + sw <= x or sx >= x + w:
                new.append((sx, sy, sw))
                continue
            if sx < x:
                new.append((sx, sy, x - sx))
            if sx + sw > x + w:
                new.append((x + w, sy, sx + sw - (x + w)))
        new.append((x, y + h, w))
        new.sort()
        merged = []
        for seg in new:
            if merged and merged[-1][1] == seg[1] and merged[-1][0] + merged[-1][2] == seg[0]:
                merged[-1] = (merged[-1][0], seg[1], merged[-1][2] + seg[2])
            else:
                merged.append(seg)
        skyline = merged
    height = max(p[1] + sizes[i][1] for i, p in enumerate(pos))
    return pos, height


def extrude(img):
    """Copies a frame's edge pixels one pixel outward, so filtering at the
    edge of a frame never pulls in its neighbour."""
    w, h = img.size
    out = Image.new("RGBA", (w + 2, h + 2), (0, 0, 0, 0))
    out.paste(img, (1, 1))
    out.paste(img.crop((0, 0, w, 1)), (1, 0))
    out.paste(img.crop((0, h - 1, w, h)), (1, h + 1))
    out.paste(out.crop((1, 0, 2, h + 2)), (0, 0))
    out.paste(out.crop((w, 0, w + 1, h + 2)), (w + 1, 0))
    return out


def write_plist(path, entries, size):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>', '\t<key>frames</key>', '\t<dict>']
    for name, (x, y, w, h) in entries:
        lines += ['\t\t<key>%s</key>' % name, '\t\t<dict>',
                  '\t\t\t<key>frame</key>', '\t\t\t<string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
                  '\t\t\t<key>offset</key>', '\t\t\t<string>{0,0}</string>',
                  '\t\t\t<key>rotated</key>', '\t\t\t<false/>',
                  '\t\t\t<key>sourceColorRect</key>', '\t\t\t<string>{{0,0},{%d,%d}}</string>' % (w, h),
                  '\t\t\t<key>sourceSize</key>', '\t\t\t<string>{%d,%d}</string>' % (w, h),
                  '\t\t</dict>']
    lines += ['\t</dict>', '\t<key>metadata</key>', '\t<dict>',
              '\t\t<key>format</key>', '\t\t<integer>2</integer>',
              '\t\t<key>size</key>', '\t\t<string>{%d,%d}</string>' % size,
              '\t\t<key>textureFileName</key>', '\t\t<string>res.png</string>',
              '\t</dict>', '</dict>', '</plist>', '']
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def main():
    preview = None
    if "--preview" in sys.argv:
        preview = sys.argv[sys.argv.index("--preview") + 1]
    check_required()
    names = [f[0] for f in frames.FRAMES]
    dup = {n for n in names if names.count(n) > 1}
    if dup:
        raise SystemExit("duplicate frames: %s" % sorted(dup))
    with multiprocessing.Pool(4) as pool:
        rendered = pool.map(render, range(len(frames.FRAMES)))
    for folder in SCALES:
        imgs = [(name, out[folder]) for name, out in rendered]
        sizes = [(im.width + 2 * PAD, im.height + 2 * PAD) for _, im in imgs]
        width = MAX_SIZE if folder == "2x" else MAX_SIZE // 2
        pos, height = pack(sizes, width)
        sheet_h = 1
        while sheet_h < height:
            sheet_h *= 2
        if sheet_h > width:
            raise SystemExit("%s sheet needs %d x %d pixels" % (folder, width, height))
        sheet = Image.new("RGBA", (width, sheet_h), (0, 0, 0, 0))
        entries = []
        for (name, im), (x, y) in zip(imgs, pos):
            sheet.paste(extrude(im), (x + PAD - 1, y + PAD - 1))
            entries.append((name, (x + PAD, y + PAD, im.width, im.height)))
        entries.sort()
        out_dir = os.path.join(ROOT, "res", folder)
        os.makedirs(out_dir, exist_ok=True)
        sheet.save(os.path.join(out_dir, "res.png"), optimize=True)
        write_plist(os.path.join(out_dir, "res.plist"), entries, (width, sheet_h))
        print("%s: %d frames in %d x %d (%.0f%% used)" % (
            folder, len(entries), width, sheet_h,
            100.0 * sum(w * h for w, h in sizes) / (width * sheet_h)))
        if preview and folder == "2x":
            bg = Image.new("RGBA", sheet.size, (70, 120, 90, 255))
            bg.alpha_composite(sheet)
            bg.convert("RGB").save(preview)
    write_docs()


LOOSE = [
    ("{1x,2x}/background.jpg", "match background (scaled 1.1, follows the tilt)"),
    ("{1x,2x}/bg_blur.png", "frosted panel behind the board"),
    ("{1x,2x}/main_menu_bg.jpg", "splash and login background"),
    ("{1x,2x}/transition_bg.jpg", "curtain of the screen transition"),
    ("{1x,2x}/transition_car.png", "car crossing the transition curtain"),
    ("{1x,2x}/cloud.jpg", "sky globe of the map (repeats vertically)"),
    ("{1x,2x}/map.jpg", "ground globe of the map: road through the level stops, repeating every five levels"),
    ("{1x,2x}/net.png", "net cover over a netted jelly"),
    ("{1x,2x}/shield.png", "shield cover over a shielded jelly"),
    ("role_weight.jpg", "jelly weight map: stiffness in red, body mask in green"),
    ("assets/share.png", "picture posted when sharing"),
]


def write_docs():
    lines = ["# Sprite frames", "",
             "Every frame of the sprite sheet `res.plist` (`res/1x/` and `res/2x/`), drawn by",
             "`tools/content/frames.py` and packed by `tools/content/make_sheet.py`.",
             "Sizes are in design points (1228 × 2048 screen); the 2x sheet holds 0.6186523 pixels per point,",
             "the 1x sheet 0.25.", "",
             "| Frame | Size (points) | Used for |", "|---|---|---|"]
    for name, w, h, _, used in frames.FRAMES:
        lines.append("| `%s` | %d × %d | %s |" % (name, w, h, used))
    lines += ["", "## Pictures outside the sheet", "",
              "Drawn by `tools/content/make_pictures.py`; loaded by file name.", "",
              "| File | Used for |", "|---|---|"]
    for name, used in LOOSE:
        lines.append("| `%s` | %s |" % (name, used))
    lines.append("")
    with open(os.path.join(ROOT, "docs", "content", "frames.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def check_required():
    """Every frame the game asks for by name must be drawn."""
    path = os.path.join(ROOT, "tests", "unit", "content", "required_frames.txt")
    drawn = {f[0] for f in frames.FRAMES}
    with open(path, encoding="utf-8") as f:
        need = [l.strip() for l in f if l.strip() and not l.startswith("#")]
    missing = [n for n in need if n not in drawn]
    if missing:
        raise SystemExit("frames not drawn: %s" % ", ".join(missing))


if __name__ == "__main__":
    main()
