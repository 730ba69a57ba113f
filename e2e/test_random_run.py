"""Random mouse, key, command and undo events on the real window, which must leave Velmo running and its model sound.

VELMO_RANDOM_EVENTS sets the number of events (a short run by default) and VELMO_RANDOM_SEED the seed. A failure
names the seed and the events before it, so that the run can be repeated.
"""
import os
import random

import harness
from harness import LEFT, MIDDLE, RIGHT, xdotool

EVENTS = int(os.environ.get("VELMO_RANDOM_EVENTS", 400))
SEED = int(os.environ.get("VELMO_RANDOM_SEED", 13))

# Keys that start tools, answer them or edit, as a user presses them in the view.
KEYS = ["l", "r", "c", "p", "a", "m", "q", "s", "f", "j", "x", "g", "u", "e", "shift+e", "t", "space", "Escape",
        "Escape", "Return", "Delete", "BackSpace", "Tab", "shift", "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x",
        "ctrl+shift+v", "z a", "v t", "v f", "Home"]
TYPED = ["3", "12", "2.5", "4m", "30", "-1", "0", "1/2\"", "45°", "abc"]
# Commands that do their work in the view or the model, without a dialog that waits for an answer.
COMMANDS = ["Draw: Line", "Draw: Rectangle", "Draw: Circle", "Draw: Polygon", "Draw: Arc", "Draw: Offset Line",
            "Draw: Spline", "Solids: Cube", "Solids: Roof", "Solids: Cylinder", "Solids: Dome", "Solids: Pyramid",
            "Tools: Move", "Tools: Rotate", "Tools: Scale", "Tools: Mirror", "Tools: Join Geometry",
            "Tools: Cut Geometry", "Tools: Offset Face", "Tools: Tilt Face", "Tools: Section Plane",
            "Tools: Merge", "Tools: Flatten Faces", "Tools: Reverse Faces", "Tools: Smooth Edges",
            "Tools: Objects To Meshes", "Tools: Meshes To Objects", "Group: Create", "Group: Ungroup",
            "Group: Ungroup All", "Group: Make Unique", "Group: Finish Edit", "Edit: Select All", "Edit: Delete",
            "Camera: Orthographic", "Camera: Perspective", "View: Zoom All", "View: Along -Y", "View: 3D Home",
            "Settings: Snap to Grid", "Tools: Select"]


class RandomRun(harness.TestCase):
    def test_random_events_leave_a_sound_model(self):
        velmo = self.start()
        velmo.add_box([0, 0, 0], [30, 20, 10])
        velmo.add_box([40, 0, 0], [50, 30, 40])
        velmo.call("Velmo.Cameras.SetCamera", camera={**velmo.call("Velmo.Cameras.GetCamera"),
                                                      "position": [110, -90, 80], "target": [25, 15, 10]})
        velmo.pixel_of([0, 0, 0])  # finds the view on the screen
        left, top = velmo.view_origin
        width, height = velmo.call("Velmo.Graphics.GetScreenWidth"), velmo.call("Velmo.Graphics.GetScreenHeight")
        dice = random.Random(SEED)

        def somewhere():
            return left + dice.randrange(width), top + dice.randrange(height)

        events = []
        moves = {
            "click": lambda: velmo.click(*somewhere(), times=dice.choice([1, 1, 2])),
            "drag": lambda: velmo.drag(somewhere(), somewhere(), dice.choice([LEFT, LEFT, MIDDLE, RIGHT])),
            "move": lambda: velmo.move(*somewhere()),
            "key": lambda: velmo.key(*dice.choice(KEYS).split()),
            "type": lambda: velmo.type(dice.choice(TYPED)),
            "command": lambda: velmo.command(dice.choice(COMMANDS)),
            "undo": lambda: velmo.key(dice.choice(["ctrl+z", "ctrl+z", "ctrl+y"])),
            "wheel": lambda: velmo.click(*somewhere(), dice.choice([4, 5])),
        }
        kinds = list(moves)
        weights = [30, 12, 10, 20, 6, 8, 10, 4]
        for number in range(EVENTS):
            kind = dice.choices(kinds, weights)[0]
            events.append(kind)
            moves[kind]()
            # A dialog that an event opened is answered as a user in doubt answers it.
            if number % 10 == 0 or kind in ("key", "type", "command"):
                for _ in range(5):
                    if len(velmo.windows(".")) <= 1:
                        break
                    xdotool("key", "Escape")
                velmo.window("Velmo")
            self.assertIsNone(velmo.process.poll(), f"Velmo ended after {events[-20:]} (seed {SEED}, {number})")
        velmo.key("Escape", "Escape")
        self.assertEqual(velmo.problems(), [], f"seed {SEED}")
        summary = velmo.call("Velmo.Testing.GetModelSummary")
        self.assertIsInstance(summary["counts"], dict)


if __name__ == "__main__":
    harness.main()
