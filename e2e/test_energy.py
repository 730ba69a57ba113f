"""Energy analysis and weather data on the real window, against scripted services that check every signature."""
import base64
import json
import os
import pathlib
import re
import time
import urllib.parse

from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import padding, rsa

import harness
from harness import TestCase, main, screenshot

KEY = rsa.generate_private_key(public_exponent=65537, key_size=2048)
CONSUMER_KEY = "velmo-e2e"
USER_ID = "user-7"
TOKEN = r"[A-Za-z0-9._~-]+"
HOURS = 8760


def encode(text):
    return urllib.parse.quote(text, safe="-._~")


def weather(station, strength):
    """A year of clear days at the station, the sun's beam `strength` times the usual."""
    day = [0] * 6 + [400, 600, 750, 850, 900, 900, 900, 850, 750, 600, 400, 200] + [0] * 6
    return {"station": station, "timeZone": -7, "directNormal": [v * strength for v in day] * (HOURS // 24),
            "diffuseHorizontal": [v * strength // 8 for v in day] * (HOURS // 24)}


class Climora:
    """The energy-analysis service, with the energy web application beside it, answering from a script."""

    def __init__(self, test, answers, upload_reply="true"):
        self.test = test
        self.answers = answers
        self.upload_reply = upload_reply
        self.service = test.serve(self.answer)
        self.web_app = test.serve(lambda request: (200, self.upload_reply))

    def answer(self, request):
        for pattern, reply in self.answers.items():
            if re.fullmatch(pattern, f"{request.method} {request.path}"):
                return reply(request) if callable(reply) else reply
        return 404, "{}"

    def use(self, profile):
        profile.set("Services/EnergyAnalysis", self.service.address)
        profile.set("Services/EnergyWebApp", self.web_app.address)
        profile.set("Services/Website", "https://www.velmo.example")
        profile.set("Services/AccountsConsumerKey", CONSUMER_KEY)
        profile.set("Services/AccountsPrivateKey", KEY.private_bytes(
            serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8, serialization.NoEncryption()).decode())
        sessions = profile.home / "data/Quorva/Velmo Plus/signin"
        sessions.mkdir(parents=True, exist_ok=True)
        session = sessions / "Production.json"
        session.write_text(json.dumps({"accessToken": "access", "refreshToken": "refresh",
                                       "expiry": int(time.time()) + 86400, "userId": USER_ID, "email": "a@b.example"}))
        os.chmod(session, 0o600)

    def requests(self, *, weather=False):
        """The requests to the service: the analysis's, or the weather's."""
        return [r for r in self.service.requests if ("/weather/" in r.path or "Widget" in r.path) == weather]

    def check_signature(self, request):
        """Verifies the OAuth 1.0a RSA-SHA1 signature of a request with the public key."""
        header = request.headers["Authorization"]
        self.test.assertTrue(header.startswith("OAuth "), header)
        oauth = {k: urllib.parse.unquote(v) for k, v in re.findall(r'(\w+)="([^"]*)"', header)}
        signature = base64.b64decode(oauth.pop("oauth_signature"))
        self.test.assertEqual(oauth["oauth_consumer_key"], CONSUMER_KEY)
        self.test.assertEqual(oauth["oauth_signature_method"], "RSA-SHA1")
        self.test.assertLess(abs(int(oauth["oauth_timestamp"]) - time.time()), 600)
        path, _, query = request.path.partition("?")
        parameters = list(oauth.items())
        if request.method == "GET":
            # Query parameters are signed as they were sent, without decoding them first.
            parameters += [tuple(piece.split("=", 1)) for piece in query.split("&") if piece.count("=") == 1]
            url = self.service.address + path
        else:
            url = self.service.address + request.path
        joined = "&".join(f"{k}={v}" for k, v in sorted((encode(k), encode(v)) for k, v in parameters))
        base = "&".join([request.method, encode(url), encode(joined)])
        KEY.public_key().verify(signature, base.encode(), padding.PKCS1v15(), hashes.SHA1())


def finished_analysis():
    return {
        r"POST /clm/api/v1/project/create/json": (200, "17", {"Content-Type": "application/json"}),
        rf"GET /dashboard/OpenAPI/v1/translation/{TOKEN}\?format=json":
            (200, '"Finished"', {"Content-Type": "application/json"}),
        rf"GET /Dashboard/OpenAPI/v1/run\?clientToken={TOKEN}":
            (200, '{"runId": 5, "altRunId": 2}', {"Content-Type": "application/json"}),
        r"GET /Dashboard/OpenAPI/v1/run/5/2/status": (200, '{"status": "Finished"}', {"Content-Type": "application/json"}),
        r"GET /clm/api/v1/weather/data/nearest/.*": (200, json.dumps(weather("Boulder", 1)),
                                                    {"Content-Type": "application/json"}),
    }


class EnergyAnalysis(TestCase):
    def prepare(self, velmo, name):
        """A saved sketch with a location and a box on two levels."""
        root = velmo.root()
        box = velmo.add_box([0, 0, 0], [30, 20, 24])
        velmo.call("Velmo.Levels.AddLevels", history=root, count=2, elevation=0, height=12)
        levels = [level["id"] for level in velmo.call("Velmo.Levels.GetLevelsData", history=root)]
        velmo.call("Velmo.Levels.SetLevelsToObjects", levels=levels, objects=[[{"history": root, "object": box}]])
        self.assertTrue(velmo.call("Velmo.Levels.HasLevelsInProject", appliedToSolid=True))
        velmo.call("Velmo.SunAndLocation.SetLocation", longitude=-105.25, latitude=40)
        velmo.call("Velmo.SunAndLocation.SetProjectAddress", address="Boulder, Colorado")
        self.assertTrue(velmo.call("Velmo.SaveFile", path=str(self.profile.home / name), scope=0, asDocument=True))

    def generate_from_the_menu(self, velmo):
        velmo.window("Velmo")
        velmo.key("alt+y")
        screenshot(f"{self.id()}.menu")
        velmo.key("Return")

    def wait_for_balloon(self, velmo, text):
        velmo.wait_for(lambda: velmo.call("Velmo.Testing.GetWidgetRectangle", text=text), f"the balloon {text}")

    def check_analysis(self, climora, title, file_name):
        """Exactly the requests of one analysis, each signed, and the model's upload."""
        requests = climora.requests()
        self.assertEqual([(r.method, r.path.split("?")[0].rsplit("/", 1)[0]) for r in requests], [
            ("POST", "/clm/api/v1/project/create"),
            ("GET", "/dashboard/OpenAPI/v1/translation"),
            ("GET", "/Dashboard/OpenAPI/v1"),
            ("GET", "/Dashboard/OpenAPI/v1/run/5/2")])
        create, translation, run, status = requests
        token = translation.path.split("/")[-1].split("?")[0]
        self.assertEqual(translation.path, f"/dashboard/OpenAPI/v1/translation/{token}?format=json")
        self.assertEqual(run.path, f"/Dashboard/OpenAPI/v1/run?clientToken={token}")
        self.assertEqual(status.path, "/Dashboard/OpenAPI/v1/run/5/2/status")
        self.assertEqual(create.headers["Content-Type"], "application/xml")
        self.assertEqual(create.body.decode(), (
            "<NewProjectItem xmlns='http://schemas.climora.example/clm/api/DataContract/' "
            "xmlns:i='http://www.w3.org/2001/XMLSchema-instance'><BuildingTypeId>19</BuildingTypeId>"
            "<CultureInfo>en-US</CultureInfo><Demo>true</Demo><Latitude>40.000000</Latitude>"
            f"<Longitude>-105.250000</Longitude><ScheduleId>1</ScheduleId><Title>Project for model {title}</Title>"
            "</NewProjectItem>"))
        for request in requests:
            climora.check_signature(request)

        [upload] = climora.web_app.requests
        self.assertEqual((upload.method, upload.path), ("POST", "/analysis"))
        self.assertEqual(upload.headers["Origin"], "https://www.velmo.example")
        self.assertNotIn("Authorization", upload.headers)
        self.assertIn(f'name="Files"; filename="{file_name}"'.encode(), upload.body)
        self.assertRegex(upload.body, rb'name="userId"\r\n(?:[^\r\n]+\r\n)*\r\n' + USER_ID.encode() + rb"\r\n")
        self.assertGreater(len(upload.body), 1000)

    def test_an_analysis_runs_from_the_menu_to_complete(self):
        climora = Climora(self, finished_analysis())
        climora.use(self.profile)
        velmo = self.start()
        self.prepare(velmo, "Tower & Co.vmd")
        self.generate_from_the_menu(velmo)
        velmo.window("CLM Lucen Terms Of Service")
        screenshot("energy-terms")
        velmo.key("Return")
        self.wait_for_balloon(velmo, "Energy analysis complete.")
        screenshot("energy-complete")
        self.assertEqual(self.profile.get("CLM_TOS_v1"), "true")
        self.check_analysis(climora, "Tower &amp; Co", "Tower & Co.vmde")

    def test_an_analysis_runs_in_german_with_a_decimal_comma(self):
        climora = Climora(self, finished_analysis())
        climora.use(self.profile)
        self.profile.set("CLM_TOS_v1", True)
        velmo = self.start("-a", "DEU", **harness.german_locale())
        self.prepare(velmo, "Turm.vmd")
        self.generate_from_the_menu(velmo)
        self.wait_for_balloon(velmo, "Energieanalyse abgeschlossen.")
        self.check_analysis(climora, "Turm", "Turm.vmde")

    def test_a_failed_start_says_so_and_leaves_generate_usable(self):
        answers = finished_analysis()
        project = r"POST /clm/api/v1/project/create/json"
        answers[project] = (500, "{}", {"Content-Type": "application/json"})
        climora = Climora(self, answers, upload_reply="True")
        climora.use(self.profile)
        self.profile.set("CLM_TOS_v1", True)
        velmo = self.start()
        self.prepare(velmo, "Tower.vmd")
        self.generate_from_the_menu(velmo)
        self.wait_for_balloon(velmo, "Lucen project could not be created. Please try again later.")

        # Only the exact reply "true" accepts the upload; anything else ends the analysis, and says so.
        answers[project] = (200, "17", {"Content-Type": "application/json"})
        self.generate_from_the_menu(velmo)
        velmo.wait_for(lambda: climora.web_app.requests, "the upload")
        self.wait_for_balloon(velmo, "Failed to send data to Energy Service.")
        self.generate_from_the_menu(velmo)
        velmo.wait_for(lambda: len(climora.web_app.requests) == 2, "the second upload")
        self.assertEqual([r.path for r in climora.requests()], ["/clm/api/v1/project/create/json"] * 3)

    def test_a_new_location_fetches_weather_that_changes_the_solar_result(self):
        climora = Climora(self, {
            r"GET /clm/api/v1/weather/data/nearest/40/-105\.25/json": (200, json.dumps(weather("Boulder", 1))),
            r"GET /clm/api/v1/weather/data/nearest/40\.1/-105\.25/json": (200, json.dumps(weather("Longmont", 2))),
        })
        climora.use(self.profile)
        velmo = self.start()
        root = velmo.root()
        box = velmo.add_box([0, 0, 0], [30, 20, 24])

        def analyse(latitude):
            count = len(climora.requests(weather=True))
            velmo.call("Velmo.SunAndLocation.SetLocation", longitude=-105.25, latitude=latitude)
            velmo.call("Velmo.SunAndLocation.SetProjectAddress", address=f"{latitude}, -105.25")
            path = pathlib.Path(velmo.call("Velmo.FileSystem.GetWeatherFileForLocation", latitude=latitude,
                                           longitude=-105.25))
            velmo.wait_for(path.exists, f"the weather of {latitude}")
            self.assertEqual(len(climora.requests(weather=True)), count + 1)
            velmo.call("Velmo.Analysis.Solar.EnterAnalysisMode")
            velmo.select(box)
            velmo.call("Velmo.Analysis.Solar.Analyze")
            self.assertEqual(velmo.call("Velmo.Analysis.Solar.GetWeatherDataStatus"), 1)
            limits = velmo.call("Velmo.Analysis.Solar.GetLimits")
            velmo.call("Velmo.Analysis.Solar.ExitAnalysisMode")
            return limits

        _, boulder = analyse(40)
        _, longmont = analyse(40.1)
        # Twice the sun gives twice the radiation, give or take what a tenth of a degree of latitude changes.
        self.assertAlmostEqual(longmont / boulder, 2, delta=0.05)
        for request in climora.requests(weather=True):
            climora.check_signature(request)
        self.assertEqual(velmo.problems(), [])
        self.assertEqual(root, velmo.root())

    def test_plugins_get_the_weather_services_answers(self):
        json_reply = {"Content-Type": "application/json"}
        climora = Climora(self, {
            r"GET /clm/api/v1/weather/getNearestStations/42\.3601/1e-05/10/json": (200, '[{"id": "KBOS"}]', json_reply),
            r"GET /Dashboard/OpenAPI/v1/Dashboard/\?applications=velmo&applicationContainers=weather":
                (503, '{"error": "résumé later"}', json_reply),
            r"GET /Dashboard/OpenAPI/v1/Widget/Generate/.*": (200, '{"widgets": []}', json_reply),
        })
        climora.use(self.profile)
        velmo = self.start()
        self.assertTrue(velmo.call("VelmoHelpers.Plugins.IsLoggedIn"))
        self.assertEqual(velmo.call("VelmoHelpers.Plugins.FetchNearestWeatherStations", latitude=42.36012345,
                                    longitude=0.00001), [{"id": "KBOS"}])
        # Any JSON is the answer, whatever the status.
        self.assertEqual(velmo.call("VelmoHelpers.Plugins.FetchDashboardWidgets"), {"error": "résumé later"})
        velmo.command("Units: Metric (meters)")
        self.assertEqual(velmo.call("VelmoHelpers.Plugins.FetchWidgetsForStation", stationId="K BOS&x=1",
                                    widgetIds="1,2", widgetVersions="3"), {"widgets": []})
        widgets = climora.requests(weather=True)[-1]
        self.assertRegex(widgets.path, r"^/Dashboard/OpenAPI/v1/Widget/Generate/\?widgetsToRenderIds=1%2C2"
                                       r"&widgetsToRenderVersions=3&stationId=K%20BOS%26x%3D1&unitSystem=si$")
        for request in climora.service.requests:
            climora.check_signature(request)
        # Without an answer a query is false.
        climora.service.close()
        self.assertEqual(velmo.call("VelmoHelpers.Plugins.FetchDashboardWidgets"), False)


if __name__ == "__main__":
    main()
