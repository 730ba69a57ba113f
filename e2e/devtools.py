"""Reaches the web pages of a running Velmo through the DevTools protocol of its browser engine.

Velmo must be started with QTWEBENGINE_REMOTE_DEBUGGING set to `PORT`'s value; a page is then found by its address
and evaluates JavaScript, which is how a test presses the buttons of a page and reads what it shows.
"""
import json
import socket
import urllib.request

from harness import wait_for
from textsocket import TextSocket


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Page:
    """One page, over a WebSocket of its own."""

    def __init__(self, address):
        self.link = TextSocket(address)
        self.next_id = 0

    def close(self):
        self.link.close()

    def evaluate(self, expression):
        """The value of the expression, awaited when it is a promise."""
        self.next_id += 1
        self.link.send(json.dumps({"id": self.next_id, "method": "Runtime.evaluate",
                               "params": {"expression": expression, "returnByValue": True, "awaitPromise": True}}))
        while True:
            answer = json.loads(self.link.receive())
            if answer.get("id") == self.next_id:
                result = answer["result"]
                assert "exceptionDetails" not in result, result["exceptionDetails"]
                return result["result"].get("value")


def find_page(port, address_part):
    """Waits for a page whose address holds the text, and connects to it."""
    def found():
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json", timeout=10) as answer:
                targets = json.load(answer)
        except OSError:
            return None
        return next((t["webSocketDebuggerUrl"] for t in targets
                     if address_part in t.get("url", "") and "webSocketDebuggerUrl" in t), None)
    return Page(wait_for(found, f"a page at {address_part}"))
