#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace Velmo::Utils {

/// Says why a typed name cannot be used, or nothing when it can.
using NameCheck = std::function<QString(const QString& path)>;

/// Asks where to save, starting at a folder or a file. A name that lacks the extension of one of the filters gets the
/// chosen filter's, and the question about overwriting is asked of that final name. `filter` lists the filters with
/// ";;" between them; `selectedFilter` gives the first to show and receives the chosen one. A name that `refuse`
/// objects to, as typed, is explained and asked for again. Empty when cancelled.
QString GetSaveFileName(QWidget* parent, const QString& title, const QString& startPath, const QString& filter,
                        QString* selectedFilter = nullptr, const NameCheck& refuse = {});

/// `path` as GetSaveFileName completes it.
QString CompleteFileName(const QString& path, const QString& chosenFilter, const QStringList& filters);

} // namespace Velmo::Utils
