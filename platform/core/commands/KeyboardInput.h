#pragma once

#include <compare>
#include <string>
#include <utility>

namespace Velmo {

/// The modifier keys that are held, as a bit set.
enum class KeyboardModifier : int { None = 0, Shift = 1, Control = 2, Alt = 4 };

constexpr KeyboardModifier operator|(KeyboardModifier a, KeyboardModifier b) {
    return static_cast<KeyboardModifier>(static_cast<int>(a) | static_cast<int>(b));
}

/// Whether any modifier of `wanted` is among `held`.
constexpr bool HasModifier(KeyboardModifier held, KeyboardModifier wanted) {
    return (static_cast<int>(held) & static_cast<int>(wanted)) != 0;
}

/// Key codes of the core and of shortcut files. Digits and letters are their upper-case ASCII codes.
namespace VirtualKey {
enum : int {
    None = 0,
    Backspace = 0x08,
    Tab = 0x09,
    Return = 0x0D,
    Shift = 0x10,
    Control = 0x11,
    Alt = 0x12,
    Pause = 0x13,
    Escape = 0x1B,
    Space = 0x20,
    PageUp = 0x21,
    PageDown = 0x22,
    End = 0x23,
    Home = 0x24,
    Left = 0x25,
    Up = 0x26,
    Right = 0x27,
    Down = 0x28,
    Insert = 0x2D,
    Delete = 0x2E,
    Numpad0 = 0x60,
    Numpad9 = 0x69,
    Multiply = 0x6A,
    Add = 0x6B,
    Subtract = 0x6D,
    Decimal = 0x6E,
    Divide = 0x6F,
    F1 = 0x70,
    F24 = 0x87,
    Semicolon = 0xBA,
    Equal = 0xBB,
    Comma = 0xBC,
    Minus = 0xBD,
    Period = 0xBE,
    Slash = 0xBF,
    Backquote = 0xC0,
    BracketLeft = 0xDB,
    Backslash = 0xDC,
    BracketRight = 0xDD,
    Quote = 0xDE,
};
}

/// One key press. The typed text takes no part in comparisons.
struct KeyboardInputEvent {
    int keyCode = VirtualKey::None;
    KeyboardModifier modifiers = KeyboardModifier::None;
    std::string text{};

    bool operator==(const KeyboardInputEvent& other) const { return (*this <=> other) == 0; }
    std::strong_ordering operator<=>(const KeyboardInputEvent& other) const {
        return std::pair(keyCode, modifiers) <=> std::pair(other.keyCode, other.modifiers);
    }
};

/// One key, or two pressed in quick succession. A one-key sequence has a default second event.
using KeySequence = std::pair<KeyboardInputEvent, KeyboardInputEvent>;

} // namespace Velmo
