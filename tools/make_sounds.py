#!/usr/bin/env python3
"""Synthesises the game's sound effects and writes them as Ogg Vorbis files.

Eleven short mono clips under assets/Audio/SFX/ (a click, a rising chime, a coin ding, a low
buzz, a fanfare, a falling phrase, a cheer, a whoosh-thump, a crash of bricks, a soft pop and a
kick thump), then the kick's whoosh and the ball's rolling loop (a soft rumble that repeats
seamlessly), each normalised to a peak of -6 dBFS so that overlapping effects leave headroom,
plus the small test clips under tests/data/resources/Audio/. Every random choice comes from a
generator seeded per clip, and the encoder gets a fixed stream serial number, so re-running the
script gives the same files. Needs oggenc and oggdec (Debian's vorbis-tools). Prints each clip's
length, peak and size after decoding what was written.

Run it from anywhere: python3 tools/make_sounds.py
"""
import math
import random
import struct
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SFX_FOLDER = ROOT / "assets" / "Audio" / "SFX"
TEST_FOLDER = ROOT / "tests" / "data" / "resources" / "Audio"
RATE = 22050
PEAK = 0.5  # -6 dBFS
QUALITY = "1"
SERIAL = "7301"
TAU = 2.0 * math.pi


# ---- building blocks -------------------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix(*tracks):
    """Sums (offset_seconds, samples) pairs into one track."""
    length = max(int(round(at * RATE)) + len(samples) for at, samples in tracks)
    out = [0.0] * length
    for at, samples in tracks:
        start = int(round(at * RATE))
        for i, value in enumerate(samples):
            out[start + i] += value
    return out


def scale(samples, gain):
    return [value * gain for value in samples]


def envelope(seconds, attack, decay, hold=0.0):
    """Linear attack, optional hold, then an exponential decay with the given time constant."""
    out = []
    for i in range(int(round(seconds * RATE))):
        t = i / RATE
        if t < attack:
            out.append(t / attack)
        elif t < attack + hold:
            out.append(1.0)
        else:
            out.append(math.exp(-(t - attack - hold) / decay))
    return out


def fade_out(samples, seconds):
    count = min(len(samples), int(round(seconds * RATE)))
    out = list(samples)
    for i in range(count):
        out[len(out) - count + i] *= 1.0 - (i + 1) / count
    return out


def apply(samples, env):
    return [s * e for s, e in zip(samples, env)]


def oscillator(seconds, frequency, harmonics=1, rolloff=1.0, vibrato=(0.0, 0.0)):
    """A tone whose frequency (a number or a function of time) may slide. harmonics > 1 adds
    overtones at 1/k^rolloff, kept below the Nyquist limit (1 = sine, rolloff 1 = sawtooth-like,
    odd-only is not needed here). vibrato is (rate Hz, depth as a fraction of the frequency)."""
    freq = frequency if callable(frequency) else (lambda t, f=frequency: f)
    rate, depth = vibrato
    out = []
    phase = 0.0
    for i in range(int(round(seconds * RATE))):
        t = i / RATE
        f = freq(t) * (1.0 + depth * math.sin(TAU * rate * t))
        phase += TAU * f / RATE
        value = 0.0
        for k in range(1, harmonics + 1):
            if k * f >= RATE * 0.45:
                break
            value += math.sin(k * phase) / k**rolloff
        out.append(value)
    return out


def glide(start, end, seconds, curve=1.0):
    """A frequency moving from start to end over seconds (exponentially), then held."""
    def at(t):
        x = min(t / seconds, 1.0) ** curve
        return start * (end / start) ** x
    return at


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(round(seconds * RATE)))]


class Biquad:
    """A second-order filter (the usual cookbook low-pass, high-pass and band-pass forms)."""

    def __init__(self):
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0
        self.b = (1.0, 0.0, 0.0)
        self.a = (0.0, 0.0)

    def tune(self, kind, frequency, q):
        w = TAU * min(frequency, RATE * 0.45) / RATE
        alpha = math.sin(w) / (2.0 * q)
        cos_w = math.cos(w)
        if kind == "low":
            b = ((1 - cos_w) / 2, 1 - cos_w, (1 - cos_w) / 2)
        elif kind == "high":
            b = ((1 + cos_w) / 2, -(1 + cos_w), (1 + cos_w) / 2)
        else:  # band, peak gain 1
            b = (alpha, 0.0, -alpha)
        a0 = 1 + alpha
        self.b = tuple(v / a0 for v in b)
        self.a = (-2 * cos_w / a0, (1 - alpha) / a0)

    def step(self, x):
        b0, b1, b2 = self.b
        a1, a2 = self.a
        y = b0 * x + b1 * self.x1 + b2 * self.x2 - a1 * self.y1 - a2 * self.y2
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y


def filtered(samples, kind, frequency, q=0.707):
    """Filters with a fixed or moving cut-off (frequency may be a function of time)."""
    freq = frequency if callable(frequency) else (lambda t, f=frequency: f)
    biquad = Biquad()
    out = []
    for i, x in enumerate(samples):
        if i % 32 == 0:
            biquad.tune(kind, freq(i / RATE), q)
        out.append(biquad.step(x))
    return out


def normalise(samples, peak=PEAK):
    top = max(abs(v) for v in samples)
    return [v * peak / top for v in samples]


# ---- the effects -----------------------------------------------------------------------------

def accept(rng):
    """A click: a short bright blip over a tiny tick of noise."""
    blip = apply(oscillator(0.07, glide(2200, 1300, 0.03), harmonics=2),
                 envelope(0.07, 0.001, 0.012))
    tick = apply(filtered(noise(0.01, rng), "high", 3000), envelope(0.01, 0.0005, 0.002))
    return mix((0.0, blip), (0.0, scale(tick, 0.6)))


def bell(frequency, seconds, decay):
    """A chime note: a sine with a quieter octave and twelfth that die away sooner."""
    body = oscillator(seconds, frequency)
    octave = oscillator(seconds, frequency * 2.0)
    twelfth = oscillator(seconds, frequency * 3.0)
    env = envelope(seconds, 0.003, decay)
    fast = envelope(seconds, 0.003, decay * 0.4)
    return [e * b + 0.35 * f * o + 0.15 * f * w
            for b, o, w, e, f in zip(body, octave, twelfth, env, fast)]


def upgrade(rng):
    """A rising chime: four bell notes climbing a major arpeggio."""
    notes = [1046.5, 1318.5, 1568.0, 2093.0]  # C6 E6 G6 C7
    return mix(*[(i * 0.075, scale(bell(f, 0.55, 0.16), 1.0 - 0.1 * i))
                 for i, f in enumerate(notes)])


def coin(rng):
    """A coin ding: a quick low note jumping to a ringing high one."""
    def note(frequency, seconds, decay):
        tone = oscillator(seconds, frequency, harmonics=3, rolloff=2.0)
        return apply(tone, envelope(seconds, 0.002, decay))
    return mix((0.0, note(987.8, 0.07, 0.05)), (0.065, note(1318.5, 0.38, 0.11)))


def decline(rng):
    """A low buzz: two short, dull sawtooth pulses sliding down ("uh-uh")."""
    def pulse(start, end):
        tone = oscillator(0.13, glide(start, end, 0.13), harmonics=24)
        tone = filtered(tone, "low", 900)
        return apply(tone, envelope(0.13, 0.008, 0.07, hold=0.04))
    return mix((0.0, pulse(140, 120)), (0.17, pulse(120, 95)))


def brass(frequency, seconds, hold):
    """A bright horn note: a sawtooth with a slow vibrato, its top softened."""
    tone = oscillator(seconds, frequency, harmonics=16, vibrato=(5.5, 0.006))
    tone = filtered(tone, "low", 2600)
    return apply(tone, envelope(seconds, 0.015, 0.12, hold=hold))


def win(rng):
    """A short fanfare: a quick climb to a held major chord."""
    run = [392.0, 523.3, 659.3]  # G4 C5 E5
    parts = [(i * 0.11, brass(f, 0.16, 0.05)) for i, f in enumerate(run)]
    chord_at = len(run) * 0.11
    for f in (523.3, 659.3, 784.0, 1046.5):  # C5 E5 G5 C6
        parts.append((chord_at, scale(brass(f, 0.85, 0.35), 0.6)))
    return fade_out(mix(*parts), 0.15)


def lose(rng):
    """A falling phrase: three steps down, then a long note that sags and wobbles."""
    def note(frequency, seconds, hold, sag=1.0, wobble=0.0):
        tone = oscillator(seconds, glide(frequency, frequency * sag, seconds), harmonics=9,
                          rolloff=1.6, vibrato=(6.0, wobble))
        tone = filtered(tone, "low", 1800)
        return apply(tone, envelope(seconds, 0.01, 0.1, hold=hold))
    steps = [392.0, 370.0, 349.2]  # G4 F#4 F4
    parts = [(i * 0.24, note(f, 0.22, 0.1)) for i, f in enumerate(steps)]
    parts.append((0.72, note(329.6, 0.6, 0.3, sag=0.9, wobble=0.02)))  # E4, bending down
    return fade_out(mix(*parts), 0.12)


def finish_cheer(rng):
    """A cheer: a small crowd of rising "ah" voices over a wash of clapping noise."""
    parts = []
    for _ in range(10):
        base = rng.uniform(170, 380)
        length = rng.uniform(0.7, 1.1)
        voice = oscillator(length, glide(base, base * rng.uniform(1.2, 1.5), 0.35, curve=0.6),
                           harmonics=20, vibrato=(rng.uniform(5, 7), 0.015))
        # Two vowel formants make a buzz sound like an open "ah".
        vowel = [a + 0.6 * b for a, b in zip(filtered(voice, "band", 800, q=4),
                                             filtered(voice, "band", 1250, q=5))]
        parts.append((rng.uniform(0.0, 0.2),
                      scale(apply(vowel, envelope(length, 0.08, 0.25, hold=0.3)), 0.7)))
    claps = filtered(noise(1.35, rng), "band", 2200, q=0.8)
    flutter = [0.6 + 0.4 * math.sin(TAU * 11.0 * i / RATE + rng.uniform(0, 0.3)) for i in
               range(len(claps))]
    parts.append((0.03, scale(apply(apply(claps, flutter), envelope(1.35, 0.1, 0.35, hold=0.4)),
                              0.6)))
    return fade_out(mix(*parts), 0.25)


def finish_hole(rng):
    """A whoosh-thump: noise swept up and down a band, then a deep thud."""
    whoosh_length = 0.55

    def sweep(t):
        x = t / whoosh_length
        return 300.0 + 2700.0 * math.sin(math.pi * min(x, 1.0)) ** 2

    whoosh = filtered(noise(whoosh_length, rng), "band", sweep, q=1.4)
    whoosh = apply(whoosh, [math.sin(math.pi * i / len(whoosh)) ** 2 for i in range(len(whoosh))])
    thud = apply(oscillator(0.35, glide(110, 42, 0.12)), envelope(0.35, 0.002, 0.09))
    knock = apply(filtered(noise(0.03, rng), "low", 600), envelope(0.03, 0.001, 0.008))
    return mix((0.0, scale(whoosh, 1.6)), (0.5, thud), (0.5, scale(knock, 0.8)))


def crash(rng):
    """A crash of bricks: a heavy hit, a burst of rubble, then pieces clattering down."""
    hit = apply(oscillator(0.25, glide(95, 50, 0.1)), envelope(0.25, 0.002, 0.06))
    burst = apply(filtered(noise(0.5, rng), "low", 2500), envelope(0.5, 0.002, 0.09))
    parts = [(0.0, hit), (0.0, scale(burst, 0.9))]
    for _ in range(16):
        at = rng.uniform(0.04, 0.75)
        size = rng.uniform(0.2, 1.0)
        chunk = filtered(noise(0.05, rng), "band", rng.uniform(700, 2600), q=3.0)
        loud = 1.0 - at / 0.9
        parts.append((at, scale(apply(chunk, envelope(0.05, 0.001, 0.012)), 1.6 * size * loud)))
    return fade_out(mix(*parts), 0.1)


def ball_collide(rng):
    """A soft pop: a round note that drops fast, with a breath of noise."""
    pop = apply(oscillator(0.12, glide(620, 240, 0.045)), envelope(0.12, 0.002, 0.03))
    air = apply(filtered(noise(0.02, rng), "band", 1500, q=1.0), envelope(0.02, 0.001, 0.005))
    return mix((0.0, pop), (0.0, scale(air, 0.3)))


def kick(rng):
    """A kick thump: a deep drum note falling in pitch, with the click of the boot."""
    body = apply(oscillator(0.38, glide(160, 48, 0.14)), envelope(0.38, 0.002, 0.1))
    click = apply(filtered(noise(0.012, rng), "high", 1500), envelope(0.012, 0.0005, 0.003))
    return mix((0.0, body), (0.0, scale(click, 0.5)))


def whoosh(rng):
    """The kick's whoosh: air rushing past, noise swept up a band and back down as it fades."""
    length = 0.35

    def sweep(t):
        x = min(t / length, 1.0)
        return 500.0 + 2500.0 * math.sin(math.pi * x ** 0.7)

    air = filtered(noise(length, rng), "band", sweep, q=1.2)
    swell = [math.sin(math.pi * min(i / (0.3 * len(air)), 1.0) / 2) *
             math.exp(-max(i / len(air) - 0.3, 0.0) * 5.0) for i in range(len(air))]
    return fade_out(apply(air, swell), 0.05)


def roll(rng):
    """A soft rumble to loop while the ball rolls: low noise with a slow bumpy swell. It is one
    period of everything that moves in it, and its noise wraps around the loop point, so the loop
    is seamless."""
    length = 0.8
    count = int(round(length * RATE))
    # Filtered twice over (the second pass from the first one's end state), so the filter has
    # settled when the kept pass begins and its end runs straight into its start.
    source = noise(length, rng)
    biquad = Biquad()
    biquad.tune("low", 220, 0.8)
    for x in source:
        biquad.step(x)
    rumble = [biquad.step(x) for x in source]
    # Bumps at whole numbers of cycles per loop (5 and 8), so they too meet at the loop point.
    bumps = [0.75 + 0.15 * math.sin(TAU * 5 * i / count) + 0.1 * math.sin(TAU * 8 * i / count)
             for i in range(count)]
    body = oscillator(length, 1 / length * 40)  # 50 Hz, 40 cycles per loop
    return [0.8 * r * b + 0.25 * v * b for r, v, b in zip(rumble, body, bumps)]


EFFECTS = [
    ("Accept", accept),
    ("Upgrade", upgrade),
    ("Coin", coin),
    ("Decline", decline),
    ("Win", win),
    ("Lose", lose),
    ("Finish_Cheer", finish_cheer),
    ("Finish_Hole_01", finish_hole),
    ("Crash", crash),
    ("Ball_Collide", ball_collide),
    ("Kick", kick),
    # Not among the eleven effects: the kick's whoosh and the ball's rolling loop.
    ("Whoosh", whoosh),
    ("Roll", roll),
]


# ---- test clips ------------------------------------------------------------------------------

def test_clips():
    """Tone: 0.25 s of 440 Hz at half scale. Stereo: 0.1 s, 440 Hz left, silence right.
    Surround: 0.1 s in three channels (a layout the game does not play)."""
    tone = [0.5 * math.sin(TAU * 440 * i / RATE) for i in range(int(0.25 * RATE))]
    left = tone[: int(0.1 * RATE)]
    return [
        ("Tone", [tone]),
        ("Stereo", [left, [0.0] * len(left)]),
        ("Surround", [left, left, left]),
    ]


# ---- writing ---------------------------------------------------------------------------------

def write_wav(path, channels):
    frames = bytearray()
    for values in zip(*channels):
        for value in values:
            frames += struct.pack("<h", max(-32767, min(32767, int(round(value * 32767)))))
    with wave.open(str(path), "wb") as out:
        out.setnchannels(len(channels))
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


def encode(channels, target, work):
    source = work / (target.stem + ".wav")
    write_wav(source, channels)
    subprocess.run(["oggenc", "--quiet", "-q", QUALITY, "--serial", SERIAL, "-o", str(target),
                    str(source)], check=True)


def measure(path, work):
    """Length in seconds and peak (0..1) of what an Ogg file decodes to."""
    decoded = work / (path.stem + ".decoded.wav")
    subprocess.run(["oggdec", "--quiet", "-o", str(decoded), str(path)], check=True)
    with wave.open(str(decoded), "rb") as clip:
        frames = clip.readframes(clip.getnframes())
        length = clip.getnframes() / clip.getframerate()
    samples = struct.unpack("<%dh" % (len(frames) // 2), frames)
    return length, max(abs(s) for s in samples) / 32768


def encode_effect(samples, target, work):
    """Encodes at the target peak. The encoder moves peaks a little (most in noisy clips), so a
    clip that comes back off by more than half a decibel is scaled by the error and encoded
    again. Returns the decoded length and peak."""
    encode([samples], target, work)
    length, peak = measure(target, work)
    if abs(20 * math.log10(peak / PEAK)) > 0.5:
        encode([scale(samples, PEAK / peak)], target, work)
        length, peak = measure(target, work)
    return length, peak


def main():
    SFX_FOLDER.mkdir(parents=True, exist_ok=True)
    TEST_FOLDER.mkdir(parents=True, exist_ok=True)
    total = 0
    with tempfile.TemporaryDirectory() as folder:
        work = Path(folder)
        print(f"{'clip':16} {'length':>8} {'peak':>9} {'size':>8}")
        for seed, (name, make) in enumerate(EFFECTS, start=1):
            samples = normalise(make(random.Random(seed)))
            target = SFX_FOLDER / f"{name}.ogg"
            length, peak = encode_effect(samples, target, work)
            size = target.stat().st_size
            total += size
            print(f"{name:16} {length:7.3f}s {20 * math.log10(peak):6.1f}dBFS {size:7d}B")
        print(f"{'total':16} {'':8} {'':9} {total:7d}B")
        for name, channels in test_clips():
            target = TEST_FOLDER / f"{name}.ogg"
            encode(channels, target, work)
            print(f"test clip {target.relative_to(ROOT)}: {target.stat().st_size} B")
    return 0


if __name__ == "__main__":
    sys.exit(main())
