/*
 * Converts key sequences to text and back, for display and for shortcut files. Writing puts the
 * modifiers in a fixed order before one key name; reading strips modifiers in any order, ignores
 * case and then looks up what remains. Both directions use the same tables, so a name changed here
 * changes what existing files mean.
 */
#include "core/commands/ShortcutSettings.h"

#include <QString>
#include <QStringList>

#include <string_view>

namespace Velmo::ShortcutSettings {
namespace {

constexpr int kLastKeyCode = 0xFF;

// The order here is the order of writing. The plus sign belongs to the name, so `Ctrl+=` loses
// `Ctrl+` and leaves `=`.
constexpr std::pair<KeyboardModifier, const char*> kModifierNames[] = {
    {KeyboardModifier::Control, "Ctrl+"}, {KeyboardModifier::Alt, "Alt+"}, {KeyboardModifier::Shift, "Shift+"}};

// KeyName() takes the first entry for a code, so the preferred spelling must come before the
// others: Return is written `Enter`, though `Return` is read too. No name may contain a space,
// which separates the keys of a sequence.
constexpr std::pair<int, const char*> kKeyNames[] = {
    {VirtualKey::Backspace, "Backspace"},
    {VirtualKey::Tab, "Tab"},
    {VirtualKey::Return, "Enter"},
    {VirtualKey::Pause, "Pause"},
    {VirtualKey::Escape, "Esc"},
    {VirtualKey::Space, "Space"},
    {VirtualKey::PageUp, "PgUp"},
    {VirtualKey::PageDown, "PgDown"},
    {VirtualKey::End, "End"},
    {VirtualKey::Home, "Home"},
    {VirtualKey::Left, "Left"},
    {VirtualKey::Up, "Up"},
    {VirtualKey::Right, "Right"},
    {VirtualKey::Down, "Down"},
    {VirtualKey::Insert, "Insert"},
    {VirtualKey::Delete, "Delete"},
    {VirtualKey::Multiply, "Num*"},
    {VirtualKey::Add, "Num+"},
    {VirtualKey::Subtract, "Num-"},
    {VirtualKey::Decimal, "Num."},
    {VirtualKey::Divide, "Num/"},
    {VirtualKey::Semicolon, ";"},
    {VirtualKey::Equal, "="},
    {VirtualKey::Comma, ","},
    {VirtualKey::Minus, "-"},
    {VirtualKey::Period, "."},
    {VirtualKey::Slash, "/"},
    {VirtualKey::Backquote, "`"},
    {VirtualKey::BracketLeft, "["},
    {VirtualKey::Backslash, "\\"},
    {VirtualKey::BracketRight, "]"},
    {VirtualKey::Quote, "'"},
    // Other spellings, for files written by hand.
    {VirtualKey::Return, "Return"},
    {VirtualKey::Escape, "Escape"},
    {VirtualKey::Delete, "Del"},
    {VirtualKey::PageUp, "PageUp"},
    {VirtualKey::PageDown, "PageDown"},
};

std::string KeyName(int code) {
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return std::string(1, static_cast<char>(code));
    // F5 is 0x74, which is 0x70 + 4, and gives 4 + 1 = 5.
    if (code >= VirtualKey::F1 && code <= VirtualKey::F24)
        return "F" + std::to_string(code - VirtualKey::F1 + 1);
    if (code >= VirtualKey::Numpad0 && code <= VirtualKey::Numpad9)
        return "Num" + std::to_string(code - VirtualKey::Numpad0);
    for (const auto& [known, name] : kKeyNames)
        if (known == code)
            return name;
    // Gives a code without a name a spelling that can still be read back: 0x5B becomes `Key91`.
    return "Key" + std::to_string(code);
}

std::string ToText(const KeyboardInputEvent& key) {
    std::string text;
    for (const auto& [modifier, name] : kModifierNames)
        if (HasModifier(key.modifiers, modifier))
            text += name;
    return text + KeyName(key.keyCode);
}

bool TakeModifier(QString& text, KeyboardModifier& modifiers) {
    for (const auto& [modifier, name] : kModifierNames)
        if (text.startsWith(name, Qt::CaseInsensitive)) {
            text.remove(0, static_cast<int>(std::string_view(name).size()));
            modifiers = modifiers | modifier;
            return true;
        }
    return false;
}

// Text with nothing after its modifiers, such as `Ctrl+`, matches no name and is refused.
std::optional<KeyboardInputEvent> ParseKey(QString text) {
    KeyboardModifier modifiers = KeyboardModifier::None;
    while (TakeModifier(text, modifiers)) {
    }
    for (const auto& [code, name] : kKeyNames)
        if (text.compare(name, Qt::CaseInsensitive) == 0)
            return KeyboardInputEvent{code, modifiers};
    // Finds digits, letters, function keys and numbered names by writing out each code and
    // comparing. Starting at 1 leaves `Key0` unread, so a parsed key is never VirtualKey::None,
    // which marks an absent one.
    for (int code = 1; code <= kLastKeyCode; ++code)
        if (text.compare(KeyName(code).c_str(), Qt::CaseInsensitive) == 0)
            return KeyboardInputEvent{code, modifiers};
    return std::nullopt;
}

} // namespace

std::string toString(const KeySequence& sequence) {
    const auto& [first, second] = sequence;
    if (first.keyCode == VirtualKey::None)
        return {};
    return second.keyCode == VirtualKey::None ? ToText(first) : ToText(first) + " " + ToText(second);
}

std::optional<KeySequence> ParseKeySequence(const std::string& text) {
    const QStringList keys = QString::fromStdString(text).split(' ', Qt::SkipEmptyParts);
    if (keys.isEmpty() || keys.size() > 2)
        return std::nullopt;
    const auto first = ParseKey(keys[0]);
    // A missing second key becomes a default event inside a filled optional, so the check below
    // fails only for a key that could not be read.
    const auto second = keys.size() == 2 ? ParseKey(keys[1]) : KeyboardInputEvent{};
    if (!first || !second)
        return std::nullopt;
    return KeySequence{*first, *second};
}

} // namespace Velmo::ShortcutSettings
