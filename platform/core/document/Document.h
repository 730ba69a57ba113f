#pragma once

#include "gryph/model/Model.h"

#include <functional>
#include <memory>
#include <vector>

/// The life of the document, for the parts of the core that replace it and save it.
namespace Velmo::Document {

/// A document that has been read and checked, but is not open yet.
struct Content {
    std::unique_ptr<Gryph::Model> model = std::make_unique<Gryph::Model>();
    /// These give the areas their parts of it.
    std::vector<std::function<void()>> restore;
    /// False for a bare model, which the view then has to find.
    bool hasCamera = false;
};

/// Makes `content` the open, unmodified document, and announces it.
void Replace(Content content);
/// True inside Replace(), until the areas have their new state.
bool IsLoading();
/// Tells the window and the panels of the whole document, as if it had just been loaded.
void Announce();

/// The document's file now holds what the model does.
void MarkSaved();
/// Grows with every change of the document.
std::uint64_t GetRevision();

/// The root and the groups' definitions belong to the document; scratch histories do not.
bool IsDocumentHistory(Gryph::HistoryID history);

} // namespace Velmo::Document
