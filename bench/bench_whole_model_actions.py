"""100,000 boxes in the real window, made as bench_hundred_thousand_boxes.py makes them: actions on the whole model
that the user reaches with the mouse and keys, each timed as that benchmark times its actions, from the click or key
until the window answers again after it has done it and drawn the next frame.

Beside its time, each edit of the whole model gives what it keeps (the rise of the resident memory that stays after
it) and its own peak (how far the resident memory rose above where it began while the edit ran).

Every action should answer within 0.3 s. The edits below do not yet: most of their time is the view drawing the
changed boxes again and the kernel's records, log and commit, so their budgets are where they have come to, with room,
to catch them growing; each is 0.3 s once it is met.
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


# For each edit, and its undo and redo: milliseconds, and MB that it keeps and at its peak.
EDIT_BUDGETS = {
    "Delete": (1300, 40, 150), "DeleteUndo": (1200, 45, 45), "DeleteRedo": (1200, 65, 65),
    "PasteInPlace": (3600, 280, 310), "PasteInPlaceUndo": (600, 85, 85), "PasteInPlaceRedo": (1200, 80, 80),
    "PasteTool": (700, 20, 20),
    "Paste": (4500, 340, 480), "PasteUndo": (900, 90, 90), "PasteRedo": (1200, 70, 70),
    "Rotate": (1300, 40, 60), "RotateUndo": (1000, 50, 60), "RotateRedo": (1000, 50, 65),
    "Scale": (1300, 70, 110), "ScaleUndo": (1000, 50, 60), "ScaleRedo": (1100, 50, 60),
}


def status_mb(velmo, field="VmRSS"):
    status = open(f"/proc/{velmo.process.pid}/status").read()
    return int(re.search(field + r":\s*(\d+)", status)[1]) / 1024


class Edits:
    """Times edits and measures their memory; each edit is done when the model's active delta is the one wanted."""

    def __init__(self, velmo):
        self.velmo, self.root = velmo, velmo.root()
        self.times, self.keeps, self.peaks = {}, {}, {}

    def delta(self):
        return self.velmo.call("Gryph.APIGetIdOfActiveDeltaReadOnly", history=self.root)

    def measure(self, name, act, done):
        # Writing 5 there sets the process's peak back to its resident memory now.
        open(f"/proc/{self.velmo.process.pid}/clear_refs", "w").write("5")
        before = status_mb(self.velmo)
        self.times[name] = timed(self.velmo, act, done)
        self.keeps[name] = status_mb(self.velmo) - before
        self.peaks[name] = status_mb(self.velmo, "VmHWM") - before

    def edit(self, name, act):
        """An edit, then its undo and redo, each timed; it is left undone, with the model as it was before."""
        before = self.delta()
        self.measure(name, act, lambda: self.delta() != before)
        after = self.delta()
        self.measure(name + "Undo", lambda: self.velmo.key("ctrl+z"), lambda: self.delta() == before)
        self.measure(name + "Redo", lambda: self.velmo.key("ctrl+y"), lambda: self.delta() == after)
        self.velmo.key("ctrl+z")
        self.velmo.wait_for(lambda: self.delta() == before, f"the {name} to be undone")

    def typed(self, name, tool, kind, value):
        """Starts the tool by its key on everything, clicks its first point on the nearest corner of the boxes and types
        the value; the Return that closes the value's editor starts the edit."""
        velmo = self.velmo
        velmo.key("Escape")
        select_all(velmo)
        velmo.key(tool)
        velmo.wait_for(lambda: velmo.call("Velmo.Tools.GetActiveToolType") == kind, f"the {name} tool")
        velmo.click_at([0, 0, 0])
        velmo.type(value)
        velmo.window("Tool Options")
        self.edit(name, lambda: velmo.key("Return"))
        velmo.window("Velmo")

    def paste(self, point):
        """Ctrl+V starts the tool in which the copy follows the pointer; the click at the point places it there."""
        velmo = self.velmo
        velmo.key("Escape")
        self.measure("PasteTool", lambda: velmo.key("ctrl+v"),
                     lambda: velmo.call("Velmo.Tools.GetActiveToolType") == PASTE)
        pixel = velmo.point_at(point)
        self.edit("Paste", lambda: velmo.click(*pixel))

    def report(self):
        for name, milliseconds in self.times.items():
            time_budget, keeps_budget, peak_budget = EDIT_BUDGETS[name]
            report(f"WholeModel/{name}", milliseconds, time_budget, "ms")
            report(f"WholeModel/{name}Keeps", self.keeps[name], keeps_budget, "MB")
            report(f"WholeModel/{name}Peak", self.peaks[name], peak_budget, "MB")


def select_all(velmo):
    velmo.key("ctrl+a")
    velmo.wait_for(lambda: len(velmo.call("Velmo.Selection.GetSelections")) == COUNT, "everything to be selected")


ROTATE, SCALE, PASTE = 15, 18, 42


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
        before = status_mb(velmo)
        times["Copy"] = timed(velmo, lambda: velmo.key("ctrl+c"), lambda: True)
        copy_keeps = status_mb(velmo) - before
        for name, milliseconds in times.items():
            report(f"WholeModel/{name}", milliseconds, ACTION_BUDGET_MS, "ms")
        report("WholeModel/CopyKeeps", copy_keeps, None, "MB")

        edits = Edits(velmo)
        edits.edit("Delete", lambda: velmo.key("Delete"))
        edits.edit("PasteInPlace", lambda: velmo.key("ctrl+shift+v"))
        edits.paste([-40, -40, 0])
        edits.typed("Rotate", "q", ROTATE, "90")
        edits.typed("Scale", "s", SCALE, "2")
        edits.report()
    finally:
        velmo.kill()


if __name__ == "__main__":
    main()
