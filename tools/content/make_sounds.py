#!/usr/bin/python3
"""Synthesises the game's music and sound effects into res/audio/.

Everything is made from oscillators, noise and envelopes with numpy, written
as 16-bit WAV, and turned into MP3 with lame where the game asks for MP3.

Music tracks loop without a seam: each is rendered for an exact whole number
of bars and whatever rings past the end (note tails, echoes) is folded back
onto the start, as it would sound when the track repeats. lame stores its
encoder delay and padding in the file, which the MP3 decoder uses to play
the loop gaplessly.
"""
import os
import random
import subprocess
import sys
import wave

import numpy as np

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "res", "audio")
SR = 44100


def t_axis(dur):
    return np.arange(int(dur * SR)) / SR


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


def env_adsr(n, a=0.005, d=0.1, s=0.6, r=0.1, hold=None):
    total = n / SR
    hold = total - a - d - r if hold is None else hold
    hold = max(0.0, hold)
    parts = [np.linspace(0, 1, max(1, int(a * SR)), endpoint=False),
             np.linspace(1, s, max(1, int(d * SR)), endpoint=False),
             np.full(max(0, int(hold * SR)), s),
             np.linspace(s, 0, max(1, int(r * SR)))]
    e = np.concatenate(parts)
    if len(e) < n:
        e = np.concatenate([e, np.zeros(n - len(e))])
    return e[:n]


def env_exp(n, decay):
    return np.exp(-np.arange(n) / SR / decay)


def osc(freq, t, kind="sine", phase=0.0):
    """freq may be a number or an array (a glide)."""
    if np.ndim(freq) == 0:
        ph = 2 * np.pi * freq * t + phase
    else:
        ph = 2 * np.pi * np.cumsum(freq) / SR + phase
    if kind == "sine":
        return np.sin(ph)
    if kind == "tri":
        return 2 / np.pi * np.arcsin(np.sin(ph))
    if kind == "square":
        return np.tanh(4 * np.sin(ph))          # a rounded square, easy on the ear
    if kind == "saw":
        frac = (ph / (2 * np.pi)) % 1.0
        return 2 * frac - 1
    raise ValueError(kind)


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff in Hz (may vary per sample)."""
    cutoff = np.broadcast_to(np.asarray(cutoff, dtype=float), x.shape)
    a = np.exp(-2 * np.pi * cutoff / SR)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc = (1 - a[i]) * x[i] + a[i] * acc
        y[i] = acc
    return y


def highpass(x, cutoff):
    return x - lowpass(x, cutoff)


def noise(n, seed):
    return np.random.default_rng(seed).uniform(-1, 1, n)


def normalise(x, peak=0.89):
    m = np.max(np.abs(x))
    return x if m == 0 else x * (peak / m)


def fade_edges(x, fin=0.002, fout=0.01):
    n_in, n_out = int(fin * SR), int(fout * SR)
    x = x.copy()
    x[:n_in] *= np.linspace(0, 1, n_in)
    x[-n_out:] *= np.linspace(1, 0, n_out)
    return x


def write_wav(path, x):
    data = (np.clip(x, -1, 1) * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(data.tobytes())


def write_mp3(path, x, bitrate=96):
    tmp = path[:-4] + ".tmp.wav"
    write_wav(tmp, x)
    subprocess.run(["lame", "--quiet", "-m", "m", "-b", str(bitrate), "--noreplaygain", tmp, path], check=True)
    os.remove(tmp)


# --- effects -------------------------------------------------------------------

def bell(freq, dur, decay=0.25, bright=0.5):
    t = t_axis(dur)
    x = (osc(freq, t) + bright * 0.5 * osc(freq * 2.01, t) + bright * 0.25 * osc(freq * 3.02, t) * env_exp(len(t), decay * 0.4))
    return x * env_exp(len(t), decay) * env_adsr(len(t), a=0.002, d=0.01, s=1.0, r=0.02)


def place(buf, x, at):
    i = int(at * SR)
    j = min(len(buf), i + len(x))
    buf[i:j] += x[:j - i]


def sfx_btn_down():
    t = t_axis(0.07)
    f = np.linspace(900, 520, len(t))
    return osc(f, t) * env_exp(len(t), 0.02) * 0.9


def sfx_btn_up():
    t = t_axis(0.09)
    f = np.linspace(620, 1250, len(t))
    return osc(f, t) * env_exp(len(t), 0.03) * 0.9


def sfx_enter():
    out = np.zeros(int(0.45 * SR))
    place(out, bell(midi(84), 0.4, 0.15), 0.0)
    place(out, bell(midi(91), 0.35, 0.15), 0.08)
    return out


def sfx_jelly_selected():
    t = t_axis(0.13)
    f = 420 + 380 * (1 - np.exp(-t / 0.03)) + 30 * np.sin(2 * np.pi * 28 * t)
    x = osc(f, t, "tri") * env_adsr(len(t), a=0.004, d=0.05, s=0.5, r=0.06)
    return x


def sfx_bubble_burst():
    t = t_axis(0.18)
    f = np.linspace(1500, 300, len(t))
    pop = osc(f, t) * env_exp(len(t), 0.03)
    n = highpass(noise(len(t), 3), 2500) * env_exp(len(t), 0.012)
    return pop * 0.8 + n * 0.5


def sfx_bonus_set():
    out = np.zeros(int(0.5 * SR))
    for i, n in enumerate((79, 83, 86, 91)):
        place(out, bell(midi(n), 0.3, 0.1) * (0.6 + 0.1 * i), i * 0.05)
    return out


def sfx_bonus_sweep():
    t = t_axis(0.55)
    n = noise(len(t), 7)
    cutoff = 400 + 5000 * np.sin(np.pi * t / t[-1]) ** 2
    x = lowpass(n, cutoff) * np.sin(np.pi * t / t[-1]) ** 1.5
    tone = osc(np.linspace(300, 1400, len(t)), t, "tri") * 0.25 * np.sin(np.pi * t / t[-1])
    return x * 2.5 + tone


def sfx_target_collected():
    out = np.zeros(int(0.35 * SR))
    place(out, bell(midi(88), 0.3, 0.09, bright=0.8), 0.0)
    place(out, bell(midi(93), 0.3, 0.12, bright=0.8), 0.06)
    return out


def sfx_crack():
    t = t_axis(0.32)
    n = noise(len(t), 11)
    snap = highpass(n, 1800) * env_exp(len(t), 0.02)
    out = snap * 0.9
    rng = random.Random(4)
    for i in range(5):
        place(out, bell(rng.uniform(2500, 4200), 0.12, 0.03, bright=0.2) * 0.35, 0.01 + i * 0.03)
    thud = osc(np.linspace(220, 90, len(t)), t) * env_exp(len(t), 0.05) * 0.5
    return out + thud


def sfx_win():
    out = np.zeros(int(0.95 * SR))
    for i, n in enumerate((72, 76, 79)):
        place(out, voice_square(midi(n), 0.14), i * 0.11)
    chord = sum(voice_square(midi(n), 0.55, decay=0.35) for n in (72, 76, 79, 84)) * 0.5
    place(out, chord, 0.33)
    return out


def voice_square(freq, dur, decay=0.2):
    t = t_axis(dur)
    x = osc(freq * (1 + 0.004 * np.sin(2 * np.pi * 6 * t)), t, "square")
    x = lowpass(x, 3500)
    return x * env_adsr(len(t), a=0.005, d=0.05, s=0.7, r=min(dur * 0.5, 0.1)) * env_exp(len(t), decay + dur)


def sfx_win_star():
    out = np.zeros(int(0.5 * SR))
    for i, n in enumerate((91, 96, 100)):
        place(out, bell(midi(n), 0.35, 0.12, bright=0.6) * 0.7, i * 0.045)
    return out


def sfx_lose():
    out = np.zeros(int(0.95 * SR))
    for i, (n, d) in enumerate(((67, 0.22), (66, 0.22), (65, 0.45))):
        t = t_axis(d)
        f = midi(n) * (1 - 0.03 * t / d) * (1 + 0.01 * np.sin(2 * np.pi * 5 * t))
        x = lowpass(osc(f, t, "saw"), 1400) * env_adsr(len(t), a=0.02, d=0.05, s=0.8, r=0.08)
        place(out, x, i * 0.24)
    return out


def sfx_claim():
    out = np.zeros(int(0.6 * SR))
    rng = random.Random(8)
    for i in range(7):
        place(out, bell(rng.uniform(2000, 3400), 0.2, 0.05, bright=0.9) * 0.5, i * 0.045 + rng.uniform(0, 0.01))
    place(out, bell(midi(96), 0.35, 0.15), 0.2)
    return out


def sfx_popup():
    t = t_axis(0.2)
    f = 300 + 600 * (t / t[-1]) ** 0.7
    return osc(f, t, "tri") * env_adsr(len(t), a=0.01, d=0.05, s=0.6, r=0.08)


EFFECTS = {
    "btn_down.wav": sfx_btn_down, "btn_up.wav": sfx_btn_up, "enter.wav": sfx_enter,
    "jelly_selected.wav": sfx_jelly_selected, "bubble_burst.wav": sfx_bubble_burst,
    "bonus_set.wav": sfx_bonus_set, "bonus_sweep.mp3": sfx_bonus_sweep,
    "target_collected.wav": sfx_target_collected, "crack.mp3": sfx_crack, "win.wav": sfx_win,
    "win_star.wav": sfx_win_star, "lose.wav": sfx_lose, "claim.wav": sfx_claim, "popup.wav": sfx_popup,
}


# --- music -------------------------------------------------------------------------

class Song:
    def __init__(self, bpm, bars, beats_per_bar=4):
        self.beat = 60.0 / bpm
        self.length = bars * beats_per_bar * self.beat
        self.n = int(round(self.length * SR))
        self.buf = np.zeros(self.n + int(4 * SR))

    def add(self, x, at_beat, gain=1.0):
        place(self.buf, x * gain, at_beat * self.beat)

    def looped(self):
        """Folds everything past the end back onto the start."""
        out = self.buf[:self.n].copy()
        tail = self.buf[self.n:]
        k = min(len(tail), self.n)
        out[:k] += tail[:k]
        return out


def inst_lead(freq, dur):
    t = t_axis(dur + 0.15)
    vib = 1 + 0.005 * np.sin(2 * np.pi * 5.5 * t) * np.clip(t / 0.2, 0, 1)
    x = 0.7 * osc(freq * vib, t, "square") + 0.3 * osc(freq * 2 * vib, t, "tri")
    x = lowpass(x, 2800)
    return x * env_adsr(len(t), a=0.01, d=0.08, s=0.55, r=0.12, hold=dur - 0.09)


def inst_pluck(freq, dur):
    t = t_axis(dur + 0.4)
    x = osc(freq, t, "tri") + 0.35 * osc(freq * 2, t) + 0.15 * osc(freq * 3, t)
    return x * env_exp(len(t), 0.18) * env_adsr(len(t), a=0.003, d=0.01, s=1, r=0.05)


def inst_bass(freq, dur):
    t = t_axis(dur + 0.05)
    x = osc(freq, t) + 0.4 * osc(freq * 2, t, "tri")
    return x * env_adsr(len(t), a=0.005, d=0.1, s=0.7, r=0.06, hold=dur - 0.1)


def inst_pad(freqs, dur):
    t = t_axis(dur + 0.3)
    x = np.zeros(len(t))
    for f in freqs:
        for det in (-0.004, 0.004):
            x += osc(f * (1 + det), t, "saw")
    x = lowpass(x / (2 * len(freqs)), 1200)
    return x * env_adsr(len(t), a=0.15, d=0.2, s=0.8, r=0.3, hold=dur - 0.35)


_drums = {}


def drum(kind):
    if kind in _drums:
        return _drums[kind]
    if kind == "kick":
        t = t_axis(0.25)
        x = osc(60 + 110 * np.exp(-t / 0.03), t) * env_exp(len(t), 0.09)
    elif kind == "snare":
        t = t_axis(0.2)
        body = lowpass(highpass(noise(len(t), 5), 1200), 6000)
        x = body * env_exp(len(t), 0.045) * 0.9 + osc(190, t) * env_exp(len(t), 0.04) * 0.5
    else:
        t = t_axis(0.06)
        x = lowpass(highpass(noise(len(t), 9), 6000), 11000) * env_exp(len(t), 0.012)
    _drums[kind] = x
    return x


CHORDS = {  # root (midi) and chord tones
    "C": (48, [60, 64, 67]), "G": (43, [59, 62, 67]), "Am": (45, [57, 60, 64]), "F": (41, [57, 60, 65]),
    "Dm": (50, [62, 65, 69]), "Em": (52, [59, 64, 67]), "Bb": (46, [58, 62, 65]),
}
PENTA = [0, 2, 4, 7, 9]


def melody_line(rng, chord_tones, key_root, beats, density):
    """Notes (start beat, length, midi) over one bar: chord tones on strong
    beats, pentatonic steps between."""
    notes = []
    b = 0.0
    prev = chord_tones[-1] + 12
    scale = [key_root + 12 * o + s for o in (1, 2, 3) for s in PENTA]
    while b < beats - 0.01:
        length = rng.choice([0.5, 0.5, 1.0, 1.0, 1.5] if density > 0.5 else [1.0, 1.0, 1.5, 2.0])
        length = min(length, beats - b)
        if abs(b - round(b)) < 0.01 and int(round(b)) % 2 == 0:
            options = [n + 12 for n in chord_tones]
        else:
            options = [n for n in scale if abs(n - prev) <= 5] or scale
        n = min(options, key=lambda m: abs(m - prev) + rng.uniform(0, 6))
        if rng.random() > 0.12 or b == 0:
            notes.append((b, length, n))
        prev = n
        b += length
    return notes


def song(seed, bpm, progression, key_root, lead_density, drum_pattern, pad=True, pluck_arp=False):
    rng = random.Random(seed)
    bars = len(progression)
    s = Song(bpm, bars)
    phrases = {}
    for bar, name in enumerate(progression):
        root, tones = CHORDS[name]
        # Repeat the first half's phrases in the second half so the tune is catchy.
        key = (bar % (bars // 2), name)
        if key not in phrases:
            phrases[key] = melody_line(rng, tones, key_root, 4, lead_density)
        for b, length, n in phrases[key]:
            s.add(inst_lead(midi(n), length * s.beat * 0.92), bar * 4 + b, 0.28)
        for b in range(4):
            f = midi(root if b % 2 == 0 else root + 7)
            s.add(inst_bass(f, s.beat * 0.8), bar * 4 + b, 0.42)
        if pad:
            s.add(inst_pad([midi(n) for n in tones], 4 * s.beat), bar * 4, 0.22)
        if pluck_arp:
            for i in range(8):
                n = tones[[0, 1, 2, 1][i % 4]] + 12
                s.add(inst_pluck(midi(n), s.beat * 0.45), bar * 4 + i * 0.5, 0.12)
        for step, kinds in enumerate(drum_pattern):
            for k in kinds:
                s.add(drum(k), bar * 4 + step * 0.5, {"kick": 0.6, "snare": 0.22, "hat": 0.09}[k])
    # A soft echo of the lead gives some space; it wraps with the loop.
    out = s.looped()
    delay = int(s.beat * 0.75 * SR)
    echo = np.zeros_like(out)
    echo[delay:] = out[:-delay]
    echo[:delay] += out[-delay:]
    return normalise(out + 0.18 * echo, 0.8)


POP = [("kick", "hat"), ("hat",), ("snare", "hat"), ("hat",), ("kick", "hat"), ("kick", "hat"), ("snare", "hat"), ("hat",)]
LIGHT = [("kick",), ("hat",), ("hat",), ("hat",), ("snare",), ("hat",), ("hat",), ("hat",)]
DRIVE = [("kick", "hat"), ("hat",), ("snare", "hat"), ("kick", "hat"), ("kick", "hat"), ("hat",), ("snare", "hat"), ("hat",)]

MUSIC = {
    # Title theme: bright pop, 16 bars at 120 bpm = 32 s.
    "bgm_entry.mp3": lambda: song(1, 120, ["C", "G", "Am", "F"] * 4, 48, 0.6, POP),
    # Map: relaxed, plucked arpeggios, 12 bars at 104 bpm = 27.7 s.
    "bgm_map.mp3": lambda: song(2, 104, ["F", "C", "Dm", "Bb", "F", "C", "Bb", "C"] + ["F", "Dm", "Bb", "C"], 41, 0.3,
                                LIGHT, pad=True, pluck_arp=True),
    # Match: driving, 16 bars at 132 bpm = 29.1 s.
    "bgm_match.mp3": lambda: song(3, 132, ["Am", "F", "C", "G"] * 3 + ["Dm", "F", "G", "G"], 45, 0.8, DRIVE,
                                  pad=False, pluck_arp=True),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    only = set(sys.argv[1:])
    for name, fn in EFFECTS.items():
        if only and name not in only:
            continue
        x = fade_edges(normalise(fn(), 0.85))
        path = os.path.join(OUT, name)
        if name.endswith(".mp3"):
            write_mp3(path, x, 96)
        else:
            write_wav(path, x)
        print("%-22s %.2f s" % (name, len(x) / SR))
    for name, fn in MUSIC.items():
        if only and name not in only:
            continue
        x = fn()
        write_mp3(os.path.join(OUT, name), x, 96)
        print("%-22s %.1f s (loop)" % (name, len(x) / SR))


if __name__ == "__main__":
    main()
