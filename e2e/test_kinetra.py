"""Kinetra groups in the real window: a sample from the panel, its inputs in Properties, and the sandbox window."""
import pathlib
import subprocess

import harness

INSTANCE = 24

# The box sample as one line of text, three feet wider.
WIDER_BOX = ('{"Nodes": [{"Id": "box", "ConcreteType": "NodeKit.Geometry.Box, NodeKit", '
             '"Inputs": {"width": 6, "depth": 2, "height": 2.5}}, '
             '{"Id": "send", "ConcreteType": "Velmo.SendToVelmo, VelmoPackage", "Inputs": {"geometry": {"Node": "box"}}}], '
             '"View": {"NodeViews": [{"Id": "send", "IsSetAsOutput": true}]}}')


# A graph that lifts what is picked in Velmo by five feet.
LIFT = ('{"Nodes": [{"Id": "pick", "ConcreteType": "Velmo.SelectFromVelmo, VelmoPackage", "Name": "Geometry"}, '
        '{"Id": "lift", "ConcreteType": "NodeKit.Transform.Move, NodeKit", "Inputs": {"geometry": {"Node": "pick"}, '
        '"z": 5}}, '
        '{"Id": "send", "ConcreteType": "Velmo.SendToVelmo, VelmoPackage", "Name": "Lifted", '
        '"Inputs": {"geometry": {"Node": "lift"}}}], '
        '"View": {"NodeViews": [{"Id": "pick", "IsSetAsInput": true}, {"Id": "send", "IsSetAsOutput": true}]}}')


def centre(rectangle):
    x, y, width, height = rectangle
    return x + width / 2, y + height / 2


def processes(name, profile):
    """The processes of that name that a Velmo of the profile started: their link lies in its runtime folder."""
    found = []
    for pid in subprocess.run(["pgrep", "-x", name], capture_output=True, text=True).stdout.split():
        try:
            environment = pathlib.Path(f"/proc/{pid}/environ").read_bytes().split(b"\0")
        except OSError:
            continue
        if any(v.startswith(b"VELMO_KINETRA_PIPES=" + str(profile.home).encode()) for v in environment):
            found.append(pid)
    return found


class Kinetra(harness.TestCase):
    def rectangle(self, velmo, text):
        return velmo.wait_for(lambda: velmo.call("Velmo.Testing.GetWidgetRectangle", text=text), text)

    def press(self, velmo, text):
        velmo.click(*centre(self.rectangle(velmo, text)))

    def insert_box(self, velmo):
        """Clicks the sample's tile in the panel and places the group at the origin."""
        self.press(velmo, "Kinetra")
        selecting = velmo.call("Velmo.Tools.GetActiveToolType")
        self.press(velmo, "Box with Volume")
        velmo.wait_for(lambda: velmo.call("Velmo.Tools.GetActiveToolType") != selecting, "the tool that places it")
        velmo.click_at([0, 0, 0])
        velmo.wait_for_volume(15)
        [group] = velmo.objects(INSTANCE)
        velmo.select(group)
        return velmo.call("Gryph.APIGetGroupReferencedHistoryReadOnly", history=velmo.root(), object=group)

    def sandbox(self):
        return harness.wait_for(lambda: harness.xdotool("search", "--onlyvisible", "--name", "^Kinetra Sandbox"),
                                "the sandbox")

    def sandbox_press(self, window, button):
        """The sandbox's buttons stand in a row at its top left: Run, Open, Save, Save As, Select."""
        x = {"Run": 40, "Save": 200}[button]
        harness.xdotool("windowactivate", "--sync", window)
        harness.xdotool("mousemove", "--window", window, x, 24, "click", 1)

    def close_sandbox(self, window):
        harness.xdotool("windowactivate", "--sync", window)
        harness.xdotool("key", "alt+F4")

    def edit_in_sandbox(self, velmo, history):
        """Opens the group's graph in the sandbox and writes a wider box there."""
        self.press(velmo, " Edit Embedded Graph")
        window = self.sandbox()
        velmo.wait_for(lambda: velmo.call("Velmo.Kinetra.IsSandboxRunning", historyId=history), "the session")
        harness.xdotool("windowactivate", "--sync", window)
        harness.xdotool("mousemove", "--window", window, 300, 200, "click", 1)
        velmo.key("ctrl+a")
        velmo.type(WIDER_BOX)
        return window

    def type_width(self, velmo, value):
        """The width's box is the right quarter of the row below its name."""
        x, y, width, height = self.rectangle(velmo, "Width")
        velmo.click(x + width * 7 / 8, y + height + 16, times=2)
        velmo.key("ctrl+a")
        velmo.type(f"{value}\t")

    def test_a_sample_from_the_panel_runs_again_with_a_new_width_in_the_same_cli_and_undoes_in_one_step(self):
        velmo = self.start()
        self.insert_box(velmo)
        cli = processes("KinetraCLI", self.profile)
        self.assertEqual(len(cli), 1)

        # Every change shows until Run, the second too.
        for width, volume in [(4, 20), (5, 25)]:
            self.type_width(velmo, width)
            self.press(velmo, " Run (modified)")
            velmo.wait_for_volume(volume)
            self.rectangle(velmo, " Run")
        harness.screenshot("kinetra-run")
        self.assertEqual(processes("KinetraCLI", self.profile), cli)

        velmo.command("Edit: Undo")
        velmo.wait_for_volume(20)
        self.assertEqual(velmo.problems(), [])

    def test_the_wheel_scrolls_past_inputs_that_are_not_chosen(self):
        # That a chosen input takes the wheel is tested with the customizer's widgets alone.
        velmo = self.start()
        self.insert_box(velmo)
        x, y, width, height = self.rectangle(velmo, "Height")
        slider, box = (x + width * 3 / 8, y + height + 16), (x + width * 7 / 8, y + height + 16)
        for place in (slider, box):
            for _ in range(3):
                velmo.click(*place, button=5)
        # The height is still 2.5 feet: a width of 4 makes 20 cubic feet.
        self.type_width(velmo, 4)
        self.press(velmo, " Run (modified)")
        velmo.wait_for_volume(20)

    def test_geometry_picked_with_the_mouse_reaches_the_graph(self):
        velmo = self.start()
        velmo.add_box([0, 0, 0], [2, 2, 2])
        graph = self.profile.home / "Lift.ktg"
        graph.write_text(LIFT)
        self.assertTrue(velmo.call("Velmo.Kinetra.AddKTGInstance", ktgFileName=str(graph), bJustInsertKTGIntoScene=True))
        velmo.wait_for(lambda: velmo.call("Velmo.Testing.GetWidgetRectangle", text="Confirm"), "the selection bar")
        velmo.click_at([1, 1, 2], times=2)
        harness.screenshot("kinetra-picked")
        self.press(velmo, "Confirm")
        # The box, and above it the lifted copy that the graph made of it.
        velmo.wait_for_volume(16)
        self.assertTrue(list((self.profile.home / "tmp").rglob("pick_selection.sat")))
        [group] = velmo.objects(INSTANCE)
        self.assertAlmostEqual(velmo.call("Gryph.APIGetBoxReadOnly", history=velmo.root(), object=group)["min"][2], 5)
        self.assertEqual(velmo.problems(), [])

    def test_the_sandbox_opens_the_graph_under_the_groups_name(self):
        velmo = self.start()
        history = self.insert_box(velmo)
        self.assertTrue(velmo.call("Velmo.Model.SetGroupHistoryName", history=history, name="Tower"))
        self.press(velmo, " Edit Embedded Graph")
        self.sandbox()
        harness.wait_for(lambda: harness.xdotool("search", "--onlyvisible", "--name", r"/Tower \(Velmo\)\.ktg$"),
                         "the sandbox on Tower (Velmo).ktg")
        velmo.wait_for(lambda: velmo.call("Velmo.Kinetra.IsSandboxRunning", historyId=history), "the session")
        self.assertTrue(velmo.call("Velmo.Kinetra.ExitKinetra", historyId=history, waitForKinetraExit=True))

    def test_the_sandbox_bakes_each_run_and_its_unsaved_edits_go_when_it_closes_while_saved_ones_stay(self):
        velmo = self.start()
        history = self.insert_box(velmo)
        window = self.edit_in_sandbox(velmo, history)
        self.sandbox_press(window, "Run")
        velmo.wait_for_volume(30)
        harness.screenshot("kinetra-sandbox")

        # Closing it unsaved, and not saving when asked, takes the run back.
        self.close_sandbox(window)
        question = harness.wait_for(lambda: harness.xdotool("search", "--onlyvisible", "--name", "^Kinetra Sandbox$"),
                                    "the question")
        harness.xdotool("windowactivate", "--sync", question)
        harness.screenshot("kinetra-question")
        velmo.key("Tab", "space")
        velmo.wait_for(lambda: not velmo.call("Velmo.Kinetra.IsSandboxRunning", historyId=history), "the end")
        velmo.wait_for_volume(15)

        # Saved, the wider box stays.
        window = self.edit_in_sandbox(velmo, history)
        self.sandbox_press(window, "Run")
        velmo.wait_for_volume(30)
        self.sandbox_press(window, "Save")
        self.close_sandbox(window)
        velmo.wait_for(lambda: not velmo.call("Velmo.Kinetra.IsSandboxRunning", historyId=history), "the end")
        velmo.wait_for_volume(30)
        self.assertFalse(harness.xdotool("search", "--onlyvisible", "--name", "^Kinetra Sandbox"))
        self.assertEqual(velmo.problems(), [])


if __name__ == "__main__":
    harness.main()
