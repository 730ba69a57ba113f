#pragma once

#include "core/graphics/Overlay.h"
#include "core/tools/SelectionOperation.h"

namespace Velmo {

/// The objects that a transforming tool moves or copies. Transforms are of the world.
class Subject {
public:
    /// With `array`, the objects stay and each transform is the step from one copy to the next.
    explicit Subject(Gryph::ObjectIDs objects, std::optional<ArraySettings> array = {});

    /// The step of a tool that takes objects of any kind.
    static PickStep AskFor(const char* prompt) { return {prompt, {}}; }

    const std::optional<ArraySettings>& GetArray() const { return array; }
    /// Whether a face belongs to one of the objects.
    bool Holds(const Gryph::GroupInstancePath& face) const;

    void Draw(Graphics::Overlay& overlay, const Gryph::Transf3d& transform) const;
    Gryph::Result Apply(const Gryph::Transf3d& transform) const;

private:
    /// A face that the move would stretch, for it has some of the moved points but is not moved as a whole.
    struct StretchedFace {
        Gryph::Polygon polygon;
        /// For each point of each ring, whether it moves.
        std::vector<std::vector<bool>> moves;
        /// Triangles that fill the face, as indices into its rings laid end to end.
        std::vector<std::uint32_t> triangles;
    };

    Gryph::Result AddCopies(const Gryph::Transf3d& step) const;
    const GN::Overlay& GetGhost() const;
    const std::vector<StretchedFace>& GetStretchedFaces() const;
    void DrawStretchedFaces(Graphics::Overlay& overlay, const Gryph::Transf3d& transform) const;

    EditContext context;
    Gryph::ObjectIDs objects;
    std::optional<ArraySettings> array;
    /// Where the objects are, made when it is first drawn: nothing is drawn before the first point, and the tool is
    /// spent once the model changes.
    mutable std::optional<GN::Overlay> ghost;
    mutable std::optional<std::vector<StretchedFace>> stretched;
};

/// A tool that is spent once it has changed the objects it was made for, or once something else has.
template <class Base>
class OneShot : public Base {
public:
    bool Advance() override { return false; }
    bool OnModelChanged() override { return false; }
};

} // namespace Velmo
