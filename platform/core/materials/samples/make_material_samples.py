#!/usr/bin/env python3
"""Writes the "Material Samples" collection: tileable materials as .vmat files (a ZIP of material.json and PNG images).

Every picture is drawn here, from seeded noise, so the build makes the same files each time.
Usage: make_material_samples.py OUTPUT_FOLDER
"""

import json
import math
import os
import random
import struct
import sys
import zipfile
import zlib

SIZE = 128
FOOT = 0.3048  # metres


def png(pixels, width, height, alpha=False):
    """pixels: a flat list of (r, g, b) or (r, g, b, a) tuples, top row first."""
    channels = 4 if alpha else 3
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(c))) for c in pixels[y * width + x][:channels]))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(
        b"IEND", b"")


class Noise:
    """Value noise that repeats every `period` cells, so that tiles meet without a seam."""

    def __init__(self, seed, period):
        rng = random.Random(seed)
        self.period = period
        self.values = [rng.random() for _ in range(period * period)]

    def at(self, u, v):
        p = self.period
        x, y = u * p, v * p
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

        def value(i, j):
            return self.values[(j % p) * p + (i % p)]

        top = value(x0, y0) * (1 - fx) + value(x0 + 1, y0) * fx
        bottom = value(x0, y0 + 1) * (1 - fx) + value(x0 + 1, y0 + 1) * fx
        return top * (1 - fy) + bottom * fy


def fractal(seed, octaves=4, base=4):
    layers = [Noise(seed * 31 + i, base << i) for i in range(octaves)]

    def at(u, v):
        total, weight, amplitude = 0.0, 0.0, 1.0
        for layer in layers:
            total += layer.at(u, v) * amplitude
            weight += amplitude
            amplitude *= 0.5
        return total / weight

    return at


def shade(colour, factor):
    return tuple(c * factor for c in colour)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def image(function, size=SIZE):
    return [function(x / size, y / size) for y in range(size) for x in range(size)]


def grey(values):
    return [(v * 255, v * 255, v * 255) for v in values]


# Patterns. Each returns (colour pixels, height values or None).

def bricks(colour, mortar, seed, courses=4, per_course=2, joint=0.035, variation=0.18, stack=False):
    noise = fractal(seed, 3, 8)
    rng = random.Random(seed)
    tints = [[1 + (rng.random() - 0.5) * variation for _ in range(per_course * 2)] for _ in range(courses)]
    colours, heights = [], []
    for y in range(SIZE):
        for x in range(SIZE):
            u, v = x / SIZE, y / SIZE
            course = int(v * courses)
            shift = 0 if stack or course % 2 == 0 else 0.5 / per_course
            along = (u + shift) % 1.0
            brick = int(along * per_course)
            fu = (along * per_course) % 1.0
            fv = (v * courses) % 1.0
            in_joint = fu < joint * per_course or fv < joint * courses
            grain = noise(u, v)
            if in_joint:
                colours.append(shade(mortar, 0.85 + 0.3 * grain))
                heights.append(0.2)
            else:
                colours.append(shade(colour, tints[course][brick] * (0.8 + 0.4 * grain)))
                heights.append(0.7 + 0.3 * grain)
    return colours, heights


def planks(colour, seed, boards=4, gap=0.02, grain_scale=24, dark=0.7):
    noise = fractal(seed, 4, 4)
    rng = random.Random(seed)
    tints = [0.85 + rng.random() * 0.3 for _ in range(boards)]
    offsets = [rng.random() for _ in range(boards)]
    colours, heights = [], []
    for y in range(SIZE):
        for x in range(SIZE):
            u, v = x / SIZE, y / SIZE
            board = int(v * boards)
            fv = (v * boards) % 1.0
            wobble = noise(u, (v + offsets[board]) % 1.0)
            rings = 0.5 + 0.5 * math.sin((fv * grain_scale + wobble * 6 + offsets[board] * 10) * math.pi)
            value = tints[board] * (dark + (1 - dark) * rings)
            if gap > 0 and fv < gap * boards:
                colours.append(shade(colour, 0.35))
                heights.append(0.1)
            else:
                colours.append(shade(colour, value))
                heights.append(0.6 + 0.2 * rings)
    return colours, heights


def speckle(colour, seed, contrast=0.35, octaves=5, base=4, spots=0.0, spot_colour=(40, 40, 40)):
    noise = fractal(seed, octaves, base)
    fine = fractal(seed + 7, 2, 32)
    colours, heights = [], []
    for y in range(SIZE):
        for x in range(SIZE):
            u, v = x / SIZE, y / SIZE
            n = noise(u, v)
            value = 1 - contrast / 2 + contrast * n
            pixel = shade(colour, value)
            if spots and fine(u, v) > 1 - spots:
                pixel = spot_colour
            colours.append(pixel)
            heights.append(n)
    return colours, heights


def cells(colour, joint_colour, seed, count=9, joint=0.035, variation=0.25):
    rng = random.Random(seed)
    points = [(rng.random(), rng.random(), 1 + (rng.random() - 0.5) * variation) for _ in range(count)]
    noise = fractal(seed, 3, 8)
    colours, heights = [], []
    for y in range(SIZE):
        for x in range(SIZE):
            u, v = x / SIZE, y / SIZE
            distances = []
            for px, py, tint in points:
                dx = min(abs(u - px), 1 - abs(u - px))
                dy = min(abs(v - py), 1 - abs(v - py))
                distances.append((math.hypot(dx, dy), tint))
            distances.sort()
            edge = distances[1][0] - distances[0][0]
            grain = noise(u, v)
            if edge < joint:
                colours.append(shade(joint_colour, 0.8 + 0.3 * grain))
                heights.append(0.15)
            else:
                colours.append(shade(colour, distances[0][1] * (0.8 + 0.4 * grain)))
                heights.append(0.6 + 0.4 * min(1, edge * 6))
    return colours, heights


def brushed(colour, seed):
    rng = random.Random(seed)
    lines = [0.85 + rng.random() * 0.3 for _ in range(SIZE)]
    noise = fractal(seed, 3, 4)
    colours = []
    for y in range(SIZE):
        for x in range(SIZE):
            colours.append(shade(colour, lines[y] * (0.92 + 0.16 * noise(x / SIZE, y / SIZE))))
    return colours, None


def tiles(colour, grout, seed, count=4, joint=0.03):
    noise = fractal(seed, 2, 8)
    colours, heights = [], []
    for y in range(SIZE):
        for x in range(SIZE):
            u, v = x / SIZE, y / SIZE
            fu, fv = (u * count) % 1.0, (v * count) % 1.0
            if fu < joint * count or fv < joint * count:
                colours.append(grout)
                heights.append(0.2)
            else:
                colours.append(shade(colour, 0.95 + 0.1 * noise(u, v)))
                heights.append(0.8)
    return colours, heights


def holes(count, radius):
    """A cutout: white where the material is, black where the holes are."""
    values = []
    for y in range(SIZE):
        for x in range(SIZE):
            fu, fv = (x / SIZE * count) % 1.0 - 0.5, (y / SIZE * count) % 1.0 - 0.5
            values.append(0.0 if math.hypot(fu, fv) < radius else 1.0)
    return values


def lattice(count, bar):
    values = []
    for y in range(SIZE):
        for x in range(SIZE):
            u, v = x / SIZE, y / SIZE
            d1 = ((u + v) * count) % 1.0
            d2 = ((u - v) * count) % 1.0
            values.append(1.0 if d1 < bar or d2 < bar else 0.0)
    return values


def leaves(seed):
    noise = fractal(seed, 4, 8)
    colours, cut = [], []
    for y in range(SIZE):
        for x in range(SIZE):
            n = noise(x / SIZE, y / SIZE)
            colours.append(mix((30, 70, 25), (110, 160, 60), n))
            cut.append(1.0 if n > 0.42 else 0.0)
    return colours, cut


def metres(width, height=None):
    return [width / FOOT, (height if height is not None else width) / FOOT]


def materials():
    """(category, name, colour, scale in feet, parameters, texture and height maker, cutout maker)."""
    white = [255, 255, 255, 255]
    return [
        ("Brick", "Red Brick", white, metres(0.45, 0.30), {"g": "0.100000"},
         lambda: bricks((165, 70, 50), (200, 195, 185), 1), None),
        ("Brick", "Yellow London Stock", white, metres(0.45, 0.30), {},
         lambda: bricks((200, 170, 105), (190, 185, 175), 2, variation=0.3), None),
        ("Brick", "Engineering Blue Brick", white, metres(0.45, 0.30), {"g": "0.300000"},
         lambda: bricks((55, 60, 75), (150, 150, 150), 3, variation=0.1), None),
        ("Brick", "White Glazed Brick", white, metres(0.45, 0.30), {"g": "0.700000", "r0": "0.050000"},
         lambda: bricks((235, 235, 230), (170, 170, 165), 4, variation=0.05, stack=True), None),
        ("Timber", "Oak Floorboards", white, metres(0.8, 0.6), {"g": "0.400000"},
         lambda: planks((170, 125, 80), 10), None),
        ("Timber", "Larch Cladding", white, metres(0.6, 0.6), {},
         lambda: planks((190, 140, 95), 11, boards=4, gap=0.03), None),
        ("Timber", "Walnut Veneer", white, metres(0.6, 0.6), {"g": "0.600000", "r0": "0.040000"},
         lambda: planks((95, 60, 40), 12, boards=2, gap=0, grain_scale=40), None),
        ("Timber", "Plywood", white, metres(1.2, 1.2), {},
         lambda: planks((215, 180, 130), 13, boards=1, gap=0, grain_scale=14, dark=0.85), None),
        ("Timber", "Weathered Decking", white, metres(0.6, 0.6), {},
         lambda: planks((150, 145, 135), 14, boards=4, gap=0.05), None),
        ("Concrete", "Smooth Concrete", white, metres(2.0), {"g": "0.150000"},
         lambda: speckle((175, 175, 170), 20, contrast=0.2), None),
        ("Concrete", "Board-Marked Concrete", white, metres(1.2, 0.6), {},
         lambda: planks((165, 165, 160), 21, boards=4, gap=0.01, grain_scale=10, dark=0.88), None),
        ("Concrete", "Exposed Aggregate", white, metres(0.5), {},
         lambda: speckle((170, 160, 145), 22, contrast=0.3, spots=0.25, spot_colour=(120, 105, 90)), None),
        ("Concrete", "Concrete Block", white, metres(0.9, 0.45), {},
         lambda: bricks((160, 160, 155), (130, 130, 125), 23, courses=2, per_course=2, joint=0.02), None),
        ("Stone", "Granite Paving", white, metres(1.2), {"g": "0.350000"},
         lambda: tiles((120, 120, 125), (80, 80, 80), 30, count=2, joint=0.01), None),
        ("Stone", "Limestone Ashlar", white, metres(1.2, 0.9), {},
         lambda: bricks((215, 205, 180), (190, 180, 160), 31, courses=3, per_course=2, joint=0.012,
                        variation=0.08), None),
        ("Stone", "Slate Roof", white, metres(0.5, 0.5), {"g": "0.250000"},
         lambda: bricks((70, 75, 80), (40, 40, 45), 32, courses=4, per_course=2, joint=0.02), None),
        ("Stone", "Random Rubble Wall", white, metres(1.5), {},
         lambda: cells((150, 140, 125), (100, 95, 90), 33, count=14), None),
        ("Stone", "Polished Marble", white, metres(1.0), {"g": "0.850000", "r0": "0.080000", "r90": "0.500000"},
         lambda: speckle((235, 232, 225), 34, contrast=0.15, octaves=6, base=2), None),
        ("Stone", "Terrazzo", white, metres(0.6), {"g": "0.700000"},
         lambda: speckle((220, 215, 205), 35, contrast=0.1, spots=0.2, spot_colour=(90, 100, 110)), None),
        ("Glass", "Clear Glazing", [200, 225, 230, 60], [1, 1], {"g": "1.000000", "r0": "0.040000",
                                                                 "r90": "0.900000"}, None, None),
        ("Glass", "Tinted Glazing", [90, 120, 130, 120], [1, 1], {"g": "1.000000", "r0": "0.060000",
                                                                  "r90": "0.900000"}, None, None),
        ("Glass", "Frosted Glass", [230, 235, 240, 170], [1, 1], {"g": "0.300000"}, None, None),
        ("Metal", "Brushed Steel", white, metres(0.5), {"g": "0.600000", "r0": "0.500000", "r90": "0.800000"},
         lambda: brushed((175, 178, 182), 40), None),
        ("Metal", "Weathering Steel", white, metres(1.0), {"g": "0.100000"},
         lambda: speckle((130, 70, 40), 41, contrast=0.45), None),
        ("Metal", "Zinc Standing Seam", white, metres(0.5, 1.0), {"g": "0.400000", "r0": "0.300000"},
         lambda: tiles((150, 155, 160), (110, 115, 120), 42, count=1, joint=0.03), None),
        ("Metal", "Perforated Aluminium", white, metres(0.3), {"g": "0.500000", "r0": "0.400000"},
         lambda: brushed((200, 202, 205), 43), lambda: holes(4, 0.28)),
        ("Metal", "Steel Mesh Screen", [80, 85, 90, 255], metres(0.2), {"g": "0.400000", "r0": "0.300000"},
         None, lambda: lattice(3, 0.12)),
        ("Ground", "Grass", white, metres(2.0), {},
         lambda: speckle((80, 130, 50), 50, contrast=0.5, octaves=5, base=8), None),
        ("Ground", "Gravel", white, metres(0.6), {},
         lambda: cells((175, 165, 150), (90, 85, 75), 51, count=40, joint=0.02, variation=0.5), None),
        ("Ground", "Sand", white, metres(1.5), {},
         lambda: speckle((220, 200, 150), 52, contrast=0.2, octaves=5, base=16), None),
        ("Ground", "Soil", white, metres(1.5), {},
         lambda: speckle((100, 75, 55), 53, contrast=0.45), None),
        ("Ground", "Asphalt", white, metres(1.0), {},
         lambda: speckle((70, 70, 72), 54, contrast=0.25, spots=0.1, spot_colour=(120, 120, 120)), None),
        ("Ground", "Hedge", white, metres(1.0), {},
         lambda: leaves(55)[0], lambda: leaves(55)[1]),
    ]


def write(folder, category, name, colour, scale, parameters, make, cutout):
    entries = {}
    description = {"name": name, "color": colour, "scale": scale, "parameters": parameters}
    if make:
        made = make()
        texture, heights = made if isinstance(made, tuple) else (made, None)
        entries["texture.png"] = png(texture, SIZE, SIZE)
        description["texture"] = "texture.png"
        if heights is not None:
            entries["bump.png"] = png(grey(heights), SIZE, SIZE)
            description.setdefault("maps", {})["normalMap"] = "bump.png"
    if cutout:
        entries["cutout.png"] = png(grey(cutout()), SIZE, SIZE)
        description.setdefault("maps", {})["opacityMap"] = "cutout.png"
    os.makedirs(os.path.join(folder, category), exist_ok=True)
    path = os.path.join(folder, category, name + ".vmat")
    with zipfile.ZipFile(path + ".part", "w", zipfile.ZIP_DEFLATED) as archive:
        for entry, data in [("material.json", json.dumps(description, indent=1).encode())] + list(entries.items()):
            info = zipfile.ZipInfo(entry, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data)
    os.replace(path + ".part", path)


def main():
    folder = sys.argv[1]
    for material in materials():
        write(folder, *material)


if __name__ == "__main__":
    main()
