"""Ardel's end of the link, played by a small WebSocket client."""
import json
import os
import pathlib
import socket

from harness import BIN, ROOT, TestCase, main, screenshot, wait_for
from textsocket import TextSocket

SAVE_DIALOG = "Specify file to save to"
OPEN_DIALOG = "Select file to load from"


def write_kvlx(path, low, high):
    """A box of Ardel's surroundings, in feet."""
    (x0, y0, z0), (x1, y1, z1) = low, high
    points = " ".join(f"{x} {y} {z}" for z in (z0, z1) for x, y in ((x0, y0), (x1, y0), (x1, y1), (x0, y1)))
    triangles = "0 2 1 0 3 2 4 5 6 4 6 7 0 1 5 0 5 4 1 2 6 1 6 5 2 3 7 2 7 6 3 0 4 3 4 7"
    path.write_text(f'<kvlx version="1" metresPerUnit="0.3048"><levels/><model>'
                    f'<mesh name="Context" points="{points}" triangles="{triangles}"/></model></kvlx>')
    return path


class Link(TextSocket):
    """Ardel's end of the link: JSON messages over a WebSocket."""

    def __init__(self, port):
        super().__init__(f"ws://127.0.0.1:{port}/")

    def send(self, message):
        super().send(json.dumps(message))

    def receive(self):
        return json.loads(super().receive())


class ArdelLink(TestCase):
    def link(self, velmo):
        """Ardel, linked as the port and token files tell."""
        temporary = pathlib.Path(self.profile.environment["TMPDIR"]) / f"velmo-{os.geteuid()}"
        port_file = temporary / f"Velmo_{velmo.process.pid}.port"
        port = int(wait_for(lambda: port_file.exists() and port_file.read_text(), "the port file"))
        token = (temporary / f"Velmo_{velmo.process.pid}.token").read_text().strip()
        ardel = Link(port)
        self.addCleanup(ardel.socket.close)
        ardel.send({"type": "hello", "token": token, "document": "Tower"})
        self.assertEqual(ardel.receive(), {"type": "welcome"})
        return ardel, port_file

    def answer(self, velmo, title, *keys):
        velmo.window(title)
        velmo.key(*keys)
        velmo.wait_until_closed(title)

    def press_ok(self, velmo, title):
        velmo.window(title)
        x, y, width, height = velmo.wait_for(lambda: velmo.call("Velmo.Testing.GetWidgetRectangle", text="OK"), "OK")
        velmo.click(x + width / 2, y + height / 2)
        velmo.wait_until_closed(title)

    def test_a_linked_sketch_tells_ardel_of_each_save_until_save_as_drops_the_link(self):
        context = write_kvlx(self.profile.home / "context.kvlx", (0, 0, 0), (1, 1, 1))
        velmo = self.start("-y", context)
        velmo.wait_for_volume(1)  # Ardel's surroundings, on their own layer
        layer = velmo.call("Velmo.Layers.GetLayerID", name="Ardel Context")
        self.assertEqual(len(velmo.call("Velmo.Layers.GetAllObjectsOnLayers", layers=[layer])), 1)
        ardel, port_file = self.link(velmo)

        # In the linking modes Send to Ardel saves, and Ardel learns where.
        velmo.add_box([5, 0, 0], [7, 2, 2])
        velmo.send("Velmo.Commands.DoCommand", name="Ardel: Send to Ardel")
        velmo.window(SAVE_DIALOG)
        velmo.type(str(self.profile.home / "sketch"))
        self.answer(velmo, SAVE_DIALOG, "Return")
        velmo.receive()
        self.assertEqual(ardel.receive(), {"type": "update-link", "path": str(self.profile.home / "sketch.vmd")})
        screenshot("sent-to-ardel")
        velmo.add_box([10, 0, 0], [11, 1, 1])
        velmo.command("File: Save Locally")
        self.assertEqual(ardel.receive()["type"], "update-link")

        # Opening another sketch asks first; Cancel keeps the link and the model.
        velmo.send("Velmo.Commands.DoCommand", name="File: Open Locally...")
        self.answer(velmo, "Open and disconnect from Ardel", "Escape")
        velmo.receive()
        # Save As drops the link once the file is written.
        velmo.send("Velmo.Commands.DoCommand", name="File: Save As Locally...")
        self.answer(velmo, "Save As and disconnect from Ardel", "Escape")
        velmo.receive()
        velmo.send("Velmo.Commands.DoCommand", name="File: Save As Locally...")
        self.answer(velmo, "Save As and disconnect from Ardel", "Return")
        velmo.window(SAVE_DIALOG)
        velmo.type(str(self.profile.home / "elsewhere"))
        self.answer(velmo, SAVE_DIALOG, "Return")
        velmo.receive()
        self.assertIn(ardel.socket.recv(2)[:1], [b"", b"\x88"])  # the link is closed
        wait_for(lambda: not port_file.exists(), "the port file to go")
        self.assertTrue((self.profile.home / "elsewhere.vmd").exists())
        velmo.wait_for_volume(10)

    def test_an_ardel_project_opens_in_the_view_that_the_user_chooses(self):
        self.profile.set("DebugModes/kDebugModeOpenARDFiles", True)
        self.profile.set("Ardel/BrokerProgram", str(ROOT / "testing/ardel-broker"))
        self.profile.set("Ardel/BrokerFolder", str(self.profile.home))
        project = self.profile.home / "Tower 'A'.ard"
        project.write_text(json.dumps({"views": [{"id": 3, "name": "Ground", "boxes": [[0, 0, 0, 2, 2, 2]]},
                                                 {"id": 9, "name": "Roof", "boxes": [[0, 0, 0, 1, 1, 1]]}]}))
        velmo = self.start()
        # Cancel opens nothing; a typed name chooses that view.
        for keys, volume in [(["Escape"], 0), (["ctrl+a", "R", "o", "o", "f", "Return"], 1)]:
            velmo.send("Velmo.Commands.DoCommand", name="File: Open Locally...")
            velmo.window(OPEN_DIALOG)
            velmo.type(str(project))
            self.answer(velmo, OPEN_DIALOG, "Return")
            velmo.window("ARD File Dialog")
            screenshot("ard-views")
            self.answer(velmo, "ARD File Dialog", *keys)
            velmo.receive()
            self.assertAlmostEqual(velmo.measure()["volume"], volume)
        self.assertTrue(velmo.title().endswith("Tower 'A'.vmd"))

    def test_an_ardel_project_is_listed_by_the_open_dialog_and_opens_from_scripts_too(self):
        self.profile.set("DebugModes/kDebugModeOpenARDFiles", True)
        self.profile.set("Ardel/BrokerProgram", str(ROOT / "testing/ardel-broker"))
        self.profile.set("Ardel/BrokerFolder", str(self.profile.home))
        project = self.profile.home / "Tower.ard"
        project.write_text(json.dumps({"views": [{"id": 3, "name": "Ground", "boxes": [[0, 0, 0, 2, 2, 2]]}]}))
        velmo = self.start()

        # The dialog starts in the home folder, and lists the project.
        velmo.send("Velmo.Commands.DoCommand", name="File: Open Locally...")
        velmo.window(OPEN_DIALOG)
        velmo.wait_for(lambda: velmo.call("Velmo.Testing.GetWidgetRectangle", text="Tower.ard", rowsOnly=True),
                       "the project in the list")
        screenshot("ard-listed")
        velmo.type("Tower.ard")
        self.answer(velmo, OPEN_DIALOG, "Return")
        self.press_ok(velmo, "ARD File Dialog")
        velmo.receive()
        velmo.wait_for_volume(8)

        # A script's open goes through the broker as well, and the view is asked for.
        velmo.add_box([10, 0, 0], [11, 1, 1])
        velmo.send("Velmo.OpenFile", path=str(project))
        self.press_ok(velmo, "ARD File Dialog")
        self.assertTrue(velmo.receive())
        velmo.wait_for_volume(8)

    def test_a_broker_that_fails_says_which_step_failed_and_changes_nothing(self):
        self.profile.set("DebugModes/kDebugModeOpenARDFiles", True)
        self.profile.set("Ardel/BrokerProgram", str(ROOT / "testing/ardel-broker"))
        self.profile.set("Ardel/BrokerFolder", str(self.profile.home / "no engine"))
        project = self.profile.home / "Tower.ard"
        project.write_text(json.dumps({"views": [{"id": 3, "name": "Ground", "boxes": [[0, 0, 0, 2, 2, 2]]}]}))
        velmo = self.start()
        velmo.add_box([0, 0, 0], [1, 1, 1])
        self.assertFalse(velmo.call("Velmo.OpenFile", path=str(project)))
        message = 'Unable to open Tower.ard.\nThe Ardel broker failed in the step "init": it ended with the code 65.'
        velmo.wait_for(lambda: velmo.call("Velmo.Testing.GetWidgetRectangle", text=message), "the reason")
        screenshot("ardel-broker-failed")
        velmo.wait_for_volume(1)

    def test_a_taken_port_is_reported_at_once_in_the_port_file_and_the_start_goes_on(self):
        taken = socket.socket()
        self.addCleanup(taken.close)
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        self.profile.set("ArdelPort", taken.getsockname()[1])
        # The window comes up while the error waits beside it.
        velmo = self.start("-v", self.profile.home / "context.vmd")
        temporary = pathlib.Path(self.profile.environment["TMPDIR"]) / f"velmo-{os.geteuid()}"
        self.assertEqual((temporary / f"Velmo_{velmo.process.pid}.port").read_text(), "0")
        velmo.wait_for(lambda: velmo.windows("^Connection Error$"), "the error")
        screenshot("ardel-port-taken")
        self.assertEqual(velmo.measure()["volume"], 0)  # the window answers meanwhile

    def test_send_to_ardel_leaves_out_the_context_layer(self):
        velmo = self.start("-v", self.profile.home / "context.vmd")
        temporary = pathlib.Path(self.profile.environment["TMPDIR"]) / f"velmo-{os.geteuid()}"
        port_file = temporary / f"Velmo_{velmo.process.pid}.port"
        port = int(wait_for(lambda: port_file.exists() and port_file.read_text(), "the port file"))
        self.assertEqual(port_file.read_text(), str(port))  # digits alone
        token = (temporary / f"Velmo_{velmo.process.pid}.token").read_text().strip()
        self.assertEqual(os.stat(temporary / f"Velmo_{velmo.process.pid}.token").st_mode & 0o777, 0o600)

        root = velmo.root()
        context = velmo.add_box([0, 0, 0], [1, 1, 1])
        velmo.add_box([5, 0, 0], [7, 2, 2])
        velmo.call("Velmo.Layers.AddLayer", history=root, name="Ardel Context")
        layer = velmo.call("Velmo.Layers.GetLayerID", name="Ardel Context")
        velmo.call("Velmo.Layers.AssignLayerToObjects", layer=layer, objects=[[{"history": root, "object": context}]])

        ardel = Link(port)
        ardel.send({"type": "hello", "token": token, "document": "Tower"})
        self.assertEqual(ardel.receive(), {"type": "welcome"})
        # Ardel's calls run in the window's script engine, the window's own functions too, and are answered.
        ardel.send({"type": "call", "id": 1, "call": {"TestAPI": "Velmo.Layers.GetLayerID", "name": "Ardel Context"}})
        self.assertEqual(ardel.receive(), {"type": "result", "id": 1, "result": layer})
        ardel.send({"type": "call", "id": 2, "call": {"TestAPI": "Velmo.GetApplicationPath"}})
        self.assertEqual(ardel.receive(), {"type": "result", "id": 2, "result": str(pathlib.Path(BIN).resolve())})

        velmo.send("Velmo.Commands.DoCommand", name="Ardel: Send to Ardel")
        velmo.window("Send to Ardel: Tower")
        screenshot("send-to-ardel")
        velmo.key("Return")
        velmo.receive()
        request = ardel.receive()
        self.assertEqual(request["type"], "import")
        self.assertEqual(pathlib.Path(request["path"]).name, "Velmo Geometry.vmd")
        self.assertTrue(velmo.call("Velmo.Layers.GetLayerData", layer=layer)["visible"])

        velmo.call("Velmo.OpenFile", path=request["path"])
        velmo.wait_for_volume(8)


if __name__ == "__main__":
    main()
