#include "testing/TestApplication.h"
#include "ui/common/WebPages.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

/// Every ":/" name written in the source, each with the file that names it.
std::vector<std::pair<QString, QString>> NamesInTheSource() {
    // In code a name is a whole string literal; in style sheets, pages and scripts it runs to a quote or bracket.
    const QRegularExpression inCode(R"re("(?:qrc)?(:/[^"]*)")re");
    const QRegularExpression inText(R"re((?:qrc)?(:/[\w@./%-]+))re");
    std::vector<std::pair<QString, QString>> names;
    for (const char* folder : {"ui", "platform", "programs"}) {
        const QString root = QString::fromStdString(SourcePath(folder));
        QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString suffix = QFileInfo(path).suffix();
            const bool code = suffix == "cpp" || suffix == "h";
            if (path.contains("/tests/") || !(code || suffix == "qss" || suffix == "html" || suffix == "js"))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                ADD_FAILURE() << path.toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = (code ? inCode : inText).globalMatch(text); match.hasNext();)
                names.emplace_back(match.next().captured(1), path.mid(root.size() - int(strlen(folder))));
        }
    }
    return names;
}

TEST(Resources, EveryNameTheSourceUsesIsInTheBundle) {
    // The pages name the web channel's script, which comes with the web engine: the window has loaded the module of
    // its pages before it shows one.
    Web();
    QStringList bundle;
    for (QDirIterator entry(":/", QDirIterator::Subdirectories); entry.hasNext();)
        bundle << entry.next();

    const auto names = NamesInTheSource();
    EXPECT_GT(names.size(), 150u) << "the scan has lost its way";
    for (auto [name, file] : names) {
        name = name.section(QRegularExpression("[#?]"), 0, 0);
        if (name == ":/" || name.contains('*'))
            continue;
        if (name.contains(QRegularExpression("%\\d"))) {
            // A name with its varying part filled in when it is used: at least one file must fit it.
            QString pattern = QRegularExpression::escape(name);
            pattern.replace(QRegularExpression(R"(\\%\d)"), "[^/]+");
            const QRegularExpression fits(QRegularExpression::anchoredPattern(pattern));
            EXPECT_TRUE(bundle.indexOf(fits) >= 0) << name.toStdString() << " in " << file.toStdString();
        } else if (name.endsWith('/')) {
            EXPECT_TRUE(QFileInfo(name).isDir()) << name.toStdString() << " in " << file.toStdString();
        } else {
            EXPECT_TRUE(QFile::exists(name)) << name.toStdString() << " in " << file.toStdString();
        }
    }
}

} // namespace
