"""The journal, the script editor and the tests panel, driven as a developer drives them."""
import json
import os
import time

import harness

BODY, FACE = 1, 4
SELECTION, RECTANGLE = 4, 13


class DeveloperTools(harness.TestCase):
    def test_a_journal_of_the_mouse_replays_as_a_test(self):
        # Journals go to a tests folder, whose _pretest.jst defines the hooks.
        folder = self.profile.home / "Journals"
        folder.mkdir()
        (folder / "_pretest.jst").write_text("function pretest(path) { return true; }\n"
                                             "function posttest(path) { return true; }\n")
        journal = folder / "journal.js"
        self.profile.set("JournalFileName", str(journal))
        velmo = self.start()
        velmo.call("Velmo.Cameras.SetCamera", camera={**velmo.call("Velmo.Cameras.GetCamera"),
                                                      "position": [40, -45, 45], "target": [10, 12, 12]})
        velmo.command("Journaling start/stop")

        # A rectangle that is undone, and one that stays: the replay must undo too, to end with the same ids.
        for corner in [[15, 12, 0], [14, 11, 0]]:
            velmo.point_at([2, 3, 0])
            velmo.key("r")
            velmo.wait_for(lambda: velmo.call("Velmo.Tools.GetActiveToolType") == RECTANGLE, "the rectangle tool")
            velmo.click_at([2, 3, 0])
            velmo.click_at(corner)
            velmo.wait_for(lambda: len(velmo.objects(FACE)) == 1, "the rectangle")
            velmo.key("Escape")
            velmo.wait_for(lambda: velmo.call("Velmo.Tools.GetActiveToolType") == SELECTION, "the selection tool")
            if corner[0] == 15:
                velmo.key("ctrl+z")
                velmo.wait_for(lambda: not velmo.objects(FACE), "the undo")
                velmo.key("ctrl+y")
                velmo.wait_for(lambda: len(velmo.objects(FACE)) == 1, "the redo")
                velmo.key("ctrl+z")
                velmo.wait_for(lambda: not velmo.objects(FACE), "the second undo")

        # Each step waits until the program has seen the pointer, so that a busy machine drags alike.
        velmo.point_at([8, 7, 0])
        harness.xdotool("mousedown", harness.LEFT)
        for height in [3, 6, 9]:
            velmo.point_at([8, 7, height])
        harness.xdotool("mouseup", harness.LEFT)
        velmo.wait_for(lambda: velmo.measure()["volume"] > 1, "the pull")
        volume = velmo.measure()["volume"]
        harness.screenshot("journaled")
        velmo.command("Journaling start/stop")

        text = journal.read_text()
        self.assertIn("Gryph.APIAddPolyline(", text)
        self.assertIn("Gryph.APIPullFace(", text)
        self.assertEqual(text.count("Velmo.UndoManagement.Undo("), 2)
        self.assertEqual(text.count("Velmo.UndoManagement.Redo("), 1)
        self.assertIn(json.dumps(volume)[:8], text)
        replay = self.profile.run("-t", journal)
        self.assertEqual(replay.returncode, 0, replay.stdout + replay.stderr)

        # A journal that replays to another model fails.
        journal.write_text(text.replace("Gryph.APIPullFace(", "Gryph.APIPullFace(0, 0, 0) || Gryph.APIPullFace("))
        broken = journal.read_text().replace(", true);\n", ", true);\n    Gryph.APIAddBox(0, [50, 0, 0], [51, 1, 1]);\n", 1)
        journal.write_text(broken)
        self.assertNotEqual(self.profile.run("-t", journal).returncode, 0)

    def test_an_endless_script_stops_and_does_not_outlive_the_window(self):
        # The first run and every run after the second never end; each adds a box first.
        scratch = self.profile.home / "tmp" / f"velmo-{os.geteuid()}"
        scratch.mkdir(mode=0o700)
        (scratch / "VelmoScratch.js").write_text(
            "runs = typeof runs === 'undefined' ? 1 : runs + 1;\n"
            "Gryph.APIAddBox(Velmo.Model.GetHistoryID(), [3 * runs, 0, 0], [3 * runs + 1, 1, 1]);\n"
            "if (runs != 2) { var i = 0; while (true) { i++; } }\n")
        velmo = self.start()
        bodies = lambda: len(velmo.objects(BODY))

        velmo.key("F5")
        velmo.wait_for(lambda: bodies() == 1, "the first run's box")
        velmo.key("shift+F5")
        velmo.wait_for(lambda: "The script was stopped." in velmo.log(), "the script to stop")
        self.assertEqual(bodies(), 1)
        self.assertEqual(velmo.problems(), [])

        velmo.key("F5")
        velmo.wait_for(lambda: bodies() == 2, "the second run's box")
        velmo.key("F5")
        velmo.wait_for(lambda: bodies() == 3, "the third run's box")

        # Closing the window while the script runs ends the program.
        velmo.key("alt+F4")
        x, y, width, height = velmo.wait_for(
            lambda: velmo.call("Velmo.Testing.GetWidgetRectangle", text="Continue and discard"), "the question")
        velmo.click(x + width / 2, y + height / 2)
        closed = time.monotonic()
        velmo.process.wait(harness.TIMEOUT)
        self.assertLess(time.monotonic() - closed, 5)


if __name__ == "__main__":
    harness.main()
