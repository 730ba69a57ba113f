"""A building from site to video, designed on the real window as a new user designs it, in each look."""
import harness
from walk import Walk


class WalkTest(harness.TestCase):
    def walk(self, theme=None, scale=1):
        environment = {"QT_SCALE_FACTOR": str(scale)} if scale != 1 else {}
        walk = Walk(self, self.start(**environment), scale)
        if theme:
            walk.velmo.command(theme)
        walk.design_up_to_the_scenes()
        walk.export_an_obj_an_image_and_a_video()
        walk.save_quit_and_reopen(lambda: self.start(**environment))
        walk.carry_on_and_undo_twenty_times()

    def test_the_light_theme(self):
        self.walk()

    def test_the_dark_theme(self):
        self.walk("View: Theme: Dark")


if __name__ == "__main__":
    harness.main()
