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

    def test_a_sample_from_the_panel_runs_again_with_a_new_width_in_the_same_cli_and_undoes_in_one_step(self):
        velmo = self.start()
        self.insert_box(velmo)
        cli = processes("KinetraCLI", self.profile)
        self.assertEqual(len(cli), 1)

        # The width's box is the right quarter of the row below its name.
        x, y, width, height = self.rectangle(velmo, "Width")
        velmo.click(x + width * 7 / 8, y + height + 16, times=2)
        velmo.key("ctrl+a")
        velmo.type("4\t")
        self.press(velmo, " Run (modified)")
        velmo.wait_for_volume(20)
        harness.screenshot("kinetra-run")
        self.assertEqual(processes("KinetraCLI", self.profile), cli)

        velmo.command("Edit: Undo")
        velmo.wait_for_volume(15)
        self.assertEqual(velmo.problems(), [])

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
