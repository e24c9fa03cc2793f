#pragma once
// The make codes of the 83/84-key keyboard by key name. A key's break code is its
// make code with the release bit set.

#include <array>
#include <cstdint>

namespace pc::scan {

inline constexpr std::uint8_t Release = 0x80;

constexpr std::uint8_t BreakOf(std::uint8_t make) { return static_cast<std::uint8_t>(make | Release); }
constexpr bool IsRelease(std::uint8_t code) { return (code & Release) != 0; }
constexpr std::uint8_t MakeOf(std::uint8_t code) { return static_cast<std::uint8_t>(code & ~Release); }

// clang-format off
inline constexpr std::uint8_t
    Esc = 0x01,
    Digit1 = 0x02, Digit2 = 0x03, Digit3 = 0x04, Digit4 = 0x05, Digit5 = 0x06,
    Digit6 = 0x07, Digit7 = 0x08, Digit8 = 0x09, Digit9 = 0x0A, Digit0 = 0x0B,
    Minus = 0x0C, Equals = 0x0D, Backspace = 0x0E, Tab = 0x0F,
    Q = 0x10, W = 0x11, E = 0x12, R = 0x13, T = 0x14, Y = 0x15, U = 0x16, I = 0x17, O = 0x18, P = 0x19,
    LeftBracket = 0x1A, RightBracket = 0x1B, Enter = 0x1C, Ctrl = 0x1D,
    A = 0x1E, S = 0x1F, D = 0x20, F = 0x21, G = 0x22, H = 0x23, J = 0x24, K = 0x25, L = 0x26,
    Semicolon = 0x27, Quote = 0x28, Grave = 0x29, LeftShift = 0x2A, Backslash = 0x2B,
    Z = 0x2C, X = 0x2D, C = 0x2E, V = 0x2F, B = 0x30, N = 0x31, M = 0x32,
    Comma = 0x33, Period = 0x34, Slash = 0x35, RightShift = 0x36, PrtSc = 0x37, Alt = 0x38, Space = 0x39,
    CapsLock = 0x3A,
    F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41, F8 = 0x42, F9 = 0x43, F10 = 0x44,
    NumLock = 0x45, ScrollLock = 0x46,
    Keypad7 = 0x47, Keypad8 = 0x48, Keypad9 = 0x49, KeypadMinus = 0x4A,
    Keypad4 = 0x4B, Keypad5 = 0x4C, Keypad6 = 0x4D, KeypadPlus = 0x4E,
    Keypad1 = 0x4F, Keypad2 = 0x50, Keypad3 = 0x51, Keypad0 = 0x52, KeypadDot = 0x53,
    SysReq = 0x54;

// The keypad keys by their cursor and editing legends.
inline constexpr std::uint8_t
    Home = Keypad7, Up = Keypad8, PgUp = Keypad9, Left = Keypad4, Right = Keypad6,
    End = Keypad1, Down = Keypad2, PgDn = Keypad3, Ins = Keypad0, Del = KeypadDot;
// clang-format on

// The keypad's keys run from 7 to the dot; the keyboard has no make codes past SysReq.
inline constexpr std::uint8_t KeypadFirst = Keypad7, KeypadLast = KeypadDot, LastKey = SysReq;

// The keypad key of each digit 0..9.
inline constexpr std::array<std::uint8_t, 10> KeypadDigitKeys = {
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
};

}  // namespace pc::scan
