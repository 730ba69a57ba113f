// A Kinetra group driven as tests and journals drive one: each call that waits returns when Kinetra has caught up.

var model = require("TestUtils/model");

var INSTANCE = 24;

function sample(name) {
    // The samples lie with Velmo's data, at ../share/velmo from the program, built or installed.
    return Velmo.GetApplicationPath() + "/../share/velmo/Kinetra Samples/" + name + ".ktg";
}

// The history of the one group in the sketch.
function kinetraHistory() {
    var instances = Gryph.APIGetAllObjectsByTypeReadOnly(model.root, INSTANCE);
    assert.equal(instances.length, 1, "the groups");
    return Gryph.APIGetGroupReferencedHistoryReadOnly(model.root, instances[0]);
}

function runtest() {
    assert.equal(Velmo.Kinetra.KinetraCLIExists(), true, "the CLI");
    assert.equal(Velmo.Kinetra.SandboxExists(), true, "the sandbox");
    assert.equal(Velmo.Kinetra.VelmoPackageInstalled(), true, "the package");
    // Arguments that cannot be read.
    assert.equal(Velmo.Kinetra.GetKTGFileName(), null, "a call without its history");
    assert.equal(Velmo.Kinetra.ExitKinetra(1, "maybe"), null, "a flag that is no flag");

    // The graph runs, its result becomes a group, and the sandbox opens on it.
    assert.equal(Velmo.Kinetra.AddKTGInstanceAndEditInKinetra(sample("Box with Volume"), false, true), true,
                 "inserting for editing");
    var history = kinetraHistory();
    assert.near(model.volume(), 15, 1e-9, "the first bake");
    assert.equal(Velmo.Kinetra.IsSandboxRunning(history), true, "the session");
    assert.equal(Velmo.Kinetra.WaitForKinetraForTesting(history, true, false), true, "the sandbox's graph");
    assert.ok(/ \(Velmo\)\.ktg$/.test(Velmo.Kinetra.GetKTGFileName(history)), "the graph's copy");
    assert.equal(Velmo.Kinetra.SendMessageToKinetra(history, {cmd: "activateKinetra"}), true, "a command");
    // A session refuses a second launch and a bake.
    assert.equal(Velmo.Kinetra.LaunchKinetraSandboxForEdit(history, false), false, "a second launch");
    assert.equal(Velmo.Kinetra.BakeToVelmo(history), false, "a bake meanwhile");
    assert.equal(Velmo.Kinetra.ExitKinetra(history, true), true, "closing the sandbox");
    assert.equal(Velmo.Kinetra.IsSandboxRunning(history), false, "the session after closing");
    assert.equal(Velmo.Kinetra.SendMessageToKinetra(history, {cmd: "activateKinetra"}), false, "a command to nobody");

    // New values run the graph again, the second time in the same CLI.
    assert.equal(Velmo.Kinetra.SetNodeValues(history, {width: 4}, true), true, "new values");
    assert.near(model.volume(), 20, 1e-9, "the second bake");
    assert.equal(Velmo.Kinetra.SetNodeValues(history, {width: 5}, true), true, "the kept CLI");
    assert.near(model.volume(), 25, 1e-9, "the third bake");
    assert.equal(Velmo.Kinetra.SetNodeValues(history, {nosuchnode: 1}, false), false, "a value for no node");
    var bakes = Velmo.Kinetra.GetBakeNodeToHistoryMap(history);
    assert.equal(Object.keys(bakes), ["send"], "the bake nodes");
    assert.equal(typeof bakes.send, "number", "a bake node's history");
    assert.equal(Velmo.Kinetra.GetBakeNodeToHistoryMap(model.root), {}, "the bake nodes of no Kinetra group");
    assert.equal(Velmo.Kinetra.AnyBakeNodeSATFilesExist(history), true, "the SAT files");
    assert.equal(Velmo.Kinetra.RemoveBakeNodesSATFiles(history), "{}");
    assert.equal(Velmo.Kinetra.AnyBakeNodeSATFilesExist(history), false, "the SAT files after removing them");
    assert.equal(Velmo.Kinetra.StartSelectionNodeWizard(history, "nosuchnode"), false, "picking for no node");
    assert.equal(Velmo.Kinetra.GetCorrectPickingPath(history), [], "the picking path of a group in the sketch");
    assert.equal(Velmo.Commands.DoCommand("Edit: Undo"), true);
    assert.near(model.volume(), 20, 1e-9, "after one undo");

    // Fresh runners take the graph from the group.
    assert.equal(Velmo.Kinetra.ClearKinetraRunners(), "{}");
    assert.equal(Velmo.Kinetra.BakeToVelmo(history), true, "a bake by a fresh runner");
    assert.equal(Velmo.Kinetra.WaitForKinetraForTesting(history, false, true), true, "its evaluation");
    assert.near(model.volume(), 20, 1e-9, "the bake of the fresh runner");
    assert.equal(Velmo.Kinetra.ExitKinetra(history, true), true, "ending its CLI");
    return true;
}
