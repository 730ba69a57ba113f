"""30,000 boxes in the real window: copied, pasted in place and grouped, each timed from its key until the window
answers again after it has done it and drawn the next frame, as bench_hundred_thousand_boxes.py times its actions.

Each of these touches every box, so it may take longer than a moment, with the wait cursor, but no longer than the
kernel takes to make as many boxes and the view to draw them.
"""
import harness
from bench_hundred_thousand_boxes import HOOKS, make_script, timed
from report import report

SIDE = 200  # Boxes in a row; the last row is shorter.
COUNT = 30_000
MAKE = make_script(COUNT, SIDE)
BUDGETS_MS = {"Copy": 1000, "PasteInPlace": 1000, "Group": 1000}


def make_sketch(profile):
    (profile.home / "_pretest.jst").write_text(HOOKS)
    (profile.home / "boxes.js").write_text(MAKE)
    done = profile.run("-t", profile.home / "boxes.js")
    if done.returncode:
        raise SystemExit("The script failed:\n" + done.stdout + done.stderr)
    return profile.home / "boxes.vmd"


def main():
    profile = harness.Profile()
    velmo = harness.Velmo(profile, make_sketch(profile))
    try:
        root = velmo.root()
        velmo.call("Velmo.Graphics.GetModelBounds")  # The first picture of the model is not timed.
        timed(velmo, lambda: None, lambda: True)
        timed(velmo, lambda: velmo.key("ctrl+a"), lambda: velmo.call("Velmo.Selection.HasSelections"))
        state = lambda: velmo.call("Velmo.UndoManagement.GetCurrentState")
        bodies = lambda: len(velmo.call("Gryph.APIGetAllObjectsByTypeReadOnly", history=root, type=1))
        copied = state()
        times = {"Copy": timed(velmo, lambda: velmo.key("ctrl+c"), lambda: True),
                 "PasteInPlace": timed(velmo, lambda: velmo.key("ctrl+shift+v"), lambda: state() != copied)}
        assert bodies() == 2 * COUNT, "Paste In Place did not paste every box."
        pasted = state()
        times["Group"] = timed(velmo, lambda: velmo.key("g"), lambda: state() != pasted)
        assert bodies() == COUNT, "Create Group did not take every pasted box."
        for name, milliseconds in times.items():
            report(f"ThirtyThousandBoxes/Window{name}", milliseconds, BUDGETS_MS[name], "ms")
    finally:
        velmo.kill()


main()
