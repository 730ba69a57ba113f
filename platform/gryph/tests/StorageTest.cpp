/*
 * Tests how a model is written to bytes, read back, copied into other models and rebuilt from
 * patches, and that its records are let go afterwards. Most tests fill the current model, take a
 * Snapshot, send the model through one of these routes and compare records or bytes. Archive and
 * Packer play the receiver of a stream, the first taking pieces in order and the second through
 * writers on several threads, and both can throw as if full. Open and ReplaceCurrentModel change
 * which model is current, so a test has to write or copy what it needs from the old one first.
 */
#include "gryph/tests/KernelFixture.h"

#include "gryph/display/Tessellation.h"
#include "gryph/model/Copier.h"
#include "gryph/model/Placements.h"
#include "gryph/model/RecordPool.h"
#include "gryph/picking/Picking.h"
#include "gryph/storage/Codec.h"
#include "gryph/storage/Patch.h"
#include "gryph/storage/Serialization.h"
#include "gryph/storage/Transfer.h"
#include "gryph/tests/EarlierModel.h"

#include <atomic>
#include <mutex>
#include <random>

namespace Gryph {
namespace {

class Storage : public KernelTest {
protected:
    /// Boxes that fill several pieces with small records, and an image whose texture is larger than a piece.
    void FillSeveralPieces() {
        for (int i = 0; i < 1500; ++i)
            Box({3.0 * i, 0, 0}, {3.0 * i + 1, 1, 1});
        std::string texture(Encoder::kPieceSize * 3 / 2, '\0');
        // The values go 0, 138, 25 and so on and repeat after 251 bytes, so a piece that is lost
        // or put in the wrong place shows unless it is off by a multiple of 251.
        for (std::size_t i = 0; i < texture.size(); ++i)
            texture[i] = char(i * 7919 % 251);
        ObjectID image;
        EXPECT_GOOD(APICreateImage(kRoot, {}, {.bytes = std::vector(texture.begin(), texture.end())}, image));
    }
    /// A little of everything. Returns an instance that is painted and on a layer.
    static ObjectID Furnish() {
        // Tests pick deltas by position, such as the seventh and the third from the end, so adding
        // or removing an edit here changes which states they look at.
        ObjectID made;
        EXPECT_GOOD(APIAddCylinder(kRoot, {}, 1, 2, 3, made));
        EXPECT_GOOD(APISetFaceUVDataAttributes(kRoot, {Below(Root(), made, nObjectType::Face)[0]}, Shift(1), true));
        EXPECT_GOOD(APISetObjectProperties(kRoot, Tetrahedron(), "Rock", true));
        EXPECT_GOOD(APICreateImage(kRoot, {.parameters = {{"north", "12"}}}, {{'j', 'p', 'g'}}, made));
        const ObjectID instance = Group({Box()});
        Painted({instance});
        Layered({instance});
        // Puts the instance at 50 to 60 in x. The paste test expects that box, and the pick in the
        // last test aims at x 55.
        EXPECT_GOOD(APITransformObjects(kRoot, {instance}, Shift(50)));
        return instance;
    }

    static void Open(const std::string& bytes) {
        std::unique_ptr<Model> model;
        // A failed assertion leaves Open but not the test that called it, which then goes on with
        // the model that was current before.
        ASSERT_EQ(ReadModel(bytes, model).GetErrorString(), "");
        ReplaceCurrentModel(std::move(model));
    }

    /// Reads the bytes as a stream that hands them over `pieceSize` at a time, as an archive unpacks them; a piece is
    /// overwritten once the next is asked for.
    static Result ReadInPieces(const std::string& bytes, std::size_t pieceSize, std::unique_ptr<Model>& model) {
        std::string piece;
        std::size_t offset = 0;
        return ReadModel(
            bytes.size(),
            [&] {
                // Spoils the piece handed out before, so a reader that kept a view of it instead
                // of copying would read question marks.
                std::ranges::fill(piece, '?');
                // At the end this gives an empty piece. Ten bytes in pieces of 7 come as 7, 3 and
                // then 0 bytes for each further call.
                piece = bytes.substr(std::min(offset, bytes.size()), pieceSize);
                offset += piece.size();
                return std::string_view(piece);
            },
            model);
    }
};

TEST_F(Storage, EveryStateComesBackWithItsIds) {
    Furnish();
    std::map<DeltaID, std::vector<Record>> states;
    // What each delta touched, a move's among them, for undo and redo to tell again.
    std::map<DeltaID, ObjectIDs> touched;
    for (const Delta& delta : Root().Deltas()) {
        CurrentModel().RollTo(kRoot, delta.id);
        states[delta.id] = Snapshot();
        touched[delta.id] = delta.Touched();
    }
    // Writing at an early delta puts both states to undo and states to redo into the bytes, and
    // the active delta has to be stored with them.
    const DeltaID middle = Root().Deltas()[6].id;
    const ObjectID nextId = CurrentModel().NextId();
    CurrentModel().RollTo(kRoot, middle);
    // Written before Open puts another model in place, since it is read back further down.
    const std::string plain = WriteModel(CurrentModel(), false);

    Open(WriteModel(CurrentModel(), true));
    EXPECT_EQ(Root().ActiveDelta(), middle);
    for (const Delta& delta : Root().Deltas())
        EXPECT_EQ(delta.Touched(), touched[delta.id]) << "delta " << delta.id;
    for (const auto& [delta, records] : states) {
        CurrentModel().RollTo(kRoot, delta);
        EXPECT_EQ(Snapshot(), records);
    }

    Open(plain);
    EXPECT_EQ(Snapshot(), states[middle]);
    EXPECT_TRUE(Root().Deltas().empty());
    // The plain bytes hold no deltas, yet the next id must come back, or ids given to objects in
    // later deltas would be handed out a second time.
    EXPECT_EQ(CurrentModel().NextId(), nextId);
}

TEST_F(Storage, ALargeModelIsWrittenInPiecesWithTheSameBytes) {
    FillSeveralPieces();
    const auto before = Snapshot();

    const std::vector<std::string> pieces = WriteModelInPieces(CurrentModel(), true);
    // The texture alone is one and a half pieces long. With fewer pieces than this, joining them
    // would prove little.
    EXPECT_GT(pieces.size(), 3u);
    const std::string whole = WriteModel(CurrentModel(), true);
    EXPECT_EQ(Joined(pieces), whole);
    Open(whole);
    EXPECT_EQ(Snapshot(), before);
}

/// Takes a stream as an archive does, which hands the bytes back in pieces of its own size, and can fail as a full
/// disk.
class Archive final : public PieceSink {
public:
    void Take(std::string piece) override {
        // Checked before anything is added, so a piece that does not fit is refused as a whole and
        // taken keeps what came before it.
        if (taken.size() + piece.size() > room)
            throw Error("The disk is full.");
        taken += piece;
    }
    void Replay(const std::function<void(std::string_view)>& use) override {
        replayedAt.push_back(taken.size());
        // The runs of 1000 bytes have nothing to do with how the pieces were cut, so the sum may
        // not rely on getting the same pieces back.
        for (std::size_t at = 0; at < taken.size(); at += 1000)
            use(std::string_view(taken).substr(at, 1000));
    }

    std::string taken;
    std::vector<std::size_t> replayedAt;
    std::size_t room = std::string::npos;
};

TEST_F(Storage, AStreamHandedOnAsItIsWrittenIsSummedFromTheBytesHandedBack) {
    for (int i = 0; i < 1500; ++i)
        Box({3.0 * i, 0, 0}, {3.0 * i + 1, 1, 1});
    Furnish();
    const std::string whole = WriteModel(CurrentModel(), true);
    // Runs of one page each, of a few pages, and the whole table in one.
    for (std::size_t runSize : {std::size_t(1), std::size_t(1000), Root().RecordCount()}) {
        Archive archive;
        WriteModelInPieces(CurrentModel(), true, archive, runSize);
        EXPECT_TRUE(archive.taken == whole) << runSize;
        // Once, when all but the last piece and the checksum are in.
        ASSERT_EQ(archive.replayedAt.size(), 1u) << runSize;
        // What is still missing when the bytes are asked back is at least the 8 bytes of the
        // checksum and at most one piece more.
        EXPECT_GE(whole.size() - archive.replayedAt[0], sizeof(std::uint64_t)) << runSize;
        EXPECT_LE(whole.size() - archive.replayedAt[0], Encoder::kPieceSize + sizeof(std::uint64_t)) << runSize;
    }
    // With no room the first bytes already fail, and with one byte too few just the end does. The
    // sink's own message has to reach the caller either way.
    for (std::size_t room : {std::size_t(0), whole.size() / 2, whole.size() - 1}) {
        Archive full;
        full.room = room;
        EXPECT_EQ(Attempt([&] { WriteModelInPieces(CurrentModel(), true, full, 100); }).GetErrorString(),
                  "The disk is full.")
            << room;
    }
}

/// Packs a stream as an archive does, through writers on several threads, and keeps what each writer was given. It can
/// fail as a full disk.
class Packer final : public PieceSink {
public:
    // Gathers one piece at a time and files it under its index when it ends, so pieces may finish
    // in any order. What a writer gathers is its own; what it files is shared and needs the
    // packer's mutex.
    class Writer final : public PieceWriter {
    public:
        explicit Writer(Packer& packer) : packer(packer) {}
        void Begin(std::size_t index, std::string_view before) override {
            const std::lock_guard lock(packer.mutex);
            EXPECT_FALSE(packer.written.contains(index)) << index;
            // A writer that has just ended the piece before has its end.
            if (index == 0 || index != ended + 1)
                packer.befores[index] = before;
            piece = index;
            bytes.clear();
        }
        void Add(std::string_view more) override {
            // Counted without the mutex, as the total is atomic. A throw here leaves the piece out
            // of written, because End has not filed it.
            packer.Count(more.size());
            bytes += more;
        }
        void End() override {
            const std::lock_guard lock(packer.mutex);
            packer.written[piece] = bytes;
            ended = piece;
        }

    private:
        Packer& packer;
        std::size_t piece = 0;
        // One more than this is npos, which no piece index reaches, so a writer's first piece is
        // not taken for one that follows its own last.
        std::size_t ended = std::string::npos - 1;
        std::string bytes;
    };

    // The word class is needed because the function has the same name as the nested type and hides
    // it.
    std::unique_ptr<PieceWriter> Writer() override { return std::make_unique<class Writer>(*this); }
    std::size_t Lookback() const override { return 100; }
    // Copied, because a span does not own the sizes it points to.
    void Expect(std::span<const std::uint64_t> sizes) override { expected.assign(sizes.begin(), sizes.end()); }
    void Take(std::string piece) override {
        Count(piece.size());
        EXPECT_EQ(written.size(), expected.size()) << "The last pieces come once the others are in.";
        taken.push_back(std::move(piece));
    }
    // The map is ordered by index, so the pieces come back in stream order however the threads
    // finished them.
    void Replay(const std::function<void(std::string_view)>& use) override {
        EXPECT_TRUE(taken.empty());
        ++replays;
        for (const auto& [index, piece] : written)
            use(piece);
    }

    void Count(std::size_t size) {
        // Each thread compares the total that its own addition gave, so one of them is sure to see
        // the limit passed. The total never goes down, so later additions fail too.
        if ((bytes += size) > room)
            throw Error("The disk is full.");
    }

    std::mutex mutex;
    std::vector<std::uint64_t> expected;
    std::map<std::size_t, std::string> written;
    std::map<std::size_t, std::string> befores;
    std::vector<std::string> taken;
    int replays = 0;
    std::atomic<std::size_t> bytes = 0;
    std::size_t room = std::string::npos;
};

TEST_F(Storage, AStreamPackedAsItIsWrittenHasThePiecesOfOneWrittenWhole) {
    FillSeveralPieces();
    Furnish();
    // Runs of one page each, of a few pages, and the whole table in one.
    for (std::size_t runSize : {std::size_t(1), std::size_t(1000), Root().RecordCount()}) {
        for (bool withDeltas : {false, true}) {
            const std::string what = std::to_string(runSize) + (withDeltas ? " with deltas" : "");
            const std::vector<std::string> whole = WriteModelInPieces(CurrentModel(), withDeltas, runSize);
            Packer packer;
            WriteModelInPieces(CurrentModel(), withDeltas, packer, runSize);
            EXPECT_EQ(packer.replays, 1) << what;
            std::vector<std::string> pieces;
            std::vector<std::uint64_t> sizes;
            for (const auto& [index, piece] : packer.written) {
                // The map gives its keys in rising order, so this shows that the indexes run 0, 1,
                // 2 with no gap.
                EXPECT_EQ(index, pieces.size()) << what;
                pieces.push_back(piece);
                sizes.push_back(piece.size());
            }
            EXPECT_EQ(sizes, packer.expected) << what;
            for (const auto& [index, before] : packer.befores) {
                // The first piece has nothing before it. For the others the text is the last 100
                // bytes of the piece before, or the whole of it when it is shorter: 60 bytes start
                // at 60 - 60 = 0.
                const std::string& last = index > 0 ? pieces.at(index - 1) : "";
                EXPECT_EQ(before, last.substr(last.size() - std::min<std::size_t>(last.size(), 100))) << what;
            }
            // The writers' pieces come first and those given to Take follow. Comparing the lists,
            // not the joined bytes, also checks that the cuts fall in the same places.
            pieces.insert(pieces.end(), packer.taken.begin(), packer.taken.end());
            EXPECT_TRUE(pieces == whole) << what << ": " << pieces.size() << " pieces against " << whole.size();
        }
    }
    // Before the first piece, in the middle, and at the checksum, while other threads write.
    const std::size_t size = WriteModel(CurrentModel(), true).size();
    for (std::size_t room : {std::size_t(0), size / 2, size - 1}) {
        Packer full;
        full.room = room;
        EXPECT_EQ(Attempt([&] { WriteModelInPieces(CurrentModel(), true, full, 100); }).GetErrorString(),
                  "The disk is full.")
            << room;
    }
}

TEST_F(Storage, AModelWrittenOnSeveralThreadsHasTheBytesThatAnEarlierBuildWroteOnOne) {
    std::string earlier;
    // Two hex digits make one byte, so 0a becomes 10. The text must have an even number of digits.
    for (std::size_t i = 0; i < kEarlierModelHex.size(); i += 2)
        earlier += char(std::stoi(std::string(kEarlierModelHex.substr(i, 2)), nullptr, 16));
    Open(earlier);
    const auto records = Snapshot();
    const std::string plain = Joined(WriteModelInPieces(CurrentModel(), false, Root().RecordCount()));
    // Runs of one page each, of a few pages, and of whole histories.
    for (std::size_t runSize : {1, 100, 1000}) {
        EXPECT_EQ(Joined(WriteModelInPieces(CurrentModel(), true, runSize)), earlier) << runSize;
        const std::string bytes = Joined(WriteModelInPieces(CurrentModel(), false, runSize));
        EXPECT_EQ(bytes, plain) << runSize;
        Open(bytes);
        EXPECT_EQ(Snapshot(), records);
        // The bytes opened just above hold no deltas, so the earlier model has to be current again
        // before the next round writes it with them.
        Open(earlier);
    }
}

TEST_F(Storage, AChecksumDoesNotDependOnWhereTheBytesAreCut) {
    const std::string bytes = "The quick brown fox jumps over the lazy dog, 0123456789.";
    // The text has 56 bytes. Cuts at 7, 8 and 9 fall around a group of eight, and the last list
    // gives two empty pieces and then 13, 42 and 1 bytes.
    const std::vector<std::vector<std::size_t>> cuts{{}, {1}, {7}, {8}, {9}, {3, 4, 5, 6}, {8, 16, 24}, {0, 0, 13, 55}};
    for (const auto& at : cuts) {
        std::vector<std::string> pieces;
        std::size_t start = 0;
        for (std::size_t cut : at) {
            pieces.push_back(bytes.substr(start, cut - start));
            start = cut;
        }
        pieces.push_back(bytes.substr(start));
        EXPECT_EQ(Checksum(pieces), Checksum(bytes)) << testing::PrintToString(at);
    }
}

TEST_F(Storage, AStreamInPiecesReadsAsTheWholeBytesDoOrIsRefusedForTheSameReason) {
    Furnish();
    // A texture larger than a piece, so that a value is gathered across several.
    std::string texture(5000, '\0');
    for (std::size_t i = 0; i < texture.size(); ++i)
        texture[i] = char(i * 7919 % 251);
    ObjectID image;
    EXPECT_GOOD(APICreateImage(kRoot, {}, {.bytes = std::vector(texture.begin(), texture.end())}, image));
    const std::string bytes = WriteModel(CurrentModel(), true);
    const auto before = Snapshot();
    for (std::size_t pieceSize : {std::size_t(1), std::size_t(7), std::size_t(1000), bytes.size()}) {
        std::unique_ptr<Model> model;
        ASSERT_EQ(ReadInPieces(bytes, pieceSize, model).GetErrorString(), "") << pieceSize;
        ReplaceCurrentModel(std::move(model));
        EXPECT_EQ(Snapshot(), before) << pieceSize;
    }

    // Cuts off the 8 bytes of the checksum, flips one bit and sums again, so the reader gets past
    // the checksum and has to judge the contents. The position must lie before the checksum.
    const auto forged = [&](std::size_t at) {
        std::string forged = bytes.substr(0, bytes.size() - 8);
        forged[at] ^= 0x10;
        const std::uint64_t sum = Checksum(forged);
        return forged.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    };
    std::vector<std::pair<std::string, std::string>> cases{
        {"empty", ""}, {"signature only", bytes.substr(0, 8)}, {"newer", bytes}, {"longer", bytes + "x"}};
    ++cases[2].second[8];
    // The cuts lie close together at the start and spread out later: 3, 5, 7, 10, 14, 19 and so
    // on, each step about a third of the size.
    for (std::size_t size = 3; size < bytes.size(); size += size / 3 + 1)
        cases.emplace_back("cut at " + std::to_string(size), bytes.substr(0, size));
    std::mt19937 random(2);
    for (int round = 0; round < 40; ++round) {
        const std::size_t at = random() % bytes.size();
        std::string damaged = bytes;
        damaged[at] ^= char(1 << random() % 8);
        cases.emplace_back("damaged at " + std::to_string(at), damaged);
        // The last 8 bytes are the checksum that forged replaces, so positions in it are moved to
        // the last byte before it.
        cases.emplace_back("forged at " + std::to_string(at), forged(std::min(at, bytes.size() - 9)));
    }
    for (const auto& [what, broken] : cases) {
        std::unique_ptr<Model> model;
        // Reading the bytes in one go gives the message that each piece size must repeat.
        const std::string whole = ReadModel(broken, model).GetErrorString();
        if (whole.empty())
            continue; // A forged number that reads as another sound model.
        for (std::size_t pieceSize : {1, 7, 1000}) {
            EXPECT_EQ(ReadInPieces(broken, pieceSize, model).GetErrorString(), whole) << what << ", " << pieceSize;
            EXPECT_EQ(model, nullptr);
        }
    }
}

TEST_F(Storage, APreviewIsNotSaved) {
    const ObjectID box = Box();
    const auto before = Snapshot();
    // Never committed, so the bytes must show the model as it was before the group was made. It is
    // still open when Open puts another model in place.
    Transaction preview;
    Group({box});
    Open(WriteModel(CurrentModel(), true));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Storage, DamagedAndNewerBytesAreRefused) {
    Furnish();
    const std::string bytes = WriteModel(CurrentModel(), true);
    std::unique_ptr<Model> model;
    for (std::size_t size = 0; size < bytes.size(); size += 37)
        EXPECT_FALSE(ReadModel(bytes.substr(0, size), model));
    std::string newer = bytes;
    // The byte right after the 8 of the signature. The checksum no longer fits either, but the
    // message must tell of the newer version.
    ++newer[8];
    EXPECT_NE(ReadModel(newer, model).GetErrorString().find("newer version"), std::string::npos);
    EXPECT_EQ(model, nullptr);
}

TEST_F(Storage, ForgedBytesAreRefusedOrSafeInEveryState) {
    Furnish();
    const std::string bytes = WriteModel(CurrentModel(), true);
    std::mt19937 random(1);
    int refused = 0;
    for (int round = 0; round < 600; ++round) {
        std::string forged = bytes.substr(0, bytes.size() - 8);
        // Flips a single bit anywhere before the checksum, which is then summed anew so that it
        // does not give the change away.
        forged[random() % forged.size()] ^= char(1 << random() % 8);
        const std::uint64_t sum = Checksum(forged);
        forged.append(reinterpret_cast<const char*>(&sum), sizeof sum);
        std::unique_ptr<Model> model;
        if (!ReadModel(forged, model)) {
            ++refused;
            continue;
        }
        // Bytes that are accepted must hold up in each state, since a damaged record may come into
        // use only after rolling to some delta.
        for (const Delta& delta : model->Root().Deltas()) {
            model->RollTo(kRoot, delta.id);
            VisitPlacements(model->Root(), [](const Placement& at) {
                EXPECT_NO_THROW(Tessellate(at.history, at.element.id));
                return true;
            });
        }
    }
    // The seed is fixed, so the count is steady for the same bytes. It shows that a good part of
    // the 600 changes hit something that the reader checks.
    EXPECT_GT(refused, 100);
}

TEST_F(Storage, ASelectionIsPastedInPlaceWithWhatItUses) {
    const ObjectID instance = Furnish();
    const HistoryID definition = Definition(instance);
    const GroupInstancePath whole{{kRoot, instance}};
    // The path goes through the instance into its definition, so the face has to be extracted from
    // inside the group.
    const GroupInstancePath face =
        whole.Child({definition, CurrentModel().Get(definition).AllOfType(nObjectType::Face)[1]});

    std::unique_ptr<Model> part;
    EXPECT_GOOD(ExtractObjects(CurrentModel(), {face}, part));
    // The instance's shift comes along: the face spans 0 to 10 in x within its definition and 50
    // to 60 in the copy, flat at z 10.
    EXPECT_EQ(BoxOf(part->Root(), INVALID_ID), (Interval3d{{50, 0, 10}, {60, 10, 10}}));

    // The face is part of the instance that is also chosen, so it must not come out as an element
    // of its own; one pasted object is expected below.
    EXPECT_GOOD(ExtractObjects(CurrentModel(), {whole, face}, part));
    ReplaceCurrentModel(std::make_unique<Model>());
    ObjectIDs pasted;
    // The second paste has to use the material, layer and texture that the first one brought, so
    // there is still one of each afterwards.
    for (int times = 0; times < 2; ++times)
        EXPECT_GOOD(MergeModel(*part, kRoot, {}, pasted));
    ASSERT_EQ(pasted.size(), 1);
    EXPECT_EQ(BoxOf(Root(), INVALID_ID), (Interval3d{{50, 0, 0}, {60, 10, 10}}));
    EXPECT_EQ(Root().AllOfType(nObjectType::Material), ObjectIDs{MaterialOf(Root(), Root().Get(pasted[0]))});
    EXPECT_EQ(Root().AllOfType(nObjectType::Layer), ObjectIDs{LayerOf(Root(), Root().Get(pasted[0]))});
    EXPECT_EQ(Count(nObjectType::Texture), 1);
}

TEST_F(Storage, ManyElementsAreCopiedIntoAnotherModelAsOneAtATimeWouldBe) {
    // Enough bodies to be read and copied on several threads, painted, on a layer, with a string that a copy drops and
    // one that it keeps, and with groups between them, which are copied in their turn.
    ObjectIDs elements;
    for (int i = 0; i < 300; ++i) {
        const double x = 12.0 * i;
        // Groups stand at 7, 47 and so on up to 287, eight of them, so runs of plain boxes are
        // broken up again and again.
        elements.push_back(i % 40 == 7 ? Group({Box({x, 0, 0}, {x + 3, 3, 3})})
                                       : Box({x, 0, 0}, {x + 10, 10, 5.0 + i % 4}));
        if (i % 3 == 0) {
            EXPECT_GOOD(Utils::SetOrCreateStringAttributeForObject(kRoot, elements.back(), "serial", std::to_string(i),
                                                                   CopyBehavior::DoNotCopy));
            EXPECT_GOOD(Utils::SetOrCreateStringAttributeForObject(kRoot, elements.back(), "use", "shop"));
        }
    }
    Painted(ObjectIDs(elements.begin(), elements.begin() + 100));
    // Overlaps the painted elements at 50 to 99, so there are elements with both, with either one
    // and with neither.
    Layered(ObjectIDs(elements.begin() + 50, elements.begin() + 150));
    // A move, a turn and a stretch move the copies' records; a mirror builds each copy again from its shape.
    for (const Transf3d& transform : {Transf3d{}, Shift(5, 0, 1), Transf3d::rotation({{}, {0, 0, 1}}, 0.5),
                                      Transf3d::scaling({1, 2, 3}, {2, 1, 0.5}), Transf3d::mirroring({{1, 1, 0}, 4})}) {
        const auto copied = [&](bool together) {
            // Both ways start from an empty model, so ids are given out from the same start and
            // the bytes can be compared whole.
            Model target;
            Transaction transaction(target);
            Copier copier(CurrentModel(), target);
            if (together) {
                const ObjectIDs copies = copier.CopyObjects(Root(), elements, target.Root(), transform);
                // The ids must come back in the order of the target's elements, with nothing added
                // that was not returned.
                EXPECT_EQ(copies, target.Root().Elements());
            } else {
                for (ObjectID element : elements)
                    copier.CopyObjects(Root(), {element}, target.Root(), transform);
            }
            transaction.Commit();
            return WriteModel(target, false);
        };
        EXPECT_EQ(copied(true), copied(false));
    }
}

// More elements than are copied at a time, stored on several threads: most of them plain boxes, some painted or on a
// layer, with groups between them. Pasted in place or beside them, what the model holds, the delta record for record,
// what the edit touched, and undo and redo are as those of copying each element in turn.
TEST_F(Storage, APasteOfManyElementsIsAsCopyingEachInTurnWouldBe) {
    const auto town = [] {
        // Each call builds the same town from nothing, so ids agree between the two ways of
        // pasting and the results can be compared id by id.
        ReplaceCurrentModel(std::make_unique<Model>());
        GroupInstancePaths elements;
        for (int i = 0; i < 2600; ++i) {
            const double x = 12.0 * i;
            elements.emplace_back(GroupInstancePath({kRoot, i % 400 == 7 ? Group({Box({x, 0, 0}, {x + 3, 3, 3})})
                                                                         : Box({x, 0, 0}, {x + 10, 10, 5.0 + i % 4})}));
        }
        Painted({elements[10].GetFinalObjectID(), elements[2100].GetFinalObjectID()});
        Layered({elements[11].GetFinalObjectID(), elements[2500].GetFinalObjectID()});
        // Leaves the paste as the one delta, so rolling to the start undoes the paste and nothing
        // of the town.
        CurrentModel().ClearDeltas();
        return elements;
    };
    std::unique_ptr<Model> copied;
    const GroupInstancePaths elements = town();
    EXPECT_GOOD(ExtractObjects(CurrentModel(), elements, copied));
    const EncodedModel copy{std::move(copied)};
    // Holds records by value, not by pointer, so results from two different models can be compared
    // after the models are gone.
    struct Pasted {
        std::vector<Record> after, undone, redone;
        std::vector<std::pair<ObjectID, std::optional<Record>>> delta;
        ObjectIDs touched, elements;

        bool operator==(const Pasted&) const = default;
    };
    for (const Transf3d& transform : {Transf3d{}, Shift(0, -50, 1)}) {
        const auto pasted = [&](bool together) {
            town();
            Pasted result;
            const ModelObserver observer([&](const std::vector<ModelChangeData>& changes) {
                // Undo and redo below may report changes as well, so just the report of a new
                // delta is kept.
                for (const ModelChangeData& change : changes)
                    if (change.kind == ChangeKind::NewDelta)
                        result.touched = change.touched;
            });
            if (together) {
                std::map<HistoryID, HistoryID> definitions;
                EXPECT_GOOD(APIMergeModel(kRoot, copy, transform, definitions, result.elements));
            } else {
                // The yardstick: one element after another within a single edit, which leaves one
                // delta as the merge does.
                EXPECT_GOOD(Edit(kRoot, [&](History& to) {
                    Copier copier(*copy.model, CurrentModel(), Copier::Purpose::Move);
                    for (ObjectID element : copy.model->Root().Elements())
                        result.elements.push_back(copier.CopyElement(copy.model->Root(), element, to, transform));
                }));
            }
            // The count and the list of records have to agree after the paste, and again once it
            // is undone.
            EXPECT_EQ(Root().RecordCount(), Root().Records().size());
            // A later edit copies what this one made before it changes it.
            EXPECT_TRUE(std::ranges::none_of(Root().Records(),
                                             [](const Record* record) { return Root().Share(record->id).IsFresh(); }));
            EXPECT_EQ(Root().Deltas().size(), 1);
            // An empty side stands for no record, and becomes an empty optional so that it
            // compares equal to another empty side.
            Root().Deltas().back().changes.ForEach([&](ObjectID object, const RecordPtr& side) {
                result.delta.emplace_back(object, side ? std::optional(*side) : std::nullopt);
            });
            result.after = Snapshot();
            CurrentModel().RollTo(kRoot, kStartDelta);
            result.undone = Snapshot();
            EXPECT_EQ(Root().RecordCount(), Root().Records().size());
            CurrentModel().RollTo(kRoot, Root().Deltas().back().id);
            result.redone = Snapshot();
            EXPECT_EQ(result.redone, result.after);
            return result;
        };
        const Pasted together = pasted(true);
        EXPECT_EQ(together.elements.size(), 2600);
        // Compared as a plain truth value, since printing thousands of records on a mismatch would
        // help nobody.
        EXPECT_TRUE(together == pasted(false));
    }
}

TEST_F(Storage, PatchesRebuildAModelElsewhereAndRefuseAStaleOne) {
    std::vector<std::string> patches;
    {
        // Writes a patch for each report of changes, the roll back below included. The observer
        // goes out of scope before the patches are applied, so applying them adds none to the
        // list.
        const ModelObserver sender(
            [&](const auto& changes) { patches.push_back(WritePatch(CurrentModel(), changes)); });
        Furnish();
        CurrentModel().RollTo(kRoot, Root().Deltas().end()[-3].id);
    }
    const auto sent = Snapshot();
    ReplaceCurrentModel(std::make_unique<Model>());
    // The patches bring the sender's ids with them. Applying them must not use up the receiver's
    // own range, so its next id is still 5000 at the end.
    CurrentModel().SetIdRange(5000, 6000);
    for (const std::string& patch : patches)
        EXPECT_GOOD(ApplyPatch(patch));
    // The model has already moved on by this patch, so it no longer fits. The Snapshot taken
    // afterwards shows that the refusal changed nothing.
    EXPECT_FALSE(ApplyPatch(patches.back()));
    EXPECT_EQ(Snapshot(), sent);
    EXPECT_EQ(CurrentModel().NextId(), 5000);
}

// Record blocks lie in chunks that the pools keep, so the leak check cannot see a record that a lost pointer holds
// back; the count of live records can. A model's deltas and tables, and what read it (copies, files, pictures, the
// picking index), let go of every record once the model is gone.
TEST_F(Storage, NoRecordOutlivesTheModelsAndTheCopiesThatHeldIt) {
    // Everything that holds records is local to this function or belongs to the current model,
    // which is replaced at the end, so the count means something only after it returns.
    const auto makeUseAndDrop = [] {
        const ObjectID instance = Furnish();
        const DeltaID furnished = Root().ActiveDelta();
        EXPECT_GOOD(APITransformObjects(kRoot, Root().AllOfType(nObjectType::Body), Shift(0, 20)));
        const DeltaID moved = Root().ActiveDelta();
        EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, furnished, false));
        EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, moved, false));
        {
            // An edit that is shown and then dropped without a commit must let go of its records
            // too.
            Transaction preview;
            EXPECT_GOOD(APIDeleteObject(kRoot, instance));
            preview.ShowPreview();
        }
        std::size_t corners = 0;
        for (HistoryID history : CurrentModel().HistoryIds())
            for (ObjectID body : CurrentModel().Get(history).AllOfType(nObjectType::Body))
                corners += Tessellate(CurrentModel().Get(history), body).indices.size();
        EXPECT_GT(corners, 0);
        // The ray goes straight down at x 55, y 5 and meets the top of the instance, which spans
        // 50 to 60 and 0 to 10. The shift before moved bodies of the root, not the instance.
        EXPECT_TRUE(PickSurface({{{55, 5, 100}, -UnitVector3d::kZ}, 0}));

        std::unique_ptr<Model> part;
        EXPECT_GOOD(ExtractObjects(CurrentModel(), {GroupInstancePath{{kRoot, instance}}}, part));
        Open(WriteModel(CurrentModel(), true));
        ObjectIDs pasted;
        EXPECT_GOOD(MergeModel(*part, kRoot, {}, pasted));
        EXPECT_EQ(pasted.size(), 1);
        ReplaceCurrentModel(std::make_unique<Model>());
    };
    // The first round may leave what is made once and kept, such as a default's record.
    makeUseAndDrop();
    const std::size_t settled = LiveRecords();
    makeUseAndDrop();
    EXPECT_EQ(LiveRecords(), settled);

    // Shows that the count does move, or the check above could pass with a count that stands
    // still. A second pointer to the same record adds nothing, and resetting the first frees
    // nothing while the second holds on.
    RecordPtr held = AllocateRecord(MakeRecord(VertexData{}));
    const RecordPtr another = held;
    EXPECT_EQ(LiveRecords(), settled + 1);
    held.reset();
    EXPECT_EQ(LiveRecords(), settled + 1);
}

} // namespace
} // namespace Gryph
