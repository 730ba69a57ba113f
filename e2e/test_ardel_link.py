"""Ardel's end of the link, played by a small WebSocket client."""
import base64
import json
import os
import pathlib
import socket
import struct

from harness import TestCase, main, screenshot, wait_for


class Link:
    """A WebSocket client of text messages, enough to play Ardel."""

    def __init__(self, port):
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=60)
        key = base64.b64encode(os.urandom(16)).decode()
        self.socket.sendall((f"GET / HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
                             f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
                            .encode())
        head = b""
        while b"\r\n\r\n" not in head:
            head += self.socket.recv(1)
        assert b" 101 " in head.split(b"\r\n")[0], head

    def send(self, message):
        data = json.dumps(message).encode()
        mask = os.urandom(4)
        length = bytes([0x80 | len(data)]) if len(data) < 126 else bytes([0x80 | 126]) + struct.pack(">H", len(data))
        self.socket.sendall(bytes([0x81]) + length + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, count):
        data = b""
        while len(data) < count:
            data += self.socket.recv(count - len(data))
        return data

    def receive(self):
        _, length = self._read(2)
        if length == 126:
            length = struct.unpack(">H", self._read(2))[0]
        elif length == 127:
            length = struct.unpack(">Q", self._read(8))[0]
        return json.loads(self._read(length))


class ArdelLink(TestCase):
    def test_send_to_ardel_leaves_out_the_context_layer(self):
        velmo = self.start("-v", self.profile.home / "context.vmd")
        temporary = pathlib.Path(self.profile.environment["TMPDIR"]) / f"velmo-{os.geteuid()}"
        port_file = temporary / f"VelmoArdelLink-{velmo.process.pid}.port"
        port = int(wait_for(lambda: port_file.exists() and port_file.read_text(), "the port file"))
        token = (temporary / f"VelmoArdelLink-{velmo.process.pid}.token").read_text().strip()
        self.assertEqual(os.stat(temporary / f"VelmoArdelLink-{velmo.process.pid}.token").st_mode & 0o777, 0o600)

        root = velmo.root()
        context = velmo.add_box([0, 0, 0], [1, 1, 1])
        velmo.add_box([5, 0, 0], [7, 2, 2])
        velmo.call("Velmo.Layers.AddLayer", history=root, name="Ardel Context")
        layer = velmo.call("Velmo.Layers.GetLayerID", name="Ardel Context")
        velmo.call("Velmo.Layers.AssignLayerToObjects", layer=layer, objects=[[{"history": root, "object": context}]])

        ardel = Link(port)
        ardel.send({"type": "hello", "token": token, "document": "Tower"})
        self.assertEqual(ardel.receive(), {"type": "welcome"})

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
