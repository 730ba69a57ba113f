"""A building designed as a new user designs it: the real window, the mouse and the keys, a check after each move.

`Walk` holds the moves, so that the walk test can run them in each theme and scale, and a person can replay them.
Lengths in the model are feet; the user works in metres, so `M` turns metres into feet.
"""
import math
import subprocess

import harness
from harness import xdotool

M = 1 / 0.3048
SQ_M = M * M
CU_M = M * M * M
BODY, FACE, INSTANCE = 1, 4, 24
SELECTION = 4
PODIUM_HEIGHT = 12
TOWER = dict(centre=(7.5, 22.5), radius=6, height=30)


def polygon_area(radius, sides=24):
    return sides / 2 * radius * radius * math.sin(2 * math.pi / sides)


class Walk:
    """The moves of the walk on one running Velmo. `check` is the test case that asserts."""

    def __init__(self, check, velmo, scale=1):
        self.check = check
        self.velmo = velmo
        self.scale = scale  # device pixels to a pixel of the layout
        self.shot = 0

    def screenshot(self, name):
        self.shot += 1
        harness.screenshot(f"walk-{self.shot:02d}-{name}")

    def look(self, position, target):
        """Puts the camera where a user would have orbited to; the pointer must find the view again after it."""
        velmo = self.velmo
        velmo.call("Velmo.Cameras.SetCamera", camera={**velmo.call("Velmo.Cameras.GetCamera"),
                                                      "position": [p * M for p in position],
                                                      "target": [t * M for t in target]})

    def at(self, x, y, z=0):
        return [x * M, y * M, z * M]

    def answer(self, text):
        """Types a dimension as a user does: the first digit opens the editor, and the rest follows without a pause."""
        velmo = self.velmo
        before = velmo.call("Velmo.HUDManager.GetDimensions")
        velmo.type(text)
        velmo.key("Return")
        velmo.wait_for(lambda: velmo.call("Velmo.HUDManager.GetDimensions") != before, "the dimension")
        velmo.wait_until_closed("Tool Options")
        velmo.window("Velmo")

    def options(self, *values):
        """Fills the fields of the Tool Options box after the first, which Tab opens."""
        velmo = self.velmo
        velmo.key("Tab")
        velmo.window("Tool Options")
        for value in values:
            velmo.key("Tab", "ctrl+a")
            velmo.type(value)
        velmo.key("Return")
        velmo.wait_until_closed("Tool Options")
        velmo.window("Velmo")

    def press(self, text, times=1, row=False):
        """Clicks the visible button, tab or field that shows `text`."""
        velmo = self.velmo
        # A panel that rebuilds itself lays its rows out after showing them, so the place must hold still.
        places = [None]
        def settled():
            places.append(velmo.call("Velmo.Testing.GetWidgetRectangle", text=text, rowsOnly=row))
            return places[-1] == places[-2] and places[-1]
        x, y, width, height = velmo.wait_for(settled, f"something showing {text}")
        velmo.click(x + width / 2, y + height / 2, times=times)

    def wait_for_tool(self, tool=SELECTION):
        self.velmo.wait_for(lambda: self.velmo.call("Velmo.Tools.GetActiveToolType") == tool, f"the tool {tool}")

    def volume(self, body=harness.INVALID_ID):
        return self.velmo.measure(body)["volume"] / CU_M

    def expect_volume(self, cubic_metres, tolerance=0.01):
        self.velmo.wait_for(lambda: abs(self.volume() - cubic_metres) <= tolerance, f"a volume of {cubic_metres} m3")

    def pull(self, face_point, grip, height):
        """Drags a face up by a typed height: press on the face, move up, type, release."""
        velmo = self.velmo
        velmo.click_at(self.at(*face_point))
        velmo.point_at(self.at(*grip))
        xdotool("mousedown", harness.LEFT)
        velmo.point_at(self.at(grip[0], grip[1], grip[2] + height / 2))
        self.answer(str(height))
        xdotool("mouseup", harness.LEFT)

    def snap_to_grid(self, on):
        self.velmo.command("Settings: Snap to Grid")
        self.check.assertEqual(self.velmo.call("Velmo.GetSnap"), on)

    def valid(self):
        self.check.assertEqual(self.velmo.problems(), [])

    # The moves

    def design_up_to_the_scenes(self):
        """The moves that make and study the building, before it is exported, saved and reopened."""
        self.set_metric_units_and_a_location()
        self.draw_the_podium()
        self.raise_the_tower()
        self.roof_the_east_wing()
        self.array_a_window_along_the_front()
        self.fillet_a_corner()
        self.add_levels_and_read_the_gross_area()
        self.put_the_roof_on_a_layer()
        self.paint_it_brick()
        self.glaze_the_windows()
        self.plant_two_trees()
        self.shadows_on_midsummer()
        self.analyse_the_roofs()
        self.cut_a_section()
        self.make_three_scenes()

    def set_metric_units_and_a_location(self):
        velmo = self.velmo
        velmo.command("Units: Metric (meters)")
        velmo.command("Tools: Location")
        velmo.window("Specify the location")
        # The search box has the keyboard as soon as the map is there; keys typed before that are lost.
        def typed():
            velmo.key("ctrl+a")
            velmo.type("47.37, 8.54")
            velmo.key("Return")
            try:
                # A search takes a while on a busy machine: typing again before it ends would start it anew.
                return harness.wait_for(lambda: velmo.call("Velmo.SunAndLocation.GetProjectAddress"), timeout=15)
            except AssertionError:
                return None
        # Keys that arrive while the page takes the keyboard may give a part of the text: select it and type again.
        velmo.wait_for(lambda: typed() == "47.37, 8.54", "the address")
        self.screenshot("location")
        location = velmo.call("Velmo.SunAndLocation.GetLocationDateTime")
        self.check.assertAlmostEqual(location["latitude"], 47.37)
        self.check.assertAlmostEqual(location["longitude"], 8.54)
        # The search has set the location; Escape closes the dialog, as it does every dialog, though its map has the keys.
        velmo.key("Escape")
        velmo.wait_until_closed("Specify the location")
        velmo.window("Velmo")

    def draw_the_podium(self):
        """An L of two wings 15 m deep around a courtyard, pulled up 12 m."""
        velmo = self.velmo
        self.look((60, -45, 55), (18, 14, 0))
        velmo.point_at(self.at(0, 0))
        velmo.key("l")
        velmo.click_at(self.at(0, 0))
        for towards, length in [((10, 0), "40"), ((40, 8), "15"), ((30, 15), "25"), ((15, 22), "15"), ((8, 30), "15")]:
            velmo.point_at(self.at(*towards))
            self.answer(length)
        velmo.click_at(self.at(0, 0))
        velmo.wait_for(lambda: len(velmo.objects(FACE)) == 1, "the floor plate")
        self.check.assertAlmostEqual(velmo.measure()["area"] / SQ_M, 825)

        # The courtyard: a rectangle on the plate, whose face is deleted to leave a hole. A click is only as exact as a
        # pixel, which is centimetres here, so the grid holds its corner to whole metres.
        velmo.key("Escape")
        self.snap_to_grid(True)
        velmo.point_at(self.at(22, 4))
        velmo.key("r")
        velmo.click_at(self.at(22, 4))
        velmo.point_at(self.at(29, 10))
        self.answer("8")
        self.answer("7")
        velmo.key("Escape")
        self.snap_to_grid(False)
        velmo.click_at(self.at(26, 7))
        velmo.key("Delete")
        velmo.wait_for(lambda: len(velmo.objects(FACE)) == 1, "the courtyard")
        self.check.assertAlmostEqual(velmo.measure()["area"] / SQ_M, 769)
        self.screenshot("plan")

        self.pull((5, 5, 0), (5, 10, 0), PODIUM_HEIGHT)
        self.expect_volume(769 * PODIUM_HEIGHT)
        self.check.assertTrue(velmo.measure()["closed"])
        self.screenshot("podium")

    def raise_the_tower(self):
        velmo = self.velmo
        x, y = TOWER["centre"]
        velmo.key("Escape")
        velmo.point_at(self.at(x, y, PODIUM_HEIGHT))
        velmo.key("c")
        velmo.click_at(self.at(x, y, PODIUM_HEIGHT))
        velmo.point_at(self.at(x + 3.5, y, PODIUM_HEIGHT))
        self.answer(str(TOWER["radius"]))
        velmo.key("Escape")
        self.pull((x, y, PODIUM_HEIGHT), (x, y - 2.5, PODIUM_HEIGHT), TOWER["height"])
        self.tower_volume = polygon_area(TOWER["radius"]) * TOWER["height"]
        self.massing = 769 * PODIUM_HEIGHT + self.tower_volume
        self.expect_volume(self.massing)
        self.screenshot("tower")

    def roof_the_east_wing(self):
        """A pitched roof 10 m by 15 m and 4 m high, with its corner on the podium's front edge."""
        velmo = self.velmo
        velmo.key("Escape", "Escape")
        before = velmo.objects(BODY)
        velmo.command("Solids: Roof")
        velmo.point_at(self.at(35, 7.5, PODIUM_HEIGHT))
        self.options("10", "15", "4")
        velmo.click_at(self.at(30, 0, PODIUM_HEIGHT))
        [roof] = velmo.wait_for(lambda: [b for b in velmo.objects(BODY) if b not in before], "the roof")
        velmo.key("Escape")
        self.roof = roof
        self.check.assertAlmostEqual(self.volume(roof), 10 * 15 * 4 / 2, places=3)
        self.massing += 10 * 15 * 4 / 2
        box = velmo.call("Gryph.APIGetBoxReadOnly", history=velmo.root(), object=roof)
        self.check.assertAlmostEqual(box["min"][2] / M, PODIUM_HEIGHT)
        self.screenshot("roof")

    def array_a_window_along_the_front(self):
        """A window box 1.5 m by 2 m standing 0.3 m out of the front, grouped and repeated every 5 m."""
        velmo = self.velmo
        self.look((20, -30, 15), (10, 0, 5))
        before = velmo.objects(BODY)
        velmo.command("Solids: Cube")
        velmo.point_at(self.at(2, 0, 4))
        self.options("1.5", "2", "0.3")
        velmo.click_at(self.at(2, 0, 4))
        [window] = velmo.wait_for(lambda: [b for b in velmo.objects(BODY) if b not in before], "the window")
        velmo.key("Escape")
        self.check.assertAlmostEqual(self.volume(window), 0.9, places=3)

        velmo.click_at(self.at(2.75, -0.3, 5), times=2)
        velmo.wait_for(lambda: velmo.call("Velmo.Selection.GetSelections") == [[{"history": velmo.root(),
                                                                                 "object": window}]], "the window")
        velmo.key("g")
        velmo.wait_for(lambda: velmo.objects(INSTANCE), "the group")
        velmo.key("y")
        velmo.window("Array Properties")
        # Length between copies, then past Linear and the grouping to the number of copies.
        velmo.key("Down", "Tab", "Tab", "Tab", "ctrl+a")
        velmo.type("7")
        self.screenshot("array-dialog")
        velmo.key("Return")
        velmo.wait_until_closed("Array Properties")
        velmo.window("Velmo")
        velmo.click_at(self.at(0, 0))
        velmo.point_at(self.at(4, 0))
        self.answer("5")
        self.wait_for_tool()
        instances = velmo.objects(INSTANCE)
        self.check.assertEqual(len(instances), 8)
        self.expect_volume(self.massing + 8 * 0.9)
        starts = sorted(self.box(instance)["min"][0] / M for instance in instances)
        self.check.assertEqual([round(b - a, 6) for a, b in zip(starts, starts[1:])], [5] * 7)
        self.screenshot("windows")

    def box(self, target):
        return self.velmo.call("Gryph.APIGetBoxReadOnly", history=self.velmo.root(), object=target)

    def fillet_a_corner(self):
        """Rounds the podium's south-west corner with a radius of 2 m."""
        velmo = self.velmo
        self.look((75, -40, 45), (20, 15, 8))
        velmo.send("Velmo.Commands.DoCommand", name="Tools: Fillet")
        velmo.window("Enter Fillet Radius Value")
        velmo.type("2")
        velmo.key("Return")
        self.check.assertTrue(velmo.receive())
        velmo.window("Velmo")
        velmo.click_at(self.at(0, 0, 9))
        velmo.key("Return")
        self.wait_for_tool()
        # The quarter circle is faceted, so a little more than the exact 12 (4 - pi) m3 goes.
        velmo.wait_for(lambda: self.volume() < self.massing + 8 * 0.9 - 10, "the fillet")
        self.check.assertAlmostEqual(self.massing + 8 * 0.9 - self.volume(), 12 * (4 - math.pi), delta=0.5)
        self.valid()
        self.screenshot("fillet")

    def add_levels_and_read_the_gross_area(self):
        """Fourteen levels the default 3 m apart, which cut the podium four times and the tower ten times."""
        velmo = self.velmo
        self.press("Levels")
        self.press("Add Multiple Levels")
        velmo.window("Add Levels")
        velmo.type("14")
        velmo.key("Return")  # a metric sketch offers levels 3 m apart
        velmo.wait_until_closed("Add Levels")
        velmo.window("Velmo")
        levels = velmo.wait_for(lambda: velmo.call("Velmo.Levels.GetLevelsData", history=velmo.root()), "levels")
        self.check.assertEqual(sorted(round(level["elevation"] / M, 6) for level in levels), list(range(0, 42, 3)))
        self.screenshot("levels")

        velmo.click_at(self.at(20, 0, 6), times=2)
        velmo.wait_for(lambda: velmo.call("Velmo.Selection.GetSelections") == [[{"history": velmo.root(),
                                                                                 "object": 1}]], "the massing")
        self.press("Properties")
        self.press("Use levels")
        self.press("Check All")
        corner = 4 - math.pi * 4 / 4
        floor = 769 - corner
        expected = 4 * floor + 10 * polygon_area(TOWER["radius"])
        velmo.wait_for(lambda: abs(velmo.call("Velmo.Levels.GetGrossArea") / SQ_M - expected) < 1, "the gross area")
        self.gross_area = velmo.call("Velmo.Levels.GetGrossArea") / SQ_M
        velmo.key("Escape")
        self.screenshot("gross-area")

    def put_the_roof_on_a_layer(self):
        """A layer "Roofs" for the roof: hidden, the roof is neither drawn nor picked; shown again, it is back."""
        velmo = self.velmo
        self.press("Layers")
        self.press("Add Layer")
        self.press("Layer 1", times=2, row=True)
        velmo.key("ctrl+a")
        velmo.type("Roofs")
        velmo.key("Return")
        [layer] = velmo.wait_for(lambda: [layer for layer in velmo.call("Velmo.Layers.GetLayerList")
                                          if layer["name"] == "Roofs"], "the layer")
        velmo.click_at(self.at(35, 3, 13), times=2)
        velmo.wait_for(lambda: velmo.call("Velmo.Selection.GetSelections") == [[{"history": velmo.root(),
                                                                                 "object": self.roof}]], "the roof")
        self.press("Properties")
        self.press("No Layer")
        self.press("Roofs", row=True)
        on_layer = {"history": velmo.root(), "object": self.roof}
        velmo.wait_for(lambda: velmo.call("Velmo.Layers.GetAllObjectsOnLayers", layers=[layer["id"]]) == [[on_layer]],
                       "the roof on its layer")
        self.press("Layers")
        eye = velmo.call("Velmo.Testing.GetWidgetRectangle", text="Roofs", rowsOnly=True)
        velmo.click(eye[0] - 50 * self.scale, eye[1] + eye[3] / 2)
        velmo.wait_for(lambda: not velmo.call("Velmo.Layers.GetLayerList")[0]["visible"], "the layer to hide")
        self.check.assertEqual(velmo.call("Velmo.Selection.GetPreSelections"), [])
        self.screenshot("roof-hidden")
        velmo.click(eye[0] - 50 * self.scale, eye[1] + eye[3] / 2)
        velmo.wait_for(lambda: velmo.call("Velmo.Layers.GetLayerList")[0]["visible"], "the layer to show")

    def material_of(self, target):
        """The name of the one material that the object wears; None while it wears none, or several."""
        velmo = self.velmo
        material = velmo.call("Gryph.APIGetObjectMaterialReadOnly", history=velmo.root(), object=target)
        if material in (None, harness.INVALID_ID):
            return None
        return velmo.call("Gryph.APIGetMaterialDataReadOnly", history=velmo.root(), material=material)["name"]

    def paint_it_brick(self):
        """Red brick from the samples on the massing."""
        velmo = self.velmo
        root = velmo.root()
        velmo.click_at(self.at(20, 0, 6), times=2)
        velmo.wait_for(lambda: velmo.call("Velmo.Selection.GetSelections") == [[{"history": root, "object": 1}]],
                       "the massing")
        self.press("Materials")
        self.press("Brick")
        self.press("Red Brick")
        velmo.wait_for(lambda: self.material_of(1) == "Red Brick", "the brick")
        # Painting a sample picks up the brush for the view, where Escape puts it down.
        velmo.key("Escape")
        self.wait_for_tool()
        self.screenshot("materials")

    def glaze_the_windows(self):
        """Tinted glass on the eight windows, picked one by one with Ctrl held."""
        velmo = self.velmo
        root = velmo.root()
        windows = sorted(velmo.objects(INSTANCE), key=lambda instance: self.box(instance)["min"][0])[:8]
        velmo.click_at(self.at(2.75, -0.3, 5))
        xdotool("keydown", "ctrl")
        for x in range(1, 8):
            velmo.click_at(self.at(2.75 + 5 * x, -0.3, 5))
        xdotool("keyup", "ctrl")
        velmo.wait_for(lambda: sorted(velmo.call("Velmo.Selection.GetSelections"), key=lambda p: p[0]["object"])
                       == [[{"history": root, "object": window}] for window in sorted(windows)], "the windows")
        # Painting the brick showed the sketch's own materials; the samples open where they were left, on the bricks.
        self.press("In Sketch")
        self.press("Material Samples", row=True)
        self.press("Navigate Up")
        self.press("Glass")
        self.press("Tinted Glazing")
        velmo.wait_for(lambda: all(self.material_of(window) == "Tinted Glazing" for window in windows), "the glass")
        self.check.assertEqual(self.material_of(1), "Red Brick")
        velmo.key("Escape")
        self.wait_for_tool()
        velmo.key("Escape")
        velmo.wait_for(lambda: not velmo.call("Velmo.Selection.GetSelections"), "nothing selected")
        self.screenshot("glass")

    def plant_two_trees(self):
        """Two trees from the Content Library's samples on the lawn east of the building."""
        velmo = self.velmo
        self.press("Content Library")
        self.press("Filter...")
        velmo.type("Tree")
        for y in [5, 25]:
            trees = len(velmo.objects(INSTANCE))
            self.press("Tree")
            velmo.click_at(self.at(50, y))
            velmo.wait_for(lambda: len(velmo.objects(INSTANCE)) == trees + 1, "the tree")
            box = self.box(velmo.objects(INSTANCE)[-1])
            self.check.assertAlmostEqual((box["min"][1] + box["max"][1]) / 2 / M, y, delta=0.1)
            self.check.assertAlmostEqual(box["min"][2], 0)
        velmo.key("Escape")
        self.screenshot("trees")

    def shadows_on_midsummer(self):
        velmo = self.velmo
        self.press("Sun + Shadows")
        self.press("ShadowsCheckbox")
        velmo.wait_for(lambda: velmo.call("Velmo.VisualStyles.GetShadowsVisible"), "the shadows")
        date = velmo.wait_for(lambda: velmo.call("Velmo.Testing.GetWidgetRectangle", text="SunAndShadowsDate"), "date")
        velmo.click(date[0] + 8 * self.scale, date[1] + date[3] / 2)
        velmo.key("ctrl+a")
        velmo.type("21 Jun 2026")
        velmo.key("Return")
        velmo.wait_for(lambda: velmo.call("Velmo.SunAndLocation.GetLocationDateTime")["month"] == 6, "midsummer")
        when = velmo.call("Velmo.SunAndLocation.GetLocationDateTime")
        self.check.assertEqual((when["day"], when["month"]), (21, 6))
        self.screenshot("shadows")
        velmo.key("Escape")
        velmo.wait_for(lambda: not velmo.call("Velmo.Testing.GetWidgetRectangle", text="ShadowsCheckbox"), "the flyout")
        self.screenshot("building")

    def analyse_the_roofs(self):
        """Solar analysis of the roof's south slope and the podium's roof, from the sample weather."""
        velmo = self.velmo
        self.press("Sun + Shadows")
        self.press("Solar Analysis")
        velmo.wait_for(lambda: velmo.call("Velmo.Analysis.Solar.IsInSolarAnalysisMode"), "the analysis")
        velmo.click_at(self.at(35, 3, 13))
        xdotool("keydown", "ctrl")
        velmo.click_at(self.at(15, 7, PODIUM_HEIGHT))
        xdotool("keyup", "ctrl")
        velmo.wait_for(lambda: len(velmo.call("Velmo.Selection.GetSelections")) == 2, "the two roofs")
        self.press("Analyze")
        velmo.wait_for(lambda: velmo.call("Velmo.Testing.GetWidgetRectangle", text="Wh/sq m"), "the legend")
        low, high = velmo.call("Velmo.Analysis.Solar.GetLimits")
        self.check.assertLess(low, high)
        self.screenshot("solar")
        self.press("SolarAnalysisFinishButton")
        velmo.wait_for(lambda: not velmo.call("Velmo.Analysis.Solar.IsInSolarAnalysisMode"), "the analysis to end")

    def cut_a_section(self):
        """A section plane on the courtyard's west wall cuts away the east of the building."""
        velmo = self.velmo
        velmo.command("Tools: Section Plane")
        velmo.click_at(self.at(22, 8, 10.5))
        [plane] = velmo.wait_for(lambda: velmo.call("Velmo.SectionPlanes.GetClippingPlanes"), "the section")
        self.check.assertEqual(plane["normal"], [1, 0, 0])
        self.check.assertAlmostEqual(plane["distance"] / M, 22, delta=0.002)  # a hair in front of the face
        velmo.key("Escape")
        self.wait_for_tool()
        self.screenshot("section")

    def make_three_scenes(self):
        """An animation of three scenes: the corner view, the front and the default 3D view."""
        velmo = self.velmo
        self.press("Scenes")
        self.press("Add an animation")
        velmo.wait_for(lambda: velmo.call("Velmo.Scenes.GetAnimationNames") == ["Animation 1"], "the animation")
        for view in [None, "View: Along -Y", "View: 3D Home"]:
            if view:
                before = velmo.call("Velmo.Cameras.GetCamera")
                velmo.command(view)
                velmo.wait_for(lambda: velmo.call("Velmo.Cameras.GetCamera") != before, "the camera to move")
            self.press("Animation 1", row=True)
            count = len(velmo.call("Velmo.Scenes.GetSceneNamesFromAnimation", animation="Animation 1"))
            self.press("Add a scene")
            velmo.wait_for(lambda: len(velmo.call("Velmo.Scenes.GetSceneNamesFromAnimation",
                                                  animation="Animation 1")) == count + 1, "the scene")
        self.check.assertEqual(velmo.call("Velmo.Scenes.GetSceneNamesFromAnimation", animation="Animation 1"),
                               ["Scene 1", "Scene 2", "Scene 3"])
        self.screenshot("scenes")

    def export(self, row, name, title="Specify file to save to", settings=lambda: None):
        """Exports through File > Export in the format of `row`, and answers the file dialog."""
        velmo = self.velmo
        velmo.window("Velmo")
        velmo.key("ctrl+e")
        velmo.window("Export File")
        self.press(row, row=True)
        settings()
        self.press("Export")
        velmo.window(title)
        path = velmo.profile.home / name
        velmo.type(str(path))
        velmo.key("Return")
        velmo.wait_until_closed(title)
        return path

    def export_an_obj_an_image_and_a_video(self):
        velmo = self.velmo
        obj = self.export("OBJ", "building.obj")
        velmo.wait_for(obj.exists, "the OBJ")
        # OBJ files count in the sketch's unit. The section plane cuts the view only, and stays out of the file.
        text = obj.read_text()
        self.check.assertNotIn("\nl ", text)
        points = [list(map(float, line.split()[1:4])) for line in text.splitlines() if line.startswith("v ")]
        self.check.assertGreaterEqual(len([line for line in text.splitlines() if line.startswith("o Body")]), 2 + 8 + 2)
        low = [round(min(p[axis] for p in points), 3) for axis in range(3)]
        high = [round(max(p[axis] for p in points), 3) for axis in range(3)]
        self.check.assertEqual((low[1:], high[1:]), ([-0.3, 0], [30, PODIUM_HEIGHT + TOWER["height"]]))

        image = self.export("As Image", "building.png")
        velmo.wait_for(image.exists, "the image")
        width, height = map(int, subprocess.run(["identify", "-format", "%w %h", image], capture_output=True,
                                                text=True).stdout.split())
        self.check.assertGreater(width * height, 0)

        def small_and_slow():
            size = velmo.call("Velmo.Testing.GetWidgetRectangle", text="Dimensions (px) ")
            velmo.click(size[0] + size[2] + 25 * self.scale, size[1] + size[3] / 2)
            velmo.key("ctrl+a")
            velmo.type("320")
            velmo.key("Tab", "ctrl+a")
            velmo.type("240")
            self.press("30")
            self.press("5", row=True)
        video = self.export("As Video", "building.mp4", "Specify video file to save to", small_and_slow)
        velmo.wait_for(video.exists, "the video")
        velmo.wait_until_closed("Exporting Video")
        stream = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_name,width,height,nb_frames",
                                 "-of", "default=noprint_wrappers=1", video], capture_output=True, text=True).stdout
        # Three pauses of a second and two transitions of two seconds, at five frames a second.
        self.check.assertEqual(stream.split(), ["codec_name=h264", "width=320", "height=240", "nb_frames=35"])
        velmo.window("Velmo")

    def save_quit_and_reopen(self, start):
        """Saves with Ctrl+S, quits from the File menu, and opens the sketch again as the first recent file."""
        velmo = self.velmo
        path = velmo.profile.home / "building.vmd"
        self.summary = velmo.call("Velmo.Testing.GetModelSummary")
        velmo.window("Velmo")
        velmo.key("ctrl+s")
        velmo.window("Specify file to save to")
        velmo.type(str(path.with_suffix("")))
        velmo.key("Return")
        velmo.wait_for(lambda: velmo.title().endswith(f" - {path}"), "the saved title")
        velmo.key("alt+f", "e")
        self.check.assertEqual(velmo.wait_for_exit(), 0)

        self.velmo = velmo = start()
        velmo.window("Velmo")
        velmo.key("alt+f", "1")
        velmo.wait_for(lambda: velmo.title().endswith(f" - {path}"), "the reopened sketch")
        self.check.assertEqual(velmo.call("Velmo.Testing.GetModelSummary"), self.summary)
        self.check.assertAlmostEqual(velmo.call("Velmo.Levels.GetGrossArea") / SQ_M, self.gross_area, places=6)
        self.check.assertEqual(velmo.call("Velmo.Scenes.GetSceneNamesFromAnimation", animation="Animation 1"),
                               ["Scene 1", "Scene 2", "Scene 3"])
        self.check.assertEqual(velmo.call("Velmo.SunAndLocation.GetProjectAddress"), "47.37, 8.54")
        self.screenshot("reopened")

    def carry_on_and_undo_twenty_times(self):
        """A window box on the east facade, grouped; then twenty undos take back what was done since the reopening,
        and no more, and redo brings it back."""
        velmo = self.velmo
        self.look((75, -40, 45), (20, 15, 8))
        bodies = len(velmo.objects(BODY))
        velmo.command("Solids: Cube")
        velmo.point_at(self.at(40, 5, 4))
        self.options("2", "1.5", "0.3")
        velmo.click_at(self.at(40, 5, 4))
        velmo.wait_for(lambda: len(velmo.objects(BODY)) == bodies + 1, "the new window")
        velmo.key("Escape")
        self.wait_for_tool()
        velmo.key("ctrl+a", "g")
        velmo.wait_for(lambda: len(velmo.objects(BODY)) == 0, "everything in one group")
        self.screenshot("carried-on")
        for _ in range(20):
            velmo.key("ctrl+z")
        velmo.wait_for(lambda: not velmo.call("Velmo.UndoManagement.CanUndo"), "the first state")
        self.check.assertEqual(velmo.call("Velmo.Testing.GetModelSummary"), self.summary)
        self.valid()
        velmo.key("ctrl+y", "ctrl+y")
        velmo.wait_for(lambda: len(velmo.objects(BODY)) == 0, "the group again")
        velmo.key("ctrl+z")
        velmo.wait_for(lambda: len(velmo.objects(BODY)) == bodies + 1, "the window again")
        self.valid()
        self.screenshot("undone")
