"""The modes without a window, and the API socket between processes."""
import struct

import harness

WEDGE = harness.ROOT / "Tests/Files/Wedge.obj"


class BatchModes(harness.TestCase):
    def write(self, name, text):
        path = self.profile.home / name
        path.parent.mkdir(exist_ok=True)
        path.write_text(text)
        return path

    def run_test(self, body):
        self.write("_pretest.jst", "function pretest() { return true; } function posttest() { return true; }")
        result = self.profile.run("-t", self.write("test.js", f"function runtest() {{ {body} }}"))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return result.stdout

    def test_conversion_keeps_the_bounds(self):
        source = self.write("a.b/wedge.obj", WEDGE.read_text())
        self.assertEqual(self.profile.run("-c", source).returncode, 0)
        self.assertEqual(self.profile.run("-c", source.with_suffix(".vmd"), "-e", "out.stl").returncode, 0)
        facets = list(struct.iter_unpack("<12fH", (self.profile.home / "out.stl").read_bytes()[84:]))
        axes = [[value for facet in facets for value in facet[3 + axis:12:3]] for axis in range(3)]
        self.assertEqual([(min(values), max(values)) for values in axes], [(0, 4), (0, 3), (0, 2)])

        self.assertEqual(self.profile.run("-c", "missing.obj").returncode, 1)
        self.assertEqual(self.profile.run("-c", source, "-e", "no/folder.stl").returncode, 2)

    def test_each_failure_names_the_file_and_the_reason_once(self):
        source = self.write("wedge.obj", WEDGE.read_text())
        (self.profile.home / "adir").mkdir()
        for arguments, code, error in [
                (["-c", "missing.obj"], 1, "Unable to open file missing.obj: The file does not exist.\n"),
                (["-c", source, "-e", "adir/"], 2, "Unable to save exported file adir/: it is a folder, not a file\n"),
                (["-c", source, "-e", "box.skp"], 2, "Unable to save exported file box.skp: Velmo cannot write SKP files")]:
            result = self.profile.run(*arguments)
            self.assertEqual(result.returncode, code, arguments)
            self.assertTrue(result.stderr.startswith(error), result.stderr)
            self.assertNotIn("Unable to", result.stdout)

        script = self.profile.run("-j", "nothere.js").stdout
        self.assertIn("Script nothere.js cannot be read.\nScript FAILED", script)

        pretest = "function pretest() { return true; }"
        self.write("lone/a.js", "function runtest() { return true; }")
        self.write("half/_pretest.jst", pretest)
        self.write("half/a.js", "function runtest() { return true; }")
        for test, reason in [("nothere.js", "nothere.js:The test file cannot be read."),
                             ("lone/a.js", "No _pretest.jst of the test's folder or of a folder above it defines "
                                           "pretest(path)."),
                             ("half/a.js", "No _posttest.jst of the test's folder or of a folder above it defines "
                                           "posttest(path).")]:
            result = self.profile.run("-t", test)
            self.assertEqual(result.returncode, 1, test)
            self.assertIn(reason, result.stdout)
            self.assertNotIn("Can't find variable", result.stdout)

    def test_converting_a_sketch_onto_itself_keeps_hidden_objects(self):
        self.run_test("""var box = Gryph.APIAddBox(0, [0, 0, 0], [1, 1, 1]);
            Velmo.Layers.AddLayer(0, 'Hidden', false);
            var layer = Gryph.APIGetAllObjectsByTypeReadOnly(0, 26)[0];
            return Velmo.Layers.AssignLayerToObjects(layer, [[{history: 0, object: box}]]) && Velmo.SaveFile('m.vmd', 1);""")
        self.assertEqual(self.profile.run("-c", "m.vmd").returncode, 0)
        self.run_test("""return Velmo.OpenFile('m.vmd') && Gryph.APIGetAllObjectsByTypeReadOnly(0, 1).length == 1 &&
            Velmo.UndoManagement.CanUndo();""")

    def test_a_script_succeeds_only_without_an_exception_and_with_zero(self):
        for text, verdict in [("typeof Velmo == 'undefined' ? 0 : 1", "succeeded"), ("1", "FAILED"),
                              ("throw new Error('x')", "FAILED")]:
            result = self.profile.run("-j", self.write("script.js", text))
            self.assertEqual(result.returncode, 0)
            self.assertIn("Script " + verdict, result.stdout)

    def test_a_later_process_becomes_a_client_and_its_calls_run_in_the_first(self):
        server = self.start()
        self.write("_pretest.jst", f"""function pretest() {{ Velmo.StartVelmoJSAPIClient(); return true; }}
            function posttest() {{ return true; }}
            var assert = require('TestUtils/assert');""")
        # Every fixed call that needs no view or sun, over the socket; the modelling test leaves its model behind.
        for name in ["Core/Document.js", "Files/RoundTrip.js", "Kernel/Modelling.js"]:
            test = self.write("test.js", (harness.ROOT / "Tests" / name).read_text())
            result = self.profile.run("-t", test, harness.ROOT / "Tests")
            self.assertEqual(result.returncode, 0, name + "\n" + result.stdout)
        self.assertIn("Connecting to Velmo JS API client- VelmoJSAPICLIENT", server.log())
        self.assertAlmostEqual(server.measure()["volume"], 991, delta=1)


if __name__ == "__main__":
    harness.main()
