"""Drives the real Velmo: its process, its window through xdotool, and its script API through the socket.

Run a test with `cmake/isolated --display /usr/bin/python3 e2e/test_name.py [Class.test]`.
With VELMO_SCREENSHOTS set to a folder, `screenshot` saves pictures there, and so does the end of each test.
"""
import configparser
import http.server
import json
import os
import pathlib
import socket
import subprocess
import tempfile
import threading
import time
import types
import unittest

ROOT = pathlib.Path(__file__).resolve().parent.parent
BIN = pathlib.Path(os.environ.get("VELMO_BIN", ROOT / "build/bin")).resolve()
TIMEOUT = 120
INVALID_ID = 4294967295
LEFT, MIDDLE, RIGHT = 1, 2, 3


def wait_for(condition, what="the condition", timeout=TIMEOUT):
    """The first true value that `condition` gives."""
    deadline = time.monotonic() + timeout
    while not (value := condition()):
        if time.monotonic() > deadline:
            raise AssertionError(f"Timed out waiting for {what}")
        time.sleep(0.02)
    return value


def xdotool(*arguments):
    return subprocess.run(["xdotool", *map(str, arguments)], capture_output=True, text=True).stdout.strip()


def screenshot(name):
    if folder := os.environ.get("VELMO_SCREENSHOTS"):
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["import", "-window", "root", f"{folder}/{name}.png"], check=True)


def german_locale():
    """The environment of a locale with a decimal comma, which is compiled for the occasion."""
    folder = tempfile.mkdtemp()
    subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", f"{folder}/de_DE.UTF-8"], check=True)
    return {"LOCPATH": folder, "LC_ALL": "de_DE.UTF-8"}


class Profile:
    """A user's folders. Processes that share a profile share settings; only the first of them serves the socket."""

    def __init__(self):
        self.home = pathlib.Path(tempfile.mkdtemp(prefix="p"))
        self.environment = dict(os.environ, HOME=str(self.home))
        for variable, name in [("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"),
                               ("XDG_RUNTIME_DIR", "run"), ("TMPDIR", "tmp")]:
            (self.home / name).mkdir(mode=0o700)
            self.environment[variable] = str(self.home / name)
        self.settings_file = self.home / "config/Quorva/Velmo Plus.conf"

    def _read_settings(self):
        settings = configparser.RawConfigParser()
        settings.optionxform = str
        settings.read(self.settings_file)
        return settings

    @staticmethod
    def _split(key):
        group, _, rest = key.partition("/")
        return (group, rest.replace("/", "\\")) if rest else ("General", key)

    def get(self, key):
        return self._read_settings().get(*self._split(key), fallback=None)

    def set(self, key, value):
        """Stores a setting for the next start; a key may have groups, "Group/Key"."""
        settings = self._read_settings()
        group, name = self._split(key)
        if not settings.has_section(group):
            settings.add_section(group)
        settings.set(group, name, json.dumps(value, ensure_ascii=False))
        self.settings_file.parent.mkdir(exist_ok=True)
        with self.settings_file.open("w") as file:
            settings.write(file, space_around_delimiters=False)

    def run(self, *arguments, **environment):
        """Runs a mode without a window to its end."""
        environment = {k: v for k, v in {**self.environment, **environment}.items() if k != "DISPLAY"}
        return subprocess.run([BIN / "velmo", *map(str, arguments)], env=environment, cwd=self.home,
                              capture_output=True, text=True, timeout=5 * TIMEOUT)


class Velmo:
    """One running program with its main window."""

    def __init__(self, profile, *arguments, **environment):
        self.profile = profile
        # The view measures itself in pixels of the layout, and the screen has this many device pixels to one.
        self.scale = float(environment.get("QT_SCALE_FACTOR", 1))
        self.log_file = pathlib.Path(tempfile.mkstemp(suffix=".log")[1])
        with self.log_file.open("w") as log:
            self.process = subprocess.Popen([BIN / "velmo", *map(str, arguments)], cwd=profile.home, stdout=log,
                                            stderr=log, env={**profile.environment, **environment})
        try:
            self.socket = self.wait_for(self._connect, "the API socket")
            self.answers = self.socket.makefile()
            self.main_window = self.window("Velmo")
        except BaseException:
            self.kill()
            raise

    def _connect(self):
        connection = socket.socket(socket.AF_UNIX)
        connection.settimeout(TIMEOUT)
        if connection.connect_ex(str(self.profile.home / "run/velmo/VelmoJSAPIServer")) == 0:
            return connection
        connection.close()

    def log(self):
        return self.log_file.read_text(errors="replace")

    def wait_for(self, condition, what="the condition"):
        """As the free function, but fails at once if the program ends."""
        def while_alive():
            assert self.process.poll() is None, f"Velmo ended with {self.process.returncode}:\n{self.log()[-4000:]}"
            return condition()
        return wait_for(while_alive, what)

    def settled_place(self, text, rows_only=False):
        """The rectangle of what shows `text` once it holds still: a panel lays its rows out after it lists them."""
        places = [None]
        def settled():
            places.append(self.call("Velmo.Testing.GetWidgetRectangle", text=text, rowsOnly=rows_only))
            return places[-1] == places[-2] and places[-1]
        return self.wait_for(settled, f"something showing {text}")

    def kill(self):
        self.process.kill()
        self.process.wait()
        if hasattr(self, "answers"):
            self.answers.close()
            self.socket.close()

    def wait_for_exit(self):
        return self.process.wait(TIMEOUT)

    # The script API

    def send(self, function, **arguments):
        """Starts a call that blocks, such as one that opens a dialog; `receive` takes its result."""
        self.socket.sendall(json.dumps({"TestAPI": function, **arguments}).encode() + b"\n")

    def receive(self):
        line = self.answers.readline()
        assert line, f"Velmo closed the socket:\n{self.log()[-4000:]}"
        return json.loads(line)["params"]["result"]

    def call(self, function, **arguments):
        self.send(function, **arguments)
        result = self.receive()
        assert result != "API FAILED", f"{function}({arguments}) failed:\n{self.log()[-2000:]}"
        return result

    def command(self, name):
        assert self.call("Velmo.Commands.DoCommand", name=name), f"There is no command {name}"

    def root(self):
        return self.call("Velmo.Model.GetHistoryID")

    def add_box(self, low, high):
        return self.call("Gryph.APIAddBox", history=self.root(), min=low, max=high)

    def objects(self, kind):
        return self.call("Gryph.APIGetAllObjectsByTypeReadOnly", history=self.root(), type=kind)

    def select(self, *objects):
        root = self.root()
        self.call("Velmo.Selection.SetSelections", paths=[[{"history": root, "object": o}] for o in objects])

    def measure(self, target=INVALID_ID):
        return self.call("Gryph.APIMeasureReadOnly", history=self.root(), object=target)

    def wait_for_volume(self, volume, tolerance=1e-3):
        self.wait_for(lambda: abs(self.measure()["volume"] - volume) <= tolerance, f"a volume of {volume}")

    def problems(self):
        return self.call("Gryph.APICheckHistoryValidityReadOnly", history=self.root())

    # Windows, mouse and keys

    def windows(self, title):
        """The visible windows of this process whose title matches the regular expression."""
        return xdotool("search", "--all", "--onlyvisible", "--pid", self.process.pid, "--name", title).split()

    def window(self, title):
        """Waits for such a window and gives it the keyboard."""
        def activated():
            for window in self.windows(title)[-1:]:
                xdotool("windowactivate", window)
                return xdotool("getactivewindow") == window and window
        return self.wait_for(activated, f"a window titled {title}")

    def wait_until_closed(self, title):
        self.wait_for(lambda: not self.windows(title), f"{title} to close")

    def title(self):
        return xdotool("getwindowname", self.main_window)

    def key(self, *keys):
        xdotool("key", *keys)

    def type(self, text):
        xdotool("type", "--", text)

    def move(self, x, y):
        xdotool("mousemove", round(x), round(y))

    def click(self, x, y, button=LEFT, times=1):
        xdotool("mousemove", round(x), round(y), "click", "--repeat", times, "--delay", 30, button)

    def drag(self, start, end, button=LEFT, steps=4):
        self.move(*start)
        xdotool("mousedown", button)
        for step in range(1, steps + 1):
            self.move(*(a + (b - a) * step / steps for a, b in zip(start, end)))
        xdotool("mouseup", button)

    # The 3D view

    def _view_size(self):
        return (self.scale * self.call("Velmo.Graphics.GetScreenWidth"),
                self.scale * self.call("Velmo.Graphics.GetScreenHeight"))

    def _pointer_in_view(self):
        return [round(f * size) for f, size in zip(self.call("Velmo.Events.GetPointerPosition"), self._view_size())]

    def _near(self, seen, expected):
        """Whether the view saw the pointer at a device pixel, which it knows only to the nearest pixel of the layout."""
        return all(abs(a - b) <= self.scale - 1 for a, b in zip(seen, expected))

    def inside_view(self):
        """A pixel of the screen that lies in the view, a third of the way into the main window."""
        geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", self.main_window).split())
        return [int(geometry[start]) + int(geometry[size]) // 3 for start, size in [("X", "WIDTH"), ("Y", "HEIGHT")]]

    def _find_view(self):
        """The view's top left on the screen, found by moving the pointer in it until the program has seen that."""
        x, y = self.inside_view()
        def seen():
            self.move(x - 9, y)
            first = self._pointer_in_view()
            self.move(x, y)
            second = self._pointer_in_view()
            return self._near(second, [first[0] + 9, first[1]]) and (x - second[0], y - second[1])
        return self.wait_for(seen, "the pointer to reach the view")

    def pixel_of(self, point):
        """Where a point of the world is on the screen. The view must stay where it was at the first call."""
        self.view_origin = getattr(self, "view_origin", None) or self._find_view()
        fractions = self.call("Velmo.Cameras.WorldToScreen", point=point)
        return [origin + round(f * size) for origin, f, size in zip(self.view_origin, fractions, self._view_size())]

    def sees_pointer_at(self, pixel):
        """Whether the program has seen the pointer at a pixel of the screen, found by `pixel_of`."""
        return self._near(self._pointer_in_view(), [p - o for p, o in zip(pixel, self.view_origin)])

    def point_at(self, point):
        """Moves the pointer over a point of the world, and waits until the program has seen it there."""
        pixel = self.pixel_of(point)
        self.move(*pixel)
        self.wait_for(lambda: self.sees_pointer_at(pixel), "the pointer")
        return pixel

    def click_at(self, point, button=LEFT, times=1):
        self.click(*self.point_at(point), button, times)


class Service:
    """A loopback HTTP server that records each request and lets `answer(request)` give (status, body[, headers])."""

    def __init__(self, answer):
        self.requests = requests = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def handle_request(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                request = types.SimpleNamespace(method=self.command, path=self.path, headers=self.headers, body=body)
                requests.append(request)
                status, body, headers = (*answer(request), {})[:3]
                if not isinstance(body, bytes):
                    body = (body if isinstance(body, str) else json.dumps(body)).encode()
                self.send_response(status)
                for name, value in {"Content-Length": len(body), **headers}.items():
                    self.send_header(name, value)
                self.end_headers()
                self.wfile.write(body)

            do_GET = do_POST = do_PUT = do_DELETE = do_PROPFIND = handle_request

            def log_message(self, *_):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.address = f"http://127.0.0.1:{self.server.server_port}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class TestCase(unittest.TestCase):
    """Gives each test a fresh profile, and ends the processes and services that it starts."""

    def setUp(self):
        self.profile = Profile()

    def start(self, *arguments, profile=None, **environment):
        velmo = Velmo(profile or self.profile, *arguments, **environment)
        self.addCleanup(velmo.kill)
        self.addCleanup(screenshot, f"{self.id()}.end")
        return velmo

    def serve(self, answer):
        service = Service(answer)
        self.addCleanup(service.close)
        return service


main = unittest.main
