"""Cloud rendering on the real window: the Render panel, opened from the Window menu, against a scripted service."""
import json
import os
import time
import urllib.parse

import harness
from harness import TestCase, main, screenshot

JSON = {"Content-Type": "application/json"}
FINAL = "https://scenes.render.example/bucket/Tower.vmd"


class Pixwell:
    """The render service and the storage it sends scene packages to."""

    def __init__(self, test, upload_status=200):
        self.storage = test.serve(lambda request: (upload_status, ""))
        self.service = test.serve(self.answer)

    def answer(self, request):
        route = f"{request.method} {request.path}"
        if route == "POST /render/price":
            return 200, {"price": 30, "quota": 100}, JSON
        if route == "GET /render/storage":
            # The addresses come encoded, and the upload's query is kept as it was written.
            upload = f"{self.storage.address}/bucket/Tower.vmd?signature=a%2Fb"
            return 200, {"uploadZNRUrl": urllib.parse.quote(upload, safe=""), "finalZNRUrl": FINAL}, JSON
        if route == "POST /render/submit":
            return 200, "{}", JSON
        return 404, "{}", JSON

    def requests(self, route):
        return [r for r in self.service.requests if f"{r.method} {r.path}" == route]

    def use(self, profile):
        profile.set("Services/Rendering", self.service.address)
        sessions = profile.home / "data/Quorva/Velmo Plus/signin"
        sessions.mkdir(parents=True, exist_ok=True)
        session = sessions / "Production.json"
        session.write_text(json.dumps({"accessToken": "access", "refreshToken": "refresh",
                                       "expiry": int(time.time()) + 86400, "userId": "user-7", "email": "a@b.example"}))
        os.chmod(session, 0o600)


class Render(TestCase):
    def rectangle(self, velmo, text, rows_only=False):
        return velmo.wait_for(lambda: velmo.call("Velmo.Testing.GetWidgetRectangle", text=text, rowsOnly=rows_only),
                              text)

    def click(self, velmo, text, rows_only=False):
        x, y, width, height = self.rectangle(velmo, text, rows_only)
        velmo.click(x + width // 2, y + height // 2)

    def choose(self, velmo, shown, choice):
        """Picks an entry of the combo box that shows `shown`."""
        self.click(velmo, shown)
        self.click(velmo, choice, rows_only=True)
        self.rectangle(velmo, choice)

    def open_panel(self, velmo, name):
        """A sketch saved as `name`, and the Render panel opened from the Window menu."""
        velmo.add_box([0, 0, 0], [10, 10, 10])
        self.assertTrue(velmo.call("Velmo.SaveFile", path=str(self.profile.home / name), scope=0, asDocument=True))
        velmo.window("Velmo")
        velmo.key("alt+w")
        self.click(velmo, "Render")
        # The menu stays open for the next panel until it is closed.
        velmo.key("Escape")
        self.rectangle(velmo, "Pixwell Render Setting")

    def test_a_render_goes_from_the_panel_to_the_service(self):
        pixwell = Pixwell(self)
        pixwell.use(self.profile)
        velmo = self.start()
        self.open_panel(velmo, "Tower.vmd")
        # The credits are quoted for the settings as they are.
        self.rectangle(velmo, "Left\n70")
        [quote] = pixwell.requests("POST /render/price")
        self.assertEqual(json.loads(quote.body)["UserInfo"]["UserID"], "user-7")

        self.choose(velmo, "Custom", "Large")
        self.choose(velmo, "TIFF", "PNG")
        screenshot("render-panel")
        self.click(velmo, "RenderButton")
        self.rectangle(velmo, "File submitted for render successfully.")
        screenshot("render-submitted")

        self.assertEqual([f"{r.method} {r.path}" for r in pixwell.service.requests],
                         ["POST /render/price", "GET /render/storage", "POST /render/submit"])
        [upload] = pixwell.storage.requests
        self.assertEqual((upload.method, upload.path), ("PUT", "/bucket/Tower.vmd?signature=a%2Fb"))
        self.assertNotIn("Content-Type", upload.headers)
        # The scene package is a copy of the sketch, sent as it was written.
        [package] = (self.profile.home / "tmp").rglob("Render/Tower.vmd")
        self.assertEqual(upload.body, package.read_bytes())
        self.assertTrue(upload.body.startswith(b"PK"))

        [submit] = pixwell.requests("POST /render/submit")
        self.assertEqual(submit.headers["Content-Type"], "application/json")
        [scene] = json.loads(submit.body)["Scenes"]
        self.assertEqual(scene["SceneInfo"], {"FileUri": FINAL, "SceneId": "Tower"})
        [rendering] = scene["Renderings"]
        self.assertEqual(rendering["ImageInfo"]["ImageParams"], {
            "RenderImageFormat": "PNG", "RenderResolutionX": 1500, "RenderResolutionY": 1500, "ResultFileName": ""})

    def test_a_refused_upload_is_told_and_nothing_is_submitted(self):
        pixwell = Pixwell(self, upload_status=403)
        pixwell.use(self.profile)
        velmo = self.start()
        self.open_panel(velmo, "Tower.vmd")
        self.click(velmo, "RenderButton")
        self.rectangle(velmo, "Failed to upload file to S3.")
        screenshot("render-refused")
        self.assertEqual(len(pixwell.storage.requests), 1)
        self.assertEqual(pixwell.requests("POST /render/submit"), [])

    def test_signed_out_a_render_says_so_and_sends_nothing(self):
        pixwell = Pixwell(self)
        self.profile.set("Services/Rendering", pixwell.service.address)
        velmo = self.start()
        self.open_panel(velmo, "Tower.vmd")
        self.rectangle(velmo, "You're not signed in.")
        self.click(velmo, "RenderButton")
        self.rectangle(velmo, "User not signed in.")
        self.assertEqual(pixwell.service.requests + pixwell.storage.requests, [])
        self.assertEqual(list((self.profile.home / "tmp").rglob("Render/*")), [])


if __name__ == "__main__":
    main()
