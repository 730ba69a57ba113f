"""From launch until the main window takes input, with no service configured."""
import pathlib
import re
import statistics
import time

import harness
from report import report

RUNS = 5


def launch(profile):
    began = time.monotonic()
    velmo = harness.Velmo(profile)
    try:
        # The socket is served from the event loop, so an answer means that the start-up is over.
        velmo.root()
        elapsed = time.monotonic() - began
        status = pathlib.Path(f"/proc/{velmo.process.pid}/status").read_text()
        return elapsed * 1000, int(re.search(r"VmHWM:\s*(\d+)", status)[1]) / 1024
    finally:
        velmo.kill()


profile = harness.Profile()
times, peaks = zip(*(launch(profile) for _ in range(RUNS)))
report("Start-up", statistics.median(times), 1500, "ms")
report("Start-up", max(peaks), 400, "MB")
