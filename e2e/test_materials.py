"""Materials on the real window: painting in the view, what a saved sketch brings back, and the online library."""
import base64
import subprocess
import urllib.parse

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


# A grey 1 x 1 picture.
PNG = base64.b64decode("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGNoAAAAggCBd81ytgAAAABJRU5ErkJggg==")
CORS = {"Content-Type": "application/json", "Access-Control-Allow-Origin": "*"}


class Library:
    """The online material library, with one category of two timbers."""

    def __init__(self, test):
        self.service = test.serve(self.answer)

    def answer(self, request):
        path = request.path
        if path == "/api/categories":
            return 200, [{"_id": "timber", "name": "Timber"}], CORS
        if path == "/api/sheet/meta/timber":
            return 200, {"_id": "timber", "sheets": [{"materials": [
                {"_id": "timber-1", "box": {"x": 0, "y": 0}, "desc": {"eng": "Oak"}},
                {"_id": "timber-2", "box": {"x": 90, "y": 0}, "desc": {"eng": "Walnut"}}]}]}, CORS
        if path.startswith("/api/sheet/image/"):
            return 200, PNG, {"Content-Type": "image/png"}
        if path == "/api/material-full/timber-1":
            return 200, {"_id": "timber-1", "cat": "timber", "name": "Oak", "family": "Timber",
                         "color": [0.5, 0.25, 0, 1], "scale": [2, 3], "r0": 1}, CORS
        # The preview tells the library what the page asked it to show.
        if path == "/demo/material":
            return 200, ('<script>addEventListener("message", e => fetch("/demo/seen?" + '
                         'encodeURIComponent(e.data)));</script>'), {"Content-Type": "text/html"}
        return (204 if path.startswith("/demo/seen") else 404), ""

    def shown(self):
        """The materials that the page had the preview show."""
        return [urllib.parse.unquote(r.path.partition("?")[2]) for r in self.service.requests
                if r.path.startswith("/demo/seen")]


class MaterialLibrary(harness.TestCase):
    def click(self, velmo, text):
        x, y, width, height = velmo.wait_for(lambda: velmo.call("Velmo.Testing.GetWidgetRectangle", text=text), text)
        velmo.click(x + width // 2, y + height // 2)

    def test_the_materials_panel_imports_a_material_from_the_library(self):
        library = Library(self)
        self.profile.set("Services/MaterialLibrary", library.service.address)
        velmo = self.start()
        velmo.window("Velmo")
        self.click(velmo, "Materials")
        self.click(velmo, "Import a material from the online library")
        velmo.window("Quorva Material Library")
        # The page opens on the first timber, which enables Import.
        velmo.wait_for(lambda: '{"messageType":"load","name":"timber-1"}' in library.shown(), "the first timber")
        harness.screenshot("material_library")
        self.click(velmo, "Import")
        velmo.wait_until_closed("Quorva Material Library")
        [oak] = velmo.wait_for(lambda: velmo.call("Velmo.MaterialProvider.GetMaterials", library=0), "the material")
        self.assertEqual(velmo.call("Velmo.MaterialProvider.GetMaterialName", library=0, material=oak), "Oak")
        self.assertEqual(velmo.call("Velmo.MaterialProvider.GetMaterialData", library=0, material=oak)["scale"], [2, 3])


if __name__ == "__main__":
    harness.main()
