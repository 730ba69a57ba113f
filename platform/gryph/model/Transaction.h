#pragma once

#include "gryph/model/Model.h"

namespace Gryph {

/// A scope in which histories may be edited. Edits show in the tables at once, and are taken back unless committed.
///
/// Transactions nest, and every API edit opens one. Only the outermost makes deltas (one for each history that
/// really changed) and tells the observers, so a transaction around several API calls makes them one atomic edit.
///
/// A live preview is a transaction that stays open: on each pointer move `Rollback`, edit, `ShowPreview`; at the
/// end `Commit`, or just destroy it. A rollback gives back the ids that were used, so previews leave no trace.
class Transaction {
public:
    explicit Transaction(Model& model = CurrentModel());
    Transaction(const Transaction&) = delete;
    ~Transaction();

    /// Keeps the edits and ends the transaction.
    void Commit();
    /// Takes back the edits so far. The transaction stays open.
    void Rollback();
    /// Tells the observers of the edits so far, as `Transient`. They are told again when these are taken back.
    void ShowPreview();

private:
    friend class Model;

    void MakeDeltas(std::vector<ModelChangeData>& news);
    /// The changes of a delta, each with what its record was before, which it takes out of the log entries given.
    ChangeList TakeBefores(const Model::LogEntries& entries);
    void CloseInner();
    void Close();

    /// Null once it has ended, or the model has.
    Model* model;
    std::size_t logStart;
    ObjectID firstId;
    std::vector<ModelChangeData> shown;
};

/// Runs `work`, turning what it throws into a bad result.
Result Attempt(const std::function<void()>& work);

/// The frame of an API edit: runs `work` on a history of the current model, in a transaction that is committed
/// unless `work` throws.
Result Edit(HistoryID history, const std::function<void(History&)>& work);

/// The frame of an API query.
Result Query(HistoryID history, const std::function<void(const History&)>& work);

} // namespace Gryph
