#!/usr/bin/env python3
"""Writes the effect templates under assets/Prefabs/VFX/.

Object_Stick: a sparkle puff when a prop sticks to the ball.
Wall_Hit: dust and tumbling debris where the ball hits a wall.
Confetti: the finish celebration, a big burst in many colours that drifts down for a few seconds.
Confetti_Wall: a smaller burst beside a broken wall.

Every effect is made of particle systems that emit once and stop by themselves. Particle colours
are linear light, as the renderer takes them; the colours below are written as they should look
on screen and turned linear on the way out (`linear`). The game removes
Object_Stick and Wall_Hit 1.5 s after placing them, so they are over well before that; the two
confetti effects stay until the level is rebuilt and simply run out. Each system has its own
seed, so re-running the script gives the same files. Run it from anywhere.
"""
import json
import re
from pathlib import Path

ASSETS = Path(__file__).resolve().parent.parent / "assets"

def linear(colour):
    """A colour as it should look on screen, [r, g, b] or [r, g, b, a], to linear light (alpha
    stays as it is)."""
    rgb = [round(c ** 2.2, 4) for c in colour[:3]]
    return rgb + list(colour[3:])


# Party colours for confetti: bright, saturated, easy to tell apart on a small screen.
CONFETTI_COLOURS = [linear(c) for c in [
    [1.0, 0.2, 0.3],    # red
    [1.0, 0.55, 0.05],  # orange
    [1.0, 0.88, 0.1],   # yellow
    [0.3, 0.85, 0.25],  # green
    [0.1, 0.8, 0.9],    # cyan
    [0.2, 0.4, 1.0],    # blue
    [0.6, 0.3, 0.95],   # purple
    [1.0, 0.4, 0.75],   # pink
]]


def fade(hold_until, start_alpha=1.0):
    """Colour over life: full colour, then the alpha falls to nothing from hold_until on."""
    return [
        {"time": 0, "color": [1, 1, 1, start_alpha]},
        {"time": hold_until, "color": [1, 1, 1, start_alpha]},
        {"time": 1, "color": [1, 1, 1, 0]},
    ]


def size_curve(*points):
    return [{"time": t, "size": s} for t, s in points]


def system(name, seed, *, count, duration=0.25, **fields):
    """An object with one particle system that fires `count` particles at once and stops."""
    settings = {
        "duration": duration,
        "looping": False,
        "playOnAwake": True,
        "maxParticles": count,
        "rateOverTime": 0,
        "bursts": [{"time": 0, "count": count}],
        "seed": seed,
    }
    settings.update(fields)
    return {"name": name, "position": [0, 0, 0],
            "components": [{"type": "ParticleSystem", "fields": settings}]}


def effect(name, *systems):
    return {"name": name, "position": [0, 0, 0], "children": list(systems)}


def object_stick():
    sparkles = system(
        "Sparkles", 11, count=16,
        startLifetime=[0.35, 0.6], startSpeed=[2.5, 4.5], startSize=[0.22, 0.38],
        startRotation=[0, 360], spin=[-180, 180],
        startColors=[linear(c) for c in ([1.0, 0.93, 0.45], [1.0, 1.0, 1.0], [1.0, 0.75, 0.25])],
        shape="sphere", radius=0.25, gravity=-0.1, drag=3.0,
        colorOverLife=fade(0.5), sizeOverLife=size_curve((0, 1), (1, 0.3)),
        look="spark", emissive=1.5)
    puff = system(
        "Puff", 12, count=7,
        startLifetime=[0.4, 0.6], startSpeed=[0.8, 1.4], startSize=[0.45, 0.7],
        startRotation=[0, 360],
        startColors=[[1.0, 1.0, 1.0, 0.7]],
        shape="sphere", radius=0.2, drag=2.0,
        colorOverLife=fade(0.3), sizeOverLife=size_curve((0, 0.6), (1, 1.5)),
        look="puff", emissive=0.5)
    return effect("Object_Stick", sparkles, puff)


def wall_hit():
    dust = system(
        "Dust", 21, count=12,
        startLifetime=[0.6, 1.0], startSpeed=[1.5, 3.0], startSize=[0.7, 1.2],
        startRotation=[0, 360], spin=[-30, 30],
        startColorBetween=[linear([0.96, 0.93, 0.88, 0.8]), linear([0.86, 0.84, 0.82, 0.6])],
        shape="hemisphere", radius=0.8, gravity=-0.05, drag=2.5,
        colorOverLife=fade(0.4), sizeOverLife=size_curve((0, 0.7), (1, 1.6)),
        look="puff", emissive=0.25)
    # Chips of plaster and paint: light greys with a few bright flecks.
    debris = system(
        "Debris", 22, count=16,
        startLifetime=[0.7, 1.1], startSpeed=[3.5, 7.0], startSize=[0.14, 0.3],
        startRotation=[0, 360], spin=[-360, 360],
        startColors=[linear(c) for c in ([0.96, 0.95, 0.93], [0.82, 0.82, 0.86],
                                         [0.68, 0.7, 0.78], [1.0, 0.8, 0.25])],
        shape="hemisphere", radius=0.5, gravity=1.2, drag=0.4,
        colorOverLife=fade(0.8), look="debris")
    return effect("Wall_Hit", dust, debris)


def confetti(name, seed, *, count, speed, angle, lifetime, size):
    # High drag with a little gravity: the burst shoots up, stalls, then flutters down at under
    # 2 units a second.
    return effect(name, system(
        "Confetti", seed, count=count,
        startLifetime=lifetime, startSpeed=speed, startSize=size,
        startRotation=[0, 360], spin=[-540, 540],
        startColors=CONFETTI_COLOURS,
        shape="cone", radius=0.3, coneAngle=angle, gravity=0.35, drag=1.8,
        colorOverLife=fade(0.85), look="confetti", emissive=0.35))


def write(path, node):
    path.parent.mkdir(parents=True, exist_ok=True)
    text = json.dumps(node, indent=1)
    # Keep short lists of numbers on one line: [0, 0.5, 12.0]
    text = re.sub(r"\[\s*(-?[\d.e+-]+(?:,\s*-?[\d.e+-]+)*)\s*\]",
                  lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",")) + "]", text)
    path.write_text(text + "\n")


def main():
    vfx = ASSETS / "Prefabs" / "VFX"
    write(vfx / "Object_Stick.json", object_stick())
    write(vfx / "Wall_Hit.json", wall_hit())
    write(vfx / "Confetti.json", confetti("Confetti", 31, count=120, speed=[7.0, 11.0],
                                          angle=35, lifetime=[3.0, 4.0], size=[0.16, 0.26]))
    write(vfx / "Confetti_Wall.json", confetti("Confetti_Wall", 41, count=40, speed=[5.0, 8.0],
                                               angle=30, lifetime=[1.8, 2.6], size=[0.14, 0.22]))


if __name__ == "__main__":
    main()
