#!/usr/bin/env python3
"""Builds the sample models of the Content Library. Usage: build_samples.py VELMO FOLDER

Each model below is a list of solids. Velmo itself builds and saves them, from a script that this program writes, and
this program then draws each one's thumbnail and adds it to the file. Lengths are feet; -y is the front."""

import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

PREVIEW_SIZE = 256
# The thumbnails look at the front from the right and from above, in degrees.
AZIMUTH = 35
ELEVATION = 28
LIGHT = (0.45, -0.65, 0.62)

COLOURS = {
    "Oak": (176, 128, 78),
    "Walnut": (112, 74, 46),
    "White Paint": (236, 234, 228),
    "Frame Grey": (96, 102, 110),
    "Glass": (150, 196, 222, 110),
    "Brass": (196, 160, 72),
    "Fabric Blue": (70, 104, 150),
    "Fabric Sand": (204, 186, 150),
    "Steel": (160, 166, 172),
    "Bark": (104, 78, 56),
    "Foliage": (84, 140, 70),
    "Skin": (214, 172, 140),
    "Shirt": (192, 74, 62),
    "Trousers": (52, 62, 86),
    "Car Red": (178, 40, 40),
    "Tyre": (40, 40, 44),
    "Concrete": (178, 176, 170),
}


def box(x0, y0, z0, x1, y1, z1, material):
    return {"kind": "box", "min": [x0, y0, z0], "max": [x1, y1, z1], "material": material}


def cylinder(x, y, z, radius, height, material, sides=16):
    return {"kind": "cylinder", "base": [x, y, z], "radius": radius, "height": height, "sides": sides,
            "material": material}


def sphere(x, y, z, radius, material, sides=12):
    return {"kind": "sphere", "center": [x, y, z], "radius": radius, "sides": sides, "material": material}


def pyramid(x0, y0, z0, x1, y1, z1, material):
    return {"kind": "pyramid", "min": [x0, y0, z0], "max": [x1, y1, z1], "material": material}


def door(width, leaves):
    """A frame with one or two panelled leaves and their handles, standing on y = 0."""
    frame, depth, height = 0.25, 0.4, 7
    parts = [box(-frame, 0, 0, 0, depth, height + frame, "Frame Grey"),
             box(width, 0, 0, width + frame, depth, height + frame, "Frame Grey"),
             box(0, 0, height, width, depth, height + frame, "Frame Grey")]
    leaf = width / leaves
    for index in range(leaves):
        x = index * leaf
        parts.append(box(x + 0.02, 0.12, 0, x + leaf - 0.02, 0.28, height - 0.02, "Oak"))
        for panel_z in (0.6, 3.9):
            parts.append(box(x + 0.35, 0.08, panel_z, x + leaf - 0.35, 0.12, panel_z + 2.6, "Walnut"))
        handle_x = x + leaf - 0.3 if index == 0 else x + 0.3
        parts.append(cylinder(handle_x, 0.0, 3.4, 0.07, 0.12, "Brass", 8))
    return parts


def window():
    """A casement window of two lights, set in a wall opening 4' wide and 5' high, its sill at 3'."""
    frame, depth, sill = 0.2, 0.35, 3
    parts = [box(0, 0, sill, 4, depth, sill + frame, "White Paint"),
             box(0, 0, sill + 5 - frame, 4, depth, sill + 5, "White Paint"),
             box(0, 0, sill, frame, depth, sill + 5, "White Paint"),
             box(4 - frame, 0, sill, 4, depth, sill + 5, "White Paint"),
             box(2 - frame / 2, 0, sill, 2 + frame / 2, depth, sill + 5, "White Paint"),
             box(-0.2, -0.3, sill - 0.15, 4.2, depth, sill, "White Paint")]
    for x0, x1 in ((frame, 2 - frame / 2), (2 + frame / 2, 4 - frame)):
        parts.append(box(x0, 0.15, sill + frame, x1, 0.2, sill + 5 - frame, "Glass"))
    return parts


def chair():
    parts = [box(0, 0, 1.45, 1.5, 1.5, 1.6, "Oak"), box(0, 1.35, 1.6, 1.5, 1.5, 3.1, "Oak")]
    for x, y in ((0.05, 0.05), (1.3, 0.05), (0.05, 1.3), (1.3, 1.3)):
        parts.append(box(x, y, 0, x + 0.15, y + 0.15, 1.45, "Oak"))
    parts.append(box(0.05, 1.37, 2.2, 1.45, 1.48, 2.9, "Walnut"))
    return parts


def dining_table():
    parts = [box(0, 0, 2.3, 6, 3, 2.5, "Walnut")]
    for x, y in ((0.2, 0.2), (5.55, 0.2), (0.2, 2.55), (5.55, 2.55)):
        parts.append(box(x, y, 0, x + 0.25, y + 0.25, 2.3, "Walnut"))
    return parts


def sofa():
    parts = [box(0, 0, 0.3, 7, 3, 1.4, "Fabric Blue"), box(0, 2.3, 1.4, 7, 3, 2.8, "Fabric Blue"),
             box(0, 0, 1.4, 0.6, 2.3, 2.2, "Fabric Blue"), box(6.4, 0, 1.4, 7, 2.3, 2.2, "Fabric Blue")]
    for x in (0.6, 3.5):
        parts.append(box(x + 0.02, 0.05, 1.4, x + 2.88, 2.28, 1.75, "Fabric Sand"))
    for x, y in ((0.2, 0.2), (6.6, 0.2), (0.2, 2.6), (6.6, 2.6)):
        parts.append(cylinder(x, y, 0, 0.12, 0.3, "Walnut", 8))
    return parts


def bed():
    return [box(0, 0, 0.5, 5, 6.7, 1.2, "Oak"), box(0.1, 0.1, 1.2, 4.9, 6.5, 1.9, "White Paint"),
            box(0, 6.7, 0, 5, 7, 3.5, "Oak"), box(0.5, 5.3, 1.9, 2.3, 6.4, 2.3, "Fabric Sand"),
            box(2.7, 5.3, 1.9, 4.5, 6.4, 2.3, "Fabric Sand"), box(0.05, 0.05, 1.5, 4.95, 3.6, 2.0, "Fabric Blue"),
            box(0, 0, 0, 0.3, 0.3, 0.5, "Oak"), box(4.7, 0, 0, 5, 0.3, 0.5, "Oak")]


def bookcase():
    parts = [box(0, 0, 0, 0.1, 1.2, 6.5, "Oak"), box(3.9, 0, 0, 4, 1.2, 6.5, "Oak"),
             box(0, 1.1, 0, 4, 1.2, 6.5, "Walnut")]
    for index in range(6):
        z = index * 1.28
        parts.append(box(0.1, 0, z, 3.9, 1.1, z + 0.1, "Oak"))
    colours = ("Car Red", "Fabric Blue", "Fabric Sand", "Foliage")
    for shelf in range(4):
        x = 0.3
        for index in range(5 + shelf % 2):
            width = 0.18 + 0.05 * ((index + shelf) % 3)
            height = 0.8 + 0.1 * ((index * 3 + shelf) % 3)
            z = 0.1 + shelf * 1.28
            parts.append(box(x, 0.2, z, x + width, 0.95, z + height, colours[(index + shelf) % len(colours)]))
            x += width + 0.05
    return parts


def floor_lamp():
    return [cylinder(0, 0, 0, 0.6, 0.1, "Steel", 16), cylinder(0, 0, 0.1, 0.06, 4.8, "Steel", 8),
            cylinder(0, 0, 4.7, 0.75, 0.9, "Fabric Sand", 16)]


def bench():
    parts = [box(0, 0.2, 1.4, 5, 1.6, 1.55, "Oak"), box(0, 1.5, 1.8, 5, 1.65, 3.0, "Oak")]
    for x in (0.3, 4.5):
        parts += [box(x, 0.2, 0, x + 0.2, 0.4, 1.4, "Steel"), box(x, 1.5, 0, x + 0.2, 1.7, 3.0, "Steel"),
                  box(x, 0.2, 0.6, x + 0.2, 1.7, 0.75, "Steel")]
    return parts


def planter():
    return [box(0, 0, 0, 3, 3, 2, "Concrete"), box(0.2, 0.2, 2, 2.8, 2.8, 2.05, "Bark"),
            sphere(1.5, 1.5, 2.8, 1.1, "Foliage", 10)]


def tree():
    return [cylinder(0, 0, 0, 0.5, 8, "Bark", 10), sphere(0, 0, 12, 5.5, "Foliage", 14),
            sphere(2.5, -1.5, 9.5, 3.2, "Foliage", 12), sphere(-2.6, 1.2, 10, 3.4, "Foliage", 12)]


def figure():
    """A person of 5'9" standing, facing the front."""
    return [box(-0.55, -0.3, 0, -0.1, 0.35, 0.3, "Tyre"), box(0.1, -0.3, 0, 0.55, 0.35, 0.3, "Tyre"),
            box(-0.5, -0.2, 0.3, -0.05, 0.3, 3.0, "Trousers"), box(0.05, -0.2, 0.3, 0.5, 0.3, 3.0, "Trousers"),
            box(-0.65, -0.25, 3.0, 0.65, 0.35, 5.0, "Shirt"), box(-0.95, -0.15, 2.6, -0.65, 0.25, 4.9, "Shirt"),
            box(0.65, -0.15, 2.6, 0.95, 0.25, 4.9, "Shirt"), cylinder(0, 0.05, 5.0, 0.17, 0.2, "Skin", 10),
            sphere(0, 0.05, 5.45, 0.38, "Skin", 12)]


def car():
    parts = [box(0, 0, 0.9, 15, 6, 3.0, "Car Red"), box(4, 0.4, 3.0, 11, 5.6, 4.6, "Glass"),
             box(4.2, 0.5, 4.6, 10.8, 5.5, 4.75, "Car Red")]
    for x in (2.8, 12.2):
        for y in (-0.05, 5.35):
            parts.append({"kind": "cylinder", "base": [x, y, 1.1], "radius": 1.1, "height": 0.7, "sides": 16,
                          "material": "Tyre", "axis": "y"})
    return parts


def family(reference, category, type_name):
    return {"familyReference": reference, "familyCategory": category, "familyType": type_name}


# File name, group name, family information and solids of each sample.
SAMPLES = [
    ("Door - Single.vmd", "Door", family("Families/Door.vmd", "Generic Models", "Single"), door(3, 1)),
    ("Door - Double.vmd", "Door", family("Families/Door.vmd", "Generic Models", "Double"), door(6, 2)),
    ("Window.vmd", "Window", {"familyCategory": "Generic Models"}, window()),
    ("Chair.vmd", "Chair", {"familyCategory": "Furniture"}, chair()),
    ("Dining Table.vmd", "Dining Table", {"familyCategory": "Furniture"}, dining_table()),
    ("Sofa.vmd", "Sofa", {"familyCategory": "Furniture"}, sofa()),
    ("Bed.vmd", "Bed", {"familyCategory": "Furniture"}, bed()),
    ("Bookcase.vmd", "Bookcase", {"familyCategory": "Casework"}, bookcase()),
    ("Floor Lamp.vmd", "Floor Lamp", {"familyCategory": "Furniture"}, floor_lamp()),
    ("Bench.vmd", "Bench", {"familyCategory": "Site"}, bench()),
    ("Planter.vmd", "Planter", {"familyCategory": "Site"}, planter()),
    ("Tree.vmd", "Tree", {"familyCategory": "Entourage"}, tree()),
    ("Person.vmd", "Person", {"familyCategory": "Entourage"}, figure()),
    ("Car.vmd", "Car", {"familyCategory": "Parking"}, car()),
]

# How Velmo builds one sample; %s are filled in by build_script.
SCRIPT_HEAD = """// Written by build_samples.py.
var samples = %s;
var colours = %s;

function build(sample, folder) {
    Velmo.NewFile(true);
    var root = Velmo.Model.GetHistoryID();
    var materials = {};
    for (var i = 0; i < sample.parts.length; ++i) {
        var part = sample.parts[i];
        var body = null;
        if (part.kind === "box")
            body = Gryph.APIAddBox(root, part.min, part.max);
        else if (part.kind === "pyramid")
            body = Gryph.APIAddPyramid(root, part.min, part.max);
        else if (part.kind === "sphere")
            body = Gryph.APIAddSphere(root, part.center, part.radius, part.sides);
        else if (part.axis === "y")
            body = Gryph.APIAddCylinder(root, [0, 0, 0], part.radius, part.height, part.sides,
                                        [1, 0, 0, part.base[0], 0, 0, 1, part.base[1], 0, -1, 0, part.base[2],
                                         0, 0, 0, 1]);
        else
            body = Gryph.APIAddCylinder(root, part.base, part.radius, part.height, part.sides);
        if (body === null)
            throw new Error(sample.file + ": part " + i + " could not be made");
        if (!(part.material in materials))
            materials[part.material] = Gryph.APICreateMaterial(root, {name: part.material, color: colours[part.material]});
        if (!Gryph.APISetObjectsMaterial(root, [body], materials[part.material]))
            throw new Error(sample.file + ": part " + i + " could not be painted");
    }
    var family = sample.family;
    family.name = sample.name;
    if (!Gryph.APISetArdelFamilyInformation(root, family))
        throw new Error(sample.file + ": the family information was refused");
    if (!Velmo.SaveFile(folder + "/" + sample.file, 0))
        throw new Error(sample.file + " could not be saved");
}

function runtest() {
    for (var i = 0; i < samples.length; ++i)
        build(samples[i], %s);
    Velmo.NewFile(true);
    return true;
}
"""


def build_script(folder):
    samples = [{"file": file, "name": name, "family": info, "parts": parts} for file, name, info, parts in SAMPLES]
    colours = {name: list(colour) + [255] * (4 - len(colour)) for name, colour in COLOURS.items()}
    return SCRIPT_HEAD % (json.dumps(samples), json.dumps(colours), json.dumps(str(folder)))


# The thumbnails

def faces_of(part):
    """The solid's faces, as lists of points, each counter-clockwise seen from outside."""
    kind = part["kind"]
    if kind in ("box", "pyramid"):
        (x0, y0, z0), (x1, y1, z1) = part["min"], part["max"]
        if kind == "pyramid":
            apex = ((x0 + x1) / 2, (y0 + y1) / 2, z1)
            base = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0)]
            return [base[::-1]] + [[base[i], base[(i + 1) % 4], apex] for i in range(4)]
        corners = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
                   (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
        loops = [(3, 2, 1, 0), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
        return [[corners[i] for i in loop] for loop in loops]
    sides = part["sides"]
    if kind == "sphere":
        cx, cy, cz = part["center"]
        radius = part["radius"]
        rings = max(3, sides // 2)
        faces = []
        for ring in range(rings):
            low, high = math.pi * (ring / rings - 0.5), math.pi * ((ring + 1) / rings - 0.5)
            for side in range(sides):
                a0, a1 = 2 * math.pi * side / sides, 2 * math.pi * (side + 1) / sides
                point = lambda lat, lon: (cx + radius * math.cos(lat) * math.cos(lon),
                                          cy + radius * math.cos(lat) * math.sin(lon), cz + radius * math.sin(lat))
                faces.append([point(low, a0), point(low, a1), point(high, a1), point(high, a0)])
        return faces
    bx, by, bz = part["base"]
    radius, height = part["radius"], part["height"]

    def place(u, v, w):
        # Along y, the cylinder's height runs towards the back.
        return (bx + u, by + w, bz - v) if part.get("axis") == "y" else (bx + u, by + v, bz + w)

    ring = [(radius * math.cos(2 * math.pi * i / sides), radius * math.sin(2 * math.pi * i / sides))
            for i in range(sides)]
    bottom = [place(u, v, 0) for u, v in ring]
    top = [place(u, v, height) for u, v in ring]
    faces = [[bottom[i], bottom[(i + 1) % sides], top[(i + 1) % sides], top[i]] for i in range(sides)]
    return faces + [bottom[::-1], top]


def subtract(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normalised(a):
    length = math.sqrt(dot(a, a)) or 1
    return (a[0] / length, a[1] / length, a[2] / length)


def normal_of(face):
    total = (0.0, 0.0, 0.0)
    for i in range(len(face)):
        a, b = face[i], face[(i + 1) % len(face)]
        total = (total[0] + (a[1] - b[1]) * (a[2] + b[2]), total[1] + (a[2] - b[2]) * (a[0] + b[0]),
                 total[2] + (a[0] - b[0]) * (a[1] + b[1]))
    return normalised(total)


def preview_svg(parts):
    """The model seen from the front right, its faces drawn back to front."""
    azimuth, elevation = math.radians(AZIMUTH), math.radians(ELEVATION)
    towards_eye = (math.sin(azimuth) * math.cos(elevation), -math.cos(azimuth) * math.cos(elevation),
                   math.sin(elevation))
    right = normalised(cross((-towards_eye[0], -towards_eye[1], -towards_eye[2]), (0, 0, 1)))
    up = cross(right, (-towards_eye[0], -towards_eye[1], -towards_eye[2]))
    light = normalised(LIGHT)

    drawn = []
    for part in parts:
        colour = COLOURS[part["material"]]
        for face in faces_of(part):
            normal = normal_of(face)
            if dot(normal, towards_eye) <= 1e-6 and len(colour) == 3:
                continue
            screen = [(dot(point, right), -dot(point, up)) for point in face]
            depth = sum(dot(point, towards_eye) for point in face) / len(face)
            drawn.append((depth, screen, normal, colour))
    xs = [x for _, screen, _, _ in drawn for x, _ in screen]
    ys = [y for _, screen, _, _ in drawn for _, y in screen]
    span = max(max(xs) - min(xs), max(ys) - min(ys)) or 1
    margin = PREVIEW_SIZE * 0.08
    scale = (PREVIEW_SIZE - 2 * margin) / span
    offset_x = (PREVIEW_SIZE - (max(xs) - min(xs)) * scale) / 2 - min(xs) * scale
    offset_y = (PREVIEW_SIZE - (max(ys) - min(ys)) * scale) / 2 - min(ys) * scale

    shapes = []
    for _, screen, normal, colour in sorted(drawn, key=lambda face: face[0]):
        shade = 0.55 + 0.45 * max(0.0, dot(normal, light))
        fill = "#%02x%02x%02x" % tuple(min(255, int(channel * shade)) for channel in colour[:3])
        opacity = colour[3] / 255 if len(colour) == 4 else 1
        points = " ".join("%.2f,%.2f" % (x * scale + offset_x, y * scale + offset_y) for x, y in screen)
        shapes.append(f'<polygon points="{points}" fill="{fill}" fill-opacity="{opacity:.2f}" stroke="#3a3f45" '
                      f'stroke-opacity="0.55" stroke-width="0.6" stroke-linejoin="round"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{PREVIEW_SIZE}" height="{PREVIEW_SIZE}">'
            + "".join(shapes) + "</svg>")


def add_thumbnail(path, png):
    """Rewrites the file with its thumbnail, which Velmo cannot draw without a window."""
    with zipfile.ZipFile(path) as archive:
        entries = [(info.filename, archive.read(info)) for info in archive.infolist()
                   if info.filename != "thumbnail.png"]
    entries.insert(1, ("thumbnail.png", png))
    draft = path.with_suffix(".draft")
    with zipfile.ZipFile(draft, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries:
            archive.writestr(name, data)
    draft.replace(path)


def isolated(scratch):
    """An environment in which Velmo neither reads nor changes the settings, nor the sockets, of whoever builds it."""
    home = scratch / "home"
    environment = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    environment["HOME"] = str(home)
    for variable, name in [("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"),
                           ("XDG_RUNTIME_DIR", "run"), ("TMPDIR", "tmp")]:
        (home / name).mkdir(parents=True, mode=0o700)
        environment[variable] = str(home / name)
    return environment


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    velmo, folder = Path(sys.argv[1]), Path(sys.argv[2])
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        made = scratch / "samples"
        made.mkdir()
        script = scratch / "build_samples.js"
        script.write_text(build_script(made))
        # Velmo runs a script with its whole interface, and without a window, only as a test, which needs these.
        (scratch / "_pretest.jst").write_text("function pretest(path) { return true; }\n")
        (scratch / "_posttest.jst").write_text("function posttest(path) { return true; }\n")
        run = subprocess.run([str(velmo), "-t", str(script)], capture_output=True, text=True, env=isolated(scratch))
        missing = [file for file, _, _, _ in SAMPLES if not (made / file).is_file()]
        if run.returncode != 0 or missing:
            sys.exit(f"Velmo could not build the samples {missing}:\n{run.stdout}{run.stderr}")
        for file, _, _, parts in SAMPLES:
            svg = scratch / "preview.svg"
            svg.write_text(preview_svg(parts))
            png = subprocess.run(["rsvg-convert", str(svg)], capture_output=True, check=True).stdout
            add_thumbnail(made / file, png)
        if folder.exists():
            shutil.rmtree(folder)
        shutil.copytree(made, folder)


if __name__ == "__main__":
    main()
