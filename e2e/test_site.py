"""The site image and terrain, fetched from a map service on loopback."""
import os
import subprocess
import threading

import harness

MESH = 32
PICTURE = subprocess.run(["convert", "-size", "64x64", "plasma:green-tan", "png:-"], capture_output=True).stdout
SITE = dict(centerLat=40.5, centerLon=-105.25, latSpan=-0.004, lonSpan=0.01, pixelWidth=1000, pixelHeight=500,
            physicalWidth=400, physicalHeight=400, address="Boulder")


def resource(**members):
    return 200, {"resourceSets": [{"resources": [members]}]}


def working_service(request):
    if "/Map/" in request.path:
        return 200, PICTURE
    if "/Elevation/" in request.path:
        return resource(elevations=[1600 + i // 32 for i in range(1024)])
    return resource(vintageStart="2020-01-01")


class Site(harness.TestCase):
    def start_with(self, answer, **environment):
        self.service = self.serve(answer)
        self.profile.set("Services/Maps", self.service.address)
        self.profile.set("Services/MapsKey", "KEY")
        return self.start(**environment)

    @staticmethod
    def picture_name(velmo):
        images = velmo.call("Velmo.ImageManager.GetAllImages", history=velmo.root())
        return os.path.basename(images[-1][1]["filePath"]) if images else None

    def test_requests_are_exact_under_a_german_locale_and_bring_terrain(self):
        velmo = self.start_with(working_service, **harness.german_locale())
        velmo.call("Velmo.SunAndLocation.AddSatelliteImage", **SITE)
        terrain = velmo.wait_for(lambda: velmo.objects(MESH), "the terrain")[0]
        velmo.wait_for(lambda: len(self.service.requests) == 3)
        self.assertCountEqual([request.path for request in self.service.requests], [
            "/REST/v1/Imagery/BasicMetadata/Aerial/40.500000%2C-105.250000?zoomLevel=17&key=KEY",
            "/REST/V1/Imagery/Map/Aerial/40.500000%2C-105.250000/17?mapSize=1000,500&format=png&key=KEY",
            "/REST/v1/Elevation/Bounds?bounds=40.498000,-105.255000,40.502000,-105.245000&rows=32&cols=32&key=KEY"])
        box = velmo.call("Gryph.APIGetBoxReadOnly", history=velmo.root(), object=terrain)
        self.assertAlmostEqual(box["max"][2] - box["min"][2], 31 / 0.3048)
        self.assertAlmostEqual(box["min"][2], 0, msg="the terrain rises from the picture")
        self.assertEqual(self.picture_name(velmo), "satellite.png")

    def test_bad_answers_give_the_placeholder_or_no_terrain_and_say_why(self):
        answers = {}
        velmo = self.start_with(lambda request: next(
            (answer for part, answer in answers.items() if part in request.path), working_service(request)))
        unreadable = "No terrain was made: the heights that the map service sent could not be read."
        short = "No terrain was made: the map service sent 1023 heights where 1024 were needed."
        placeholder = "satelliteImageNoConnection.png"
        for faults, expected, reason in [
                ({"/Map/": (500, "")}, placeholder, None),
                ({"/Map/": (200, "")}, placeholder, "The map service sent no picture of the site."),
                ({"/Map/": (200, "<html>"), "Metadata": (200, "{")}, placeholder,
                 "The map service's answer is no picture of the site."),
                ({"/Elevation/": resource(elevations=["high"] * 1024)}, "satellite.png", unreadable),
                ({"/Elevation/": resource(elevations=[1600] * 1023)}, "satellite.png", short)]:
            answers = faults
            velmo.call("Velmo.NewFile", discard=True)
            velmo.call("Velmo.SunAndLocation.AddSatelliteImage", **SITE)
            self.assertEqual(velmo.wait_for(lambda: self.picture_name(velmo), "a picture"), expected)
            self.assertEqual(velmo.objects(MESH), [])
            if reason:
                velmo.wait_for(lambda: velmo.call("Velmo.Testing.GetWidgetRectangle", text=reason), reason)

    def test_a_reopened_sketch_gives_a_picture_file_that_exists(self):
        velmo = self.start_with(working_service)
        velmo.call("Velmo.SunAndLocation.AddSatelliteImage", **SITE)
        velmo.wait_for(lambda: velmo.objects(MESH), "the terrain")
        sketch = self.profile.home / "site.vmd"
        self.assertTrue(velmo.call("Velmo.SaveFile", path=str(sketch), scope=0))
        velmo.kill()

        # Another user's run has a temporary folder of its own, and no map service.
        other = harness.Profile()
        velmo = self.start(str(sketch), profile=other)
        velmo.wait_for(lambda: velmo.objects(MESH), "the sketch")
        path = velmo.call("Velmo.ImageManager.GetAllImages", history=velmo.root())[-1][1]["filePath"]
        self.assertTrue(os.path.isfile(path), path)
        self.assertTrue(path.startswith(str(other.home / "tmp")), path)
        self.assertEqual(os.path.basename(path), "satellite.png")

    def test_a_late_answer_does_not_reach_the_next_sketch(self):
        release = threading.Event()

        def stall_the_first_site(request):
            if "40.500000" in request.path:
                release.wait(harness.TIMEOUT)
            elif "/Map/" in request.path:
                return 500, ""
            return working_service(request)

        velmo = self.start_with(stall_the_first_site)
        velmo.call("Velmo.SunAndLocation.AddSatelliteImage", **SITE)
        velmo.call("Velmo.NewFile", discard=True)
        # The new image gets the ids of the old one.
        velmo.call("Velmo.SunAndLocation.AddSatelliteImage", **{**SITE, "centerLat": 10})
        release.set()
        velmo.wait_for(lambda: any("/Elevation/" in request.path for request in self.service.requests))
        velmo.wait_for(lambda: not list(self.profile.home.glob("tmp/**/satellite.png")), "the download to be dropped")
        self.assertEqual(velmo.wait_for(lambda: self.picture_name(velmo)), "satelliteImageNoConnection.png")
        self.assertEqual(velmo.objects(MESH), [])


harness.main()
