/*
 * Turns a Qt key event into a Windows virtual key number by trying a series of rules, from the
 * most specific to the most general. Keypad keys come first, then letters and digits, shifted
 * digits of the top row, function keys and finally a table of named and punctuation keys. The
 * order matters, because one Qt key can stand for different physical keys.
 */
#include "ui/common/VirtualKeys.h"

#include "core/commands/KeyboardInput.h"

#include <QKeyEvent>

#include <span>
#include <string_view>

namespace Velmo::Utils {
namespace {

struct KeyPair {
    int qtKey;
    int virtualKey;
};

/// Of two Qt keys with one number, the unshifted comes first.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VirtualKey::Backspace},
    {Qt::Key_Tab, VirtualKey::Tab},
    {Qt::Key_Backtab, VirtualKey::Tab},
    {Qt::Key_Return, VirtualKey::Return},
    {Qt::Key_Enter, VirtualKey::Return},
    {Qt::Key_Shift, VirtualKey::Shift},
    {Qt::Key_Control, VirtualKey::Control},
    {Qt::Key_Alt, VirtualKey::Alt},
    {Qt::Key_Pause, VirtualKey::Pause},
    {Qt::Key_Escape, VirtualKey::Escape},
    {Qt::Key_Space, VirtualKey::Space},
    {Qt::Key_PageUp, VirtualKey::PageUp},
    {Qt::Key_PageDown, VirtualKey::PageDown},
    {Qt::Key_End, VirtualKey::End},
    {Qt::Key_Home, VirtualKey::Home},
    {Qt::Key_Left, VirtualKey::Left},
    {Qt::Key_Up, VirtualKey::Up},
    {Qt::Key_Right, VirtualKey::Right},
    {Qt::Key_Down, VirtualKey::Down},
    {Qt::Key_Insert, VirtualKey::Insert},
    {Qt::Key_Delete, VirtualKey::Delete},
    {Qt::Key_Semicolon, VirtualKey::Semicolon},
    {Qt::Key_Colon, VirtualKey::Semicolon},
    {Qt::Key_Equal, VirtualKey::Equal},
    {Qt::Key_Plus, VirtualKey::Equal},
    {Qt::Key_Comma, VirtualKey::Comma},
    {Qt::Key_Less, VirtualKey::Comma},
    {Qt::Key_Minus, VirtualKey::Minus},
    {Qt::Key_Underscore, VirtualKey::Minus},
    {Qt::Key_Period, VirtualKey::Period},
    {Qt::Key_Greater, VirtualKey::Period},
    {Qt::Key_Slash, VirtualKey::Slash},
    {Qt::Key_Question, VirtualKey::Slash},
    {Qt::Key_QuoteLeft, VirtualKey::Backquote},
    {Qt::Key_AsciiTilde, VirtualKey::Backquote},
    {Qt::Key_BracketLeft, VirtualKey::BracketLeft},
    {Qt::Key_BraceLeft, VirtualKey::BracketLeft},
    {Qt::Key_Backslash, VirtualKey::Backslash},
    {Qt::Key_Bar, VirtualKey::Backslash},
    {Qt::Key_BracketRight, VirtualKey::BracketRight},
    {Qt::Key_BraceRight, VirtualKey::BracketRight},
    {Qt::Key_Apostrophe, VirtualKey::Quote},
    {Qt::Key_QuoteDbl, VirtualKey::Quote},
};

// Searched only for events with the keypad modifier: plus is Add here but Equal in the main table.
// Keypad keys missing from both this table and the digits, such as Enter, fall through to the
// general rules.
constexpr KeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, VirtualKey::Multiply}, {Qt::Key_Plus, VirtualKey::Add},
    {Qt::Key_Minus, VirtualKey::Subtract},    {Qt::Key_Period, VirtualKey::Decimal},
    {Qt::Key_Comma, VirtualKey::Decimal},     {Qt::Key_Slash, VirtualKey::Divide},
};

// The member pointers choose which column is searched and which is returned. The first matching
// row wins, and 0 means that there is none.
int Translate(std::span<const KeyPair> keys, int KeyPair::*from, int KeyPair::*to, int key) {
    const auto found = std::ranges::find(keys, key, from);
    return found == keys.end() ? 0 : (*found).*to;
}

// Qt numbers digits and capital letters by their ASCII codes, so they need no table.
bool IsDigit(int key) {
    return key >= '0' && key <= '9';
}

bool IsLetterOrDigit(int key) {
    return IsDigit(key) || (key >= 'A' && key <= 'Z');
}

/// The digit of a key in the keyboard's top row, whatever Shift makes it type; 0 for any other key.
int ShiftedDigit(const QKeyEvent& event) {
    constexpr quint32 kScanCodeOfOne = 10;
    constexpr std::string_view kTopRow = "1234567890";
    // With Shift, scan code 11 gives position 1 and so '2', and 19 gives position 9 and so '0'. A
    // code below 10 wraps round to a huge unsigned number and fails the range check.
    const quint32 position = event.nativeScanCode() - kScanCodeOfOne;
    return event.modifiers().testFlag(Qt::ShiftModifier) && position < kTopRow.size() ? kTopRow[position] : 0;
}

} // namespace

int ToVirtualKey(const QKeyEvent& event) {
    const int key = event.key();
    if (event.modifiers().testFlag(Qt::KeypadModifier)) {
        if (IsDigit(key))
            return VirtualKey::Numpad0 + key - '0';
        if (const int number = Translate(kKeypadKeys, &KeyPair::qtKey, &KeyPair::virtualKey, key))
            return number;
    }
    if (IsLetterOrDigit(key))
        return key;
    // Must precede the table: where Shift+7 types a slash, scan code 16 yields '7' here, while the
    // table would answer Slash.
    if (const int digit = ShiftedDigit(event))
        return digit;
    // F3 lies two after F1 in both numberings, so it becomes 112 + 2 = 114.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VirtualKey::F1 + key - Qt::Key_F1;
    return Translate(kKeys, &KeyPair::qtKey, &KeyPair::virtualKey, key);
}

} // namespace Velmo::Utils
