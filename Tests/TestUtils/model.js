// Short ways to build and measure the sketch.

var root = exports.root = Velmo.Model.GetHistoryID();

exports.BODY = 1;
exports.FACE = 4;
exports.EDGE = 7;

exports.cube = function(side, x) {
    x = x || 0;
    return Gryph.APIAddBox(root, [x, 0, 0], [x + side, side, side]);
};

exports.all = function(type) {
    return Gryph.APIGetAllObjectsByTypeReadOnly(root, type);
};

// Of one object, or of the whole sketch.
exports.volume = function(object) {
    return Gryph.APIMeasureReadOnly(root, object === undefined ? Gryph.INVALID_ID : object).volume;
};

exports.topFace = function(body) {
    return Gryph.APIGetObjectsByTypeReadOnly(root, body, exports.FACE, false).filter(function(face) {
        return Gryph.APIGetFacePlaneReadOnly(root, face).normal[2] > 0.999;
    })[0];
};

exports.pathTo = function(object) {
    return [{history: root, object: object}];
};
