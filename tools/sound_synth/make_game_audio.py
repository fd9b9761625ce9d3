#!/usr/bin/env python3
"""Synthesises the game's interface sounds, level sounds and music into the resource store.

    tools/sound_synth/make_game_audio.py [ASSETS_DIR]     (default: the repository's assets/)

Writes 16-bit mono WAV files:

    Shared/UI/Sound/sound_click_ui.wav       button and toggle click
    Shared/UI/Sound/ui_scale.wav             a box popping in
    Shared/UI/Sound/ui_scale_disappear.wav   a box popping out
    Shared/UI/Sound/sound_scene_load.wav     the scene-change cover
    Scene/Battle/SceneSound/sound_win.wav    level won
    Scene/Battle/SceneSound/sound_lose.wav   level lost
    Music/mq_home_01.wav                     home music, a seamless loop
    Music/mq_battle_01.wav                   level music, a seamless loop

Everything is computed from fixed notes and a fixed-seed noise generator, so the files are
the same every time they are made.
"""
import math
import pathlib
import struct
import sys
import wave

RATE = 22050


def hz(note):
    """Frequency of a note name such as "A4", "C#5" or "Bb3" (A4 = 440 Hz)."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[note[0]]
    rest = note[1:]
    while rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    semis += (int(rest) - 4) * 12
    return 440.0 * 2 ** (semis / 12)


class Noise:
    """White noise from a 32-bit linear congruential generator with a fixed seed."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def wave_value(shape, phase):
    """One cycle of a wave shape at `phase` (in cycles)."""
    p = phase % 1.0
    if shape == "sine":
        return math.sin(2 * math.pi * p)
    if shape == "triangle":
        return 4 * p - 1 if p < 0.5 else 3 - 4 * p
    if shape == "soft_square":
        # The first three odd harmonics: hollow but not harsh.
        x = 2 * math.pi * p
        return (math.sin(x) + math.sin(3 * x) / 3 + math.sin(5 * x) / 5) * 0.8
    if shape == "organ":
        x = 2 * math.pi * p
        return (math.sin(x) + 0.5 * math.sin(2 * x) + 0.25 * math.sin(3 * x)) / 1.75
    raise ValueError(shape)


def envelope(t, length, attack, release):
    """Linear attack, exponential decay towards the end, linear release to silence."""
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


class Track:
    """A mono mix buffer. With `loop`, sound past the end wraps to the start, so the file
    plays round without a click."""

    def __init__(self, seconds, loop=False):
        self.samples = [0.0] * int(round(RATE * seconds))
        self.loop = loop

    def add(self, index, value):
        n = len(self.samples)
        if index >= n:
            if not self.loop:
                return
            index %= n
        self.samples[index] += value

    def tone(self, start, seconds, start_hz, end_hz=None, shape="sine", volume=0.5,
             attack=0.005, release=0.05, decay=0.0, vibrato=0.0):
        """A note or a glide from start_hz to end_hz, `decay` per second of exponential fade."""
        end_hz = start_hz if end_hz is None else end_hz
        first = int(round(start * RATE))
        frames = int(round(seconds * RATE))
        phase = 0.0
        for i in range(frames):
            t = i / RATE
            f = start_hz + (end_hz - start_hz) * (i / frames)
            if vibrato:
                f *= 1 + vibrato * math.sin(2 * math.pi * 5.5 * t)
            phase += f / RATE
            level = volume * envelope(t, seconds, attack, release) * math.exp(-decay * t)
            self.add(first + i, level * wave_value(shape, phase))

    def noise(self, start, seconds, volume, noise, attack=0.002, release=0.02, decay=0.0,
              smoothing=0.0):
        """A burst of noise; `smoothing` (0..1) low-passes it for a softer hiss."""
        first = int(round(start * RATE))
        frames = int(round(seconds * RATE))
        low = 0.0
        for i in range(frames):
            t = i / RATE
            low = low * smoothing + noise.next() * (1 - smoothing)
            level = volume * envelope(t, seconds, attack, release) * math.exp(-decay * t)
            self.add(first + i, level * low)

    def kick(self, start, volume=0.9):
        self.tone(start, 0.18, 140, 45, volume=volume, attack=0.001, release=0.03, decay=14)

    def write(self, path, peak=0.8):
        top = max(abs(s) for s in self.samples) or 1.0
        scale = peak / top
        frames = [int(round(max(-1.0, min(1.0, s * scale)) * 32767)) for s in self.samples]
        path.parent.mkdir(parents=True, exist_ok=True)
        with wave.open(str(path), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(struct.pack("<%dh" % len(frames), *frames))


def click():
    t = Track(0.07)
    t.tone(0, 0.07, 1900, 1150, volume=0.7, attack=0.001, release=0.02, decay=55)
    t.noise(0, 0.012, 0.25, Noise(11), attack=0.0005, release=0.006)
    return t


def ui_scale():
    t = Track(0.24)
    t.tone(0, 0.24, 480, 1350, shape="triangle", volume=0.6, attack=0.01, release=0.08, decay=4)
    t.tone(0.03, 0.21, 960, 2700, volume=0.15, attack=0.01, release=0.08, decay=6)
    return t


def ui_scale_disappear():
    t = Track(0.24)
    t.tone(0, 0.24, 1300, 420, shape="triangle", volume=0.6, attack=0.005, release=0.1, decay=5)
    t.tone(0, 0.2, 2600, 840, volume=0.12, attack=0.005, release=0.08, decay=8)
    return t


def scene_load():
    t = Track(0.65)
    # A swell of soft noise under a slow upward glide: a curtain sweeping across.
    t.noise(0, 0.65, 0.5, Noise(23), attack=0.3, release=0.33, smoothing=0.85)
    t.tone(0, 0.65, 220, 660, shape="sine", volume=0.3, attack=0.25, release=0.35)
    t.tone(0.05, 0.6, 330, 990, shape="sine", volume=0.15, attack=0.25, release=0.35)
    return t


def win():
    t = Track(1.5)
    steps = [("C5", 0.0), ("E5", 0.12), ("G5", 0.24)]
    for note, at in steps:
        t.tone(at, 0.16, hz(note), shape="soft_square", volume=0.45, release=0.04)
    for note in ("C6", "G5", "E5"):
        t.tone(0.36, 1.1, hz(note), shape="organ", volume=0.35, attack=0.01, release=0.4,
               decay=1.2)
    t.tone(0.36, 1.1, hz("C4"), shape="triangle", volume=0.3, attack=0.01, release=0.4, decay=1.5)
    return t


def lose():
    t = Track(1.6)
    steps = [("G4", 0.0, 0.28), ("F#4", 0.3, 0.28), ("F4", 0.6, 0.28), ("E4", 0.9, 0.7)]
    for note, at, length in steps:
        t.tone(at, length, hz(note), shape="soft_square", volume=0.45, attack=0.02, release=0.1,
               vibrato=0.012 if length > 0.5 else 0.0)
        t.tone(at, length, hz(note) / 2, shape="triangle", volume=0.25, attack=0.02, release=0.1)
    return t


def home_music():
    beat = 0.6  # 100 beats a minute, four bars of four
    t = Track(16 * beat, loop=True)
    chords = [("C4", "E4", "G4"), ("A3", "C4", "E4"), ("F3", "A3", "C4"), ("G3", "B3", "D4")]
    roots = ["C3", "A2", "F2", "G2"]
    for bar, (chord, root) in enumerate(zip(chords, roots)):
        at = bar * 4 * beat
        for note in chord:
            t.tone(at, 4 * beat, hz(note), shape="organ", volume=0.12, attack=0.25, release=0.5)
        for b in (0, 2):
            t.tone(at + b * beat, 1.8 * beat, hz(root), shape="triangle", volume=0.3,
                   attack=0.01, release=0.3, decay=1.0)
    melody = [("E5", 0, 1), ("G5", 1, 1), ("C6", 2, 1.5), ("B5", 3.5, 0.5),
              ("A5", 4, 1), ("E5", 5, 1), ("C5", 6, 2),
              ("F5", 8, 1), ("A5", 9, 1), ("C6", 10, 1), ("A5", 11, 1),
              ("G5", 12, 1.5), ("F5", 13.5, 0.5), ("D5", 14, 2)]
    for note, at, length in melody:
        t.tone(at * beat, length * beat, hz(note), shape="sine", volume=0.22, attack=0.02,
               release=0.12, decay=0.8)
    return t


def battle_music():
    beat = 0.5  # 120 beats a minute, four bars of four
    t = Track(16 * beat, loop=True)
    hat = Noise(37)
    roots = ["A2", "F2", "C3", "G2"]
    arps = [("A4", "C5", "E5"), ("F4", "A4", "C5"), ("C5", "E5", "G5"), ("G4", "B4", "D5")]
    for bar, (root, arp) in enumerate(zip(roots, arps)):
        at = bar * 4 * beat
        for eighth in range(8):
            when = at + eighth * beat / 2
            octave = 2 if eighth % 2 else 1
            t.tone(when, beat / 2 * 0.9, hz(root) * octave, shape="soft_square", volume=0.22,
                   attack=0.003, release=0.04, decay=3)
            note = arp[eighth % 3]
            t.tone(when, beat / 2 * 0.8, hz(note), shape="triangle", volume=0.14, attack=0.003,
                   release=0.05, decay=5)
            t.noise(when + beat / 4, 0.04, 0.12, hat, attack=0.001, release=0.03)
        for b in range(4):
            t.kick(at + b * beat)
        for b in (1, 3):
            t.noise(at + b * beat, 0.12, 0.3, hat, attack=0.001, release=0.1, decay=20,
                    smoothing=0.3)
    return t


def main():
    repo = pathlib.Path(__file__).resolve().parents[2]
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else repo / "assets"
    ui = assets / "Shared/UI/Sound"
    click().write(ui / "sound_click_ui.wav")
    ui_scale().write(ui / "ui_scale.wav")
    ui_scale_disappear().write(ui / "ui_scale_disappear.wav")
    scene_load().write(ui / "sound_scene_load.wav", peak=0.6)
    level = assets / "Scene/Battle/SceneSound"
    win().write(level / "sound_win.wav")
    lose().write(level / "sound_lose.wav")
    music = assets / "Music"
    home_music().write(music / "mq_home_01.wav", peak=0.6)
    battle_music().write(music / "mq_battle_01.wav", peak=0.6)


if __name__ == "__main__":
    main()
