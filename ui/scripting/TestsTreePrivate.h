/*
 * Gives the sources of the tests panel one set of columns, setting keys and result looks, with
 * small helpers around them. The setting helpers all work in the same group, so what one writes
 * another finds. PathOf yields the text by which TestsTree also looks up its rows.
 */
#pragma once

#include <QColor>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>

/// What the tests panel's source files share: its columns, its settings and the look of its results.
namespace TestsPanel {

enum Column { kNameColumn = 0, kTimeColumn = 1, kResultColumn = 2, kPathColumn = 3 };

constexpr char kGroup[] = "RunTests";
constexpr char kAddedDirsKey[] = "AddedDirs";
constexpr char kTestFlagsKey[] = "testFlags";
constexpr char kIgnoreFailingKey[] = "IgnoreFailing";
constexpr char kSuppressMessagesKey[] = "SuppressMessages";

inline const QColor kPassedColour(50, 131, 48);
inline const QColor kFailedColour(255, 0, 0);

/// Held for the process; the first panel sets them.
inline QColor defaultColour;
inline QString passedText;
inline QString failedText;

inline QStringList ReadAddedDirs() {
    QSettings settings;
    settings.beginGroup(kGroup);
    return settings.value(kAddedDirsKey).toStringList();
}

// Replaces the whole list, so a caller that adds a folder reads it first.
inline void WriteAddedDirs(const QStringList& dirs) {
    QSettings settings;
    settings.beginGroup(kGroup);
    settings.setValue(kAddedDirsKey, dirs);
}

inline QVariant ReadRunSetting(const char* key, const QVariant& fallback) {
    QSettings settings;
    // Keys are stored below the group, for example as RunTests/IgnoreFailing.
    settings.beginGroup(kGroup);
    return settings.value(key, fallback);
}

inline void WriteRunSetting(const char* key, const QVariant& value) {
    QSettings settings;
    settings.beginGroup(kGroup);
    settings.setValue(key, value);
}

inline std::string PathOf(const QTreeWidgetItem* row) {
    return row->text(kPathColumn).toStdString();
}

inline double NowInSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

/// Whole milliseconds, as seconds with the stream's defaults.
inline std::string FormatSeconds(double seconds) {
    std::ostringstream text;
    // The cast cuts and does not round: 1.2345 becomes 1234 and prints as 1.234. The default six
    // digits shorten long times, so 1234.567 prints as 1234.57.
    text << static_cast<double>(static_cast<std::int64_t>(seconds * 1000)) / 1000.0;
    return text.str();
}

} // namespace TestsPanel
