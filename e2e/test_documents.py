"""New, open, drop, import, save and close on the real window, and what outlives the process."""
import subprocess

import harness
from harness import xdotool

QUESTION = "Unsaved Changes"
OPEN_DIALOG = "Select file to load from"
SAVE_DIALOG = "Specify file to save to"
LINK_COLOUR = bytes.fromhex("8cc6ff")


def find_link():
    """Where the screen shows the underline of a balloon's link, if it does."""
    width = int(xdotool("getdisplaygeometry").split()[0])
    pixels = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], capture_output=True).stdout
    offset = pixels.find(LINK_COLOUR * 8)
    if offset >= 0:
        y, x = divmod(offset // 3, width)
        return x + 4, y - 4


class Documents(harness.TestCase):
    def setUp(self):
        super().setUp()
        self.velmo = self.start()
        self.house = self.profile.home / "house.vmd"

    def press(self, *keys):
        self.velmo.window("Velmo .* - ")
        self.velmo.key(*keys)

    def answer(self, title, *keys):
        self.velmo.window(title)
        self.velmo.key(*keys)
        self.velmo.wait_until_closed(title)

    def choose_file(self, title, path):
        self.velmo.window(title)
        self.velmo.type(str(path))
        self.answer(title, "Return")

    def expect_title(self, ending):
        self.velmo.wait_for(lambda: self.velmo.title().endswith(ending), f"the title to end in {ending}")

    def add_box(self, x=0):
        self.velmo.add_box([x, 0, 0], [x + 10, 10, 10])

    def save_house(self):
        self.add_box()
        self.press("ctrl+s")
        self.choose_file(SAVE_DIALOG, self.house.with_suffix(""))
        self.expect_title(f" - {self.house}")

    def exit(self):
        self.press("alt+f", "e")

    def test_the_title_follows_saves_edits_and_undo(self):
        self.expect_title(" - Untitled.vmd")
        self.save_house()
        self.add_box(20)
        self.expect_title("house.vmd*")
        self.press("ctrl+z")
        self.expect_title("house.vmd")
        self.press("ctrl+y")
        self.expect_title("house.vmd*")
        self.press("ctrl+s")
        self.expect_title("house.vmd")

        self.add_box(40)
        self.press("ctrl+shift+s")
        self.choose_file(SAVE_DIALOG, self.profile.home / "larger.vmd")
        self.expect_title("larger.vmd")
        self.press("ctrl+o")
        self.choose_file(OPEN_DIALOG, self.house)
        self.velmo.wait_for_volume(2000)

    def test_a_scripts_save_as_the_document_becomes_the_windows(self):
        self.add_box()
        self.expect_title(" - Untitled.vmd*")
        self.assertTrue(self.velmo.call("Velmo.SaveFile", path=str(self.house), scope=0, asDocument=True))
        self.expect_title(f" - {self.house}")
        self.add_box(20)
        self.expect_title("house.vmd*")
        # Saved in place, without asking for a name.
        self.press("ctrl+s")
        self.expect_title(f" - {self.house}")

    def test_new_open_and_exit_ask_before_they_discard(self):
        self.save_house()
        self.add_box(20)
        for keys in [["ctrl+n"], ["ctrl+o"], ["alt+f", "1"], ["alt+f", "e"]]:
            self.press(*keys)
            self.answer(QUESTION, "Escape")
            self.velmo.wait_for_volume(2000)

        self.press("ctrl+o")
        self.answer(QUESTION, "Return")
        self.choose_file(OPEN_DIALOG, self.house)
        self.velmo.wait_for_volume(1000)

        self.press("ctrl+i")
        self.choose_file("Select file to import", self.house)
        self.velmo.wait_for_volume(2000)
        self.press("ctrl+n")
        self.answer(QUESTION, "Return")
        self.expect_title(" - Untitled.vmd")
        self.velmo.wait_for_volume(0)

        self.add_box()
        self.exit()
        self.velmo.window(QUESTION)
        self.velmo.key("Return")
        self.assertEqual(self.velmo.wait_for_exit(), 0)

    def test_a_dropped_file_opens_after_the_question(self):
        self.save_house()
        self.press("ctrl+n")
        self.expect_title("Untitled.vmd")
        self.velmo.add_box([0, 0, 0], [1, 1, 1])

        source = subprocess.Popen([harness.BIN / "drag_source", self.house], env=self.profile.environment)
        self.addCleanup(source.wait)
        self.addCleanup(source.kill)
        window = harness.wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^Files$"), "the drag's source")
        xdotool("windowactivate", "--sync", window, "mousemove", "--window", window, 50, 50, "mousedown", 1)

        def accepted():
            for x in [500, 510]:
                self.velmo.move(x, 400)
            return xdotool("getwindowname", window) == "Files accepted"
        self.velmo.wait_for(accepted, "the window to accept the drag")
        xdotool("mouseup", 1)

        self.answer(QUESTION, "Return")
        self.expect_title("house.vmd")
        self.velmo.wait_for_volume(1000)

    def test_recent_files_layout_and_theme_survive_a_restart(self):
        self.save_house()
        self.velmo.command("View: Theme: Dark")
        self.velmo.command("Window: Sketch Toolbar")
        self.velmo.command("Window: Status Bar")
        self.exit()
        self.assertEqual(self.velmo.wait_for_exit(), 0)
        layout = self.profile.get("state")

        self.velmo = self.start()
        self.assertIn("dark.qss", self.velmo.log())
        self.press("alt+f", "1")
        self.expect_title("house.vmd")
        self.velmo.wait_for_volume(1000)
        self.exit()
        self.velmo.wait_for_exit()
        self.assertEqual(self.profile.get("state"), layout)
        self.assertEqual(self.profile.get("StatusBarVisible"), "false")

    def test_a_start_up_file_of_another_format_is_not_saved_over(self):
        self.add_box()
        model = self.profile.home / "model.obj"
        self.velmo.call("Velmo.SaveFile", path=str(model), scope=0)
        content = model.read_bytes()
        self.velmo.kill()

        self.velmo = self.start("model.obj")
        self.velmo.wait_for_volume(1000)
        self.press("ctrl+s")
        self.answer(SAVE_DIALOG, "Return")
        self.expect_title("model.vmd")
        self.velmo.wait_for(model.with_suffix(".vmd").exists)
        self.assertEqual(model.read_bytes(), content)

    def test_the_backup_restores_an_edit_after_a_crash(self):
        self.velmo.kill()
        self.profile.set("AutoSaveInterval", 1)
        self.velmo = self.start()
        self.save_house()
        self.add_box(20)
        self.velmo.wait_for(self.house.with_suffix(".vmdb").exists, "the auto-save")
        self.velmo.kill()

        self.velmo = self.start()
        self.press("alt+f", "1")
        self.velmo.wait_for_volume(1000)
        self.velmo.click(*self.velmo.wait_for(find_link, "the offer of the backup"))
        self.expect_title("house.vmd (backup, read-only)*")
        self.velmo.wait_for_volume(2000)
        # The recovered sketch is saved nowhere yet: New asks before it drops it.
        self.press("ctrl+n")
        self.answer("Unsaved Changes", "Escape")
        self.velmo.wait_for_volume(2000)


if __name__ == "__main__":
    harness.main()
