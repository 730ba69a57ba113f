#!/usr/bin/env python3
"""Builds the resource bundle from this folder. Usage: build_resources.py RCC BUNDLE"""

import hashlib
import json
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from string import Template
from xml.sax.saxutils import escape, quoteattr

HERE = Path(__file__).resolve().parent
BOOTSTRAP = Path("/usr/share/bootstrap-icons/svg")
OPEN_SANS = Path("/usr/share/fonts/truetype/open-sans")
SOURCE_FOLDERS = {"icons", "pictures", "themes", "translations", "__pycache__"}

COLOURS = {
    "ink": "#7a8797",
    "accent": "#2b8be6",
    "white": "#ffffff",
    "dark": "#232a33",
    "muted": "#a3adb8",
    "success": "#2fa866",
    "warning": "#eea020",
    "danger": "#e5534b",
}

FONTS = {
    "fonts/Tavira Text Bold.otf": "Bold",
    "fonts/Tavira Text Light.otf": "Light",
    "fonts/Tavira Text Medium.otf": "Semibold",
    "fonts/Tavira Text Thin.otf": "Light",
    "fonts/Tavira Display Book.otf": "Regular",
    "fonts/Tavira Display Bold.otf": "Bold",
    "fonts/Tavira Display Light.otf": "Light",
    "fonts/Tavira Display Medium.otf": "Semibold",
    "fonts/Tavira Display Thin.otf": "Light",
    "Themes/Dark/Fonts/Open_Sans/OpenSans-Regular.ttf": "Regular",
}


def read_svg(source, colour):
    """The SVG text of a manifest's source, coloured."""
    kind, _, name = source.rpartition(":")
    if kind == "picture":
        return (HERE / "pictures" / f"{name}.svg").read_text()
    ink = colour if colour.startswith("#") else COLOURS[colour]
    if kind == "bootstrap":
        # These fill their grid, while ours keep a margin.
        svg = (BOOTSTRAP / f"{name}.svg").read_text()
        return svg.replace("currentColor", ink).replace('viewBox="0 0 16 16"', 'viewBox="-1.5 -1.5 19 19"')
    accent = ink if colour == "white" else COLOURS["accent"]
    style = Template((HERE / "icons" / "style.css").read_text()).substitute(ink=ink, accent=accent)
    svg = (HERE / "icons" / "svg" / f"{name}.svg").read_text()
    return re.sub(r"<svg[^>]*>", lambda tag: f"{tag[0]}<style>{style}</style>", svg, count=1)


def read_manifests():
    """Maps each image resource to its SVG text, width and height."""
    images = {}
    for manifest in sorted((HERE / "icons").glob("*.txt")):
        for number, line in enumerate(manifest.read_text().splitlines(), 1):
            if not line.strip() or line.startswith("#"):
                continue
            try:
                name, source, size, colour = (line.split() + ["ink"])[:4]
                density = re.search(r"@(\d)x\.", name)
                sides = [int(side) * (int(density[1]) if density else 1) for side in size.split("x")]
                images.setdefault(name, (read_svg(source, colour), sides[0], sides[-1]))
            except (OSError, KeyError, ValueError) as error:
                sys.exit(f"{manifest}:{number}: error: {error!r}")
    return images


def render(image, cache):
    """The image's PNG file, which is named after what it shows so that only changes are drawn again."""
    svg, width, height = image
    png = cache / (hashlib.sha1(repr(image).encode()).hexdigest() + ".png")
    if not png.exists():
        command = ["rsvg-convert", "--width", str(width), "--height", str(height)]
        png.write_bytes(subprocess.run(command, input=svg.encode(), stdout=subprocess.PIPE, check=True).stdout)
    return png


def build_images(cache):
    images = read_manifests()
    distinct = list(set(images.values()))
    with ThreadPoolExecutor(4) as pool:
        files = dict(zip(distinct, pool.map(lambda image: render(image, cache), distinct)))
    return {name: files[image] for name, image in images.items()}


def build_themes(cache):
    folder = HERE / "themes"
    controls = (folder / "controls.qss").read_text()
    areas = "\n".join(sheet.read_text() for sheet in sorted(folder.glob("*.qss")) if sheet.name != "controls.qss")
    themes = {}
    for name, colours in json.loads((folder / "colours.json").read_text()).items():
        themes[name] = cache / Path(name).name
        sheet = areas if name.endswith("System.qss") else controls + areas
        themes[name].write_text(Template(sheet).substitute(colours))
    return themes


def plain_files():
    folders = [entry for entry in HERE.iterdir() if entry.is_dir() and entry.name not in SOURCE_FOLDERS]
    return {str(path.relative_to(HERE)): path for folder in folders for path in folder.rglob("*") if path.is_file()}


def main(rcc, bundle):
    cache = Path(bundle).parent / "generated"
    cache.mkdir(parents=True, exist_ok=True)
    fonts = {name: OPEN_SANS / f"OpenSans-{weight}.ttf" for name, weight in FONTS.items()}
    resources = fonts | build_images(cache) | build_themes(cache) | plain_files()
    rows = [f"<file alias={quoteattr(name)}>{escape(str(path))}</file>" for name, path in sorted(resources.items())]
    listing = cache / "resources.qrc"
    listing.write_text("\n".join(["<RCC><qresource>", *rows, "</qresource></RCC>"]))
    subprocess.run([rcc, "--binary", "--no-compress", listing, "-o", bundle], check=True)


if __name__ == "__main__":
    main(*sys.argv[1:])
