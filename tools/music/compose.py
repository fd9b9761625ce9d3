#!/usr/bin/env python3
"""Writes Road Chase's music as Standard MIDI Files and renders it to Ogg Vorbis.

    tools/music/compose.py [--assets DIR] [--midi-only] [--check]

The pieces are written out below, note by note, as a composer's sketch: chord plans, a bass
pattern, a drum groove and a melody per section. For each piece the script writes
tools/music/midi/NAME.mid (committed, so the score can be opened in any MIDI editor) and,
unless --midi-only, renders it with fluidsynth and Debian's General MIDI sound font
(fluid-soundfont-gm) into the resource store:

    Music/mq_home_01.ogg                     home theme, 64 s, loops without a click
    Music/mq_battle_01.ogg                   level theme, 61.7 s, loops without a click
    Scene/Battle/SceneSound/sound_win.ogg    the stinger of a won level
    Scene/Battle/SceneSound/sound_lose.ogg   the stinger of a lost level

Loops: the loop is rendered three times in a row and the middle pass is kept, so its start
already carries the previous pass's reverb and release tails and its end runs straight into
what would follow: cut sample-exact (the tempos give whole samples per beat at 44.1 kHz),
the wrap is seamless. Chorus is off so no modulation phase differs between passes.

Loudness: every file is set to one target, an RMS level of -20 dBFS, with peaks held under
-1 dBFS (the interface sounds of tools/sound_synth use the same target).

--check renders into a temporary folder and compares with the committed files: the lengths
must match exactly and the RMS levels within 0.5 dB (the encoder is not bit-exact across
versions). Needs: fluidsynth, fluid-soundfont-gm, vorbis-tools (oggenc, oggdec), sox.
"""
import argparse
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
SOUND_FONT = pathlib.Path("/usr/share/sounds/sf2/FluidR3_GM.sf2")
RATE = 44100
PPQ = 480
TARGET_RMS_DB = -20.0
PEAK_LIMIT_DB = -1.0

# ---------------------------------------------------------------------------------------
# A small Standard MIDI File writer (format 1).


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, name, channel=0, program=None, volume=100, pan=64):
        self.events = []  # (tick, order, bytes)
        self.channel = channel
        self.meta(0, 0x03, name.encode())
        if program is not None:
            self.events.append((0, 1, bytes([0xC0 | channel, program])))
        self.events.append((0, 1, bytes([0xB0 | channel, 7, volume])))
        self.events.append((0, 1, bytes([0xB0 | channel, 10, pan])))
        self.events.append((0, 1, bytes([0xB0 | channel, 93, 0])))  # chorus off

    def meta(self, tick, kind, data):
        self.events.append((tick, 0, bytes([0xFF, kind]) + vlq(len(data)) + data))

    def note(self, beat, length, pitch, velocity=90):
        on = round(beat * PPQ)
        off = round((beat + length) * PPQ) - 1
        self.events.append((on, 3, bytes([0x90 | self.channel, pitch, velocity])))
        self.events.append((off, 2, bytes([0x80 | self.channel, pitch, 0])))

    def encode(self):
        data = bytearray()
        last = 0
        for tick, _, raw in sorted(self.events, key=lambda e: (e[0], e[1])):
            data += vlq(tick - last) + raw
            last = tick
        data += vlq(0) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def write_midi(path, bpm, tracks, end_beat):
    tempo = Track("tempo")
    tempo.events = []
    tempo.meta(0, 0x51, struct.pack(">I", round(60_000_000 / bpm))[1:])
    tempo.meta(0, 0x58, bytes([4, 2, 24, 8]))
    # A silent controller at the end pins the file's length to whole bars.
    tempo.events.append((round(end_beat * PPQ), 9, bytes([0xB0, 110, 0])))
    chunks = [tempo.encode()] + [t.encode() for t in tracks]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), PPQ)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(header + b"".join(chunks))


# ---------------------------------------------------------------------------------------
# Music theory helpers.

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    """MIDI number of a note name such as "C4", "F#3" or "Bb2" (C4 = 60)."""
    semis = NOTE[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + semis


def chord(root, kind="maj"):
    """Pitches of a chord in close position from `root` (a note name)."""
    intervals = {"maj": (0, 4, 7), "min": (0, 3, 7), "sus": (0, 5, 7), "maj7": (0, 4, 7, 11),
                 "min7": (0, 3, 7, 10), "dom7": (0, 4, 7, 10)}[kind]
    r = pitch(root)
    return [r + i for i in intervals]


def melody(track, start, line, velocity=96):
    """Places a melody written as [(note or None, beats), ...] from beat `start`."""
    beat = start
    for name, length in line:
        if name:
            track.note(beat, length * 0.92, pitch(name), velocity)
        beat += length
    return beat


# Drums on channel 10 (index 9), General MIDI numbers.
KICK, SNARE, CLAP, HAT, OPEN_HAT, CRASH, RIDE, TOM_LO, TOM_HI = 36, 38, 39, 42, 46, 49, 51, 45, 50

# ---------------------------------------------------------------------------------------
# The pieces. Each returns (bpm, beats per loop, tracks); loops repeat `passes` times.


def home_theme(passes=1):
    """An easy-going home theme in C major, 120 bpm, 32 bars: 64 s."""
    bpm, bars = 120, 32
    loop = bars * 4
    piano = Track("piano", 0, program=0, volume=92, pan=54)
    pad = Track("pad", 1, program=89, volume=60, pan=74)
    bass = Track("bass", 2, program=33, volume=96)
    lead = Track("lead", 3, program=73, volume=88, pan=70)  # flute
    drums = Track("drums", 9, volume=78)
    plan = [("C4", "maj"), ("G3", "maj"), ("A3", "min"), ("F3", "maj")] * 2 + \
           [("F3", "maj"), ("G3", "maj"), ("E3", "min"), ("A3", "min"),
            ("D3", "min7"), ("G3", "dom7"), ("C4", "maj"), ("C4", "sus")]
    tune_a = [("E5", 1), ("G5", 1), ("A5", 1.5), ("G5", 0.5), ("E5", 2), ("D5", 1), ("C5", 1),
              ("D5", 1), ("E5", 1), ("D5", 1.5), ("C5", 0.5), ("A4", 3), (None, 1),
              ("C5", 1), ("E5", 1), ("G5", 1), ("A5", 1), ("G5", 2), ("E5", 1), ("D5", 1),
              ("C5", 1.5), ("D5", 0.5), ("E5", 1), ("D5", 1), ("C5", 3), (None, 1)]
    tune_b = [("A5", 1.5), ("G5", 0.5), ("F5", 1), ("A5", 1), ("G5", 2), ("B4", 1), ("D5", 1),
              ("E5", 1.5), ("D5", 0.5), ("C5", 1), ("E5", 1), ("A4", 3), (None, 1),
              ("F5", 1), ("E5", 1), ("D5", 1), ("F5", 1), ("G5", 1.5), ("F5", 0.5), ("D5", 2),
              ("E5", 2), ("C5", 2), ("D5", 2), ("G4", 2)]
    for p in range(passes):
        base = p * loop
        for bar in range(bars):
            root, kind = plan[bar % len(plan)]
            notes = chord(root, kind)
            b = base + bar * 4
            # Piano: broken chords in eighths.
            for i in range(8):
                piano.note(b + i * 0.5, 0.5, notes[(0, 1, 2, 1)[i % 4] % len(notes)] + 12,
                           72 if i % 2 else 84)
            for n in notes:
                pad.note(b, 4, n, 58)
            r = notes[0] - 24
            for beat, n, v in ((0, r, 100), (1.5, r, 80), (2, r + 7, 90), (3, r + 12, 84)):
                bass.note(b + beat, 0.9, n, v)
            if bar >= 4:  # the groove comes in after four bars of piano
                for beat in range(4):
                    drums.note(b + beat, 0.25, KICK if beat % 2 == 0 else SNARE, 96)
                for i in range(8):
                    drums.note(b + i * 0.5, 0.25, HAT, 64 if i % 2 else 80)
        # The melody: A over bars 5-12, B over 13-20, A again over 21-28; bars 29-32 rest.
        melody(lead, base + 16, tune_a)
        melody(lead, base + 48, tune_b)
        melody(lead, base + 80, tune_a, 88)
        drums.note(base + 16, 1, CRASH, 90)
    return bpm, loop, [piano, pad, bass, lead, drums]


def battle_theme(passes=1):
    """A driving chase theme in A minor, 140 bpm, 36 bars: 61.7 s."""
    bpm, bars = 140, 36
    loop = bars * 4
    bass = Track("bass", 0, program=38, volume=100)  # synth bass
    stabs = Track("stabs", 1, program=81, volume=70, pan=50)  # saw lead as chord stabs
    strings = Track("strings", 2, program=48, volume=66, pan=80)
    lead = Track("lead", 3, program=80, volume=84, pan=64)  # square lead
    drums = Track("drums", 9, volume=92)
    plan = [("A2", "min"), ("A2", "min"), ("F2", "maj"), ("G2", "maj"),
            ("A2", "min"), ("C3", "maj"), ("D3", "min"), ("E2", "maj")]
    riff = [("A5", 0.5), ("C6", 0.5), ("E6", 1), ("D6", 0.5), ("C6", 0.5), ("B5", 1),
            ("C6", 0.5), ("B5", 0.5), ("A5", 1), ("E5", 1), ("G5", 0.5), ("A5", 0.5),
            ("F5", 1), ("E5", 0.5), ("D5", 0.5), ("E5", 1), ("G5", 1), ("A5", 2), (None, 2)]
    hook = [("E6", 1.5), ("D6", 0.5), ("C6", 1), ("B5", 1), ("C6", 1.5), ("B5", 0.5), ("A5", 2),
            ("F5", 1), ("G5", 1), ("A5", 1), ("C6", 1), ("B5", 2), ("G#5", 2),
            ("A5", 1.5), ("B5", 0.5), ("C6", 1), ("E6", 1), ("D6", 1.5), ("C6", 0.5), ("B5", 2),
            ("C6", 1), ("B5", 1), ("A5", 1), ("G#5", 1), ("A5", 4)]
    for p in range(passes):
        base = p * loop
        for bar in range(bars):
            root, kind = plan[bar % len(plan)]
            notes = chord(root, kind)
            b = base + bar * 4
            r = notes[0]
            # Eighth-note bass with an octave jump on the off-beats.
            for i in range(8):
                bass.note(b + i * 0.5, 0.42, r + (12 if i % 4 == 3 else 0), 104 if i % 2 == 0 else 88)
            section = bar // 8
            if section >= 1:
                for beat in (0.5, 1.5, 2.5, 3.5):
                    for n in notes:
                        stabs.note(b + beat, 0.3, n + 24, 70)
            if section >= 2:
                for n in notes:
                    strings.note(b, 4, n + 12, 60)
            # Drums: four on the floor, snare on 2 and 4, sixteenth hats; a fill every 8 bars.
            if bar % 8 == 7:
                for i in range(8):
                    drums.note(b + i * 0.5, 0.25, (TOM_HI, TOM_HI, TOM_LO, TOM_LO)[i // 2], 96)
                drums.note(b, 1, KICK, 110)
            else:
                for beat in range(4):
                    drums.note(b + beat, 0.25, KICK, 110)
                    if beat % 2:
                        drums.note(b + beat, 0.25, SNARE, 100)
                for i in range(16):
                    drums.note(b + i * 0.25, 0.2, HAT, 70 if i % 2 else 86)
            if bar % 8 == 0 and bar > 0:
                drums.note(b, 1, CRASH, 96)
        # Bars 9-16 and 25-32 carry the riff twice; bars 17-24 the hook; bars 33-36 breathe.
        for start_bar in (8, 12, 24, 28):
            melody(lead, base + start_bar * 4, riff)
        melody(lead, base + 16 * 4, hook, 100)
    return bpm, loop, [bass, stabs, strings, lead, drums]


def win_stinger():
    """A short major fanfare: brass and timpani, then a held chord."""
    brass = Track("brass", 0, program=61, volume=110)
    strings = Track("strings", 1, program=48, volume=90)
    drums = Track("drums", 9, volume=100)
    line = [("G4", 0.5), ("C5", 0.5), ("E5", 0.5), ("G5", 1.5)]
    melody(brass, 0, line, 110)
    for n in chord("C4", "maj") + [pitch("C5")]:
        brass.note(3, 3, n, 100)
        strings.note(3, 3, n - 12, 90)
    for beat in (0, 0.5, 1, 1.5):
        drums.note(beat, 0.25, TOM_LO, 100)
    drums.note(3, 2, CRASH, 110)
    return 160, 6, [brass, strings, drums]


def lose_stinger():
    """A falling trombone line over a minor chord: the rival got away."""
    horn = Track("trombone", 0, program=57, volume=110)
    strings = Track("strings", 1, program=48, volume=84)
    line = [("G3", 1), ("F#3", 1), ("F3", 1), ("E3", 3)]
    melody(horn, 0, line, 104)
    for n in chord("A2", "min"):
        strings.note(3, 3, n + 12, 80)
    return 100, 6, [horn, strings]


# ---------------------------------------------------------------------------------------
# Rendering.


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stats(wav):
    """RMS and peak levels (dBFS) of a file, by sox."""
    out = subprocess.run(["sox", str(wav), "-n", "stats"], check=True, capture_output=True,
                         text=True).stderr
    values = {}
    for line in out.splitlines():
        # "RMS lev dB     -6.05     -6.05     -6.05": the label, then Overall (then channels).
        parts = re.split(r"\s{2,}", line.strip())
        if len(parts) >= 2:
            values[parts[0]] = parts[1]
    return float(values["RMS lev dB"]), float(values["Pk lev dB"])


def normalise(src, dst):
    rms, peak = stats(src)
    gain = min(TARGET_RMS_DB - rms, PEAK_LIMIT_DB - peak)
    run("sox", str(src), str(dst), "gain", f"{gain:.3f}")


def render(midi, wav):
    run("fluidsynth", "-ni", "-q", "-C0", "-R1", "-g", "0.6", "-r", str(RATE), "-F", str(wav),
        str(SOUND_FONT), str(midi))


def make_loop(name, piece, midi_dir, out, work):
    bpm, loop_beats, tracks = piece(passes=3)
    midi = midi_dir / f"{name}.mid"
    write_midi(midi, bpm, tracks, 3 * loop_beats)
    full = work / f"{name}_full.wav"
    render(midi, full)
    samples_per_beat = RATE * 60 // bpm
    assert samples_per_beat * bpm == RATE * 60, "tempo must give whole samples per beat"
    loop_samples = loop_beats * samples_per_beat
    cut = work / f"{name}_loop.wav"
    run("sox", str(full), str(cut), "trim", f"{loop_samples}s", f"{loop_samples}s")
    level = work / f"{name}_level.wav"
    normalise(cut, level)
    run("oggenc", "-Q", "-q", "4", "-o", str(out), str(level))


def make_stinger(name, piece, midi_dir, out, work):
    bpm, beats, tracks = piece()
    midi = midi_dir / f"{name}.mid"
    write_midi(midi, bpm, tracks, beats)
    raw = work / f"{name}_raw.wav"
    render(midi, raw)
    # Keep the ring-out, then fade it over the last quarter second; drop silence after it.
    trimmed = work / f"{name}_trim.wav"
    run("sox", str(raw), str(trimmed), "reverse", "silence", "1", "0.02", "-60d", "reverse")
    faded = work / f"{name}_fade.wav"
    run("sox", str(trimmed), str(faded), "fade", "t", "0.005", "-0", "0.25")
    level = work / f"{name}_level.wav"
    normalise(faded, level)
    run("oggenc", "-Q", "-q", "4", "-o", str(out), str(level))


PIECES = [
    ("mq_home_01", "Music/mq_home_01.ogg", make_loop, home_theme),
    ("mq_battle_01", "Music/mq_battle_01.ogg", make_loop, battle_theme),
    ("sound_win", "Scene/Battle/SceneSound/sound_win.ogg", make_stinger, win_stinger),
    ("sound_lose", "Scene/Battle/SceneSound/sound_lose.ogg", make_stinger, lose_stinger),
]


def decoded_samples(ogg, work):
    wav = work / (ogg.stem + "_decoded.wav")
    run("oggdec", "-Q", "-o", str(wav), str(ogg))
    out = subprocess.run(["soxi", "-s", str(wav)], check=True, capture_output=True, text=True)
    return int(out.stdout.strip()), stats(wav)[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", type=pathlib.Path, default=ROOT / "assets")
    parser.add_argument("--midi-only", action="store_true")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    midi_dir = ROOT / "tools" / "music" / "midi"
    if args.midi_only:
        for name, _, maker, piece in PIECES:
            if maker is make_loop:
                bpm, beats, tracks = piece(passes=3)
                write_midi(midi_dir / f"{name}.mid", bpm, tracks, 3 * beats)
            else:
                bpm, beats, tracks = piece()
                write_midi(midi_dir / f"{name}.mid", bpm, tracks, beats)
        return 0
    for tool in ("fluidsynth", "sox", "soxi", "oggenc", "oggdec"):
        if not shutil.which(tool):
            print(f"compose.py: {tool} is missing (apt-get install fluidsynth "
                  "fluid-soundfont-gm vorbis-tools sox)", file=sys.stderr)
            return 2
    if not SOUND_FONT.exists():
        print(f"compose.py: {SOUND_FONT} is missing (apt-get install fluid-soundfont-gm)",
              file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        failures = []
        for name, rel, maker, piece in PIECES:
            committed = args.assets / rel
            out = work / pathlib.Path(rel).name if args.check else committed
            out.parent.mkdir(parents=True, exist_ok=True)
            maker(name, piece, work if args.check else midi_dir, out, work)
            if args.check:
                if not committed.exists():
                    failures.append(f"{rel}: not committed")
                    continue
                fresh_len, fresh_rms = decoded_samples(out, work)
                old_len, old_rms = decoded_samples(committed, work)
                if fresh_len != old_len or abs(fresh_rms - old_rms) > 0.5:
                    failures.append(f"{rel}: {old_len} samples at {old_rms:.2f} dB committed, "
                                    f"{fresh_len} at {fresh_rms:.2f} dB rendered")
            else:
                length, rms = decoded_samples(out, work)
                print(f"{rel}: {length / RATE:.2f} s, RMS {rms:.1f} dBFS")
        for failure in failures:
            print(f"compose.py --check: {failure}", file=sys.stderr)
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
