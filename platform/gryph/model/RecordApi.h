#pragma once

// The API's plainest calls, which make, read or replace one record's data.

#include "gryph/model/Transaction.h"

namespace Gryph {

template <class Data>
Result CreateRecord(HistoryID history, const Data& data, ObjectID& object) {
    return Edit(history, [&](History& h) { object = h.Add(MakeRecord(data)); });
}

template <class Data>
Result GetRecordData(HistoryID history, ObjectID object, Data& data) {
    return Query(history, [&](const History& h) { data = h.DataOf<Data>(object); });
}

template <class Data>
Result SetRecordData(HistoryID history, ObjectID object, const Data& data) {
    return Edit(history, [&](History& h) { h.SetData(object, data); });
}

/// The root, where materials and layers live, for any history of the current model. A dead id stays, to be reported.
inline HistoryID RootFor(HistoryID history) {
    return CurrentModel().Find(history) ? Model::kRootHistory : history;
}

} // namespace Gryph
