"""The Levels panel and its Add Levels dialog, with the mouse and the keys."""
import harness


class Levels(harness.TestCase):
    def find(self, velmo, text, rows_only=False):
        return velmo.settled_place(text, rows_only)

    def press(self, velmo, text, times=1, rows_only=False):
        x, y, width, height = self.find(velmo, text, rows_only)
        velmo.click(x + width / 2, y + height / 2, times=times)

    def levels(self, velmo):
        return [(level["name"], level["elevation"])
                for level in velmo.call("Velmo.Levels.GetLevelsData", history=velmo.root(), byElevation=True)]

    def test_a_refused_value_keeps_the_dialog_open_until_ok_adds_what_it_shows(self):
        velmo = self.start()
        self.press(velmo, "Levels")
        self.press(velmo, "Add Level")
        velmo.wait_for(lambda: self.levels(velmo) == [("Level 1", 0)], "the first level")

        self.press(velmo, "Add Multiple Levels")
        velmo.window("Add Levels")
        # Return presses OK at once; the count that it refuses gives way to the last valid one, and nothing is added.
        velmo.type("5000")
        velmo.key("Return")
        self.find(velmo, "The number of levels must be a whole number from 1 to 1000.")
        harness.screenshot("refused-count")
        self.assertTrue(velmo.windows("Add Levels"))
        self.assertEqual(self.levels(velmo), [("Level 1", 0)])

        # The same with the mouse: the field lets go of the keyboard as OK is pressed.
        velmo.window("Add Levels")
        velmo.key("Tab", "ctrl+a")
        velmo.type("0")
        self.press(velmo, "OK")
        self.find(velmo, "The distance between levels must be a length greater than zero.")
        self.assertTrue(velmo.windows("Add Levels"))
        self.assertEqual(self.levels(velmo), [("Level 1", 0)])

        velmo.window("Add Levels")
        velmo.key("shift+Tab", "ctrl+a")
        velmo.type("2")
        velmo.key("Tab", "ctrl+a")
        velmo.type("12'")
        self.press(velmo, "OK")
        velmo.wait_until_closed("Add Levels")
        velmo.wait_for(lambda: self.levels(velmo) == [("Level 1", 0), ("Level 2", 12), ("Level 3", 24)],
                       "two levels 12' apart")
        harness.screenshot("added")

    def test_levels_are_renamed_moved_and_deleted_with_the_keys(self):
        velmo = self.start()
        box = velmo.add_box([0, 0, 0], [30, 20, 25])
        self.press(velmo, "Levels")
        self.press(velmo, "Add Multiple Levels")
        velmo.window("Add Levels")
        velmo.type("3")
        velmo.key("Return")
        velmo.wait_until_closed("Add Levels")
        velmo.window("Velmo")
        velmo.wait_for(lambda: len(self.levels(velmo)) == 3, "three levels")

        self.press(velmo, "Level 2", times=2, rows_only=True)
        velmo.key("ctrl+a")
        velmo.type(" Ground floor ")
        velmo.key("Return")
        velmo.wait_for(lambda: self.levels(velmo)[1] == ("Ground floor", 10), "the new name")
        self.press(velmo, "20'", times=2, rows_only=True)
        velmo.key("ctrl+a")
        velmo.type("high")
        velmo.key("Return")
        self.find(velmo, "The elevation must be a length.")
        self.find(velmo, "20'", rows_only=True)
        harness.screenshot("refused-elevation")

        # Delete takes the selected levels and leaves the model's selection alone.
        velmo.select(box)
        self.press(velmo, "Level 3", rows_only=True)
        velmo.key("Delete")
        velmo.wait_for(lambda: len(self.levels(velmo)) == 2, "a level less")
        self.assertEqual(velmo.objects(1), [box])
        velmo.key("ctrl+z")
        velmo.wait_for(lambda: len(self.levels(velmo)) == 3, "the level back")
        self.assertEqual(self.levels(velmo), [("Level 1", 0), ("Ground floor", 10), ("Level 3", 20)])


harness.main()
