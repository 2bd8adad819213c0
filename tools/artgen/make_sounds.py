#!/usr/bin/env python3
"""Synthesises the game's sound effects and writes them as 16-bit mono 44.1 kHz WAV files, with an
engine.AudioClip asset file beside each, under content/audio.

    python3 tools/artgen/make_sounds.py [--content DIR]

Standard library only (wave, math); noise comes from a fixed-seed generator, so every run writes the same
bytes. Each clip is normalised to a fixed peak (-1 dBFS, the long ones lower) and ends in a short fade,
so nothing clips or clicks.
"""

import argparse
import json
import math
import os
import struct
import uuid
import wave

RATE = 44100
PEAK_DB = -1.0
TWO_PI = 2.0 * math.pi


def note(name):
    """'A4' -> 440 Hz (equal temperament; sharps as '#')."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]] + (1 if "#" in name else 0)
    octave = int(name[-1])
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12.0)


class Noise:
    """White noise from a 32-bit linear congruential generator (fixed seed, same on every machine)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def buffer(seconds):
    return [0.0] * int(round(seconds * RATE))


def add_tone(buf, start, length, freq, amp, env, harmonics=((1, 1.0),), vibrato=(0.0, 0.0, 0.0),
             glide=None):
    """Adds a tone of `length` seconds at `start`: harmonics are (multiple, level); env(t, length) gives
    the amplitude; vibrato is (rate Hz, depth in semitones, onset s); glide(t) is a pitch factor."""
    i0 = int(start * RATE)
    n = int(length * RATE)
    phase = 0.0
    vr, vd, von = vibrato
    parts = [(m, lvl) for m, lvl in harmonics]
    for k in range(n):
        i = i0 + k
        if i >= len(buf):
            break
        t = k / RATE
        f = freq * (glide(t) if glide else 1.0)
        if vd > 0.0 and t > von:
            f *= 2 ** (vd * math.sin(TWO_PI * vr * (t - von)) / 12.0)
        phase += f / RATE
        a = amp * env(t, length)
        if a == 0.0:
            continue
        s = 0.0
        for m, lvl in parts:
            if f * m < 18000.0:
                s += lvl * math.sin(TWO_PI * m * phase)
        buf[i] += a * s


def add_noise(buf, start, length, amp, env, seed, low=None, high=None):
    """Adds noise, band-limited by one-pole filters: `low` Hz (or a function of t) keeps what is below,
    `high` Hz removes what is below."""
    rnd = Noise(seed)
    i0 = int(start * RATE)
    lp = hp_in = hp_out = 0.0
    for k in range(int(length * RATE)):
        i = i0 + k
        if i >= len(buf):
            break
        t = k / RATE
        x = rnd.next()
        if low is not None:
            fc = low(t) if callable(low) else low
            alpha = 1.0 - math.exp(-TWO_PI * fc / RATE)
            lp += alpha * (x - lp)
            x = lp
        if high is not None:
            rc = 1.0 / (TWO_PI * high)
            beta = rc / (rc + 1.0 / RATE)
            hp_out = beta * (hp_out + x - hp_in)
            hp_in = x
            x = hp_out
        buf[i] += amp * env(t, length) * x


def adsr(attack, decay, sustain, release):
    def env(t, length):
        if t < attack:
            return t / attack
        if t < attack + decay:
            return 1.0 - (1.0 - sustain) * (t - attack) / decay
        if t > length - release:
            return sustain * max(0.0, (length - t) / release)
        return sustain

    return env


def pluck(attack, tau):
    """A fast rise, then an exponential decay with time constant tau."""

    def env(t, length):
        if t < attack:
            return t / attack
        return math.exp(-(t - attack) / tau) * min(1.0, (length - t) / 0.004)

    return env


def finish(buf, peak_db=PEAK_DB, fade=0.006):
    """Fades the end out and scales the clip to a peak of peak_db dBFS (long, dense clips sit lower so
    that they do not sound louder than the short ones)."""
    n = int(fade * RATE)
    for k in range(min(n, len(buf))):
        buf[len(buf) - 1 - k] *= k / n
    peak = max(abs(v) for v in buf)
    scale = 10 ** (peak_db / 20.0) / peak if peak > 0 else 0.0
    return [v * scale for v in buf]


# ------------------------------------------------------------------------------------------------ clips

SOFT_SQUARE = ((1, 1.0), (3, 0.3), (5, 0.12), (7, 0.05))
BRASS = tuple((m, 1.0 / m ** 1.15) for m in range(1, 10))
BELL = ((1, 1.0), (2.76, 0.35), (5.4, 0.12))


def click():
    buf = buffer(0.09)
    add_tone(buf, 0.0, 0.07, 1400.0, 0.8, pluck(0.0015, 0.014), ((1, 1.0), (2, 0.25)),
             glide=lambda t: 2 ** (-t / 0.05))
    add_noise(buf, 0.0, 0.012, 0.35, pluck(0.0005, 0.003), seed=11, high=2500.0)
    return finish(buf)


def coin():
    buf = buffer(0.5)
    add_tone(buf, 0.0, 0.08, note("B5"), 0.55, adsr(0.002, 0.02, 0.8, 0.01), SOFT_SQUARE)
    add_tone(buf, 0.075, 0.42, note("E6"), 0.6, pluck(0.002, 0.11), SOFT_SQUARE)
    add_tone(buf, 0.075, 0.42, note("E7"), 0.12, pluck(0.002, 0.06))
    return finish(buf)


def merge():
    buf = buffer(0.75)
    add_tone(buf, 0.0, 0.2, 240.0, 0.7, adsr(0.01, 0.05, 0.8, 0.06), ((1, 1.0), (2, 0.3)),
             glide=lambda t: 2 ** (t / 0.2 * 1.6))
    for k, (name, level) in enumerate((("E6", 0.5), ("G#6", 0.35), ("B6", 0.35), ("E7", 0.2))):
        add_tone(buf, 0.16 + 0.03 * k, 0.55, note(name), level, pluck(0.003, 0.16), BELL)
    for start, freq in ((0.3, 3520.0), (0.38, 4186.0), (0.47, 3951.0)):
        add_tone(buf, start, 0.16, freq, 0.1, pluck(0.001, 0.04))
    return finish(buf)


def overtake():
    buf = buffer(0.7)

    def swell(t, length):
        x = t / length
        return math.sin(math.pi * min(1.0, x / 0.85)) ** 1.5 if x < 0.85 else 0.0

    add_noise(buf, 0.0, 0.7, 0.9, swell, seed=23, low=lambda t: 500.0 + 5000.0 * (t / 0.7) ** 1.3, high=250.0)
    add_tone(buf, 0.12, 0.45, 520.0, 0.35, adsr(0.03, 0.1, 0.7, 0.2), ((1, 1.0), (2, 0.2)),
             glide=lambda t: 2 ** (t / 0.45 * 1.2))
    add_tone(buf, 0.4, 0.28, note("A6"), 0.22, pluck(0.004, 0.08), BELL)
    return finish(buf)


def win_fanfare():
    buf = buffer(1.8)
    for k, name in enumerate(("C5", "E5", "G5")):
        add_tone(buf, 0.13 * k, 0.16, note(name), 0.5, adsr(0.008, 0.04, 0.75, 0.04), BRASS)
    chord_start = 0.42
    for name, level in (("C5", 0.35), ("E5", 0.3), ("G5", 0.3), ("C6", 0.4)):
        add_tone(buf, chord_start, 1.36, note(name), level, adsr(0.015, 0.15, 0.7, 0.55), BRASS,
                 vibrato=(5.5, 0.12, 0.25))
    add_tone(buf, chord_start, 1.2, note("C7"), 0.12, pluck(0.004, 0.3), BELL)
    add_noise(buf, chord_start, 1.0, 0.18, pluck(0.002, 0.25), seed=37, high=6000.0)
    return finish(buf, peak_db=-2.0)


def lose():
    buf = buffer(1.6)
    tone = ((1, 1.0), (2, 0.35), (3, 0.22), (4, 0.08), (5, 0.06))
    for k, name in enumerate(("G4", "F#4", "F4")):
        add_tone(buf, 0.24 * k, 0.26, note(name), 0.55, adsr(0.02, 0.06, 0.7, 0.06), tone)
    add_tone(buf, 0.72, 0.86, note("E4"), 0.6, adsr(0.02, 0.1, 0.75, 0.35), tone, vibrato=(6.0, 0.35, 0.15),
             glide=lambda t: 2 ** (-max(0.0, t - 0.45) * 1.5 / 12.0))
    return finish(buf, peak_db=-4.0)


CLIPS = [
    ("Click", click, "button click"),
    ("Coin", coin, "coin / reward"),
    ("Merge", merge, "two wheels merge"),
    ("Overtake", overtake, "overtaking a rival (whoosh)"),
    ("WinFanfare", win_fanfare, "level won"),
    ("Lose", lose, "level lost"),
]

GUID_NAMESPACE = uuid.UUID("6f1c2d4e-7a3b-4c5d-9e8f-0a1b2c3d4e5f")


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767.0))))) for v in samples)
    with wave.open(path, "wb") as wav:
        wav.setnchannels(1)
        wav.setsampwidth(2)
        wav.setframerate(RATE)
        wav.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=os.path.normpath(os.path.join(here, "..", "..", "content")),
                        help="content folder to write into (default: the repository's content/)")
    args = parser.parse_args()
    folder = os.path.join(args.content, "audio")
    os.makedirs(folder, exist_ok=True)
    for name, make, what in CLIPS:
        samples = make()
        write_wav(os.path.join(folder, name + ".wav"), samples)
        asset = f"audio/{name}.asset.json"
        doc = {"$type": "engine.AudioClip", "$guid": str(uuid.uuid5(GUID_NAMESPACE, asset)),
               "file": f"audio/{name}.wav"}
        with open(os.path.join(args.content, asset), "w", encoding="utf-8") as fh:
            fh.write("// Generated by tools/artgen/make_sounds.py; edit the script, not this file.\n")
            fh.write(json.dumps(doc, indent=4) + "\n")
        print(f"audio/{name}.wav  {len(samples) / RATE:.3f} s  {what}")


if __name__ == "__main__":
    main()
