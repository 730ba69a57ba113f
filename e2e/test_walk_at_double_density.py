"""The walk at a device pixel ratio of 2, where a pixel of the layout is two of the screen's.

Picks, snaps and the places of widgets are where such a screen gets them wrong, so the walk goes as far as the section
and the scenes; the exports and the reopening do not depend on the screen.
"""
import harness
from walk import Walk


class WalkAtDoubleDensity(harness.TestCase):
    def test_the_building_up_to_its_section_and_scenes(self):
        walk = Walk(self, self.start(QT_SCALE_FACTOR="2"), 2)
        walk.design_up_to_the_scenes()
        walk.valid()


if __name__ == "__main__":
    harness.main()
