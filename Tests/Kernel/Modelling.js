// The modelling calls that scripts outside the repository rely on.

var model = require("TestUtils/model");
var root = model.root;

function check(name, volume, build) {
    Velmo.NewFile(true);
    assert.ok(build(), name);
    assert.near(model.volume(), volume, 1e-3, "the volume after " + name);
}

function runtest() {
    check("APIAddCylinder", 776.457, function() { return Gryph.APIAddCylinder(root, [0, 0, 0], 5, 10, 24); });
    check("APIPullFace", 60, function() {
        assert.equal(Gryph.APIAddPolyline(root, [[0, 0, 0], [4, 0, 0], [4, 3, 0], [0, 3, 0]], true).length, 4);
        return Gryph.APIPullFace(root, model.all(model.FACE)[0], 5);
    });
    check("APIJoin", 1500, function() { return Gryph.APIJoin(root, [model.cube(10), model.cube(10, 5)]).length === 1; });
    check("APICut", 992, function() { return Gryph.APICut(root, model.cube(10), [model.cube(2)]).length === 1; });
    check("APIOffsetBody", 512, function() { return Gryph.APIOffsetBody(root, [model.cube(10)], -1); });
    check("APIShell", 424, function() { return Gryph.APIShell(root, [model.topFace(model.cube(10))], -1); });
    check("APITransformObjects", 2, function() {
        return Gryph.APITransformObjects(root, [model.cube(1)], [2, 0, 0, 7, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]);
    });
    assert.equal(Gryph.APIGetBoxReadOnly(root, model.all(model.BODY)[0]), {min: [7, 0, 0], max: [9, 1, 1]});
    check("APIDeleteObjects", 0, function() { return Gryph.APIDeleteObjects(root, [model.cube(1)]); });

    var cube = model.cube(10);
    assert.equal(Gryph.APIGetFacePlaneReadOnly(root, model.topFace(cube)), {normal: [0, 0, 1], distance: 10});
    assert.equal(Gryph.APIMeasureReadOnly(root, cube), {length: 120, area: 600, volume: 1000, closed: true});
    assert.equal(Gryph.APIFillet(root, [model.all(model.EDGE)[0]], 2), true);
    assert.near(model.volume(), 1000 - 10 * (4 - Math.PI), 1, "the volume after APIFillet");
    return true;
}
