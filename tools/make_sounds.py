#!/usr/bin/env python3
"""Synthesises the game's music and sound effects into resources/sounds/.

Only the Python standard library makes the sounds; `lame` turns the ones the game
loads as MP3 into MP3. Every run gives the same files (fixed random seeds), so the
sounds can be regenerated and reviewed like code:

    tools/make_sounds.py            # writes resources/sounds/*.wav and *.mp3
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050          # effects: small files, plenty for short percussive sounds
MUSIC_RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "sounds")


def silence(seconds, rate=RATE):
    return [0.0] * int(seconds * rate)


def mix_into(buf, sound, at, gain=1.0, wrap=False):
    """Adds `sound` into `buf` from sample `at`; with wrap, what runs past the end
    comes back at the start (so a loop has no seam)."""
    n = len(buf)
    for i, s in enumerate(sound):
        j = at + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += s * gain


def lowpass(samples, cutoff, rate=RATE):
    # One-pole filter: enough to take the hiss off noise bursts.
    dt = 1.0 / rate
    rc = 1.0 / (2 * math.pi * cutoff)
    a = dt / (rc + dt)
    out, y = [], 0.0
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def highpass(samples, cutoff, rate=RATE):
    dt = 1.0 / rate
    rc = 1.0 / (2 * math.pi * cutoff)
    a = rc / (rc + dt)
    out, prev_x, y = [], 0.0, 0.0
    for s in samples:
        y = a * (y + s - prev_x)
        prev_x = s
        out.append(y)
    return out


def bandpass(samples, low, high, rate=RATE):
    return lowpass(highpass(samples, low, rate), high, rate)


def normalise(samples, peak=0.85):
    top = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / top for s in samples]


def fade_edges(samples, rate=RATE, ms=4):
    n = min(len(samples) // 2, int(rate * ms / 1000))
    for i in range(n):
        g = i / n
        samples[i] *= g
        samples[-1 - i] *= g
    return samples


def tone(partials, seconds, rate=RATE, attack=0.002):
    """A struck tone: partials are (frequency, amplitude, decay per second)."""
    n = int(seconds * rate)
    out = []
    for i in range(n):
        t = i / rate
        env = min(1.0, t / attack) if attack > 0 else 1.0
        s = 0.0
        for f, a, d in partials:
            s += a * math.exp(-d * t) * math.sin(2 * math.pi * f * t)
        out.append(s * env)
    return out


# --- The effects ------------------------------------------------------------------

def wooden_click():
    """The menu click: a soft knock on wood, short and round."""
    rng = random.Random(11)
    body = tone([(740, 1.0, 55), (1480, 0.35, 90), (2230, 0.15, 140)], 0.12)
    knock = [rng.uniform(-1, 1) * math.exp(-i / (RATE * 0.004)) for i in range(int(RATE * 0.02))]
    knock = bandpass(knock, 600, 3000)
    mix_into(body, knock, 0, 1.6)
    return fade_edges(normalise(body, 0.8))


def stick_tock():
    """A stick lifted off the pile: a dry, hollow tock with a little pitch drop."""
    rng = random.Random(23)
    n = int(RATE * 0.14)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 980 - 260 * (1 - math.exp(-t * 60))
        phase += 2 * math.pi * f / RATE
        out.append(math.exp(-t * 38) * (math.sin(phase) + 0.3 * math.sin(2.7 * phase)))
    click = bandpass([rng.uniform(-1, 1) * math.exp(-i / (RATE * 0.002)) for i in range(int(RATE * 0.01))],
                     1200, 5000)
    mix_into(out, click, 0, 1.2)
    return fade_edges(normalise(out, 0.85))


def bell(f, seconds):
    return tone([(f, 1.0, 3.2), (2 * f, 0.45, 5.0), (3.01 * f, 0.2, 7.5), (4.2 * f, 0.08, 11)], seconds)


def start_chime():
    """A match begins: a bright rising arpeggio that rings out."""
    out = silence(1.6)
    notes = [523.25, 659.25, 783.99, 1046.5]
    for k, f in enumerate(notes):
        mix_into(out, bell(f, 1.6 - 0.11 * k), int(RATE * 0.11 * k), 0.9 if k < 3 else 1.0)
    return fade_edges(normalise(out, 0.8), ms=20)


def applause():
    """A new record: a few seconds of clapping hands that swell and die away."""
    rng = random.Random(37)
    seconds = 3.2
    out = silence(seconds)
    clap_len = int(RATE * 0.03)
    clappers = 14
    for c in range(clappers):
        t = rng.uniform(0, 0.25)
        period = rng.uniform(0.17, 0.26)
        centre = rng.uniform(900, 2200)
        while t < seconds - 0.1:
            burst = [rng.uniform(-1, 1) * math.exp(-i / (RATE * 0.006)) for i in range(clap_len)]
            burst = bandpass(burst, centre * 0.6, centre * 1.6)
            env = min(1.0, t / 0.3) * (1.0 if t < 1.8 else math.exp(-(t - 1.8) * 2.2))
            mix_into(out, burst, int(t * RATE), env * rng.uniform(0.5, 1.0))
            t += period * rng.uniform(0.85, 1.15)
    return fade_edges(normalise(out, 0.8), ms=30)


def error_buzz():
    """A held stick was touched: two short, low, soft buzzes."""
    out = silence(0.36)
    for start in (0.0, 0.18):
        n = int(RATE * 0.15)
        pulse = []
        for i in range(n):
            t = i / RATE
            s = math.sin(2 * math.pi * 155 * t) + 0.5 * math.sin(2 * math.pi * 310.7 * t) \
                + 0.25 * math.sin(2 * math.pi * 466 * t)
            env = min(1.0, t / 0.006) * min(1.0, (0.15 - t) / 0.03)
            pulse.append(math.tanh(1.8 * s) * env)
        mix_into(out, lowpass(pulse, 1800), int(RATE * start))
    return fade_edges(normalise(out, 0.7))


def end_gong():
    """Time is up: a low gong that hums away."""
    f = 98.0
    partials = [(f, 1.0, 0.9), (f * 2.76, 0.6, 1.4), (f * 5.40, 0.35, 2.2), (f * 8.93, 0.18, 3.5),
                (f * 1.005, 0.5, 0.8)]
    out = tone(partials, 2.6, attack=0.008)
    return fade_edges(normalise(out, 0.85), ms=40)


# --- The music ----------------------------------------------------------------------

def marimba(f, seconds, rate=MUSIC_RATE):
    # A bar struck with a soft mallet: the fundamental, the bar's fourth partial and
    # a little tenth, each dying away faster than the one below.
    return tone([(f, 1.0, 4.5), (3.93 * f, 0.22, 14.0), (9.2 * f, 0.05, 30.0)], seconds, rate, attack=0.004)


def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    octave = int(name[-1])
    semis = names[name[0]] + (1 if "#" in name else 0) + 12 * (octave - 4)
    return 440.0 * 2 ** (semis / 12)


def music_loop():
    """A light, unhurried marimba tune in C major pentatonic that loops without a seam."""
    bpm = 104
    beat = 60.0 / bpm
    bars = 12
    total = bars * 4 * beat
    out = silence(total, MUSIC_RATE)
    melody = [
        # (beat, note, length in beats)
        "E5 0 1", "G5 1 1", "A5 2 1.5", "G5 3.5 0.5",
        "E5 4 1", "D5 5 1", "C5 6 2",
        "D5 8 1", "E5 9 1", "G5 10 1", "E5 11 1",
        "D5 12 2", "C5 14 1", "D5 15 1",
        "E5 16 1", "G5 17 1", "A5 18 1", "C6 19 1",
        "A5 20 1.5", "G5 21.5 0.5", "E5 22 2",
        "D5 24 1", "E5 25 0.5", "D5 25.5 0.5", "C5 26 1", "A4 27 1",
        "C5 28 3", "G4 31 1",
        "A4 32 1", "C5 33 1", "D5 34 1", "E5 35 1",
        "G5 36 1", "E5 37 1", "D5 38 2",
        "C5 40 1", "D5 41 1", "E5 42 1", "G5 43 1",
        "E5 44 2", "D5 46 2",
    ]
    for entry in melody:
        name, at, length = entry.split()
        start = int(float(at) * beat * MUSIC_RATE)
        mix_into(out, marimba(note(name), min(2.0, float(length) * beat + 0.9)), start, 0.55, wrap=True)
    # A soft bass on the bar's first and third beats, and an off-beat second voice.
    chords = ["C3", "A2", "F2", "G2"] * 3
    for bar, root in enumerate(chords):
        for b in (0, 2):
            start = int((bar * 4 + b) * beat * MUSIC_RATE)
            mix_into(out, marimba(note(root), 1.6), start, 0.5, wrap=True)
            mix_into(out, marimba(note(root) * 2, 1.0), start, 0.18, wrap=True)
        for b in (1.5, 3.5):
            start = int((bar * 4 + b) * beat * MUSIC_RATE)
            mix_into(out, marimba(note(root) * 3, 0.5), start, 0.12, wrap=True)
    return normalise(out, 0.8)


# --- Files ------------------------------------------------------------------------------

def write_wav(path, samples, rate=RATE):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def write_mp3(path, samples, rate=RATE, kbps=64):
    lame = shutil.which("lame")
    if not lame:
        sys.exit("lame is needed to make the MP3 sounds (apt-get install lame)")
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, samples, rate)
        subprocess.run([lame, "--quiet", "-m", "m", "-b", str(kbps), "--cbr", wav, path], check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    write_wav(os.path.join(OUT, "bubble.wav"), wooden_click())
    write_wav(os.path.join(OUT, "Peh1.wav"), end_gong())
    write_wav(os.path.join(OUT, "Peh2.wav"), error_buzz())
    write_mp3(os.path.join(OUT, "vareta2.mp3"), stick_tock())
    write_mp3(os.path.join(OUT, "varetas_Start.mp3"), start_chime())
    write_mp3(os.path.join(OUT, "Palmas2.mp3"), applause())
    write_mp3(os.path.join(OUT, "Abertura_1.mp3"), music_loop(), MUSIC_RATE)


if __name__ == "__main__":
    main()
