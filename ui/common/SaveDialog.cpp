/*
 * Asks for a file name in a loop until one is usable or the user cancels. Each typed name passes
 * the caller's check, gets its extension, and only then is tested for overwriting.
 */
#include "ui/common/SaveDialog.h"

#include "lingvel/I18N.h"
#include "ui/common/QMessageBoxEx.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace Velmo::Utils {
namespace {

/// The extensions, each with its dot, in filters such as "Images (*.png *.jpg)".
QStringList GetExtensions(const QString& filters) {
    // "Images (*.png *.jpg)" gives ".png" and ".jpg", while "All files (*)" gives nothing.
    static const QRegularExpression kPattern(R"(\*(\.\w+))");
    QStringList extensions;
    for (auto matches = kPattern.globalMatch(filters); matches.hasNext();)
        extensions << matches.next().captured(1);
    return extensions;
}

bool MayWrite(QWidget* parent, const QString& title, const QFileInfo& file) {
    const QString question = QTr("%1 already exists.\nDo you want to replace it?").arg(file.fileName());
    return !file.exists() || QMessageBoxEx::Warning(parent, title, question, QMessageBox::Yes | QMessageBox::No,
                                                    QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

// An extension from any filter is accepted, whatever its case. With "Images (*.png *.jpg)" chosen,
// "plan.JPG" stays and "plan" becomes "plan.png". If the chosen filter names no extension, nothing
// is added.
QString CompleteFileName(const QString& path, const QString& chosenFilter, const QStringList& filters) {
    for (const QString& extension : GetExtensions(chosenFilter + filters.join(' ')))
        if (path.endsWith(extension, Qt::CaseInsensitive))
            return path;
    return path + GetExtensions(chosenFilter).value(0);
}

QString GetSaveFileName(QWidget* parent, const QString& title, const QString& startPath, const QString& filter,
                        QString* selectedFilter, const NameCheck& refuse) {
    QString chosenFilter = selectedFilter ? *selectedFilter : QString();
    QString path = startPath;
    for (;;) {
        // Qt's own overwrite question is turned off because it would be about the name before its
        // extension is added. Passing `path` back in makes a repeated dialog start from the last
        // name.
        path =
            QFileDialog::getSaveFileName(parent, title, path, filter, &chosenFilter, QFileDialog::DontConfirmOverwrite);
        if (path.isEmpty())
            return {};
        if (const QString reason = refuse ? refuse(path) : QString(); !reason.isEmpty()) {
            QMessageBoxEx::Warning(parent, title, reason, QMessageBox::Ok, QMessageBox::Ok);
            continue;
        }
        path = CompleteFileName(path, chosenFilter, filter.split(";;"));
        if (MayWrite(parent, title, QFileInfo(path)))
            break;
    }
    // Reached only with an accepted name, so cancelling leaves the caller's filter as it was.
    if (selectedFilter)
        *selectedFilter = chosenFilter;
    return path;
}

} // namespace Velmo::Utils
