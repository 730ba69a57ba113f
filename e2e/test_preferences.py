"""The Preferences dialog governs the running program, and the next one."""
import harness

EDGE = 7


class Preferences(harness.TestCase):
    def open_page(self, velmo, page):
        velmo.command(f"Edit: Preferences: {page}...")
        velmo.window("^Preferences$")

    def confirm(self, velmo):
        """Clicks OK, which is in the dialog's bottom right corner, left of Cancel."""
        dialog = velmo.window("^Preferences$")
        size = dict(line.split("=") for line in harness.xdotool("getwindowgeometry", "--shell", dialog).split())
        harness.xdotool("mousemove", "--window", dialog, int(size["WIDTH"]) - 140, int(size["HEIGHT"]) - 26, "click", 1)
        velmo.wait_until_closed("^Preferences$")

    def test_a_recorded_two_key_shortcut_works_after_a_restart(self):
        velmo = self.start()
        self.open_page(velmo, "Shortcuts")
        velmo.key("Tab")
        velmo.type("theme dark")
        velmo.key("Tab", "Down", "Tab", "F7", "F8", "Tab", "space")
        self.confirm(velmo)
        velmo.wait_for(lambda: "F7 F8" in (self.profile.get("shortcuts_v18") or ""), "the stored shortcut")
        velmo.kill()

        velmo = self.start()
        velmo.key("F7", "F8")
        velmo.wait_for(lambda: "dark" in (self.profile.get("ThemeStyleSheet") or ""), "the dark theme")

    def test_the_curve_quality_is_the_number_of_edges_of_a_circle(self):
        velmo = self.start()
        self.open_page(velmo, "Units + Precision")
        velmo.key("Tab", "Tab", "1", "2")
        self.confirm(velmo)
        velmo.window("Velmo")
        velmo.command("Draw: Circle")
        velmo.click(600, 650)
        velmo.click(750, 650)
        velmo.wait_for(lambda: len(velmo.objects(EDGE)) == 12, "12 edges")


if __name__ == "__main__":
    harness.main()
