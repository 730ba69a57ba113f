var model = require("TestUtils/model");

function runtest() {
    var small = model.cube(1);
    var large = model.cube(2, 5);
    Velmo.Selection.SetSelections([model.pathTo(small), model.pathTo(large)]);
    assert.equal(Velmo.Commands.DoCommand("Edit: Undo"), true);
    assert.equal(Velmo.Selection.GetSelections(), [model.pathTo(small)], "the selection after Undo");
    assert.equal(Velmo.Commands.DoCommand("Edit: Redo"), true);
    assert.equal(model.volume(), 9);
    assert.equal(Velmo.Commands.DoCommand("No: Such Command"), false);

    assert.equal(Velmo.NewFile(true), true);
    assert.equal(model.all(model.BODY), []);
    return true;
}
