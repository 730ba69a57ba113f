// The kernel with a town of 10,000 boxes.

#include "bench/Budget.h"
#include "gryph/Gryph.h"
#include "gryph/picking/Picking.h"
#include "gryph/storage/Serialization.h"
#include "gryph/storage/Transfer.h"

namespace {

using namespace Gryph;

constexpr HistoryID kRoot = Model::kRootHistory;
constexpr int kSide = 100;
constexpr double kSpacing = 20;

/// Returns the last box.
ObjectID BuildTown(int count = kSide * kSide) {
    ObjectID body = INVALID_ID;
    for (int i = 0; i < count; ++i) {
        const Point3d corner{i % kSide * kSpacing, i / kSide * kSpacing, 0};
        Require(APIAddBox(kRoot, corner, corner + Vector3d{10, 10, 10}, body));
    }
    return body;
}

ObjectID NewTown(int count = kSide * kSide) {
    ReplaceCurrentModel(std::make_unique<Model>());
    return BuildTown(count);
}

void Nudge(ObjectID box) {
    Require(APITransformObjects(kRoot, {box}, Transf3d::translation({0, 0, 0.01})));
}

void MakeBoxes(benchmark::State& state) {
    for (auto _ : state)
        BuildTown();
    SetTimeBudget(state, 300);
    SetMemoryBudget(state, 150);
}

void MoveOneBox(benchmark::State& state) {
    const ObjectID box = NewTown();
    for (auto _ : state)
        Nudge(box);
    SetTimeBudget(state, 1);
}

void UndoAndRedoAMove(benchmark::State& state) {
    const ObjectID box = NewTown();
    const DeltaID before = CurrentModel().Root().ActiveDelta();
    Nudge(box);
    const DeltaID after = CurrentModel().Root().ActiveDelta();
    for (auto _ : state)
        for (DeltaID delta : {before, after})
            Require(APIUndoOrRedoHistoryToDelta(kRoot, delta, false));
    SetTimeBudget(state, 1);
}

/// The end of a move of the whole town, of 10,000 boxes and of ten times as many, to show how it grows. The window
/// has 0.3 s to end a move of 100,000 boxes, so the kernel's part for 10,000 should take less than a tenth of that.
void MoveAllBoxes(benchmark::State& state) {
    NewTown(int(state.range(0)));
    const ObjectIDs boxes = CurrentModel().Root().Elements();
    for (auto _ : state)
        Require(APITransformObjects(kRoot, boxes, Transf3d::translation({1, 0, 0})));
    SetTimeBudget(state, 3e-3 * double(state.range(0)));
}

/// Undo and redo of such a move, each: it swaps what the move wrote.
void UndoAndRedoMovingAllBoxes(benchmark::State& state) {
    NewTown(int(state.range(0)));
    const History& root = CurrentModel().Root();
    const DeltaID before = root.ActiveDelta();
    Require(APITransformObjects(kRoot, root.Elements(), Transf3d::translation({1, 0, 0})));
    const DeltaID after = root.ActiveDelta();
    for (auto _ : state)
        for (DeltaID delta : {before, after})
            Require(APIUndoOrRedoHistoryToDelta(kRoot, delta, false));
    SetTimeBudget(state, 2 * 3e-3 * double(state.range(0)));
}

/// A paste of a copy of the whole town, in place (0) or beside it (1), as the window pastes what was copied: the
/// kernel's part of a paste of 100,000 boxes, which the window has 0.3 s to answer. Each paste is undone untimed.
void PasteAllBoxes(benchmark::State& state) {
    NewTown(int(state.range(0)));
    GroupInstancePaths everything;
    for (ObjectID box : CurrentModel().Root().Elements())
        everything.push_back(GroupInstancePath({kRoot, box}));
    std::unique_ptr<Model> copied;
    Require(ExtractObjects(CurrentModel(), everything, copied));
    const EncodedModel copy{std::move(copied)};
    const Transf3d placement = state.range(1) ? Transf3d::translation({0, -kSide * kSpacing, 0}) : Transf3d();
    const DeltaID before = CurrentModel().Root().ActiveDelta();
    for (auto _ : state) {
        std::map<HistoryID, HistoryID> definitions;
        ObjectIDs pasted;
        Require(APIMergeModel(kRoot, copy, placement, definitions, pasted));
        state.PauseTiming();
        Require(APIUndoOrRedoHistoryToDelta(kRoot, before, true));
        state.ResumeTiming();
    }
    SetTimeBudget(state, 3e-3 * double(state.range(0)));
}

/// A delete of the whole town, as Delete of everything in the window; each is undone untimed.
void DeleteAllBoxes(benchmark::State& state) {
    NewTown(int(state.range(0)));
    const ObjectIDs boxes = CurrentModel().Root().Elements();
    const DeltaID before = CurrentModel().Root().ActiveDelta();
    for (auto _ : state) {
        Require(APIDeleteObjects(kRoot, boxes));
        state.PauseTiming();
        Require(APIUndoOrRedoHistoryToDelta(kRoot, before, true));
        state.ResumeTiming();
    }
    SetTimeBudget(state, 3e-3 * double(state.range(0)));
}

/// A face, edges and vertices along a low ray across the town, with an index that has a change to catch up with.
void PickAfterAnEdit(benchmark::State& state) {
    const ObjectID box = NewTown();
    const PickRay ray{.line = {{-50, -50, 100}, {1, 1.1, -0.1}}, .spread = 0.005};
    PickSurface(ray);
    for (auto _ : state) {
        Nudge(box);
        benchmark::DoNotOptimize(PickSurface(ray));
        benchmark::DoNotOptimize(PickEdges(ray));
        benchmark::DoNotOptimize(PickVertices(ray));
    }
    SetTimeBudget(state, 2);
}

/// The town, and ten times as many boxes, in the pieces that a save hands to its archive. Saving 100,000 boxes in the
/// window has 0.3 s, of which this is a part.
void WriteTown(benchmark::State& state) {
    NewTown(int(state.range(0)));
    for (auto _ : state) {
        std::size_t size = 0;
        for (const std::string& piece : WriteModelInPieces(CurrentModel(), false))
            size += piece.size();
        state.counters["megabytes"] = double(size) / 1e6;
    }
    SetTimeBudget(state, 200);
}

void ReadTown(benchmark::State& state) {
    NewTown();
    const std::string bytes = WriteModel(CurrentModel(), false);
    std::unique_ptr<Model> model;
    for (auto _ : state)
        Require(ReadModel(bytes, model));
    SetTimeBudget(state, 400);
}

BENCHMARK(MakeBoxes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MoveOneBox)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(MoveAllBoxes)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(10'000)->Arg(100'000);
BENCHMARK(UndoAndRedoAMove)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(UndoAndRedoMovingAllBoxes)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(10'000)->Arg(100'000);
BENCHMARK(PasteAllBoxes)->Unit(benchmark::kMillisecond)->Iterations(3)->ArgsProduct({{10'000, 100'000}, {0, 1}});
BENCHMARK(DeleteAllBoxes)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(10'000)->Arg(100'000);
BENCHMARK(PickAfterAnEdit)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(WriteTown)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(10'000)->Arg(100'000);
BENCHMARK(ReadTown)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
