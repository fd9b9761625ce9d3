#!/usr/bin/env python3
"""Synthesises the demo's sound effects into the resource store.

    tools/sound_synth/make_sounds.py [ASSETS_DIR]     (default: the repository's assets/)

Each sound is a short decaying tone written as 16-bit mono WAV, so the files are small
and the same every time they are made.
"""
import math
import pathlib
import struct
import sys
import wave

RATE = 22050


def tone(path, seconds, start_hz, end_hz, decay):
    frames = int(RATE * seconds)
    phase = 0.0
    samples = []
    for i in range(frames):
        t = i / frames
        hz = start_hz + (end_hz - start_hz) * t
        phase += 2 * math.pi * hz / RATE
        samples.append(int(0.6 * 32767 * math.sin(phase) * math.exp(-decay * t)))
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack("<%dh" % len(samples), *samples))


def main():
    repo = pathlib.Path(__file__).resolve().parents[2]
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else repo / "assets"
    tone(assets / "Demo/Sounds/click.wav", 0.08, 1400, 900, 6.0)


if __name__ == "__main__":
    main()
