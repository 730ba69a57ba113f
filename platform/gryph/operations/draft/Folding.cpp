/*
 * Replaces a bent face by flat ones. The face is triangulated as it lies in the flat vertices,
 * then diagonals are turned, first for well-shaped triangles and then for weak creases between the
 * real positions. Triangles that turn out coplanar are merged again in a separate draft, and the
 * results are written back under the original vertex indices. AddSkin takes this path only for a
 * loop that is not planar.
 */
#include "gryph/operations/draft/Folding.h"

#include "gryph/math/Polygon.h"
#include "gryph/operations/draft/Merging.h"

#include <algorithm>
#include <numbers>

namespace Gryph::Modelling {
namespace {

/// The triangles of one face, whose diagonals can be turned.
class Triangles {
public:
    Triangles(const Draft& draft, const DraftFace& face, const std::vector<DraftVertex>& flat)
        : draft(draft), flat(flat), normal(face.normal) {
        Polygon polygon;
        Loop corners;
        // The corners are listed in the same order as the points of all rings together, so an
        // index from the triangulation leads back to a vertex of the draft.
        for (const Loop& loop : face.loops) {
            Ring& ring = polygon.emplace_back();
            for (int vertex : loop) {
                ring.push_back(flat[vertex].point);
                corners.push_back(vertex);
            }
        }
        const std::vector<std::uint32_t> indices = TriangulatePolygon(polygon, normal);
        for (size_t i = 0; i < indices.size(); i += 3)
            Add(corners[indices[i]], corners[indices[i + 1]], corners[indices[i + 2]]);
    }

    /// Rids the triangles of slivers, as far as the outline allows.
    void EvenOut() {
        // This is the Delaunay condition: a diagonal is turned if the angles facing it add up to
        // more than 180 degrees. With 100 and 110 degrees it turns, since the other two corners
        // leave only 150.
        TurnWhile([this](int a, int b, int c, int d) {
            const auto angleAt = [&](int apex) { return (Flat(a) - Flat(apex)).angleTo(Flat(b) - Flat(apex)); };
            return angleAt(c) + angleAt(d) > std::numbers::pi + kTolerance;
        });
    }

    void ReduceCreases() {
        // Compares the creases along the diagonal and the four sides around it before and after
        // the turn. Each turn must gain more than the tolerance, so the total keeps falling and no
        // diagonal turns back and forth.
        TurnWhile([this](int a, int b, int c, int d) {
            const double now = Crease(a, b, c, d) + Rim(b, c, a) + Rim(c, a, b) + Rim(a, d, b) + Rim(d, b, a);
            const double then = Crease(d, c, a, b) + Rim(b, c, d) + Rim(c, a, d) + Rim(a, d, c) + Rim(d, b, c);
            return then < now - kTolerance;
        });
    }

    std::vector<Loop> Loops() const {
        std::vector<Loop> loops;
        for (const auto& [side, apex] : apexes)
            if (side.first < side.second && side.first < apex)
                loops.push_back({side.first, side.second, apex});
        return loops;
    }

private:
    const Point3d& Flat(int vertex) const { return flat[vertex].point; }

    void Add(int a, int b, int c) {
        apexes[{a, b}] = c;
        apexes[{b, c}] = a;
        apexes[{c, a}] = b;
    }

    bool IsUpright(int a, int b, int c) const {
        // The product is twice the flat area, so dividing by the length of b→c gives the height of
        // a above it. It must exceed the tolerance, and it is negative for a triangle that is
        // turned over.
        return (Flat(b) - Flat(a)).cross(Flat(c) - Flat(a)).dot(normal) > kTolerance * Flat(b).distanceTo(Flat(c));
    }

    /// The length of a→b times the angle there between the triangles with apex `left` and `right`.
    double Crease(int a, int b, int left, int right) const {
        const Vector3d side = draft.At(b) - draft.At(a);
        // Both products point the same way when the triangles are coplanar, which makes the angle
        // 0. A side of length 2 folded by a right angle counts about 3.14.
        const Vector3d one = side.cross(draft.At(left) - draft.At(a)),
                       other = (draft.At(right) - draft.At(a)).cross(side);
        return side.length() * one.angleTo(other);
    }

    double Rim(int a, int b, int left) const {
        const auto across = apexes.find({b, a});
        // A side on the outline has no triangle across and costs nothing.
        return across == apexes.end() ? 0 : Crease(a, b, left, across->second);
    }

    /// Turns the diagonal a→b, with c to its left and d to its right, wherever that is better.
    template <class IsBetter>
    void TurnWhile(IsBetter&& isBetter) {
        constexpr int kMostRounds = 200;
        bool turned = true;
        for (int round = 0; turned && round < kMostRounds; ++round) {
            turned = false;
            // Turning changes the map, so the loop runs over a copy, and a side from it may be
            // gone by the time it is reached.
            for (const auto& [side, ignored] : std::map(apexes)) {
                const auto [a, b] = side;
                if (a > b || !apexes.contains({a, b}) || !apexes.contains({b, a}))
                    continue;
                const int c = apexes[{a, b}], d = apexes[{b, a}];
                // Both new triangles must be upright, or the diagonal c–d would leave the
                // quadrilateral. If c→d is already a side elsewhere, adding it again would
                // overwrite that triangle's apex.
                if (!IsUpright(a, d, c) || !IsUpright(b, c, d) || apexes.contains({c, d}) || !isBetter(a, b, c, d))
                    continue;
                apexes.erase({a, b});
                apexes.erase({b, a});
                // The two calls also give the four outer sides their new apexes, so no entry of
                // the old triangles is left.
                Add(a, d, c);
                Add(b, c, d);
                turned = true;
            }
        }
    }

    const Draft& draft;
    const std::vector<DraftVertex>& flat;
    Vector3d normal;
    /// For each side of each triangle, its third corner.
    std::map<std::pair<int, int>, int> apexes;
};

} // namespace

// The bent face must not be an element of the draft's own faces, since pushing the pieces can move
// those. The draft's vertices may serve as the flat ones, as none are added here.
void AddFolded(Draft& draft, const DraftFace& bent, const std::vector<DraftVertex>& flat) {
    Triangles triangles(draft, bent, flat);
    triangles.EvenOut();
    triangles.ReduceCreases();

    // The pieces are merged in a draft of their own, which holds only the face's corners.
    Draft pieces;
    Loop corners;
    std::map<int, int> local;
    for (Loop triangle : triangles.Loops()) {
        for (int& vertex : triangle) {
            if (local.try_emplace(vertex, corners.size()).second) {
                corners.push_back(vertex);
                pieces.AddVertex(draft.At(vertex));
            }
            vertex = local[vertex];
        }
        // A triangle without area keeps its place until welding or the final check deals with it.
        if (!pieces.AddFace({triangle}))
            pieces.faces.push_back({{triangle}, bent.normal});
    }
    MergeCoplanarFaces(pieces, [](EdgeKey, const DraftFace&, const DraftFace&) { return true; });

    int smoothSides = 0;
    ForEachSide(bent, [&](int from, int to) { smoothSides += draft.edges[{from, to}].smooth; });
    for (DraftFace& piece : pieces.faces) {
        for (Loop& loop : piece.loops)
            for (int& vertex : loop)
                vertex = corners[vertex];
        ForEachSide(piece, [&](int from, int to) {
            // Only new edges are set here, while the outline keeps its own. A crease is smooth if
            // at least two sides of the bent face are.
            draft.edges.try_emplace({from, to}, DraftEdge{{}, smoothSides > 1});
        });
        draft.faces.push_back({std::move(piece.loops), piece.normal, bent.origin, bent.source});
    }
}

void AddSkin(Draft& draft, const Loop& loop, const Origin& origin) {
    if (!draft.AddFace({loop}, origin) || draft.IsPlanar(draft.faces.back()))
        return;
    const DraftFace bent = std::move(draft.faces.back());
    draft.faces.pop_back();
    AddFolded(draft, bent, draft.vertices);
}

} // namespace Gryph::Modelling
