"""The toolbars in the real window, with the mouse."""
import subprocess

import harness

SELECTION = 4


def pixels(x, y, width, height):
    command = ["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "-depth", "8", "rgb:-"]
    return subprocess.run(command, capture_output=True, check=True).stdout


class Toolbars(harness.TestCase):
    def test_a_menu_button_looks_as_before_once_an_entry_is_chosen_and_the_pointer_leaves(self):
        velmo = self.start()
        away = velmo.pixel_of([0, 0, 0])
        # The Measure entry starts a tool, which Escape ends; the Settings menu stays open until Escape closes it.
        for button, entry, starts_a_tool in [("Measure", "Measure", True), ("Settings", "Clear Inferences", False)]:
            velmo.move(*away)
            x, y, width, height = velmo.wait_for(
                lambda: velmo.call("Velmo.Testing.GetWidgetRectangle", text=button), f"the {button} button")
            resting = pixels(x, y, width, height)
            velmo.click(x + width / 2, y + height / 2)
            # The entry's place, once the menu has opened below the button.
            def in_the_menu():
                found = velmo.call("Velmo.Testing.GetWidgetRectangle", text=entry)
                return found and found[1] > y and found
            place = velmo.wait_for(in_the_menu, f"the {entry} entry")
            velmo.click(place[0] + place[2] / 2, place[1] + place[3] / 2)
            if starts_a_tool:
                velmo.wait_for(lambda: velmo.call("Velmo.Tools.GetActiveToolType") != SELECTION, "the tool to start")
            velmo.key("Escape")
            velmo.wait_for(lambda: not in_the_menu() and velmo.call("Velmo.Tools.GetActiveToolType") == SELECTION,
                           "the menu to close and the tool to end")
            velmo.move(*away)
            harness.wait_for(lambda: pixels(x, y, width, height) == resting, f"the {button} button to look at rest")


if __name__ == "__main__":
    harness.main()
