// Builds the courtyard that `velmo -p` renders: a hall and two wings with grouped windows, an arcade, a tower, a pool
// and trees.
var root = Velmo.Model.GetHistoryID();

function material(name, color, parameters) {
    return Gryph.APICreateMaterial(root, {name: name, color: color, parameters: parameters || {}});
}

function painted(paint, body) {
    Gryph.APISetObjectsMaterial(root, [body], paint);
    return body;
}

function box(min, max) {
    return Gryph.APIAddBox(root, min, max);
}

// A quarter turn anticlockwise for each of `turns`, and then a move.
function place(x, y, z, turns) {
    var c = [1, 0, -1, 0][turns || 0], s = [0, 1, 0, -1][turns || 0];
    return [c, -s, 0, x, s, c, 0, y, 0, 0, 1, z, 0, 0, 0, 1];
}

// Groups bodies that were drawn at the origin, with an instance in each of the places.
function repeat(bodies, places) {
    Gryph.APITransformObjects(root, bodies, places[0]);
    Gryph.APICreateGroup(root, bodies, places);
}

var plaster = material("Plaster", [244, 236, 220, 255]);
var tiles = material("Roof Tiles", [190, 108, 82, 255]);
var paving = material("Paving", [222, 218, 208, 255]);
var glass = material("Glass", [96, 134, 160, 255], {g: "0.8", r0: "0.2", r90: "0.9"});
var water = material("Water", [90, 170, 205, 170], {g: "0.9", r0: "0.1", r90: "0.9"});
var copper = material("Copper", [112, 170, 152, 255], {g: "0.5"});
var leaves = material("Leaves", [128, 168, 102, 255]);
var bark = material("Bark", [124, 98, 76, 255]);

painted(paving, box([-10, -10, -0.5], [130, 110, 0]));
painted(plaster, box([0, 70, 0], [120, 100, 33]));
painted(tiles, Gryph.APIAddRoof(root, [-17, -62, 0], [17, 62, 11], place(60, 85, 33, 1)));
[0, 96].forEach(function (x) {
    painted(plaster, box([x, 10, 0], [x + 24, 70, 22]));
    painted(tiles, Gryph.APIAddRoof(root, [x - 1.5, 8.5, 22], [x + 25.5, 70, 30]));
});

// The window is drawn in a wall that faces south.
var windows = [];
for (var z = 3; z < 33; z += 11) {
    for (var x = 6; x < 120; x += 12) {
        windows.push(place(x, 100, z, 2));
        if (z > 11 && x > 24 && x < 96)
            windows.push(place(x, 70, z));
    }
    for (var y = 16; y < 70 && z < 22; y += 12)
        windows.push(place(0, y, z, 3), place(24, y, z, 1), place(96, y, z, 3), place(120, y, z, 1));
    for (var i = 0; i < 4 && z < 22; i++)
        windows.push(place([6, 18, 102, 114][i], 10, z));
}
repeat([painted(glass, box([-2, -0.1, 0], [2, 0, 6])), box([-2.4, -0.6, -0.4], [2.4, 0, 0])], windows);

var columns = [];
for (x = 30; x < 96; x += 10)
    columns.push(place(x, 61.5, 0));
repeat([Gryph.APIAddCylinder(root, [0, 0, 0], 0.8, 10, 16)], columns);
box([24, 60, 10], [96, 70, 11.5]);

painted(plaster, Gryph.APIAddCylinder(root, [0, 100, 0], 10, 52, 32));
painted(copper, Gryph.APIAddDome(root, [0, 100, 52], 10.5, 32));

Gryph.APICut(root, box([45, 18, 0], [75, 44, 1.5]), [box([46, 19, 0.2], [74, 43, 2])]);
painted(water, box([46, 19, 0.2], [74, 43, 1.1]));

repeat(
    [painted(bark, Gryph.APIAddCylinder(root, [0, 0, 0], 0.4, 7, 8)), painted(leaves, Gryph.APIAddSphere(root, [0, 0, 10.5], 4.5, 16))],
    [place(35, 14, 0), place(35, 31, 0), place(35, 48, 0), place(85, 14, 0), place(85, 31, 0), place(85, 48, 0)]);

Velmo.Cameras.SetCamera({position: [135, -105, 80], target: [58, 48, 8], fieldOfView: 40});

if (Gryph.APICheckHistoryValidityReadOnly(root).length > 0)
    throw new Error("The courtyard is not valid.");

// As a test, the scene must have been built up to its groups; posttest then checks that it is valid.
function runtest() {
    var instances = Gryph.APIGetAllObjectsByTypeReadOnly(root, 24);
    return instances.length > windows.length + columns.length;
}
