#!/usr/bin/python3
"""Builds res/levels.json: the shipped level catalogue.

Each level is authored as eight rows of eight characters (row 0 at the top)
and serialised into the game's level string:

    layout-target-amount-colour-star1-star2-star3-limit-avatarColumns-colours-shieldRate-timed

The layout holds two digits per cell in column order (cell code, jelly code).
Authoring characters:

    .  ordinary cell, random jelly        1..5  ordinary cell, jelly of that type
    S  stone                              B     block, one hit point
    D  block, two hit points              N     netted jelly
    m  mud, one layer                     M     mud, two layers
    #  hole                               *     shielded jelly

Run with no arguments from the repository root; the output is deterministic.
A validator checks every level before the file is written, and the first
level is checked against the three guided tutorial chains.
"""
import json
import os
import random
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "res", "levels.json")
VERSION = 1

T_BLOCK, T_MUD, T_PUSH, T_COLOR, T_SCORE = 0, 1, 2, 3, 4
RED, YELLOW, BLUE, WHITE, ORANGE = 0, 1, 2, 3, 4   # target colour is JellyType - 1

CELL = {".": "00", "S": "10", "B": "20", "D": "30", "N": "40", "m": "50",
        "M": "60", "#": "70", "*": "80"}
for d in "12345":
    CELL[d] = "0" + d

BLOCKING = set("SBD#")      # cells that never hold a jelly at the start

# Tutorial chains as (column, row) on the board, in the order they are drawn.
TUTORIAL = [
    [(2, 4), (3, 4), (4, 4), (5, 4)],
    [(5, 6), (4, 5), (4, 4), (5, 4), (6, 3), (6, 2)],
    [(1, 5), (2, 4), (1, 3), (1, 2), (1, 1)],
]


def serialise_layout(rows):
    out = []
    for x in range(8):
        for y in range(8):
            out.append(CELL[rows[y][x]])
    return "".join(out)


def colour_count(colours):
    return sum(1 for c in colours[:5] if c == "1")


def stars_for(limit, colours, timed, difficulty):
    """Star thresholds from the moves available: fewer colours give longer
    chains and so higher scores; harder boards (blocks, mud) lower them."""
    moves = limit / 2.6 if timed else limit
    k = colour_count(colours)
    per_move = {3: 750, 4: 520, 5: 400}.get(k, 400)
    per_move *= (1.0 - 0.06 * difficulty)
    s1 = int(round(moves * per_move * 0.6, -2))
    s2 = int(round(moves * per_move * 1.2, -2))
    s3 = int(round(moves * per_move * 2.0, -2))
    return max(s1, 500), max(s2, s1 + 500), max(s3, s2 + 500)


class Level:
    def __init__(self, rows, target, limit, amount=0, colour=0, colours="111101",
                 avatars="11111111", shield=0.0, timed=False, difficulty=0,
                 stars=None, note=""):
        self.rows = [r.replace(" ", "") for r in rows]
        self.target, self.limit, self.amount, self.colour = target, limit, amount, colour
        self.colours, self.avatars, self.shield, self.timed = colours, avatars, shield, timed
        self.note = note
        self.stars = stars or stars_for(limit, colours, timed, difficulty)
        if target == T_SCORE and amount == 0:
            self.amount = self.stars[0]

    def string(self):
        parts = [serialise_layout(self.rows), str(self.target), str(self.amount),
                 str(self.colour), str(self.stars[0]), str(self.stars[1]),
                 str(self.stars[2]), str(self.limit), self.avatars, self.colours,
                 ("%g" % self.shield), "1" if self.timed else "0"]
        return "-".join(parts)


def count(rows, chars):
    return sum(1 for r in rows for ch in r if ch in chars)


def validate(index, lv):
    where = "level %d" % (index + 1)
    errors = []
    if len(lv.rows) != 8 or any(len(r) != 8 for r in lv.rows):
        errors.append("board is not 8 x 8")
        return errors
    for r in lv.rows:
        for ch in r:
            if ch not in CELL:
                errors.append("unknown cell character %r" % ch)
    s = lv.string()
    parts = s.split("-")
    if len(parts) != 12 or len(parts[0]) != 128 or not parts[0].isdigit():
        errors.append("bad level string")
    if len(lv.colours) != 6 or set(lv.colours) - set("01"):
        errors.append("colours must be six 0/1 flags")
    if colour_count(lv.colours) < 3:
        errors.append("fewer than three playable colours")
    if len(lv.avatars) != 8 or set(lv.avatars) - set("01"):
        errors.append("avatar columns must be eight 0/1 flags")
    if not (0 < lv.stars[0] < lv.stars[1] < lv.stars[2]):
        errors.append("star thresholds must rise")
    if lv.limit <= 0:
        errors.append("limit must be positive")
    if not 0.0 <= lv.shield <= 0.3:
        errors.append("shield rate out of range")
    for y, r in enumerate(lv.rows):
        for x, ch in enumerate(r):
            if ch in "12345" and lv.colours[int(ch) - 1] != "1":
                errors.append("fixed jelly of a disabled colour at (%d,%d)" % (x, y))
    if lv.target == T_BLOCK and count(lv.rows, "BD") == 0:
        errors.append("block target without blocks")
    if lv.target == T_MUD and count(lv.rows, "mM") == 0:
        errors.append("mud target without mud")
    if lv.target == T_COLOR:
        if lv.colours[lv.colour] != "1":
            errors.append("colour target of a disabled colour")
        if lv.amount <= 0:
            errors.append("colour target without an amount")
    if lv.target == T_SCORE and not 0 < lv.amount <= lv.stars[2]:
        errors.append("score target outside the star range")
    if lv.target == T_PUSH:
        if lv.colours[5] != "1":
            errors.append("push-down level must enable the avatar")
        if lv.amount <= 0:
            errors.append("push-down target without an amount")
        open_cols = [x for x in range(8) if lv.avatars[x] != "0"]
        if not open_cols:
            errors.append("no column open to avatars")
        for x in open_cols:
            if any(lv.rows[y][x] in "S#" for y in range(8)):
                errors.append("avatar column %d is closed by a stone or hole" % x)
    # Every non-blocking cell must be reachable by falling or sliding, so no
    # ordinary cell may be walled in on all three upper sides by permanent blocks.
    for y in range(1, 8):
        for x in range(8):
            if lv.rows[y][x] in BLOCKING:
                continue
            ups = [lv.rows[y - 1][xx] for xx in (x - 1, x, x + 1) if 0 <= xx < 8]
            if all(u in "S#" for u in ups):
                errors.append("cell (%d,%d) can never be refilled" % (x, y))
    return [where + ": " + e for e in errors]


def tutorial_check(lv):
    """The three guided chains must find their colours where the hand shows
    them, after the earlier guided chains have cleared and the cells above them
    have fallen, and no neighbour of a guided chain may share its colour."""
    grid = [[int(lv.rows[y][x]) if lv.rows[y][x] in "12345" else None
             for y in range(8)] for x in range(8)]
    errors = []
    for step, chain in enumerate(TUTORIAL, 1):
        colours = {grid[x][y] for x, y in chain}
        if len(colours) != 1 or None in colours:
            errors.append("tutorial step %d: chain cells differ %s" % (step, colours))
            continue
        c = colours.pop()
        cells = set(chain)
        for i in range(1, len(chain)):
            (ax, ay), (bx, by) = chain[i - 1], chain[i]
            if max(abs(ax - bx), abs(ay - by)) != 1:
                errors.append("tutorial step %d: cells not adjacent" % step)
        for x, y in chain:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    nx, ny = x + dx, y + dy
                    if (nx, ny) in cells or not (0 <= nx < 8 and 0 <= ny < 8):
                        continue
                    if grid[nx][ny] == c:
                        errors.append("tutorial step %d: (%d,%d) extends the chain" % (step, nx, ny))
        # Clear the chain and let each column fall; new jellies are unknown.
        for x in range(8):
            keep = [grid[x][y] for y in range(8) if (x, y) not in cells]
            grid[x] = [None] * (8 - len(keep)) + keep
    return errors


def tutorial_distractions(rows):
    """Cells that, at some guided step, belong to another group of three or
    more of that step's colour (a chain the player could be drawn to instead
    of the guided one). Cells refilled from above are unknown and not counted."""
    grid = [[int(rows[y][x]) for y in range(8)] for x in range(8)]
    total = 0
    for chain in TUTORIAL:
        cells = set(chain)
        colour = grid[chain[0][0]][chain[0][1]]
        seen = set(cells)
        for x in range(8):
            for y in range(8):
                if (x, y) in seen or grid[x][y] != colour:
                    continue
                group, stack = [], [(x, y)]
                seen.add((x, y))
                while stack:
                    cx, cy = stack.pop()
                    group.append((cx, cy))
                    for dx in (-1, 0, 1):
                        for dy in (-1, 0, 1):
                            n = (cx + dx, cy + dy)
                            if 0 <= n[0] < 8 and 0 <= n[1] < 8 and n not in seen and grid[n[0]][n[1]] == colour:
                                seen.add(n)
                                stack.append(n)
                if len(group) >= 3:
                    total += len(group)
        for x in range(8):
            keep = [grid[x][y] for y in range(8) if (x, y) not in cells]
            grid[x] = [0] * (8 - len(keep)) + keep
    return total


def tutorial_board():
    """Fixed colours for the first level: the guided cells first, then the
    rest drawn with a fixed seed until no neighbour distracts from a chain."""
    fixed = {}
    for (x, y) in TUTORIAL[0]:
        fixed[(x, y)] = 1                              # red
    for (x, y) in [(5, 6), (4, 5), (4, 3), (5, 3), (6, 3), (6, 2)]:
        fixed[(x, y)] = 3                              # blue, before the fall
    for (x, y) in [(1, 5), (2, 3), (1, 3), (1, 2), (1, 1)]:
        fixed[(x, y)] = 2                              # yellow, before the fall
    rng = random.Random(20240601)
    free = [(x, y) for y in range(8) for x in range(8) if (x, y) not in fixed]
    cols = dict(fixed)
    for p in free:
        cols[p] = rng.choice([1, 2, 3, 4])

    def cost(c):
        rows = ["".join(str(c[(x, y)]) for x in range(8)) for y in range(8)]
        lv = Level(rows, T_SCORE, 20, colours="111101")
        return (len(tutorial_check(lv)) * 10 + 3 * tutorial_distractions(rows)
                + max(0, max_component(rows) - 5)), rows

    best, rows = cost(cols)
    for step in range(20000):
        if best == 0:
            return rows
        p = rng.choice(free)
        old = cols[p]
        cols[p] = rng.choice([k for k in (1, 2, 3, 4) if k != old])
        c, r = cost(cols)
        if c <= best:
            best, rows = c, r
        else:
            cols[p] = old
    raise SystemExit("no tutorial board found")


def max_component(rows):
    seen = set()
    best = 0
    for y in range(8):
        for x in range(8):
            if (x, y) in seen:
                continue
            c = rows[y][x]
            stack, size = [(x, y)], 0
            seen.add((x, y))
            while stack:
                cx, cy = stack.pop()
                size += 1
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        nx, ny = cx + dx, cy + dy
                        if 0 <= nx < 8 and 0 <= ny < 8 and (nx, ny) not in seen and rows[ny][nx] == c:
                            seen.add((nx, ny))
                            stack.append((nx, ny))
            best = max(best, size)
    return best


P = "........"
C4 = "111101"       # red, yellow, blue, white
C5 = "111111"
C3A = "101011"      # red, blue, orange
C4B = "011111"      # yellow, blue, white, orange


def authored_levels():
    L = []
    # 1: the guided tutorial.
    L.append(Level(tutorial_board(), T_SCORE, 20, colours=C4, note="tutorial chains"))
    # 2-5: chains and the colour target on open boards.
    L.append(Level([P] * 8, T_SCORE, 20, colours=C4, note="free play"))
    L.append(Level([P] * 8, T_COLOR, 20, amount=20, colour=BLUE, colours=C4, note="colour target"))
    L.append(Level([P] * 8, T_SCORE, 22, colours=C5, note="fifth colour"))
    L.append(Level([P] * 8, T_COLOR, 22, amount=25, colour=RED, colours=C5, note="colour target, five colours"))
    # 6-8: stones and holes shape the board.
    L.append(Level([P, P, P, "...SS...", "...SS...", P, P, P], T_SCORE, 22, colours=C5, note="stones"))
    L.append(Level([P, P, "..S..S..", P, P, "..S..S..", P, P], T_COLOR, 22, amount=25, colour=YELLOW,
                   colours=C5, difficulty=1, note="stones and colour"))
    L.append(Level(["#......#", P, P, P, P, P, P, "#......#"], T_SCORE, 22, colours=C5, note="holes"))
    # 9-10: one-hit blocks and the block target.
    L.append(Level([P, P, P, P, P, "BBBBBBBB", P, P], T_BLOCK, 22, colours=C4, difficulty=1, note="blocks"))
    L.append(Level([P, P, P, "..BBBB..", "..BBBB..", P, "S......S", P], T_BLOCK, 22, colours=C5,
                   difficulty=1, note="blocks and stones"))
    # 11-12: mud and the mud target.
    L.append(Level([P, P, P, P, P, P, "mmmmmmmm", "mmmmmmmm"], T_MUD, 22, colours=C4, note="mud"))
    L.append(Level(["#......#", P, "..mmmm..", ".mmmmmm.", ".mmmmmm.", "..mmmm..", P, "#......#"],
                   T_MUD, 24, colours=C5, difficulty=1, note="mud with holes"))
    # 13: playing against the clock.
    L.append(Level([P] * 8, T_SCORE, 60, colours=C4, timed=True, note="timed"))
    # 14: two-hit blocks.
    L.append(Level([P, P, P, P, "DDDDDDDD", P, P, P], T_BLOCK, 24, colours=C4, difficulty=1, note="strong blocks"))
    # 15: two-layer mud.
    L.append(Level([P, P, P, P, "MMMMMMMM", "MMMMMMMM", P, P], T_MUD, 24, colours=C4, difficulty=1,
                   note="two-layer mud"))
    # 16: nets.
    L.append(Level([P, P, "NNNNNNNN", P, P, "NNNNNNNN", P, P], T_COLOR, 22, amount=22, colour=WHITE,
                   colours=C4, difficulty=1, note="nets"))
    # 17: shielded jellies placed on the board.
    L.append(Level([P, P, "..****..", ".******.", ".******.", "..****..", P, P], T_SCORE, 22,
                   colours=C5, difficulty=1, note="shields"))
    # 18: shields arriving with new jellies.
    L.append(Level([P] * 8, T_COLOR, 22, amount=28, colour=ORANGE, colours=C5, shield=0.05,
                   difficulty=1, note="shield rate"))
    # 19-20: bringing avatars down.
    L.append(Level([P] * 8, T_PUSH, 25, amount=2, colours=C4, note="avatars"))
    L.append(Level(["SS....SS", "S......S", P, P, P, P, P, P], T_PUSH, 25, amount=3, colours=C5,
                   avatars="00111100", difficulty=1, note="avatar columns"))
    # 21-30: the lessons combined, one new pairing at a time.
    L.append(Level([P, P, P, "...SS...", "...SS...", P, P, P], T_COLOR, 70, amount=30, colour=BLUE,
                   colours=C5, timed=True, difficulty=1, note="timed colour"))
    L.append(Level([P, "S......S", P, P, P, P, "S......S", P], T_SCORE, 18, colours=C3A, difficulty=1,
                   note="three colours"))
    L.append(Level([P, P, "BBNNNNBB", "B......B", "B......B", "DDNNNNDD", P, P], T_BLOCK, 24,
                   colours=C5, difficulty=2, note="blocks and nets"))
    L.append(Level([P, P, P, "BB....BB", "mmBBBBmm", "mmmmmmmm", "mmmmmmmm", P], T_MUD, 24,
                   colours=C5, difficulty=2, note="mud under blocks"))
    L.append(Level([P, "S......S", P, "..S..S..", P, P, P, P], T_PUSH, 26, amount=3, colours=C5,
                   avatars="01011010", difficulty=2, note="avatars past stones"))
    L.append(Level([P, P, P, P, P, "mmmmmmmm", "MMMMMMMM", "mmmmmmmm"], T_MUD, 80, colours=C5,
                   timed=True, difficulty=2, note="timed mud"))
    L.append(Level(["#......#", P, P, P, P, P, P, "#......#"], T_COLOR, 22, amount=30, colour=RED,
                   colours=C5, shield=0.08, difficulty=2, note="shields and holes"))
    L.append(Level(["##....##", "#......#", P, "..DDDD..", "..DDDD..", P, "#......#", "##....##"],
                   T_BLOCK, 24, colours=C5, difficulty=2, note="blocks in a round board"))
    L.append(Level([P, "N......N", ".N....N.", "..*..*..", "..*..*..", ".N....N.", "N......N", P],
                   T_SCORE, 22, colours=C5, shield=0.05, difficulty=2, note="nets and shields"))
    L.append(Level([P] * 8, T_PUSH, 75, amount=3, colours=C5, timed=True, difficulty=2,
                   note="timed avatars"))
    return L


def procedural_levels(start_index, count_levels):
    """Levels 31 onwards: the same elements in denser patterns, with fewer
    spare moves, larger amounts and rising shield rates. The target cycles so
    that every kind keeps coming back."""
    rng = random.Random(61803)
    targets = [T_BLOCK, T_COLOR, T_MUD, T_SCORE, T_PUSH, T_BLOCK, T_MUD, T_COLOR, T_PUSH, T_SCORE]
    out = []
    for n in range(count_levels):
        i = start_index + n
        stage = n / max(1, count_levels - 1)            # 0 .. 1 across the range
        target = targets[n % len(targets)]
        timed = (n % 6 == 5)
        colours = C5 if rng.random() < 0.8 else rng.choice([C4, C4B])
        shield = round(min(0.2, 0.03 + 0.15 * stage), 2) if n % 3 != 0 else 0.0
        for attempt in range(200):
            rows = pattern(rng, target, stage)
            avatars = "11111111"
            if target == T_PUSH:
                closed = [x for x in range(8) if any(rows[y][x] in "S#" for y in range(8))]
                avatars = "".join("0" if x in closed else "1" for x in range(8))
                if avatars.count("1") > 5 and rng.random() < 0.5:
                    a = list(avatars)
                    a[0] = a[7] = "0"
                    avatars = "".join(a)
            moves = int(round(26 - 6 * stage + rng.choice([-1, 0, 1])))
            if target in (T_BLOCK, T_MUD):
                moves += 3
            limit = int(round(moves * 2.8 / 5.0)) * 5 if timed else moves
            difficulty = 2 + int(2 * stage)
            amount = 0
            colour = 0
            if target == T_COLOR:
                colour = rng.choice([c for c in range(5) if colours[c] == "1"])
                amount = int(round(moves * (1.3 + 0.5 * stage) * (5.0 / colour_count(colours)) * 0.9))
            elif target == T_PUSH:
                # Avatars need every jelly under them cleared, one at a time:
                # few of them, more moves, and fewer shields in their way.
                amount = 3 + int(round(stage))
                moves += 6
                shield = min(shield, 0.06)
                limit = int(round(moves * 2.8 / 5.0)) * 5 if timed else moves
            lv = Level(rows, target, limit, amount=amount, colour=colour, colours=colours,
                       avatars=avatars, shield=shield, timed=timed, difficulty=difficulty,
                       note="combined")
            hits = count(rows, "B") + 2 * count(rows, "D")
            full_row = any(all(ch in BLOCKING for ch in r) for r in rows)
            if not validate(i, lv) and hits <= 28 and not full_row:
                out.append(lv)
                break
        else:
            raise SystemExit("could not build level %d" % (i + 1))
    return out


def mirror(half_rows):
    """Rows of four characters mirrored into eight, so boards are symmetric."""
    return [r + r[::-1] for r in half_rows]


def pattern(rng, target, stage):
    density = 0.12 + 0.22 * stage
    half = [["."] * 4 for _ in range(8)]

    def put(ch, p):
        for y in range(8):
            for x in range(4):
                if half[y][x] == "." and rng.random() < p:
                    half[y][x] = ch

    # Shape the board with a few holes or stones on the rim.
    if rng.random() < 0.5:
        half[0][0] = "#"
        if rng.random() < 0.5:
            half[7][0] = "#"
    if target != T_PUSH and rng.random() < 0.5:
        half[rng.randrange(2, 6)][rng.randrange(1, 4)] = "S"
    if target == T_BLOCK:
        strong = 0.25 + 0.25 * stage
        for y in range(rng.randrange(2, 4), 8):
            for x in range(4):
                if half[y][x] == "." and rng.random() < 0.2 + 0.3 * stage:
                    half[y][x] = "D" if rng.random() < strong else "B"
        put("N", density * 0.3)
    elif target == T_MUD:
        deep = 0.3 + 0.5 * stage
        for y in range(rng.randrange(2, 5), 8):
            for x in range(4):
                if half[y][x] == "." and rng.random() < 0.55 + 0.3 * stage:
                    half[y][x] = "M" if rng.random() < deep else "m"
        put("B", density * 0.5)
    elif target == T_PUSH:
        for y in range(2, 8):
            x = rng.randrange(0, 4)
            if rng.random() < density and half[y][x] == ".":
                half[y][x] = rng.choice("BNN*")
    else:
        put(rng.choice("BNN*"), density * 0.6)
        put("*", density * 0.3)
    return mirror(["".join(r) for r in half])


TUNING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "level_tuning.json")


def apply_tuning(levels, tuning):
    """Limits, amounts and star thresholds measured by the level bot
    (tools/levelbot/calibrate.py) replace the designed first guesses."""
    for key, t in tuning.get("levels", {}).items():
        lv = levels[int(key) - 1]
        lv.limit = t.get("limit", lv.limit)
        lv.amount = t.get("amount", lv.amount)
        if "stars" in t:
            lv.stars = tuple(t["stars"])
    return levels


def designed_levels():
    """The sixty levels as designed, before the bot's tuning."""
    levels = authored_levels()
    levels += procedural_levels(len(levels), 60 - len(levels))
    return levels


def all_levels():
    levels = designed_levels()
    if os.path.exists(TUNING):
        with open(TUNING, encoding="utf-8") as f:
            apply_tuning(levels, json.load(f))
    return levels


def write(levels, path=OUT):
    doc = {"version": VERSION, "levels": [lv.string() for lv in levels]}
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def build():
    levels = all_levels()
    errors = []
    for i, lv in enumerate(levels):
        errors += validate(i, lv)
    errors += tutorial_check(levels[0])
    if tutorial_distractions(levels[0].rows):
        errors.append("level 1: another chain of a guided colour distracts from the guided one")
    kinds = {lv.target for lv in levels}
    if kinds != {T_BLOCK, T_MUD, T_PUSH, T_COLOR, T_SCORE}:
        errors.append("not every target kind is used")
    used = set("".join("".join(lv.rows) for lv in levels))
    for ch in "SBDNmM#*":
        if ch not in used:
            errors.append("cell kind %r is never used" % ch)
    if not any(lv.timed for lv in levels) or all(lv.timed for lv in levels):
        errors.append("need both timed and move levels")
    if errors:
        for e in errors:
            print(e, file=sys.stderr)
        raise SystemExit(1)
    write(levels)
    return levels


if __name__ == "__main__":
    levels = build()
    names = {0: "block", 1: "mud", 2: "push", 3: "colour", 4: "score"}
    for i, lv in enumerate(levels):
        print("%2d %-6s %3d%s amount=%-5d colours=%s shield=%-4g %s" % (
            i + 1, names[lv.target], lv.limit, "s" if lv.timed else "m", lv.amount,
            lv.colours, lv.shield, lv.note))
    print("wrote", OUT)
