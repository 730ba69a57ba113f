"""100,000 boxes: made and saved by a script test without a display, then opened in the real window, where Select
All, the Move key, the first hover in the view, the click that ends the move, the hover after it, undo, redo and saving
each should answer at once.

An action is timed from its key or click until the window answers again after it has done it and drawn the next
frame: the socket is served from the event loop, and the view's next tick, which catches up with the model and the
highlights, begins within a tick's time once the action is over. That wait is not counted.
"""
import os
import re
import subprocess
import time

import harness
from report import report

SIDE = 317  # Boxes in a row; the last row is shorter.
COUNT = 100_000
HOOKS = "function pretest() { return true; } function posttest() { return true; }"


def make_script(count, side):
    """A script test that makes `count` boxes of varied heights, `side` to a row, and saves them as boxes.vmd."""
    return f"""
function runtest() {{
    var root = Velmo.Model.GetHistoryID(), made = 0;
    for (var i = 0; i < {count}; ++i) {{
        var x = 2 * (i % {side}), y = 2 * Math.floor(i / {side});
        made += Gryph.APIAddBox(root, [x, y, 0], [x + 1, y + 1, 1 + (x * y) % 7 / 3]) !== null;
    }}
    return made == {count} && Velmo.SaveFile(testPath + "/boxes.vmd", Velmo.SaveOptions.ALL);
}}
"""


MAKE = make_script(COUNT, SIDE)
SCRIPT_BUDGET_MB = 450
WINDOW_BUDGET_MB = 1.3 * SCRIPT_BUDGET_MB
ACTION_BUDGET_MS = 300
# A save holds nothing of what it wrote once it is done; this is what the allocator and the next frame may keep.
SAVE_KEEPS_BUDGET_MB = 8
TICK_SECONDS = 0.06  # Longer than the view's tick of 50 ms.


def make_and_save(profile):
    """Runs the script test in a process of its own; returns the sketch and the process's peak memory in MB."""
    (profile.home / "_pretest.jst").write_text(HOOKS)
    (profile.home / "boxes.js").write_text(MAKE)
    environment = {k: v for k, v in profile.environment.items() if k != "DISPLAY"}
    process = subprocess.Popen([harness.BIN / "velmo", "-t", profile.home / "boxes.js"], env=environment,
                               cwd=profile.home, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    if status:
        raise SystemExit("The script failed:\n" + output)
    return profile.home / "boxes.vmd", usage.ru_maxrss / 1024


def timed(velmo, act, done):
    began = time.monotonic()
    act()
    velmo.wait_for(done, "the action")
    time.sleep(TICK_SECONDS)
    velmo.root()
    return (time.monotonic() - began - TICK_SECONDS) * 1000


def main():
    profile = harness.Profile()
    sketch, script_peak = make_and_save(profile)
    report("HundredThousandBoxes/ScriptMakesAndSavesPeak", script_peak, SCRIPT_BUDGET_MB, "MB")

    velmo = harness.Velmo(profile, sketch)
    try:
        root = velmo.root()
        velmo.call("Velmo.Graphics.GetModelBounds")  # The first picture of the model is not timed.
        timed(velmo, lambda: None, lambda: True)
        first = velmo.call("Gryph.APIGetAllObjectsByTypeReadOnly", history=root, type=1)[0]
        box = velmo.call("Gryph.APIGetBoxReadOnly", history=root, object=first)
        moved = lambda: velmo.call("Gryph.APIGetBoxReadOnly", history=root, object=first) != box
        times = {"SelectAll": timed(velmo, lambda: velmo.key("ctrl+a"),
                                    lambda: velmo.call("Velmo.Selection.HasSelections")),
                 "PressMove": timed(velmo, lambda: velmo.key("m"),
                                    lambda: velmo.call("Velmo.Tools.GetActiveToolType") == 16)}
        # The pointer has not been in the view yet: the first hover finds the boxes under it for the first time.
        outside = velmo.call("Velmo.Events.GetPointerPosition")
        times["FirstHover"] = timed(velmo, lambda: velmo.move(*velmo.inside_view()),
                                    lambda: velmo.call("Velmo.Events.GetPointerPosition") != outside)
        velmo.click(*velmo.point_at(box["max"]))
        target = velmo.pixel_of([box["max"][0] + 30, box["max"][1], box["max"][2]])
        velmo.move(*target)
        times["EndMove"] = timed(velmo, lambda: velmo.click(*target), moved)
        nudged = [target[0] + 5, target[1] + 5]
        times["HoverAfterMove"] = timed(velmo, lambda: velmo.move(*nudged), lambda: velmo.sees_pointer_at(nudged))
        times["Undo"] = timed(velmo, lambda: velmo.key("ctrl+z"), lambda: not moved())
        times["Redo"] = timed(velmo, lambda: velmo.key("ctrl+y"), moved)
        before_save = status_of(velmo, "VmRSS")
        times["Save"] = timed(velmo, lambda: velmo.key("ctrl+s"), lambda: not velmo.title().endswith("*"))
        save_keeps = status_of(velmo, "VmRSS") - before_save
        for name, milliseconds in times.items():
            report(f"HundredThousandBoxes/Window{name}", milliseconds, ACTION_BUDGET_MS, "ms")
        report("HundredThousandBoxes/WindowPeak", status_of(velmo, "VmHWM"), WINDOW_BUDGET_MB, "MB")
        report("HundredThousandBoxes/WindowSaveKeeps", save_keeps, SAVE_KEEPS_BUDGET_MB, "MB")
    finally:
        velmo.kill()


def status_of(velmo, field):
    """A figure of the process's memory in MB: VmRSS now, or VmHWM, its peak."""
    status = open(f"/proc/{velmo.process.pid}/status").read()
    return int(re.search(field + r":\s*(\d+)", status)[1]) / 1024


if __name__ == "__main__":
    main()
