#!/usr/bin/env python3
"""Keeps the language packs in step with the source, and packs them for the program.

  translations.py missing LANGUAGE [AREA]   prints the texts without a translation, as JSON by area
  translations.py add LANGUAGE FILE         files the {source: translation} pairs of FILE under their areas
  translations.py check LANGUAGE            fails on a text without a translation or one that loses a placeholder,
                                            and lists the unused texts
  translations.py pack FOLDER               writes LocalizationCache.zip and localeManifest.json
"""

import datetime
import json
import re
import sys
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[2]
QT_TRANSLATIONS = Path("/usr/share/qt5/translations")
CONTEXT = "VelmoUI"

LITERAL = r'"(?:[^"\\\n]|\\.)*"'
TRANSLATED = re.compile(rf'(?:\b(?:Q?Tr|TrNoop)\(|I18N::tr\(\s*"{CONTEXT}",)\s*((?:{LITERAL}\s*)+)\)')
COMMAND_NAME = re.compile(rf"\bk\w+(?:\[\])? =\s*({LITERAL});")
PLACEHOLDER = re.compile(r"%[\ds]|\{\}|\*\.\w+|</?[a-z]+")


def decode(literals):
    """The text of adjacent C++ string literals."""
    return "".join(json.loads(literal.replace("\\'", "'"), strict=False) for literal in re.findall(LITERAL, literals))


def texts_of(path):
    code = re.sub(r"(?m)^\s*//.*", "", path.read_text())
    texts = [decode(match) for match in TRANSLATED.findall(code)]
    if path.name == "CommandNames.h":
        # The Shortcuts page translates a command's name piece by piece.
        texts += [piece for name in COMMAND_NAME.findall(code) for piece in decode(name).split(": ")]
    return [text for text in texts if re.search("[A-Za-z]", text)]


def extract():
    """Maps each source text to the first area that uses it, such as "ui_panels"."""
    areas = {}
    for path in sorted([*ROOT.glob("platform/**/*"), *ROOT.glob("ui/**/*")]):
        folders = path.parent.relative_to(ROOT).parts
        if path.suffix in (".cpp", ".h") and "tests" not in folders:
            area = "_".join(folders[1:3] if folders[0] == "platform" else folders[:2])
            for text in texts_of(path):
                areas.setdefault(text, area)
    return areas


def read_pack(path):
    return json.loads(path.read_text())[CONTEXT] if path.exists() else {}


def read_language(language):
    return {text: to for path in sorted((HERE / language).glob("*.json")) for text, to in read_pack(path).items()}


def to_json(value):
    return json.dumps(value, indent=2, ensure_ascii=False, sort_keys=True) + "\n"


def missing(language, only_area=None):
    known = read_language(language)
    areas = {}
    for text, area in extract().items():
        if not known.get(text) and only_area in (None, area):
            areas.setdefault(area, []).append(text)
    print(to_json(areas), end="")


def add(language, file):
    areas = extract()
    packs = {}
    for text, translation in json.loads(Path(file).read_text()).items():
        if text not in areas:
            print(f"Not in the source, left out: {text!r}")
            continue
        path = HERE / language / f"{areas[text]}.json"
        packs.setdefault(path, read_pack(path))[text] = translation
    for path, texts in packs.items():
        path.parent.mkdir(exist_ok=True)
        path.write_text(to_json({CONTEXT: texts}))


def check(language):
    used = extract()
    known = read_language(language)
    broken = False
    for text, area in used.items():
        if not known.get(text):
            print(f"Untranslated, in {area}: {text!r}")
            broken = True
    for text, translation in known.items():
        if text not in used:
            print(f"Unused: {text!r}")
        if sorted(PLACEHOLDER.findall(text)) != sorted(PLACEHOLDER.findall(translation)):
            print(f"Placeholders differ: {text!r}")
            broken = True
    sys.exit(broken)


def pack(folder):
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(folder / "LocalizationCache.zip", "w", zipfile.ZIP_DEFLATED, strict_timestamps=False) as archive:
        for code in sorted({path.parent.name for path in HERE.glob("*/*.json")}):
            archive.writestr(f"LocalizationCache/stringfiles/{code}/{CONTEXT}.json", to_json({CONTEXT: read_language(code)}))
            language = code.replace("-", "_") if code.startswith("zh") else code[:2]
            if (qt_texts := QT_TRANSLATIONS / f"qtbase_{language}.qm").exists():
                archive.write(qt_texts, f"LocalizationCache/qt/{code}/qt_{language}.qm")
    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    (folder / "localeManifest.json").write_text(to_json({"timestamp": now, "mode": "active"}))


if __name__ == "__main__":
    commands = {command.__name__: command for command in (missing, add, check, pack)}
    if len(sys.argv) < 3 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    commands[sys.argv[1]](*sys.argv[2:])
