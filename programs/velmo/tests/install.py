#!/usr/bin/env python3
"""Installs the built tree into a fresh prefix and checks that the installed program works on its own.
Usage: install.py BUILD_DIR"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

BUILD = Path(sys.argv.pop(1)).resolve()
HERE = Path(__file__).resolve().parent


def is_elf(file):
    with open(file, "rb") as stream:
        return stream.read(4) == b"\x7fELF"


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = Path(tempfile.mkdtemp())
        cls.prefix = cls.folder / "prefix"
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_program_finds_only_installed_libraries(self):
        programs = [file for file in (self.prefix / "bin").rglob("*") if file.is_file() and is_elf(file)]
        kinetra = list((self.prefix / "lib/velmo/KinetraSandbox").glob("Kinetra*"))
        self.assertEqual(len(kinetra), 2)
        files = [*programs, *kinetra, *(self.prefix / "lib/velmo").glob("*.so")]
        self.assertGreater(len(files), 1)
        for file in files:
            dynamic = subprocess.run(["readelf", "-d", file], check=True, capture_output=True, text=True).stdout
            self.assertNotIn(str(BUILD), dynamic, file)

    def test_only_the_modules_link_the_video_and_solid_modelling_libraries(self):
        """The program loads each module when it is first used, from the folder of its own libraries."""
        libraries = self.prefix / "lib/velmo"
        modules = {"libGryphEngine.so": "libTKernel.so", "libVelmoVideo.so": "libavcodec.so"}
        files = [*(self.prefix / "bin").iterdir(), *libraries.glob("*.so")]
        for file in files:
            dynamic = subprocess.run(["readelf", "-d", file], check=True, capture_output=True, text=True).stdout
            needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[(lib[^\]]+?\.so)", dynamic))
            self.assertEqual({used for used in modules.values() if used in needed},
                             {modules[file.name]} if file.name in modules else set(), file)
            self.assertFalse(needed & modules.keys(), file)
        self.assertLessEqual(modules.keys(), {file.name for file in files})

    def test_bin_holds_only_the_programs_users_start(self):
        self.assertEqual(sorted(entry.name for entry in (self.prefix / "bin").iterdir()), ["velmo", "velmo-relay"])

    def test_samples_and_assets(self):
        data = self.prefix / "share/velmo"
        self.assertTrue(list((data / "Content Library Samples").glob("*.vmd")))
        self.assertTrue(list((data / "Material Samples").glob("*/*.vmat")))
        self.assertTrue((data / "assets/default.vsf").is_file())
        self.assertTrue((data / "localization/localeManifest.json").is_file())
        self.assertTrue(list((data / "Kinetra Samples").glob("*.ktg")))
        self.assertTrue((data / "KinetraTemplates/Start Template.ktg").is_file())
        self.assertTrue((data / "VelmoPackage/pkg.json").is_file())

    def test_desktop_entry_and_file_type(self):
        share = self.prefix / "share"
        entry = share / "applications/velmo.desktop"
        subprocess.run(["desktop-file-validate", entry], check=True)
        text = entry.read_text()
        self.assertIn("Exec=velmo %f\n", text)
        types = {"sketch": "vmd", "family": "vmdf", "backup": "vmdb"}
        self.assertIn("MimeType=" + "".join(f"application/x-velmo-{kind};" for kind in types) + "\n", text)
        for icon in ["apps/velmo.svg", "mimetypes/application-x-velmo-sketch.svg"]:
            self.assertTrue((share / "icons/hicolor/scalable" / icon).is_file(), icon)
        # The install has already compiled the databases that the desktop reads.
        handlers = (share / "applications/mimeinfo.cache").read_text()
        globs = (share / "mime/globs2").read_text()
        subclasses = (share / "mime/subclasses").read_text()
        icons = (share / "mime/icons").read_text()
        for kind, extension in types.items():
            mime = f"application/x-velmo-{kind}"
            self.assertIn(f"{mime}=velmo.desktop", handlers)
            self.assertIn(f"{mime}:*.{extension}\n", globs)
            self.assertIn(f"{mime} application/zip", subclasses)
        for kind in ["family", "backup"]:
            self.assertIn(f"application/x-velmo-{kind}:application-x-velmo-sketch", icons)

    def test_installed_program_runs_a_script_test(self):
        script = self.folder / "scripts/Installed.js"
        script.parent.mkdir()
        for name in ["_pretest.jst", "Installed.js"]:
            shutil.copy(HERE / name, script.parent)
        log = self.folder / "log.txt"
        environment = {name: value for name, value in os.environ.items() if name != "LD_LIBRARY_PATH"}
        result = subprocess.run([self.prefix / "bin/velmo", "-o", log, "-t", script], cwd=self.folder,
                                env=environment, capture_output=True, text=True, timeout=300)
        output = result.stdout + result.stderr + (log.read_text() if log.exists() else "")
        self.assertEqual(result.returncode, 0, output)


if __name__ == "__main__":
    unittest.main()
