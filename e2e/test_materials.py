"""Materials on the real window: painting in the view, and what a saved sketch brings back."""
import subprocess

import harness


def pixel(x, y):
    """The colour of one pixel of the screen, as (red, green, blue)."""
    data = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8", "rgb:-"],
                          capture_output=True).stdout
    return tuple(data[:3])


class Materials(harness.TestCase):
    def painted(self, velmo, material):
        """The faces that wear the material."""
        root = velmo.root()
        return [face for face in velmo.objects(4)
                if velmo.call("Gryph.APIGetObjectMaterialReadOnly", history=root, object=face) == material]

    def test_a_brick_painted_in_the_view_comes_back_at_its_size_after_a_restart(self):
        velmo = self.start()
        velmo.add_box([0, 0, 0], [10, 10, 10])
        folder = velmo.call("Velmo.SampleMaterials.GetInstalledSamplesFolder")
        brick = velmo.call("Velmo.MaterialProvider.CreateMaterialFromFile", library=0,
                           path=f"{folder}/Brick/Red Brick.vmat")
        size = velmo.call("Velmo.MaterialProvider.GetMaterialData", library=0, material=brick)["scale"]

        velmo.call("Velmo.ToolUI.Paintbrush", material=brick)
        top = [5, 5, 10]
        velmo.click_at(top)
        faces = velmo.wait_for(lambda: self.painted(velmo, brick), "a face to be painted")
        self.assertEqual(len(faces), 1)
        sketch = self.profile.home / "brick.vmd"
        velmo.call("Velmo.SaveFile", path=str(sketch), scope=0)
        velmo.kill()

        velmo = self.start(str(sketch))
        velmo.wait_for_volume(1000)
        self.assertEqual(velmo.call("Velmo.MaterialProvider.GetMaterials", library=0), [brick])
        self.assertEqual(velmo.call("Velmo.MaterialProvider.GetMaterialData", library=0, material=brick)["scale"], size)
        self.assertEqual(self.painted(velmo, brick), faces)
        # The top shows the brick's red, and the side the default white.
        x, y = velmo.pixel_of(top)
        side = velmo.pixel_of([5, 0, 5])
        velmo.move(2, 500)
        velmo.wait_for(lambda: (lambda r, g, b: r > g + 30 and r > b + 30)(*pixel(x, y)), "the brick in the view")
        self.assertGreater(min(pixel(*side)), 150)
        harness.screenshot("a_brick_after_a_restart")


if __name__ == "__main__":
    harness.main()
