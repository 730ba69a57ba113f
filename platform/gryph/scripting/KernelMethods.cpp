/*
 * Fills a script instance with functions on values, such as transforms, points and planes, and
 * with functions on group instance paths and object attributes. `Bind` reads the inputs and
 * outputs from the C++ signature, while the text beside each name gives the script's names for the
 * inputs, in the same order. Nothing is kept here: functions and constants go into the instance
 * that is passed in. `RegisterGryphMethods` sets the kernel's constants itself and then hands the
 * instance on to the object, content, operation and journal parts.
 */
#include "gryph/scripting/KernelMethods.h"

#include "gryph/Utils.h"
#include "gryph/journal/JournalMethods.h"
#include "gryph/math/Polygon.h"
#include "gryph/model/Record.h"
#include "gryph/operations/OperationBindings.h"
#include "gryph/scripting/ScriptInstance.h"

namespace Gryph::Scripting {
namespace {

/// {"BODY": 1, ..., "POINT_MESH": 34}
json ObjectTypes() {
    json types;
    // The last type counts too, hence `<=`. A number for which `TypeName` answers null gets no
    // key.
    for (int number = 0; number <= int(nObjectType::PointMesh); ++number)
        if (const char* name = TypeName(nObjectType(number))) {
            std::string key = name;
            // A space becomes an underscore and a small letter a capital: 'p' is 112, and 112 - 97
            // + 65 is 80, 'P'. Capitals and digits lie below 'a' in ASCII and stay as they are.
            for (char& letter : key)
                letter = letter == ' ' ? '_' : letter >= 'a' ? char(letter - 'a' + 'A') : letter;
            types[key] = number;
        }
    return types;
}

void BindTransforms(ScriptInstance& s) {
    s.BindConstant("Gryph.Transf3d.kIdentity", Transf3d::kIdentity);
    s.Bind("Gryph.Transf3d.translation", "offset", Transf3d::translation);
    s.Bind("Gryph.Transf3d.rotation", "axis, angle", Transf3d::rotation);
    s.Bind("Gryph.Transf3d.mirroring", "plane", Transf3d::mirroring);
    // The factor stays JSON so that one script name serves both overloads: 2 goes to the one for a
    // number, and anything else has to convert to a `Vector3d`. As a JSON parameter accepts any
    // value, a wrong factor shows only here, in `get`, and not when the arguments are read.
    s.Bind("Gryph.Transf3d.scaling", "center, factor", [](const Point3d& center, const json& factor) {
        return factor.is_number() ? Transf3d::scaling(center, factor.get<double>())
                                  : Transf3d::scaling(center, factor.get<Vector3d>());
    });
    s.Bind("Gryph.Transf3d.frame", "origin, x, y, z",
           [](Point3d origin, Vector3d x, Vector3d y, Vector3d z) { return Transf3d::frame(origin, x, y, z); });
    // Tested first, so that a transform without an inverse, such as a scaling by 0, answers an
    // empty optional instead of reaching `invert`.
    s.Bind("Gryph.Transf3d.invert", "transform",
           [](const Transf3d& t) { return t.isInvertible() ? std::optional(t.invert()) : std::nullopt; });
    s.Bind("Gryph.Transf3d.isIdentity", "transform", [](const Transf3d& t) { return t.isIdentity(); });
    s.Bind("Gryph.Transf3d.multiply", "left, right",
           [](const Transf3d& left, const Transf3d& right) { return left * right; });
    s.Bind("Gryph.Transf3d.transformPoint", "transform, point",
           [](const Transf3d& t, Point3d point) { return t * point; });
    s.Bind("Gryph.Transf3d.transformVector", "transform, vector",
           [](const Transf3d& t, Vector3d vector) { return t * vector; });
}

} // namespace

void RegisterGryphGeomMethods(ScriptInstance& s) {
    BindTransforms(s);
    // A member function is wrapped so that its object becomes the first named input;
    // `Plane::through` below needs no object and is bound as it is.
    s.Bind("Gryph.Point3d.distanceTo", "a, b", [](Point3d a, Point3d b) { return a.distanceTo(b); });
    s.Bind("Gryph.Point3d.isEqual", "a, b", [](Point3d a, Point3d b) { return a.isEqual(b); });
    s.Bind("Gryph.Vector3d.length", "vector", [](Vector3d v) { return v.length(); });
    // The lambda only passes its argument on; the unit length comes from converting the script's
    // value to `UnitVector3d`.
    s.Bind("Gryph.Vector3d.normalized", "vector", [](UnitVector3d v) { return v; });
    s.Bind("Gryph.Vector3d.dot", "a, b", [](Vector3d a, Vector3d b) { return a.dot(b); });
    s.Bind("Gryph.Vector3d.cross", "a, b", [](Vector3d a, Vector3d b) { return a.cross(b); });
    s.Bind("Gryph.Vector3d.angleTo", "a, b", [](Vector3d a, Vector3d b) { return a.angleTo(b); });
    s.Bind("Gryph.Line3d.project", "line, point", [](Line3d line, Point3d point) { return line.project(point); });
    s.Bind("Gryph.Plane.through", "point, normal", Plane::through);
    s.Bind("Gryph.Plane.project", "plane, point", [](Plane plane, Point3d point) { return plane.project(point); });
    s.Bind("Gryph.Plane.intersect", "plane, line", [](Plane plane, Line3d line) { return plane.intersect(line); });
    s.Bind("Gryph.FitPlane", "points", FitPlane);
}

void RegisterGryphMethods(ScriptInstance& s) {
    // Scripts hold this value in place of `INVALID_ID`, and `Convert` turns it back when it reads
    // a 64-bit number.
    s.BindConstant("Gryph.INVALID_ID", kScriptInvalidID);
    s.BindConstant("Gryph.nObjectType", ObjectTypes());
    s.BindEnum("Gryph.CopyBehavior", {{"DO_NOT_COPY", CopyBehavior::DoNotCopy}, {"COPY", CopyBehavior::Copy}});
    RegisterObjectMethods(s);
    RegisterContentMethods(s);
    BindOperations(s);
    BindJournal(s);
}

void RegisterGryphGroupInstancePathMethods(ScriptInstance& s) {
    using Path = const GroupInstancePath&;
    const std::string prefix = "Gryph.GroupInstancePath.";
    s.Bind(prefix + "IsValid", "path", [](Path path) { return path.IsValid(); });
    s.Bind(prefix + "IsAlive", "path", [](Path path) { return path.IsAlive(); });
    s.Bind(prefix + "GetFinalObjectHistoryID", "path", [](Path path) { return path.GetFinalObjectHistoryID(); });
    s.Bind(prefix + "GetFinalHistoryID", "path", [](Path path) { return path.GetFinalHistoryID(); });
    s.Bind(prefix + "GetFinalObjectID", "path", [](Path path) { return path.GetFinalObjectID(); });
    s.Bind(prefix + "AppendObjectHistoryID", "path, id", [](Path path, ObjectHistoryID id) { return path.Child(id); });
    s.Bind(prefix + "Parent", "path", [](Path path) { return path.Parent(); });
    s.Bind(prefix + "StartsWith", "path, prefix", [](Path path, Path start) { return path.StartsWith(start); });
    // `transform` is missing from the list because a non-const reference is an output.
    s.Bind(prefix + "GetObjectTransform", "path",
           [](Path path, Transf3d& transform) { return path.GetObjectTransform(transform); });
}

void RegisterGryphUtilsMethods(ScriptInstance& s) {
    using namespace Utils;
    s.Bind("Gryph.Utils.IsObjectType", "history, object, type", IsObjectType);
    s.Bind("Gryph.Utils.IsObjectHidden", "history, object", IsObjectHidden);
    s.Bind("Gryph.Utils.IsObjectHiddenByPath", "path", IsObjectHiddenByPath);
    s.Bind("Gryph.Utils.IsObjectLockedByPath", "path", IsObjectLockedByPath);
    s.Bind("Gryph.Utils.SelectionFromGroupInstancePathArray", "paths", SelectionFromGroupInstancePathArray);
    s.Bind("Gryph.Utils.GetStringAttributeForObject", "history, object, key", GetStringAttributeForObject);
    s.Bind("Gryph.Utils.SetOrCreateStringAttributeForObject",
           "history, object, key, value, copyBehavior = 1, overwrite = true", SetOrCreateStringAttributeForObject);
    s.Bind("Gryph.Utils.DeleteStringAttributeForObject", "history, object, key", DeleteStringAttributeForObject);
    s.Bind("Gryph.Utils.UnnestOrExplodeNestedGroups", "history", UnnestOrExplodeNestedGroups);
}

} // namespace Gryph::Scripting
