#!/usr/bin/python3
"""Tunes the levels with the level bot so that difficulty rises evenly.

The bot plays every level of tools/content/make_levels.py (with the current
tuning, from a scratch file) and one knob per level moves towards a curve:

  * the share of the limit the bot spends before it wins (losses count as
    all of it) rises from 35 % on level 2 to 70 % on level 60; on timed
    levels the bot takes a person's thinking time before each chain, so the
    same curve holds (the bot is still a much better player than a person,
    so it should have moves to spare);
  * the bot's win rate stays at or above 95 % early and 75 % at the end.

The knob is the amount for colour targets (a larger amount needs more moves)
and the limit for blocks, mud and avatars (their amount is the board
itself); score targets too take the amount. The share is measured where the
goal was first met, since a score level plays on after it. Stars of score
levels played with moves are set with the stars out of reach first: three
stars at 90 % of what the bot scores over the whole limit. Other levels'
stars come from the bot's winning scores: three near its mean, two at 60 %,
one low enough that a win nearly always earns a star. Limits stay between 15 and 40 moves or 40 and 120 seconds (50 moves or 150
seconds for avatar levels).
The first level (the guided tutorial) keeps its designed limit and target.

Writes tools/content/level_tuning.json; then run make_levels.py.

    tools/levelbot/calibrate.py [build/tools/gummyrace_levelbot] [--rounds 8] [--plays 24]
"""
import argparse
import csv
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "content"))

import make_levels as ML  # noqa: E402

LIMIT_KNOB = {ML.T_BLOCK, ML.T_MUD, ML.T_PUSH}
OUT_OF_REACH = (10 ** 7, 2 * 10 ** 7)


def target_share(index):
    return 0.35 + 0.35 * index / 59.0


def min_win_rate(index):
    return 0.95 - 0.20 * index / 59.0


def play(bot, levels, plays, seed):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "levels.json")
        out = os.path.join(tmp, "report.csv")
        ML.write(levels, path)
        subprocess.run([bot, "--levels", path, "--plays", str(plays), "--seed", str(seed), "--csv", out],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return list(csv.DictReader(open(out)))


def clamp_limit(value, timed, long_level=False):
    """Avatars come down one row per cleared jelly under them, so their
    levels may run longer."""
    if timed:
        return min(150 if long_level else 120, max(40, int(round(value / 5.0)) * 5))
    return min(50 if long_level else 40, max(15, int(round(value))))


def score_stars(bot, levels, plays):
    """Stars of the score levels played with moves: they play on after the
    goal until three stars, so they are measured with the stars out of reach
    first; three stars are 90 % of what the bot scores over the whole limit."""
    trial = []
    for lv in levels:
        t = ML.Level(lv.rows, lv.target, lv.limit, amount=lv.amount, colour=lv.colour, colours=lv.colours,
                     avatars=lv.avatars, shield=lv.shield, timed=lv.timed, stars=lv.stars)
        if lv.target == ML.T_SCORE and not lv.timed:
            t.stars = (lv.amount,) + OUT_OF_REACH
        trial.append(t)
    rows = play(bot, trial, plays, 7)
    for i, (lv, row) in enumerate(zip(levels, rows)):
        if i == 0 or lv.target != ML.T_SCORE or lv.timed or float(row["mean_win_score"]) <= 0:
            continue
        s3 = int(round(float(row["mean_win_score"]) * 0.9, -2))
        s3 = max(s3, lv.amount + 1000)
        s2 = int(round((lv.amount + s3) / 2.0, -2))
        lv.stars = (lv.amount, s2, s3)


def step(lv, index, row):
    """Moves the level's knob one step towards the curve; returns the distance."""
    share, win = float(row["limit_used"]), float(row["win_rate"])
    want = target_share(index)
    factor = min(1.4, max(0.75, want / max(share, 0.05)))
    if win < min_win_rate(index):
        factor = min(factor, 0.9)   # too hard: ease whatever the share says
    if lv.target in LIMIT_KNOB:
        lv.limit = clamp_limit(lv.limit / factor, lv.timed, lv.target == ML.T_PUSH)
    elif lv.target == ML.T_SCORE:
        lv.amount = max(1000, int(round(lv.amount * factor, -2)))
        lv.stars = (lv.amount, max(lv.stars[1], lv.amount + 500), max(lv.stars[2], lv.amount + 1000))
    else:
        lv.amount = max(6, int(round(lv.amount * factor)))
    return abs(share - want)


def set_stars(lv, row):
    """Stars from the bot's winning scores (all but the score levels played
    with moves, see score_stars)."""
    mean, low = float(row["mean_win_score"]), int(row["min_win_score"])
    if mean <= 0 or (lv.target == ML.T_SCORE and not lv.timed):
        return
    s1 = max(100, min(int(round(0.3 * mean, -2)), int(low * 0.8) // 100 * 100))
    s2 = max(s1 + 500, int(round(0.6 * mean, -2)))
    s3 = max(s2 + 500, int(round(0.95 * mean, -2)))
    if lv.target == ML.T_SCORE:
        # Timed: the level ends as soon as the goal is met, so a win earns one
        # star and what the last chain and the bonuses left on the board add
        # beyond the goal earns the others.
        over = max(0.0, mean - lv.amount)
        s1 = lv.amount
        s2 = max(s1 + 100, lv.amount + int(round(0.4 * over, -2)))
        s3 = max(s2 + 100, lv.amount + int(round(0.9 * over, -2)))
    lv.stars = (s1, s2, s3)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bot", nargs="?", default=os.path.join(ROOT, "build", "tools", "gummyrace_levelbot"))
    ap.add_argument("--rounds", type=int, default=8)
    ap.add_argument("--plays", type=int, default=24)
    args = ap.parse_args()

    levels = ML.designed_levels()
    for i, lv in enumerate(levels):
        if i > 0 and lv.target != ML.T_SCORE:
            lv.limit = clamp_limit(lv.limit, lv.timed, lv.target == ML.T_PUSH)
    for r in range(args.rounds):
        rows = play(args.bot, levels, args.plays, 100 + r)
        errs = [step(lv, i, rows[i]) for i, lv in enumerate(levels) if i > 0]
        print("round %d: mean distance from the curve %.3f, worst %.3f" % (r + 1, sum(errs) / len(errs), max(errs)))
    score_stars(args.bot, levels, args.plays)
    rows = play(args.bot, levels, args.plays, 999)
    for lv, row in zip(levels, rows):
        set_stars(lv, row)
    tuning = {"levels": {}}
    for i, lv in enumerate(levels):
        entry = {"stars": list(lv.stars)}
        if i > 0:
            entry["limit"] = lv.limit
            entry["amount"] = lv.amount
        tuning["levels"][str(i + 1)] = entry
    with open(ML.TUNING, "w", encoding="utf-8") as f:
        json.dump(tuning, f, indent=1, sort_keys=False)
        f.write("\n")
    print("wrote", ML.TUNING)


if __name__ == "__main__":
    main()
