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
        self.assertEqual(self.picture_name(velmo), "satellite.png")

    def test_bad_answers_give_the_placeholder_or_no_terrain(self):
        answers = {}
        velmo = self.start_with(lambda request: next(
            (answer for part, answer in answers.items() if part in request.path), working_service(request)))
        for faults, expected in [({"/Map/": (500, "")}, "satelliteImageNoConnection.png"),
                                 ({"/Map/": (200, "<html>"), "Metadata": (200, "{")}, "satelliteImageNoConnection.png"),
                                 ({"/Elevation/": resource(elevations=["high"] * 1024)}, "satellite.png")]:
            answers = faults
            velmo.call("Velmo.NewFile", discard=True)
            velmo.call("Velmo.SunAndLocation.AddSatelliteImage", **SITE)
            self.assertEqual(velmo.wait_for(lambda: self.picture_name(velmo), "a picture"), expected)
            self.assertEqual(velmo.objects(MESH), [])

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
