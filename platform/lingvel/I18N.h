#pragma once

#include <QString>

#include <string>
#include <string_view>

/// Text for the user, in UTF-8. It goes to the core as a std::string and to widgets as a QString.
class I18nString : public std::string {
public:
    I18nString() = default;
    I18nString(const char* text) : std::string(text) {}
    I18nString(std::string text) : std::string(std::move(text)) {}
    I18nString(const QString& text) : std::string(text.toStdString()) {}

    QString ToQString() const { return QString::fromStdString(*this); }
    operator QString() const { return ToQString(); }
};

namespace I18N {

/// The translation of an English text in the loaded language packs, or the text itself. Safe on any thread.
I18nString tr(std::string_view context, std::string_view text);

} // namespace I18N

/// Translates one of the program's own texts.
inline I18nString Tr(std::string_view text) {
    return I18N::tr("VelmoUI", text);
}

/// The same as a QString, for joining with other QStrings and for arg().
inline QString QTr(std::string_view text) {
    return Tr(text).ToQString();
}

/// Marks a text in a table for extraction; whoever shows it passes it through Tr.
constexpr const char* TrNoop(const char* text) {
    return text;
}
