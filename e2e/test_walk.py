"""A building from site to video, designed on the real window as a new user designs it, in each look."""
import harness
from walk import Walk


class WalkTest(harness.TestCase):
    def walk(self, **environment):
        walk = Walk(self, self.start(**environment))
        walk.set_metric_units_and_a_location()
        walk.draw_the_podium()
        walk.raise_the_tower()
        walk.roof_the_east_wing()
        walk.array_a_window_along_the_front()
        walk.fillet_a_corner()
        walk.add_levels_and_read_the_gross_area()
        walk.valid()
        return walk

    def test_the_light_theme(self):
        self.walk()


if __name__ == "__main__":
    harness.main()
