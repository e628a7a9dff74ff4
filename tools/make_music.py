#!/usr/bin/env python3
"""Synthesises the game's two music loops and writes them as Ogg Vorbis files.

    make_music.py            # writes assets/Audio/BGM/Menu.ogg and Play.ogg, prints figures
    make_music.py --check    # writes nothing; fails when the files differ from what it would write

Menu: a bright, bouncy loop in F major at 120 bpm, 16 bars (32 s): marimba tune, offbeat plucked
chords, a root-and-fifth bass, a soft kick, claps from the second phrase on and a shaker.
Play: a driving loop in G major at 128 bpm, 24 bars (45 s): marimba tune in three sections,
plucked arpeggios in eighths, a pumping bass, a four-on-the-floor soft kick, claps and hats.

Each loop is a whole number of bars, and the tails of the notes that ring past the last bar are
folded back onto its start, so the loop point is seamless. The loops are mono at the effects'
sample rate, mixed to an RMS of MUSIC_RMS_DB, about 10 dB under the effects while they sound, and
never near full scale. Every random choice comes from a generator seeded per loop and the encoder
gets a fixed stream serial number, so re-running the script gives the same bytes. Needs oggenc
and oggdec (Debian's vorbis-tools). Prints each loop's bars, length, RMS, peak and size after
decoding what was written, and the effects' loudness beside it.

Run it from anywhere: python3 tools/make_music.py
"""
import argparse
import math
import operator
import random
import struct
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_sounds import RATE, ROOT, SFX_FOLDER, TAU, filtered, write_wav  # noqa: E402

BGM_FOLDER = ROOT / "assets" / "Audio" / "BGM"
QUALITY = "0"  # low Vorbis quality: both loops together stay well under 400 KB
SERIAL = "7302"
MUSIC_RMS_DB = -27.5
PEAK_LIMIT_DB = -6.0  # a loop whose peak comes out above this is an error in the arrangement
MAJOR = (0, 2, 4, 5, 7, 9, 11)


# ---- pitch -----------------------------------------------------------------------------------

def frequency(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def degree_midi(tonic, degree):
    """The MIDI note of a major-scale degree counted from tonic (0 = tonic, 7 = an octave up;
    negative degrees go below)."""
    octave, step = divmod(degree, 7)
    return tonic + 12 * octave + MAJOR[step]


# ---- instruments -----------------------------------------------------------------------------
# Each returns a list of samples at RATE for one note; the arrangement caches them by their
# arguments, so a note heard many times is synthesised once.

def decay(seconds, time_constant, attack=0.002):
    count = int(round(seconds * RATE))
    attack_count = max(1, int(attack * RATE))
    return [min(1.0, (i + 1) / attack_count) * math.exp(-i / (time_constant * RATE))
            for i in range(count)]


def partials(seconds, base, parts):
    """A sum of sine partials (ratio to base, level, decay time constant); partials above the
    Nyquist limit are left out."""
    count = int(round(seconds * RATE))
    out = [0.0] * count
    for ratio, level, time_constant in parts:
        f = base * ratio
        if f >= RATE * 0.45:
            continue
        step = TAU * f / RATE
        fall = math.exp(-1.0 / (time_constant * RATE))
        gain = level
        for i in range(count):
            out[i] += gain * math.sin(step * i)
            gain *= fall
    attack = int(0.0015 * RATE)
    for i in range(attack):
        out[i] *= (i + 1) / attack
    return out


def marimba(midi, hold):
    """A marimba bar: a warm fundamental, its tuned fourth and tenth partials dying quickly, and
    a soft mallet knock. Longer notes ring a little longer."""
    f = frequency(midi)
    ring = 0.28 + 0.12 * min(hold, 1.0)
    tone = partials(0.35 + 3.0 * ring, f, [(1.0, 1.0, ring), (3.93, 0.28, 0.05),
                                            (9.8, 0.06, 0.012), (2.0, 0.08, ring * 0.5)])
    return tone


def pluck(midi, seed):
    """A plucked string (Karplus-Strong: a burst of noise circulating through a delay line whose
    averaging takes the top off a little more each round), softened by a low-pass."""
    f = frequency(midi)
    rng = random.Random(seed)
    period = max(2, int(round(RATE / f)))
    line = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    count = int(0.7 * RATE)
    out = []
    previous = 0.0
    for i in range(count):
        index = i % period
        value = line[index]
        line[index] = 0.497 * (value + previous)
        previous = value
        out.append(value)
    out = filtered(out, "low", 3200)
    fade = int(0.05 * RATE)
    for i in range(fade):
        out[count - fade + i] *= 1.0 - (i + 1) / fade
    return out


def bass(midi, seconds):
    """A round bass note: fundamental with a second and third harmonic (so that small speakers,
    which lose the fundamental, still carry the line), short attack, released at its length."""
    f = frequency(midi)
    length = seconds + 0.06
    tone = partials(length, f, [(1.0, 1.0, 0.5), (2.0, 0.45, 0.25), (3.0, 0.2, 0.12)])
    release = int(0.06 * RATE)
    for i in range(release):
        tone[len(tone) - release + i] *= 1.0 - (i + 1) / release
    attack = int(0.006 * RATE)
    for i in range(attack):
        tone[i] *= (i + 1) / attack
    return tone


def kick_drum():
    """A soft kick: a sine dropping from 130 to 48 Hz, over in a fifth of a second."""
    count = int(0.22 * RATE)
    out = []
    phase = 0.0
    for i in range(count):
        t = i / RATE
        phase += TAU * (48.0 + 82.0 * math.exp(-t / 0.03)) / RATE
        out.append(math.sin(phase) * math.exp(-t / 0.07) * min(1.0, i / 40.0))
    return out


def clap(seed):
    """A hand clap: three quick bursts of band-passed noise and a short tail."""
    rng = random.Random(seed)
    count = int(0.2 * RATE)
    raw = [rng.uniform(-1.0, 1.0) for _ in range(count)]
    shaped = []
    for i, value in enumerate(raw):
        t = i / RATE
        bursts = sum(math.exp(-(t - start) / 0.004) for start in (0.0, 0.011, 0.022) if t >= start)
        tail = math.exp(-max(0.0, t - 0.022) / 0.05) if t >= 0.022 else 0.0
        shaped.append(value * (0.6 * bursts + tail))
    return filtered(shaped, "band", 1300, q=0.9)


def hat(seed, open_hat=False):
    """A hi-hat or shaker tick: high-passed noise, a few tens of milliseconds."""
    rng = random.Random(seed)
    length = 0.09 if open_hat else 0.035
    count = int(length * RATE)
    noise = [rng.uniform(-1.0, 1.0) * math.exp(-i / ((length / 3) * RATE)) for i in range(count)]
    return filtered(noise, "high", 6500)


# ---- arrangement -----------------------------------------------------------------------------

class Loop:
    """A loop of whole bars: notes placed by beat, mixed into a buffer whose overhang is folded
    back onto the start."""

    def __init__(self, bpm, bars, beats_per_bar=4):
        self.beat = 60.0 / bpm
        self.bars = bars
        self.beats_per_bar = beats_per_bar
        self.length = int(round(bars * beats_per_bar * self.beat * RATE))
        self.out = [0.0] * self.length
        self.cache = {}

    def sound(self, key, make):
        if key not in self.cache:
            self.cache[key] = make()
        return self.cache[key]

    def add(self, beat, samples, gain):
        start = int(round(beat * self.beat * RATE)) % self.length
        position = 0
        while position < len(samples):
            take = min(len(samples) - position, self.length - start)
            part = samples[position:position + take]
            self.out[start:start + take] = map(operator.add, self.out[start:start + take],
                                               [gain * v for v in part])
            position += take
            start = 0  # what rings past the end sounds again at the start

    def bar_beat(self, bar, beat=0.0):
        return bar * self.beats_per_bar + beat


def parse_line(bar_text):
    """Eighth-note slots of one bar: a degree starts a note, '-' holds the previous one, '.' is
    a rest. Returns (slot, degree, slots held) for each note."""
    tokens = bar_text.split()
    notes = []
    for slot, token in enumerate(tokens):
        if token == "-":
            if notes:
                at, degree, held = notes[-1]
                notes[-1] = (at, degree, held + 1)
        elif token != ".":
            notes.append((slot, int(token), 1))
    return notes


def place_tune(loop, tonic, bars_text, gain, first_bar=0):
    for bar, text in enumerate(bars_text, start=first_bar):
        for slot, degree, held in parse_line(text):
            midi = degree_midi(tonic, degree)
            hold = held * 0.5 * loop.beat
            key = ("marimba", midi, round(hold, 2))
            samples = loop.sound(key, lambda m=midi, h=hold: marimba(m, h))
            loop.add(loop.bar_beat(bar, slot * 0.5), samples, gain)


def chord_notes(tonic, root, low, high):
    """The triad on a scale degree, each tone moved by octaves into [low, high)."""
    notes = []
    for step in (0, 2, 4):
        midi = degree_midi(tonic, root + step)
        while midi < low:
            midi += 12
        while midi >= high:
            midi -= 12
        notes.append(midi)
    return sorted(notes)


def bass_note(tonic, degree, low=40, high=52):
    midi = degree_midi(tonic, degree)
    while midi < low:
        midi += 12
    while midi >= high:
        midi -= 12
    return midi


def place_pluck(loop, beat, midi, gain, rng):
    variant = rng.randrange(3)  # three takes of each string, so repeats are not identical
    samples = loop.sound(("pluck", midi, variant), lambda: pluck(midi, midi * 10 + variant))
    loop.add(beat, samples, gain)


def place_drums(loop, bar, pattern, gains, rng):
    """pattern: instrument name -> beats within the bar."""
    makers = {
        "kick": lambda v: kick_drum(),
        "clap": lambda v: clap(100 + v),
        "hat": lambda v: hat(200 + v),
        "open": lambda v: hat(300 + v, open_hat=True),
    }
    for name, beats in pattern.items():
        for beat in beats:
            variant = rng.randrange(4)
            samples = loop.sound((name, variant), lambda n=name, v=variant: makers[n](v))
            accent = 1.0 if beat == int(beat) else 0.75
            loop.add(loop.bar_beat(bar, beat), samples, gains[name] * accent)


# ---- the menu loop ---------------------------------------------------------------------------

MENU_TONIC = 65  # F4
MENU_CHORDS = [0, 4, 5, 3]  # F C Dm Bb
MENU_TUNE = [
    # A: the tune
    "4 . 4 5 4 2 0 .", "1 . 1 2 4 - 2 .", "2 . 2 4 5 - 4 2", "3 - 2 - 1 - . .",
    # A': the answer, climbing
    "4 . 4 5 7 - 5 4", "6 - 5 4 1 - 2 4", "5 . 4 2 4 . 2 1", "2 - 1 - 0 - - .",
    # B: long notes up high
    "7 - - 5 - 4 - .", "6 - - 4 - 1 - .", "5 - - 4 - 2 - 4", "3 - 2 - 3 4 5 .",
    # A'': the tune again, with a pickup back to the top
    "4 . 4 5 4 2 0 .", "1 . 1 2 4 - 6 .", "5 . 4 2 5 4 2 .", "3 - 2 - 1 - 4 .",
]


def menu_loop():
    rng = random.Random(1)
    loop = Loop(bpm=120, bars=16)
    place_tune(loop, MENU_TONIC, MENU_TUNE, 0.55)
    for bar in range(loop.bars):
        root = MENU_CHORDS[bar % 4]
        phrase = bar // 4
        # Offbeat plucked chords: the bounce.
        for beat in (0.5, 1.5, 2.5, 3.5):
            for midi in chord_notes(MENU_TONIC - 12, root, 57, 72):
                place_pluck(loop, loop.bar_beat(bar, beat), midi, 0.16, rng)
        # Root on one and three, the fifth before each, the octave on the last eighth.
        low = bass_note(MENU_TONIC, root)
        fifth = bass_note(MENU_TONIC, root + 4)
        for beat, midi, length in ((0, low, 0.9), (1.5, fifth, 0.4), (2, low, 0.9),
                                   (3, fifth, 0.4), (3.5, low + 12, 0.4)):
            samples = loop.sound(("bass", midi, length),
                                 lambda m=midi, s=length: bass(m, s * loop.beat))
            loop.add(loop.bar_beat(bar, beat), samples, 0.42)
        pattern = {"kick": [0, 2], "hat": [0.5, 1.5, 2.5, 3.5]}
        if phrase >= 1:
            pattern["clap"] = [1, 3]
        if phrase == 2:
            pattern["hat"] = [0.5, 1, 1.5, 2.5, 3, 3.5]
        if bar % 4 == 3:
            pattern["open"] = [3.5]
            pattern["hat"] = [b for b in pattern["hat"] if b != 3.5]
        place_drums(loop, bar, pattern,
                    {"kick": 0.5, "clap": 0.22, "hat": 0.09, "open": 0.08}, rng)
    return loop


# ---- the play loop ---------------------------------------------------------------------------

PLAY_TONIC = 67  # G4
PLAY_CHORDS = [0, 4, 5, 3, 0, 4, 3, 4,   # G D Em C G D C D
               5, 3, 0, 4, 5, 3, 4, 4,   # Em C G D Em C D D
               0, 4, 5, 3, 0, 4, 3, 4]   # G D Em C G D C D
PLAY_TUNE = [
    # A
    "4 - 2 - 4 5 4 2", "1 - 6 - 4 - - .", "5 - 7 - 9 - 7 5", "7 - 5 - 3 - 5 -",
    "4 - 2 - 4 5 7 -", "8 - 6 - 4 - 6 -", "5 - 3 - 5 7 5 3", "4 - - - 1 - 2 3",
    # B: off the beat
    ". 5 - 7 - 5 - 4", ". 3 - 5 - 3 - 2", ". 2 - 4 - 7 - 6", "4 - - - 1 - - .",
    ". 5 - 7 - 9 - 7", ". 10 - 9 - 7 - 5", "6 - 8 - 6 - 4 -", "8 - - - 4 5 6 -",
    # A': an octave's reach, then home with the pickup into the top
    "7 - 4 - 7 9 7 4", "8 - 6 - 4 - - .", "5 - 7 - 9 - 7 5", "10 - 9 - 7 - 5 -",
    "4 - 2 - 4 5 7 -", "8 - 6 - 4 - 6 -", "5 - 3 - 5 7 5 3", "4 - - - 1 - 2 3",
]
ARPEGGIO = (0, 1, 2, 1, 2, 1, 0, 1)  # chord tones low to high, one per eighth


def play_loop():
    rng = random.Random(2)
    loop = Loop(bpm=128, bars=24)
    place_tune(loop, PLAY_TONIC, PLAY_TUNE, 0.5)
    for bar in range(loop.bars):
        root = PLAY_CHORDS[bar]
        section = bar // 8
        tones = chord_notes(PLAY_TONIC - 12, root, 55, 71)
        for slot, index in enumerate(ARPEGGIO):
            place_pluck(loop, loop.bar_beat(bar, slot * 0.5), tones[index], 0.2, rng)
        # Pumping eighths on the root; the last eighth of a bar jumps the octave.
        low = bass_note(PLAY_TONIC, root)
        for slot in range(8):
            midi = low + 12 if slot == 7 else low
            samples = loop.sound(("bass", midi), lambda m=midi: bass(m, 0.4 * loop.beat))
            loop.add(loop.bar_beat(bar, slot * 0.5), samples, 0.4 if slot % 2 == 0 else 0.3)
        pattern = {"kick": [0, 1, 2, 3], "clap": [1, 3], "hat": [0.5, 1.5, 2.5, 3.5]}
        if section != 1:
            pattern["hat"] = [0.25, 0.5, 0.75, 1.25, 1.5, 1.75, 2.25, 2.5, 2.75, 3.25, 3.5,
                              3.75]
        if section == 1 and bar % 2 == 1:
            pattern["kick"] = [0, 1, 2, 2.5, 3]
        if bar % 8 == 7:
            pattern["clap"] = [1, 3, 3.5]
            pattern["open"] = [3.5]
        place_drums(loop, bar, pattern,
                    {"kick": 0.5, "clap": 0.22, "hat": 0.06, "open": 0.08}, rng)
    return loop


LOOPS = [("Menu", menu_loop), ("Play", play_loop)]


# ---- levels and writing ----------------------------------------------------------------------

def rms_db(samples):
    mean = sum(v * v for v in samples) / len(samples)
    return 10.0 * math.log10(mean) if mean > 0 else -math.inf


def at_loudness(samples, target_db):
    gain = 10.0 ** ((target_db - rms_db(samples)) / 20.0)
    return [v * gain for v in samples]


def decode(path, work):
    """The samples (-1..1) and sample rate an Ogg file decodes to."""
    decoded = work / (path.stem + ".decoded.wav")
    subprocess.run(["oggdec", "--quiet", "-o", str(decoded), str(path)], check=True)
    with wave.open(str(decoded), "rb") as clip:
        frames = clip.readframes(clip.getnframes())
        rate = clip.getframerate()
    values = struct.unpack("<%dh" % (len(frames) // 2), frames)
    return [v / 32768.0 for v in values], rate


def encode(samples, target, work):
    source = work / (target.stem + ".wav")
    write_wav(source, [samples])
    subprocess.run(["oggenc", "--quiet", "-q", QUALITY, "--serial", SERIAL, "-o", str(target),
                    str(source)], check=True)


def effects_loudness(work):
    """RMS over the loud part of each effect (where it is within 20 dB of its own peak) averaged
    over the effects, and their highest peak, both in dBFS."""
    levels = []
    peak = 0.0
    for path in sorted(SFX_FOLDER.glob("*.ogg")):
        samples, _ = decode(path, work)
        top = max(abs(v) for v in samples)
        peak = max(peak, top)
        window = RATE // 50
        loud = []
        for start in range(0, len(samples) - window, window):
            part = samples[start:start + window]
            if max(abs(v) for v in part) > top * 0.1:
                loud.extend(part)
        levels.append(rms_db(loud))
    return sum(levels) / len(levels), 20 * math.log10(peak)


def render(work):
    """Writes every loop into work; returns (name, path, bars, bpm-length info) rows."""
    rows = []
    for name, make in LOOPS:
        loop = make()
        samples = at_loudness(loop.out, MUSIC_RMS_DB)
        target = work / f"{name}.ogg"
        encode(samples, target, work)
        rows.append((name, target, loop))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the files in assets/Audio/BGM instead of writing them")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        work = Path(folder)
        rows = render(work)
        if args.check:
            differing = [f"assets/Audio/BGM/{target.name}" for _, target, _ in rows
                         if not (BGM_FOLDER / target.name).is_file()
                         or (BGM_FOLDER / target.name).read_bytes() != target.read_bytes()]
            for path in differing:
                print(f"{path} differs from what tools/make_music.py writes")
            return 1 if differing else 0
        BGM_FOLDER.mkdir(parents=True, exist_ok=True)
        total = 0
        failed = False
        print(f"{'loop':6} {'bars':>4} {'length':>8} {'rms':>10} {'peak':>10} {'size':>8}")
        for name, built, loop in rows:
            target = BGM_FOLDER / built.name
            target.write_bytes(built.read_bytes())
            samples, _ = decode(target, work)
            seconds = len(samples) / RATE
            peak_db = 20 * math.log10(max(abs(v) for v in samples))
            size = target.stat().st_size
            total += size
            print(f"{name:6} {loop.bars:4d} {seconds:7.3f}s {rms_db(samples):6.1f}dBFS "
                  f"{peak_db:6.1f}dBFS {size:7d}B")
            if len(samples) != loop.length:
                print(f"{name}: decodes to {len(samples)} samples, not the loop's {loop.length}")
                failed = True
            if peak_db > PEAK_LIMIT_DB:
                print(f"{name}: peak {peak_db:.1f} dBFS is above {PEAK_LIMIT_DB} dBFS")
                failed = True
        print(f"{'total':6} {'':4} {'':8} {'':10} {'':10} {total:7d}B")
        effects_rms, effects_peak = effects_loudness(work)
        print(f"effects while sounding: {effects_rms:.1f} dBFS RMS (mean), peak "
              f"{effects_peak:.1f} dBFS; music {MUSIC_RMS_DB - effects_rms:+.1f} dB from them")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
