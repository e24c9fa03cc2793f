#pragma once
// The fields of the BIOS data area at segment 0040h, named once by their offsets.

#include <cstdint>

#include "pc/far_ptr.h"

namespace pc::bda {

inline constexpr std::uint16_t Segment = 0x0040;
constexpr FarPtr At(std::uint16_t offset) { return {Segment, offset}; }

inline constexpr std::uint16_t EquipmentWord = 0x0010;
inline constexpr std::uint16_t MemorySizeKb = 0x0013;
inline constexpr std::uint16_t ShiftFlags = 0x0017;
inline constexpr std::uint16_t KeyHeldFlags = 0x0018;
inline constexpr std::uint16_t AltKeypad = 0x0019;
inline constexpr std::uint16_t BufferHead = 0x001A;
inline constexpr std::uint16_t BufferTail = 0x001C;
inline constexpr std::uint16_t StandardBuffer = 0x001E;     // 16 key words
inline constexpr std::uint16_t StandardBufferEnd = 0x003E;  // first offset past it
inline constexpr std::uint16_t VideoMode = 0x0049;
inline constexpr std::uint16_t ScreenColumns = 0x004A;
inline constexpr std::uint16_t VideoPageSize = 0x004C;
inline constexpr std::uint16_t VideoPageStart = 0x004E;
inline constexpr std::uint16_t CursorPositions = 0x0050;  // 8 words, column low, row high
inline constexpr std::uint16_t CursorShape = 0x0060;
inline constexpr std::uint16_t ActivePage = 0x0062;
inline constexpr std::uint16_t CrtcPort = 0x0063;
inline constexpr std::uint16_t CgaModeRegister = 0x0065;  // last value written to 3D8h
inline constexpr std::uint16_t CgaPalette = 0x0066;       // last value written to 3D9h
inline constexpr std::uint16_t BreakFlag = 0x0071;
inline constexpr std::uint16_t ResetFlag = 0x0072;
inline constexpr std::uint16_t BufferStart = 0x0080;
inline constexpr std::uint16_t BufferEnd = 0x0082;
inline constexpr std::uint16_t KeyboardStatus = 0x0097;

// Values of BreakFlag (0071h) and ResetFlag (0072h).
inline constexpr std::uint8_t BreakSeen = 0x80;
inline constexpr std::uint16_t WarmBoot = 0x1234;  // the reset skips the memory test

// Print-screen status, just past the data area at 0050:0000.
inline constexpr FarPtr PrintScreenStatus{0x0050, 0x0000};

// Bits of ShiftFlags (0017h).
namespace shift {
inline constexpr std::uint8_t Insert = 0x80;
inline constexpr std::uint8_t CapsLock = 0x40;
inline constexpr std::uint8_t NumLock = 0x20;
inline constexpr std::uint8_t ScrollLock = 0x10;
inline constexpr std::uint8_t Alt = 0x08;
inline constexpr std::uint8_t Ctrl = 0x04;
inline constexpr std::uint8_t LeftShift = 0x02;
inline constexpr std::uint8_t RightShift = 0x01;
}  // namespace shift

// Bits of KeyHeldFlags (0018h).
namespace held {
inline constexpr std::uint8_t Insert = 0x80;
inline constexpr std::uint8_t CapsLock = 0x40;
inline constexpr std::uint8_t NumLock = 0x20;
inline constexpr std::uint8_t ScrollLock = 0x10;
inline constexpr std::uint8_t Pause = 0x08;
inline constexpr std::uint8_t SysReq = 0x04;
}  // namespace held

// Bits of KeyboardStatus (0097h), kept by a driver of the AT keyboard.
namespace keyboard_status {
inline constexpr std::uint8_t LedBits = 0x07;  // the lights as last sent
inline constexpr std::uint8_t AtMarker = 0x08;
inline constexpr std::uint8_t AcknowledgeReceived = 0x10;
inline constexpr std::uint8_t ResendReceived = 0x20;
inline constexpr std::uint8_t LedUpdateInProgress = 0x40;
inline constexpr std::uint8_t TransmitError = 0x80;
}  // namespace keyboard_status

}  // namespace pc::bda
