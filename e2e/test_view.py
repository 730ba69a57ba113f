"""The 3D view in the real window, and the renderer's performance test."""
import csv
import shutil
import subprocess

from harness import BIN, MIDDLE, RIGHT, ROOT, TIMEOUT, TestCase, main


def color_at(x, y):
    command = ["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8", "rgb:-"]
    return tuple(subprocess.run(command, capture_output=True, check=True).stdout)


class ViewTest(TestCase):
    def test_an_edit_shows_on_screen_and_the_mouse_navigates(self):
        velmo = self.start()
        velmo.call("Velmo.Graphics.SetFaceFrontDefault", color=[0, 255, 0, 255])
        velmo.add_box([0, 0, 0], [20, 20, 20])
        roof, wall = [10, 10, 20], [10, 0, 10]
        pixel = velmo.pixel_of(roof)
        velmo.wait_for(lambda: color_at(*pixel)[0] == 0 and color_at(*pixel)[1] > 150, "the green box")

        start = velmo.point_at(wall)
        velmo.drag(start, (start[0] + 80, start[1] + 40), MIDDLE)
        velmo.wait_for(lambda: velmo.pixel_of(wall) == [start[0] + 80, start[1] + 40], "the pan")

        start = velmo.point_at(wall)
        velmo.drag(start, (start[0], start[1] + 400), RIGHT)
        velmo.wait_for(lambda: velmo.call("Velmo.View.GetViewDirection") == 2, "the orbit to stop overhead")

        velmo.command("View: Along +Y")
        velmo.wait_for(lambda: velmo.call("Velmo.View.GetViewDirection") == 5, "the glide to the front view")

    def test_a_layer_that_a_script_hides_leaves_the_screen_at_once(self):
        velmo = self.start()
        velmo.call("Velmo.Graphics.SetFaceFrontDefault", color=[0, 255, 0, 255])
        box = velmo.add_box([0, 0, 0], [20, 20, 20])
        root = velmo.root()
        velmo.call("Velmo.Layers.AddLayer", history=root, name="Walls")
        layer = velmo.call("Velmo.Layers.GetLayerID", name="Walls")
        velmo.call("Velmo.Layers.AssignLayerToObjects", layer=layer, objects=[[{"history": root, "object": box}]])
        pixel = velmo.pixel_of([10, 10, 20])
        green = lambda: color_at(*pixel)[0] < 50 and color_at(*pixel)[1] > 150
        velmo.wait_for(green, "the green box")

        # The pointer rests meanwhile, so nothing else asks the view to draw.
        velmo.call("Velmo.Layers.SetLayerVisibility", name="Walls", visible=False)
        velmo.wait_for(lambda: not green(), "the box to go")
        velmo.call("Velmo.Layers.SetLayerVisibility", name="Walls", visible=True)
        velmo.wait_for(green, "the box to come back")

    def test_solar_colours_stop_where_a_section_plane_cuts_the_model_away(self):
        velmo = self.start()
        box = velmo.add_box([0, 0, 0], [20, 20, 20])
        roof, wall = velmo.pixel_of([10, 10, 20]), velmo.pixel_of([10, 0, 5])
        # The top of the far wall, which the box hides until the section plane cuts it away.
        far_top = velmo.pixel_of([10, 20, 16])
        yellow = lambda pixel: (lambda r, g, b: r > 200 and g > 150 and b < 80)(*color_at(*pixel))
        # Every colour of the ramp from blue through red to yellow lacks either green or blue.
        ramp = lambda pixel: min(color_at(*pixel)[1:]) < 40

        def analyse():
            velmo.call("Velmo.Analysis.Solar.EnterAnalysisMode")
            velmo.select(box)
            velmo.call("Velmo.Analysis.Solar.Analyze")

        analyse()
        velmo.wait_for(lambda: yellow(roof) and ramp(wall), "the sunlit roof and the wall")
        # Cuts away everything above half the height; the edit ends the analysis, which is made again.
        placement = [1, 0, 0, 10, 0, 1, 0, 10, 0, 0, 1, 10, 0, 0, 0, 1]
        self.assertTrue(velmo.call("Velmo.SectionPlanes.Add", placement=placement, width=40))
        analyse()
        velmo.wait_for(lambda: ramp(wall) and not yellow(roof), "the roof to go with its colour")
        velmo.wait_for(lambda: not ramp(far_top), "no colour where the far wall is cut away")
        velmo.call("Velmo.Analysis.Solar.ExitAnalysisMode")


class PerformanceModeTest(TestCase):
    def run_mode(self):
        """The mode works in the Tests folder nearest to the program, so a copy of that runs in the profile."""
        program = self.profile.home / "bin/velmo"
        program.parent.mkdir(exist_ok=True)
        shutil.copy(BIN / "velmo", program)
        environment = dict(self.profile.environment, LD_LIBRARY_PATH=str(BIN.parent / "lib"))
        return subprocess.run([program, "-p"], env=environment, capture_output=True, text=True, timeout=5 * TIMEOUT)

    def test_writes_pictures_and_times_or_says_why_not(self):
        folder = self.profile.home / "Tests/Rendering"
        folder.mkdir(parents=True)
        failed = self.run_mode()
        self.assertEqual(failed.returncode, 1)
        self.assertIn("could not be loaded", failed.stdout)

        shutil.copy(ROOT / "Tests/Rendering/Courtyard.js", folder)
        result = self.run_mode()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        rows = list(csv.DictReader((folder / "Output/Results.csv").read_text().splitlines()))
        self.assertTrue(all(float(row["Mean ms"]) > 0 for row in rows))
        self.assertEqual(len({(folder / f"Output/{row['Test']}.png").read_bytes() for row in rows}), 6)

    def test_an_installed_program_renders_the_scene_it_ships_into_the_users_folder(self):
        shipped = self.profile.home / "share/velmo/Rendering"
        shipped.mkdir(parents=True)
        shutil.copy(ROOT / "Tests/Rendering/Courtyard.js", shipped)
        result = self.run_mode()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        output = self.profile.home / "data/Quorva/Velmo Plus/Renderer Test/Rendering"
        self.assertTrue((output / "Courtyard_Velmo.vmd").is_file())
        self.assertEqual(len(list((output / "Output").glob("*.png"))), 6)
        self.assertEqual(sorted(path.name for path in shipped.iterdir()), ["Courtyard.js"])


if __name__ == "__main__":
    main()
