#!/usr/bin/env python3
"""Writes the game's mesh files under assets/Meshes/ (Wavefront OBJ, read by the renderer).

Gem: a cut gem, eight-sided: a flat table on top, a crown of triangular facets down to the
girdle and a pavilion narrowing to a point below. Meant for flat shading.
Coin: a coin standing on its edge, its faces towards -z and +z, with a raised rim around an
inset face.

Cone: an eight-sided cone standing on its base (pine trees, peaks, island roots, sweets).
Star: a five-pointed star standing upright, its faces towards -z and +z, puffed out to a ridge
from each point to the middle. Meant for flat shading.
Torus: a ring lying flat (donuts, planet rings), smooth.

All fit the unit sphere of a prop (radius 0.5 about the origin), so a prop's scale is their
size. Triangles wind counter-clockwise seen from outside, each face with its own normals where
the surface has an edge. Deterministic; run it from anywhere.
"""
import math
from pathlib import Path

MESHES = Path(__file__).resolve().parent.parent / "assets" / "Meshes"


class Mesh:
    def __init__(self):
        self.positions, self.normals, self.faces = [], [], []
        self.index = {}  # (position, normal) as written -> vertex number

    def vertex(self, p, n):
        length = math.sqrt(sum(c * c for c in n)) or 1.0
        key = (fmt(p), fmt(tuple(c / length for c in n)))
        if key not in self.index:
            self.positions.append(key[0])
            self.normals.append(key[1])
            self.index[key] = len(self.positions)  # OBJ indices start at 1
        return self.index[key]

    def triangle(self, a, b, c, outward, normals=None):
        """A triangle wound so it faces `outward`; flat unless given a normal per corner."""
        n = cross(sub(b, a), sub(c, a))
        corners = list(zip((a, b, c), normals or (n, n, n)))
        if dot(n, outward) < 0:
            corners = [corners[0], corners[2], corners[1]]
            if not normals:
                corners = [(p, tuple(-v for v in n)) for p, _ in corners]
        self.faces.append(tuple(self.vertex(p, normal) for p, normal in corners))

    def text(self, comment):
        lines = [f"# {comment}"]
        lines += [f"v {p}" for p in self.positions]
        lines += [f"vn {n}" for n in self.normals]
        lines += ["f " + " ".join(f"{i}//{i}" for i in face) for face in self.faces]
        return "\n".join(lines) + "\n"


def fmt(v):
    def number(c):
        text = f"{c:.5f}".rstrip("0").rstrip(".")
        return "0" if text in ("-0", "") else text
    return " ".join(number(c) for c in v)


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def centroid(*points):
    return tuple(sum(c) / len(points) for c in zip(*points))


def ring(radius, y, sides, turn=0.0):
    return [(radius * math.cos(turn + 2 * math.pi * i / sides), y,
             radius * math.sin(turn + 2 * math.pi * i / sides)) for i in range(sides)]


def gem(sides=8):
    girdle_y, table_y, culet_y = 0.08, 0.3, -0.42
    girdle = ring(0.48, girdle_y, sides)
    table = ring(0.27, table_y, sides, math.pi / sides)
    centre_top, culet = (0.0, table_y, 0.0), (0.0, culet_y, 0.0)
    middle = (0.0, 0.0, 0.0)
    m = Mesh()
    for i in range(sides):
        j = (i + 1) % sides
        m.triangle(centre_top, table[i], table[j], (0, 1, 0))
        # Crown: a facet from each girdle edge up to a table corner, and one from each table
        # edge down to a girdle corner.
        for a, b, c in ((girdle[i], girdle[j], table[i]), (table[i], girdle[j], table[j])):
            m.triangle(a, b, c, sub(centroid(a, b, c), middle))
        m.triangle(girdle[i], girdle[j], culet, sub(centroid(girdle[i], girdle[j], culet), middle))
    return m


def coin(sides=32):
    """Turned about the z axis from a profile: rim side, rim front, the step in, the inset face."""
    radius, rim, half, inset = 0.49, 0.38, 0.07, 0.04
    m = Mesh()

    def point(r, z, i):
        a = 2 * math.pi * i / sides
        return (r * math.cos(a), r * math.sin(a), z)

    def band(r0, z0, r1, z1, normal_of):
        """The surface swept by the profile segment (r0, z0) - (r1, z1), smooth around."""
        for i in range(sides):
            quad = [point(r0, z0, i), point(r0, z0, i + 1), point(r1, z1, i + 1), point(r1, z1, i)]
            normals = [normal_of(p) for p in quad]
            out = normal_of(centroid(*quad))
            m.triangle(quad[0], quad[1], quad[2], out, normals[:3])
            m.triangle(quad[0], quad[2], quad[3], out, [normals[0], normals[2], normals[3]])

    band(radius, -half, radius, half, lambda p: (p[0], p[1], 0.0))
    for side in (1, -1):
        band(radius, side * half, rim, side * half, lambda p, s=side: (0.0, 0.0, s))
        band(rim, side * half, rim, side * inset, lambda p: (-p[0], -p[1], 0.0))
        for i in range(sides):
            m.triangle((0.0, 0.0, side * inset), point(rim, side * inset, i),
                       point(rim, side * inset, i + 1), (0.0, 0.0, side))
    return m


def cone(sides=8):
    """Base radius 0.4 at y = -0.3, the tip at y = 0.5: 0.8 tall and across, in the unit sphere."""
    base = ring(0.4, -0.3, sides)
    tip, bottom = (0.0, 0.5, 0.0), (0.0, -0.3, 0.0)
    m = Mesh()
    for i in range(sides):
        j = (i + 1) % sides
        m.triangle(base[i], base[j], tip, sub(centroid(base[i], base[j], tip), (0.0, 0.0, 0.0)))
        m.triangle(base[i], base[j], bottom, (0, -1, 0))
    return m


def star(points=5):
    """Points at radius 0.5, notches at 0.22, the middle 0.16 proud on each face."""
    outer, inner, depth = 0.5, 0.22, 0.16
    rim = []
    for k in range(2 * points):
        r = outer if k % 2 == 0 else inner
        a = math.pi / 2 + math.pi * k / points
        rim.append((r * math.cos(a), r * math.sin(a), 0.0))
    m = Mesh()
    for side in (1, -1):
        centre = (0.0, 0.0, side * depth)
        for k in range(len(rim)):
            a, b = rim[k], rim[(k + 1) % len(rim)]
            m.triangle(a, b, centre, (0.0, 0.0, side))
    return m


def torus(around=16, tube=8, major=0.33, minor=0.17):
    """About the y axis; the tube's circle turns around it."""
    m = Mesh()

    def point(i, j):
        u, v = 2 * math.pi * i / around, 2 * math.pi * j / tube
        r = major + minor * math.cos(v)
        return (r * math.cos(u), minor * math.sin(v), r * math.sin(u))

    def normal(i, j):
        u, v = 2 * math.pi * i / around, 2 * math.pi * j / tube
        return (math.cos(v) * math.cos(u), math.sin(v), math.cos(v) * math.sin(u))

    for i in range(around):
        for j in range(tube):
            quad = [(i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)]
            ps = [point(*q) for q in quad]
            ns = [normal(*q) for q in quad]
            out = normal(i + 0.5, j + 0.5)
            m.triangle(ps[0], ps[1], ps[2], out, ns[:3])
            m.triangle(ps[0], ps[2], ps[3], out, [ns[0], ns[2], ns[3]])
    return m


def main():
    MESHES.mkdir(parents=True, exist_ok=True)
    (MESHES / "Gem.obj").write_text(gem().text("A cut gem, eight-sided; written by make_meshes.py"))
    (MESHES / "Coin.obj").write_text(coin().text(
        "A coin on its edge, faces towards -z and +z; written by make_meshes.py"))
    (MESHES / "Cone.obj").write_text(cone().text("An eight-sided cone; written by make_meshes.py"))
    (MESHES / "Star.obj").write_text(star().text(
        "A five-pointed star, faces towards -z and +z; written by make_meshes.py"))
    (MESHES / "Torus.obj").write_text(torus().text("A ring lying flat; written by make_meshes.py"))


if __name__ == "__main__":
    main()
