var model = require("TestUtils/model");

function runtest() {
    ["vmd", "gryph", "obj", "stl"].forEach(function(extension) {
        var path = Velmo.FileSystem.GetTemporaryFolder(true) + "RoundTrip." + extension;
        Velmo.NewFile(true);
        Gryph.APIAddBox(model.root, [1, 2, 3], [11, 22, 33]);
        assert.ok(Velmo.SaveFile(path, Velmo.SaveOptions.ALL), "saving " + path);
        assert.ok(Velmo.OpenFile(path), "opening " + path);
        assert.near(Gryph.APIGetBoxReadOnly(model.root, Gryph.INVALID_ID), {min: [1, 2, 3], max: [11, 22, 33]}, 1e-4, path);
        assert.ok(Velmo.ImportFile(path), "importing " + path);
        assert.near(model.volume(), 12000, 0.1, "the volume of " + path);
    });
    assert.equal(Velmo.OpenFile(testPath + "/missing.vmd"), false);
    return true;
}
