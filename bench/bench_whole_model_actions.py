"""100,000 boxes in the real window, made as bench_hundred_thousand_boxes.py makes them: actions on the whole model
that the user reaches with the mouse, each timed as that benchmark times its actions, from the click or key until the
window answers again after it has done it and drawn the next frame.
"""
import re

import harness
from bench_hundred_thousand_boxes import ACTION_BUDGET_MS, COUNT, make_and_save, timed
from report import report


def press_and_drag(velmo, start, end, steps=6):
    """Holds the left button down from `start` to `end` and waits until the view has drawn the outline there."""
    velmo.move(*start)
    harness.xdotool("mousedown", harness.LEFT)
    for step in range(1, steps + 1):
        velmo.move(*(a + (b - a) * step / steps for a, b in zip(start, end)))
    timed(velmo, lambda: None, lambda: True)


def resident_mb(velmo):
    status = open(f"/proc/{velmo.process.pid}/status").read()
    return int(re.search(r"VmRSS:\s*(\d+)", status)[1]) / 1024


def main():
    profile = harness.Profile()
    sketch, _ = make_and_save(profile)
    velmo = harness.Velmo(profile, sketch)
    try:
        velmo.root()
        velmo.call("Velmo.Graphics.GetModelBounds")  # The first picture of the model is not timed.
        velmo.command("View: Zoom All")
        velmo.wait_for(lambda: not velmo.call("Velmo.Cameras.IsAnimating"), "the camera to settle")
        timed(velmo, lambda: None, lambda: True)
        selected = lambda: velmo.call("Velmo.Selection.HasSelections")
        times = {}
        # A window from corner to corner of the view, with nothing selected before.
        velmo.pixel_of([0, 0, 0])
        width, height = velmo._view_size()
        start = [velmo.view_origin[0] + 5, velmo.view_origin[1] + 5]
        press_and_drag(velmo, start, [start[0] + width - 10, start[1] + height - 10])
        times["SelectByWindow"] = timed(velmo, lambda: harness.xdotool("mouseup", harness.LEFT), selected)
        assert len(velmo.call("Velmo.Selection.GetSelections")) == COUNT, "The window did not take every box."
        # Copying all of them: what the copy keeps is the rise of the memory in use that stays after it.
        before = resident_mb(velmo)
        times["Copy"] = timed(velmo, lambda: velmo.key("ctrl+c"), lambda: True)
        copy_keeps = resident_mb(velmo) - before
        for name, milliseconds in times.items():
            report(f"WholeModel/{name}", milliseconds, ACTION_BUDGET_MS, "ms")
        report("WholeModel/CopyKeeps", copy_keeps, None, "MB")
    finally:
        velmo.kill()


if __name__ == "__main__":
    main()
