"""The command line and the start, seen from outside the process."""
import io
import json
import re
import subprocess
import zipfile

import harness

# The video and solid modelling libraries, which only the modules that use them load, and the modules.
VIDEO = ["libVelmoVideo.so", "libavcodec.so", "libavformat.so"]
SOLIDS = ["libGryphEngine.so", "libTKernel.so", "libTKFillet.so"]


def german_pack(texts):
    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w") as packed:
        packed.writestr("LocalizationCache/stringfiles/de-DE/VelmoUI.json", json.dumps({"VelmoUI": texts}))
    return archive.getvalue()


class Startup(harness.TestCase):
    def test_a_bad_option_prints_the_usage(self):
        for arguments, error in [(["-g"], 'Error: unrecognized option"-g"!\n'), (["--help"], ""), (["-h"], ""),
                                 (["-t"], 'Error: missing path to test file after "-t" option!\n'),
                                 (["-c", "a.obj", "-e"], 'Error: missing path after "-e" option!\n')]:
            result = self.profile.run(*arguments)
            self.assertEqual(result.returncode, 255, arguments)
            self.assertTrue(result.stdout.startswith(error + "Usage:\n\t"), result.stdout)
            self.assertIn("CSY\n\n", result.stdout)

    def test_a_script_runs_without_a_display_or_a_utf8_locale(self):
        (self.profile.home / "lib").mkdir()
        (self.profile.home / "lib/six.js").write_text("exports.six = 6;")
        (self.profile.home / "maße.js").write_text("console.log(require('lib/six').six * 7); 0")
        result = self.profile.run("-j", "maße.js", LANG="C")
        self.assertEqual(result.returncode, 0)
        self.assertRegex(result.stdout, "42\n(.|\n)*Script succeeded")

    def test_a_script_loads_the_solid_engine_only_to_round_an_edge_and_never_the_video_libraries(self):
        (self.profile.home / "_pretest.jst").write_text("function pretest() { return true; } "
                                                         "function posttest() { return true; }")
        box = "var box = Gryph.APIAddBox(0, [0, 0, 0], [10, 10, 10]);"
        for name, body, loaded in [("plain", box + " return true;", []),
                                   ("rounding", box + " return Gryph.APIFillet(0, [box], 1);", SOLIDS)]:
            (self.profile.home / f"{name}.js").write_text(f"function runtest() {{ {body} }}")
            result = self.profile.run("-t", f"{name}.js", LD_DEBUG="files")
            self.assertEqual(result.returncode, 0, result.stdout)
            # The loader names each library that it maps, with the path it was found at or as it was asked for.
            opened = set(re.findall(r"file=(?:\S*/)?(lib\S+?\.so)[.\d]* \[0\];  generating link map", result.stderr))
            self.assertIn("libGryph.so", opened)
            for library in VIDEO + SOLIDS:
                self.assertEqual(library in opened, library in loaded, (name, library))

    def test_the_window_maps_the_solid_engine_once_an_edge_is_rounded_and_never_the_video_libraries(self):
        velmo = self.start()

        def mapped():
            with open(f"/proc/{velmo.process.pid}/maps") as maps:
                maps = maps.read()
            return {library for library in VIDEO + SOLIDS if "/" + library in maps}

        self.assertEqual(mapped(), set())
        box = velmo.add_box([0, 0, 0], [10, 10, 10])
        self.assertTrue(velmo.call("Gryph.APIFillet", history=velmo.root(), objects=[box], radius=1))
        self.assertEqual(mapped(), set(SOLIDS))

    def test_missing_opengl_is_explained(self):
        environment = dict(self.profile.environment, QT_XCB_GL_INTEGRATION="none")
        with subprocess.Popen([harness.BIN / "velmo"], env=environment, stderr=subprocess.DEVNULL) as process:
            try:
                harness.wait_for(lambda: harness.xdotool("search", "--onlyvisible", "--name", "Cannot Start Velmo"))
            finally:
                process.kill()

    def test_german_comes_installed_and_a_server_may_offer_newer(self):
        velmo = self.start("-a", "DEU")
        velmo.command("Edit: Preferences...")
        velmo.window("^Einstellungen$")
        harness.wait_for(lambda: self.profile.get("bcp47NameCode") == "de-DE")
        velmo.kill()

        files = {"/localeManifest.json": {"timestamp": "2999-01-01T00:00:00Z", "mode": "active"},
                 "/LocalizationCache.zip": german_pack({"Preferences": "Optionen"})}
        self.profile.set("Services/Localization", self.serve(lambda request: (200, files[request.path])).address)
        velmo = self.start()
        velmo.command("Edit: Preferences...")
        velmo.window("^Optionen$")

    def test_the_window_comes_back_as_it_was_left(self):
        def geometry(velmo):
            shown = harness.xdotool("getwindowgeometry", "--shell", velmo.main_window)
            return {key: value for key, value in (line.split("=") for line in shown.split()) if key != "WINDOW"}

        seen = []
        for _ in range(3):
            velmo = self.start()
            seen.append(geometry(velmo))
            velmo.window("Velmo")
            velmo.key("alt+f", "e")
            self.assertEqual(velmo.wait_for_exit(), 0)
        self.assertEqual(seen[1], seen[0])
        self.assertEqual(seen[2], seen[0])


if __name__ == "__main__":
    harness.main()
