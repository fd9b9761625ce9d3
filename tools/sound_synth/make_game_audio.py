#!/usr/bin/env python3
"""Synthesises the game's interface sounds into the resource store.

    tools/sound_synth/make_game_audio.py [ASSETS_DIR]     (default: the repository's assets/)

Writes 16-bit mono WAV files:

    Shared/UI/Sound/sound_click_ui.wav       button and toggle click
    Shared/UI/Sound/ui_scale.wav             a box popping in
    Shared/UI/Sound/ui_scale_disappear.wav   a box popping out
    Shared/UI/Sound/sound_scene_load.wav     the scene-change cover

The music and the win and loss stingers are rendered instruments: tools/music/compose.py.

Everything is computed from fixed notes and a fixed-seed noise generator, so the files are
the same every time they are made.
"""
import math
import pathlib
import struct
import sys
import wave

RATE = 22050
TARGET_RMS_DB = -20.0
PEAK_LIMIT_DB = -1.0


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

    def write(self, path):
        # One loudness for every sound of the game, the music's too (tools/music): an RMS
        # level of -20 dBFS, the peaks held under -1 dBFS.
        top = max(abs(s) for s in self.samples) or 1.0
        rms = math.sqrt(sum(s * s for s in self.samples) / len(self.samples)) or 1.0
        scale = min(10 ** (TARGET_RMS_DB / 20) / rms, 10 ** (PEAK_LIMIT_DB / 20) / top)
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


def main():
    repo = pathlib.Path(__file__).resolve().parents[2]
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else repo / "assets"
    ui = assets / "Shared/UI/Sound"
    click().write(ui / "sound_click_ui.wav")
    ui_scale().write(ui / "ui_scale.wav")
    ui_scale_disappear().write(ui / "ui_scale_disappear.wav")
    scene_load().write(ui / "sound_scene_load.wav")


if __name__ == "__main__":
    main()
