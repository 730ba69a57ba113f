/*
 * Writes the exported bodies as binary TBW or as text TBX, and reads TBW back. Both writers build
 * the whole file in memory before they write it. WriteTbw and ReadTbw must go through the same
 * fields in the same order and widths, since the binary layout has no tags: unit, layers, then for
 * each body its name, layer, vertices, edges and faces. Layers come before bodies because a body
 * names its layer by position.
 */
#include "core/files/Tbw.h"

#include "core/files/ExportedBodies.h"
#include "core/files/ImportedModel.h"
#include "core/system/Numbers.h"
#include "gryph/Units.h"
#include "lingvel/I18N.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <set>

namespace Velmo::Files {
namespace {

using namespace Gryph;

static_assert(std::endian::native == std::endian::little, "TBW is read and written as it lies in memory.");

constexpr char kMagic[4] = {'V', 'T', 'B', 'W'};
constexpr std::uint32_t kVersion = 1;
using Gryph::kMetersPerFoot;

// Puts values one behind the other without padding. The type of the argument decides how many
// bytes are written, which is why the callers cast their counts and indices to types of fixed
// width.
class BinaryOut {
public:
    template <typename T>
    void Put(T value) {
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // Chosen over the template for a std::string, whose own bytes would be pointers rather than
    // text. The length goes first, so a name may hold any character.
    void Put(const std::string& text) {
        Put(static_cast<std::uint32_t>(text.size()));
        bytes += text;
    }
    std::string bytes;
};

/// Every read is checked against the end, and every count against what is left, so a damaged file cannot make it
/// read outside the file or reserve more than the file could hold.
class BinaryIn {
public:
    explicit BinaryIn(std::string_view bytes) : bytes(bytes) {}

    template <typename T>
    T Take() {
        // `at` never passes the end, so the subtraction cannot wrap around.
        if (bytes.size() - at < sizeof(T))
            throw Error(Tr("The file is cut short, or is no TBW file."));
        T value;
        // Copied, because a value may lie at an address that does not suit its type, such as after
        // a name of odd length.
        std::memcpy(&value, bytes.data() + at, sizeof value);
        at += sizeof value;
        return value;
    }

    // Takes a count of items that each need at least `smallestItem` bytes. With 100 bytes left and
    // 24 for an item, a count of 5 is refused, since 100 / 24 is 4. Dividing what is left, rather
    // than multiplying the count, avoids overflow.
    std::size_t Count(std::size_t smallestItem) {
        const auto count = Take<std::uint32_t>();
        if (count > (bytes.size() - at) / smallestItem)
            throw Error(Tr("The file is cut short, or is no TBW file."));
        return count;
    }

    std::string Text() {
        const std::size_t size = Count(1);
        std::string text(bytes.substr(at, size));
        at += size;
        return text;
    }

    bool AtEnd() const { return at == bytes.size(); }

private:
    std::string_view bytes;
    std::size_t at = 0;
};

// Compared while still unsigned, so a negative index in the file appears as a huge number and is
// refused. With a count of 0, any index is refused.
int Index(std::uint32_t value, std::size_t count) {
    if (value >= count)
        throw Error(Tr("The file names a point that it does not have."));
    return static_cast<int>(value);
}

// In TBX a name runs to the end of its line, so a line break within it would start a false record.
std::string OneLine(std::string text) {
    std::ranges::replace_if(
        text, [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

} // namespace

void WriteTbw(const WriteRequest& request) {
    const ExportedBodies exported = CollectExportedBodies(request);
    BinaryOut out;
    out.bytes.append(kMagic, sizeof kMagic);
    out.Put(kVersion);
    // Metres in one unit of the file: with 12 units to a foot of 0.3048 m this is 0.0254.
    out.Put(kMetersPerFoot / request.unitsPerFoot);
    out.Put(static_cast<std::uint32_t>(exported.layers.size()));
    for (const ExportedLayer& layer : exported.layers) {
        out.Put(layer.name);
        out.Put(static_cast<std::uint8_t>(layer.displayed));
    }
    out.Put(static_cast<std::uint32_t>(exported.bodies.size()));
    for (const ExportedBody& body : exported.bodies) {
        out.Put(body.name);
        out.Put(static_cast<std::int32_t>(body.layer));
        out.Put(static_cast<std::uint32_t>(body.shape.vertices.size()));
        for (const auto& vertex : body.shape.vertices)
            for (int axis = 0; axis < 3; ++axis)
                out.Put(vertex.point[axis]);
        out.Put(static_cast<std::uint32_t>(body.shape.edges.size()));
        for (const auto& edge : body.shape.edges) {
            out.Put(static_cast<std::uint32_t>(edge.from));
            out.Put(static_cast<std::uint32_t>(edge.to));
            out.Put(static_cast<std::uint8_t>(edge.smooth));
        }
        out.Put(static_cast<std::uint32_t>(body.shape.faces.size()));
        for (const auto& face : body.shape.faces) {
            out.Put(static_cast<std::uint32_t>(face.loops.size()));
            for (const auto& loop : face.loops) {
                out.Put(static_cast<std::uint32_t>(loop.size()));
                for (const int corner : loop)
                    out.Put(static_cast<std::uint32_t>(corner));
            }
        }
    }
    WriteBytes(request.path, [&](std::ostream& stream) { stream << out.bytes; });
}

void WriteTbx(const WriteRequest& request) {
    const ExportedBodies exported = CollectExportedBodies(request);
    std::string text = "TBX " + std::to_string(kVersion) + "\n";
    text += "unit " + Numbers::Format(kMetersPerFoot / request.unitsPerFoot) + "\n";
    text += "layers " + std::to_string(exported.layers.size()) + "\n";
    for (const ExportedLayer& layer : exported.layers)
        text += std::string("layer ") + (layer.displayed ? "shown " : "hidden ") + OneLine(layer.name) + "\n";
    text += "bodies " + std::to_string(exported.bodies.size()) + "\n";
    for (const ExportedBody& body : exported.bodies) {
        const auto& shape = body.shape;
        // The name comes last, because it may contain spaces. The counts before it are those of
        // the v, e and f lines that follow.
        text += "body " + std::to_string(body.layer) + " " + std::to_string(shape.vertices.size()) + " " +
                std::to_string(shape.edges.size()) + " " + std::to_string(shape.faces.size()) + " " +
                OneLine(body.name) + "\n";
        // Adding 0.0 turns a negative zero into a plain one, so that the text has no "-0".
        for (const auto& vertex : shape.vertices)
            text += "v " + Numbers::Format(vertex.point.x + 0.0) + " " + Numbers::Format(vertex.point.y + 0.0) + " " +
                    Numbers::Format(vertex.point.z + 0.0) + "\n";
        for (const auto& edge : shape.edges)
            text += "e " + std::to_string(edge.from) + " " + std::to_string(edge.to) + (edge.smooth ? " smooth" : "") +
                    "\n";
        for (const auto& face : shape.faces) {
            // The count of loops, then each loop as its count of corners and their vertex indices
            // from 0. A square with a triangular hole reads "f 2 4 0 1 2 3 3 4 5 6".
            text += "f " + std::to_string(face.loops.size());
            for (const auto& loop : face.loops) {
                text += " " + std::to_string(loop.size());
                for (const int corner : loop)
                    text += " " + std::to_string(corner);
            }
            text += "\n";
        }
    }
    WriteBytes(request.path, [&](std::ostream& out) { out << text; });
}

Document::Content ReadTbw(const ReadRequest& request) {
    const std::string bytes = ReadBytes(request.path);
    // The size is checked first, so that the comparison does not read past the end of a shorter
    // file.
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        throw Error(Tr("This is no TBW file."));
    BinaryIn in(std::string_view(bytes).substr(sizeof kMagic));
    if (in.Take<std::uint32_t>() != kVersion)
        throw Error(Tr("The TBW file is of a newer version."));
    const double metresPerUnit = in.Take<double>();
    // Zero or a negative unit would collapse or mirror the model, and a number that is not finite
    // would spoil every point.
    if (!std::isfinite(metresPerUnit) || metresPerUnit <= 0)
        throw Error(Tr("The file's unit is damaged."));
    const double feetPerUnit = metresPerUnit / kMetersPerFoot;

    ImportedModel model;
    std::vector<ObjectID> layers;
    std::set<std::string> names;
    // A layer takes at least 5 bytes: 4 for the length of its name and 1 for the displayed flag.
    // Counting down reads the count only once, in the loop's first clause.
    for (std::size_t i = in.Count(5); i > 0; --i) {
        LayerData layer;
        layer.name = in.Text();
        layer.displayed = in.Take<std::uint8_t>() != 0;
        layer.order = static_cast<double>(layers.size());
        if (layer.name.empty() || !names.insert(layer.name).second)
            throw Error(Tr("The file names a layer twice, or one without a name."));
        // The position in this list is the index by which bodies name the layer.
        layers.push_back(model.AddLayer(std::move(layer)));
    }
    // A body takes at least 20 bytes: the length of its name, its layer and its three counts, at 4
    // bytes each.
    for (std::size_t b = in.Count(20); b > 0; --b) {
        BodyShape shape;
        const std::string name = in.Text();
        const auto layer = in.Take<std::int32_t>();
        // -1 stands for no layer; with two layers, the values -1, 0 and 1 pass.
        if (layer < -1 || layer >= std::ssize(layers))
            throw Error(Tr("The file names a layer that it does not have."));
        for (std::size_t i = in.Count(24); i > 0; --i) {
            // The declarations run in order, so x, y and z are taken as they lie in the file. As
            // arguments of one function call they could be taken in another order.
            const double x = in.Take<double>(), y = in.Take<double>(), z = in.Take<double>();
            const Point3d point{x * feetPerUnit, y * feetPerUnit, z * feetPerUnit};
            // Checked after scaling, so that a finite number which overflows on conversion to feet
            // is caught as well.
            if (!point.isFinite())
                throw Error(Tr("A number is missing or damaged."));
            shape.vertices.push_back({point});
        }
        // An edge takes 9 bytes: two indices of 4 and the smooth flag. The vertices must already
        // be read, since Index() checks against their number.
        for (std::size_t i = in.Count(9); i > 0; --i) {
            const int from = Index(in.Take<std::uint32_t>(), shape.vertices.size());
            const int to = Index(in.Take<std::uint32_t>(), shape.vertices.size());
            shape.edges.push_back({from, to, in.Take<std::uint8_t>() != 0});
        }
        // The least that a face can take is its count of loops, and the least for a loop its count
        // of corners, 4 bytes each. Such empty ones pass Count() but are refused below.
        for (std::size_t i = in.Count(4); i > 0; --i) {
            BodyShape::Face& face = shape.faces.emplace_back();
            for (std::size_t l = in.Count(4); l > 0; --l) {
                std::vector<int>& loop = face.loops.emplace_back();
                for (std::size_t c = in.Count(4); c > 0; --c)
                    loop.push_back(Index(in.Take<std::uint32_t>(), shape.vertices.size()));
                if (loop.size() < 3)
                    throw Error(Tr("A face of the file has fewer than three corners."));
            }
            if (face.loops.empty())
                throw Error(Tr("A face of the file has no outline."));
        }
        model.AddBody(shape, name, layer < 0 ? INVALID_ID : layers[layer]);
    }
    // Bytes left over mean that the counts do not match the contents, so the file is refused
    // rather than partly believed.
    if (!in.AtEnd())
        throw Error(Tr("The file goes on after its end."));
    return model.Finish();
}

} // namespace Velmo::Files
