"""The walk at a device pixel ratio of 2, where a pixel of the layout is two of the screen's.

Picks, snaps and the places of widgets are where such a screen gets them wrong, so the walk goes as far as the section
and the scenes; the exports and the reopening do not depend on the screen.
"""
import harness
from walk import Walk


class WalkAtDoubleDensity(harness.TestCase):
    def test_the_building_up_to_its_section_and_scenes(self):
        walk = Walk(self, self.start(QT_SCALE_FACTOR="2"), 2)
        walk.set_metric_units_and_a_location()
        walk.draw_the_podium()
        walk.raise_the_tower()
        walk.roof_the_east_wing()
        walk.array_a_window_along_the_front()
        walk.fillet_a_corner()
        walk.add_levels_and_read_the_gross_area()
        walk.put_the_roof_on_a_layer()
        walk.paint_it_brick()
        walk.glaze_the_windows()
        walk.plant_two_trees()
        walk.shadows_on_midsummer()
        walk.analyse_the_roofs()
        walk.cut_a_section()
        walk.make_three_scenes()
        walk.valid()


if __name__ == "__main__":
    harness.main()
