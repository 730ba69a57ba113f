/*
 * Tells solids from voids by signed volume and assigns voids to the solids around them. Measure
 * reduces a shell to a box and a volume, SolidAround picks a container from these, and
 * GroupShellsIntoLumps builds the lists. With more than one shell, none may be empty, as Measure
 * starts from a shell's first face.
 */
#include "gryph/topology/Shells.h"

#include <algorithm>

namespace Gryph {
namespace {

struct ShellExtent {
    Interval3d box;
    /// Negative for a shell that looks inwards; 0 for an open one.
    double volume = 0;
};

ShellExtent Measure(const BodyShape& shape, const std::vector<int>& faces) {
    ShellExtent extent;
    std::map<std::pair<int, int>, int> balance;
    const Point3d origin = shape.vertices[shape.faces[faces[0]].loops[0][0]].point;
    for (int index : faces) {
        const BodyShape::Face& face = shape.faces[index];
        const Polygon polygon = shape.PolygonOf(face);
        // Adds the signed pyramid from origin to the face. For a unit cube measured from a corner,
        // the three faces at that corner give 0 and the others 1/3 each, so 1 in all.
        extent.volume += AreaVector(polygon).dot(polygon[0][0] - origin) / 3;
        for (const Point3d& point : polygon[0])
            extent.box.extend(point);
        for (const std::vector<int>& loop : face.loops)
            for (std::size_t i = 0; i < loop.size(); ++i) {
                const int from = loop[i], to = loop[(i + 1) % loop.size()];
                // Both directions share a key: 3 to 7 adds 1, 7 to 3 takes it away. A sum other
                // than 0 marks the shell as open.
                balance[std::minmax(from, to)] += from < to ? 1 : -1;
            }
    }
    if (std::ranges::any_of(balance, [](const auto& edge) { return edge.second != 0; }))
        extent.volume = 0;
    return extent;
}

std::optional<int> SolidAround(const std::vector<ShellExtent>& extents, const ShellExtent& inner) {
    std::optional<int> best;
    if (inner.volume >= 0)
        return best;
    for (int i = 0; i < int(extents.size()); ++i) {
        const ShellExtent& outer = extents[i];
        // A void of volume -2 fits a solid of 8 but not one of 1. Open and inward shells fail this
        // test, so they hold no voids.
        if (outer.volume > -inner.volume && outer.box.contains(inner.box.min) && outer.box.contains(inner.box.max) &&
            (!best || outer.volume < extents[*best].volume))
            best = i;
    }
    return best;
}

} // namespace

std::vector<std::vector<int>> GroupShellsIntoLumps(const BodyShape& shape,
                                                   const std::vector<std::vector<int>>& shells) {
    if (shells.size() == 1)
        return {{0}};
    std::vector<ShellExtent> extents;
    for (const std::vector<int>& faces : shells)
        extents.push_back(Measure(shape, faces));
    std::vector<std::vector<int>> lumps(shells.size());
    for (int shell = 0; shell < int(shells.size()); ++shell)
        if (const auto outer = SolidAround(extents, extents[shell]))
            lumps[*outer].push_back(shell);
        else
            lumps[shell].insert(lumps[shell].begin(), shell);
    std::erase(lumps, std::vector<int>{});
    return lumps;
}

} // namespace Gryph
