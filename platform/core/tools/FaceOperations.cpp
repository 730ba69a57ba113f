/*
 * Wraps kernel operations on faces, edges, bodies and meshes as tools that ask for one round of
 * picks and then run one edit. Each factory supplies an undo name, a pick step and a function from
 * a history and object ids to a Result; MakeEditTool fits that function to the general operation
 * tool. Kernel calls of another shape go through a template first: MarkSmooth fixes a flag, and
 * Convert receives the new ids and selects them.
 */
#include "core/tools/SelectionOperation.h"
#include "gryph/operations/Operations.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

using enum nObjectType;

/// A tool that hands one round of picks to a kernel operation.
ToolPtr MakeEditTool(ToolType type, const char* undoName, PickStep step, Result (*edit)(HistoryID, const ObjectIDs&)) {
    // The tool has one step, so `picks` has one entry and index 0 is the whole round. The function
    // pointer is captured by value because the edit runs after this function has returned.
    return MakeOperationTool(type, undoName, {step}, [edit](const EditContext& context, const Picks& picks) {
        return edit(context.history, picks[0]);
    });
}

// The flag is a template parameter, so that each value gives a plain function that fits the
// pointer MakeEditTool takes.
template <bool kSmooth>
Result MarkSmooth(HistoryID history, const ObjectIDs& objects) {
    return APIMarkSmooth(history, objects, kSmooth);
}

/// Replaces the objects, and selects what replaces them.
template <auto Replace>
Result Convert(HistoryID history, const ObjectIDs& objects) {
    ObjectIDs replacements;
    // Must succeed before the selection is touched: on failure the replacements are not selected.
    Require(Replace(history, objects, replacements));
    EditContext::Current().Select(replacements);
    return {};
}

} // namespace

ToolPtr MakeMergeTool() {
    return MakeEditTool(ToolType::Merge, TrNoop("Merge"),
                        {TrNoop("Select the faces to merge, or the edges between them."), Only({Edge, Face, Body})},
                        APIMergeFaces);
}

ToolPtr MakeFlattenFacesTool() {
    return MakeEditTool(ToolType::FlattenFaces, TrNoop("Flatten Faces"),
                        {TrNoop("Select two or more faces to bring into one plane."), Only({Face}), 2},
                        APIFlattenFaces);
}

ToolPtr MakeReverseFacesTool() {
    return MakeEditTool(ToolType::ReverseFaces, TrNoop("Reverse Face"),
                        {TrNoop("Select the faces to reverse."), Only({Face, Body})}, APIReverseFaces);
}

ToolPtr MakeSmoothEdgesTool() {
    return MakeEditTool(ToolType::SmoothEdges, TrNoop("Smooth Edges"),
                        {TrNoop("Select the edges to smooth."), Only({Edge, Face, Body})}, MarkSmooth<true>);
}

ToolPtr MakeFacetFacesTool() {
    return MakeEditTool(ToolType::FacetFaces, TrNoop("Facet Smooth Faces"),
                        {TrNoop("Select the smooth faces to facet."), Only({Edge, Face, Body})}, MarkSmooth<false>);
}

ToolPtr MakeObjectsToMeshesTool() {
    return MakeEditTool(ToolType::ObjectsToMeshes, TrNoop("Objects To Meshes"),
                        {TrNoop("Select the objects to turn into meshes."), Only({Body})}, Convert<APIBodiesToMeshes>);
}

ToolPtr MakeMeshesToObjectsTool() {
    return MakeEditTool(ToolType::MeshesToObjects, TrNoop("Meshes To Objects"),
                        {TrNoop("Select the meshes to turn into objects."), Only({Mesh})}, Convert<APIMeshesToBodies>);
}

} // namespace Velmo
