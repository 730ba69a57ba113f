"""The Model Tree with the mouse and the keys: opening the sketch's row, choosing an object, finding one by its id and
opening every row."""
import harness


class ModelTree(harness.TestCase):
    def find(self, velmo, text, rows_only=False):
        return velmo.settled_place(text, rows_only)

    def press(self, velmo, text, button=harness.LEFT, rows_only=False):
        x, y, width, height = self.find(velmo, text, rows_only)
        velmo.click(x + width / 2, y + height / 2, button)

    def test_the_rows_of_the_sketch_choose_find_and_open_its_objects(self):
        velmo = self.start()
        root = velmo.root()
        tower = velmo.add_box([0, 0, 0], [10, 10, 30])
        velmo.add_box([20, 0, 0], [25, 5, 5])
        top_corner = next(vertex for vertex in velmo.objects(8)
                          if velmo.call("Gryph.APIGetBoxReadOnly", history=root, object=vertex)["min"] == [10, 10, 30])

        velmo.window("Velmo")
        velmo.key("alt+w")
        self.press(velmo, "Model Tree")
        # The menu stays open for the next panel until it is closed.
        velmo.key("Escape")
        self.press(velmo, "Main Sketch", rows_only=True)
        # A click on an object's row selects the object in the model.
        self.press(velmo, "Body - Box((0, 0, 0), (10, 10, 30))", rows_only=True)
        velmo.wait_for(lambda: velmo.call("Velmo.Selection.GetSelections") == [[{"history": root, "object": tower}]],
                       "the tower to be selected")
        self.assertEqual(velmo.call("Velmo.Testing.GetWidgetRectangle", text="Vertex - (10, 10, 30)", rowsOnly=True),
                         [], "no part has a row before its object is opened")

        # Find lists the rows down to the vertex, wherever its edges list it, and brings one into sight.
        x, y, width, height = self.find(velmo, "Find:")
        velmo.click(x + width + 40, y + height / 2)
        velmo.type(str(top_corner))
        self.find(velmo, "Vertex - (10, 10, 30)", rows_only=True)
        harness.screenshot("found")

        # Expand All, from the menu of the rows found, lists the parts of every object.
        self.assertEqual(velmo.call("Velmo.Testing.GetWidgetRectangle", text="Vertex - (25, 5, 5)", rowsOnly=True), [])
        self.press(velmo, "Vertex - (10, 10, 30)", harness.RIGHT, rows_only=True)
        self.press(velmo, "Expand All")
        self.find(velmo, "Vertex - (25, 5, 5)", rows_only=True)
        harness.screenshot("expanded")


if __name__ == "__main__":
    harness.main()
