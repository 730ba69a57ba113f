// Assertions for script tests. One that fails throws, which fails the test. `what` names the value in the message.

var DEFAULT_TOLERANCE = 1e-6;

function fail(what, actual, expected) {
    reportTestResult("FAIL");
    throw new Error((what || "the value") + " is " + JSON.stringify(actual) + ", expected " + JSON.stringify(expected));
}

function agree(actual, expected, tolerance) {
    if (typeof actual === "number" && typeof expected === "number")
        return Math.abs(actual - expected) <= tolerance;
    if (typeof actual !== "object" || typeof expected !== "object" || actual === null || expected === null)
        return actual === expected;
    return Object.keys(actual).length === Object.keys(expected).length &&
        Object.keys(expected).every(function(key) { return agree(actual[key], expected[key], tolerance); });
}

// Compares arrays and objects member by member, and numbers within the tolerance.
exports.near = function(actual, expected, tolerance, what) {
    if (!agree(actual, expected, tolerance))
        fail(what, actual, expected);
};

exports.equal = function(actual, expected, what) {
    exports.near(actual, expected, DEFAULT_TOLERANCE, what);
};

exports.ok = function(value, what) {
    if (!value)
        fail(what, value, true);
};
