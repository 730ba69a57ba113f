"""Modelling with the real mouse and keyboard."""
import math

import harness

BODY, FACE, INSTANCE = 1, 4, 24
SELECTION = 4
RECTANGLE = 13
LINEAR_ARRAY = 80


class Modelling(harness.TestCase):
    def open(self, **options):
        velmo = self.start(**options)
        velmo.call("Velmo.Cameras.SetCamera", camera={**velmo.call("Velmo.Cameras.GetCamera"),
                                                      "position": [40, -45, 45], "target": [10, 12, 12]})
        return velmo

    def answer_editor(self, velmo, text):
        """Types a dimension as a user does: the first digit opens the editor, and the rest follows without a pause."""
        before = velmo.call("Velmo.HUDManager.GetDimensions")
        velmo.type(text)
        velmo.key("Return")
        velmo.wait_for(lambda: velmo.call("Velmo.HUDManager.GetDimensions") != before, "the dimension")
        velmo.wait_until_closed("Tool Options")
        velmo.window("Velmo")

    def array_dialog(self, velmo, *choices, copies):
        """Runs the array command on the selection: the choices clicked, the number of copies typed."""
        velmo.key("y")
        velmo.window("Array Properties")
        for choice in choices:
            x, y, width, height = velmo.call("Velmo.Testing.GetWidgetRectangle", text=choice)
            velmo.click(x + 8, y + height / 2)
        x, y, width, height = velmo.call("Velmo.Testing.GetWidgetRectangle", text="Number of copies")
        velmo.click(x + 20, y + height + 14)
        velmo.key("ctrl+a")
        velmo.type(str(copies))
        velmo.key("Return")
        velmo.wait_until_closed("Array Properties")
        velmo.window("Velmo")

    def test_columns_are_arrayed_along_a_facade_and_round_a_centre(self):
        velmo = self.open()
        velmo.add_box([0, 0, 0], [1, 1, 10])
        bounds = lambda: velmo.call("Gryph.APIGetBoxReadOnly", history=velmo.root(), object=harness.INVALID_ID)

        def select_column():
            velmo.key("Escape")
            velmo.call("Velmo.Selection.ClearSelections")
            velmo.click_at([0.5, 0, 5], times=2)
            velmo.wait_for(lambda: velmo.call("Velmo.Selection.GetSelections"), "the column to be selected")

        # Five more columns 3' apart along the facade, each grouped first.
        select_column()
        self.array_dialog(velmo, "Length between copies", copies=5)
        velmo.click_at([0, 0, 0])
        velmo.point_at([6, 0, 0])
        self.answer_editor(velmo, "3'")
        velmo.wait_for(lambda: len(velmo.objects(INSTANCE)) == 6, "six columns")
        self.assertEqual(bounds()["max"], [16, 1, 10])
        velmo.key("ctrl+z")
        velmo.wait_for(lambda: len(velmo.objects(BODY)) == 1 and not velmo.objects(INSTANCE), "the array undone")
        velmo.key("ctrl+shift+z")
        velmo.wait_for(lambda: len(velmo.objects(INSTANCE)) == 6, "the array redone")
        velmo.key("ctrl+z")
        velmo.wait_for(lambda: not velmo.objects(INSTANCE), "the array undone again")

        # The dialog offers the last choices again. A spacing of nothing is refused, and the tool waits for another.
        select_column()
        self.array_dialog(velmo, copies=5)
        velmo.click_at([0, 0, 0])
        velmo.point_at([6, 0, 0])
        velmo.type("0")
        velmo.key("Return")
        velmo.wait_for(lambda: velmo.call("Velmo.Testing.GetWidgetRectangle", text="The distance must not be zero."),
                       "the refusal")
        velmo.window("Velmo")
        self.assertEqual(velmo.call("Velmo.Tools.GetActiveToolType"), LINEAR_ARRAY)
        self.assertFalse(velmo.objects(INSTANCE))
        self.answer_editor(velmo, "2'")
        velmo.wait_for(lambda: bounds()["max"][0] == 11, "columns 2' apart")
        velmo.key("ctrl+z")
        velmo.wait_for(lambda: not velmo.objects(INSTANCE), "the second array undone")

        # Round a centre 10' away: the original and five copies fill the circle.
        select_column()
        self.array_dialog(velmo, "Radial", "Total Length", copies=5)
        velmo.click_at([10, 0, 0])
        velmo.point_at([10, 6, 0])
        self.answer_editor(velmo, "360")
        velmo.wait_for(lambda: len(velmo.objects(INSTANCE)) == 6, "six columns round the centre")
        self.assertGreater(bounds()["max"][0], 19)
        self.assertLess(bounds()["min"][1], -8)
        self.assertEqual(velmo.problems(), [])
        harness.screenshot("ring-of-columns")

    def test_a_tower_with_a_hole_is_drawn_and_undone(self):
        velmo = self.open()
        velmo.point_at([5, 5, 0])
        velmo.key("r")
        velmo.click_at([5, 5, 0])
        velmo.point_at([12, 15, 0])
        self.answer_editor(velmo, "10'")
        self.answer_editor(velmo, "20'")
        self.assertAlmostEqual(velmo.measure()["area"], 200)

        velmo.key("Escape")
        velmo.click_at([8, 9, 0])
        velmo.point_at([12, 20, 0])
        harness.xdotool("mousedown", 1)
        velmo.point_at([12, 20, 12])
        harness.screenshot("pulling")
        self.answer_editor(velmo, "30'")
        harness.xdotool("mouseup", 1)
        velmo.wait_for_volume(6000)

        path = str(self.profile.home / "tower.vmd")
        self.assertTrue(velmo.call("Velmo.SaveFile", path=path, scope=0))

        velmo.key("c")
        velmo.click_at([10, 5, 15])
        velmo.point_at([12, 5, 17])
        self.answer_editor(velmo, "3'")
        velmo.key("Escape")
        velmo.drag(velmo.pixel_of([9, 5, 16]), velmo.pixel_of([9, 45, 16]))
        velmo.wait_for_volume(6000 - 20 * 12 * 9 * math.sin(math.pi / 12))
        self.assertEqual(velmo.problems(), [])
        harness.screenshot("tower")

        for faces in [7, 6, 1, 0]:
            velmo.key("ctrl+z")
            velmo.wait_for(lambda: len(velmo.objects(FACE)) == faces, f"{faces} faces")

        self.assertTrue(velmo.call("Velmo.NewFile", discard=True) and velmo.call("Velmo.OpenFile", path=path))
        self.assertTrue(velmo.measure()["closed"])
        self.assertAlmostEqual(velmo.measure()["volume"], 6000)

    def test_join_cut_and_cancel(self):
        velmo = self.open()
        velmo.add_box([0, 0, 0], [10, 10, 10])
        velmo.add_box([5, 0, 0], [15, 10, 10])

        def pick_both(command, *between):
            velmo.command(command)
            velmo.click_at([2.5, 0, 5])
            for key in between:
                velmo.key(key)
            velmo.click_at([12.5, 0, 5])

        def finish(*keys):
            velmo.key(*keys)
            velmo.wait_for(lambda: velmo.call("Velmo.Tools.GetActiveToolType") == SELECTION, "the tool to end")
            volume = velmo.measure()["volume"]
            velmo.select()
            return round(volume, 6)

        pick_both("Tools: Cut Geometry", "n")
        harness.screenshot("cutting")
        self.assertEqual(finish("Escape", "Escape"), 2000)
        pick_both("Tools: Join Geometry")
        self.assertEqual(finish("Return"), 1500)
        velmo.command("Edit: Undo")
        velmo.select()
        pick_both("Tools: Cut Geometry", "n")
        self.assertEqual(finish("Return"), 500)

    def test_ctrl_keys_undo_and_redo_the_model_from_a_field(self):
        velmo = self.open()
        velmo.add_box([0, 0, 0], [10, 10, 10])
        x, y, width, height = velmo.wait_for(
            lambda: velmo.call("Velmo.Testing.GetWidgetRectangle", text="Target Area"), "the Target Area row")
        velmo.click(x + width + 60, y + height / 2)
        velmo.key("ctrl+a")
        velmo.type("1200")
        velmo.key("Return")
        velmo.wait_for(lambda: velmo.call("Velmo.GetProjectTargetArea") == 1200, "the typed area")

        # The field keeps the focus throughout; its value is committed, so the keys undo and redo the model: the
        # area first, where that is a step of its own, then the box.
        velmo.key("ctrl+z")
        velmo.wait_for(lambda: velmo.call("Velmo.GetProjectTargetArea") != 1200 or not velmo.objects(BODY),
                       "the last step to be undone")
        if velmo.objects(BODY):
            velmo.key("ctrl+z")
        velmo.wait_for(lambda: not velmo.objects(BODY), "the box to be undone")
        velmo.key("ctrl+shift+z")
        velmo.wait_for(lambda: velmo.objects(BODY), "the box to be redone")

    def test_a_key_typed_while_a_typed_move_lands_picks_the_next_tool(self):
        """Moving thousands of boxes takes a while after Enter closes the distance's editor; the key typed meanwhile
        still reaches the view, which starts that key's tool."""
        count = 3000
        (self.profile.home / "_pretest.jst").write_text("function pretest() { return true; } "
                                                        "function posttest() { return true; }")
        (self.profile.home / "boxes.js").write_text(f"""function runtest() {{
            var root = Velmo.Model.GetHistoryID();
            for (var i = 0; i < {count}; ++i)
                Gryph.APIAddBox(root, [2 * (i % 60), 2 * Math.floor(i / 60), 0], [2 * (i % 60) + 1,
                                2 * Math.floor(i / 60) + 1, 1]);
            return Velmo.SaveFile(testPath + "/boxes.vmd", Velmo.SaveOptions.ALL);
        }}""")
        self.assertEqual(self.profile.run("-t", self.profile.home / "boxes.js").returncode, 0)
        velmo = self.open()
        velmo.call("Velmo.OpenFile", path=str(self.profile.home / "boxes.vmd"))
        velmo.wait_for(lambda: len(velmo.objects(BODY)) == count, "the boxes")

        velmo.point_at([0, 0, 0])
        velmo.key("ctrl+a")
        velmo.wait_for(lambda: len(velmo.call("Velmo.Selection.GetSelections")) == count, "the selection")
        velmo.key("m")
        velmo.click_at([0, 0, 0])
        velmo.point_at([30, 0, 0])
        velmo.type("10")
        velmo.key("Return", "r")
        velmo.wait_for(lambda: velmo.call("Gryph.APIGetBoxReadOnly", history=velmo.root(), object=1)["min"][0] == 10,
                       "the move")
        velmo.wait_for(lambda: velmo.call("Velmo.Tools.GetActiveToolType") == RECTANGLE, "the rectangle tool")

    def test_the_clipboard_reaches_a_second_process(self):
        first = self.open()
        box = first.add_box([3, 4, 0], [13, 24, 8])
        brick = first.call("Gryph.APICreateMaterial", history=first.root(), data={"name": "Brick", "color": [180, 80, 60]})
        first.call("Gryph.APISetObjectsMaterial", history=first.root(), objects=[box], material=brick)
        first.select(box)
        first.command("Edit: Copy")

        second = self.open(profile=harness.Profile())
        second.point_at([0, 0, 0])
        second.key("ctrl+shift+v")
        second.wait_for_volume(1600)
        root, [body] = second.root(), second.objects(BODY)
        self.assertEqual(second.call("Gryph.APIGetBoxReadOnly", history=root, object=body),
                         {"min": [3, 4, 0], "max": [13, 24, 8]})
        material = second.call("Gryph.APIGetObjectMaterialReadOnly", history=root, object=body)
        data = second.call("Gryph.APIGetMaterialDataReadOnly", history=root, material=material)
        self.assertEqual((data["name"], data["color"][:3]), ("Brick", [180, 80, 60]))


if __name__ == "__main__":
    harness.main()
