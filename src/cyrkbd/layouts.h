#pragma once
// The driver's key tables. FFh in a character or code position: the key gives
// no key word. Scan codes are the make codes of the 83/84-key keyboard.

#include <array>
#include <cstdint>

#include "pc/bios/extended_codes.h"
#include "pc/devices/scan_codes.h"
#include "runtime/indexed_array.h"

namespace cyrkbd {

inline constexpr std::uint8_t None = 0xFF;

// The letter keys Q to P, A to L, Z to M.
inline constexpr std::array<std::uint8_t, 26> AltLetterScans = {
    pc::scan::Q, pc::scan::W, pc::scan::E, pc::scan::R, pc::scan::T, pc::scan::Y, pc::scan::U, pc::scan::I, pc::scan::O,
    pc::scan::P, pc::scan::A, pc::scan::S, pc::scan::D, pc::scan::F, pc::scan::G, pc::scan::H, pc::scan::J, pc::scan::K,
    pc::scan::L, pc::scan::Z, pc::scan::X, pc::scan::C, pc::scan::V, pc::scan::B, pc::scan::N, pc::scan::M,
};

struct LayoutRow {
  std::uint8_t scan, latinLower, latinUpper, cyrillicLower, cyrillicUpper, ctrl;
};

// The layout table: characters by scan code, code page 866 for 80h and above.
inline constexpr std::array<LayoutRow, 0x3A> LayoutTable = {{
    // scan  Latin lower/upper  Cyrillic lower/upper  Ctrl
    {0x01, 0x1B, 0x1B, 0x1B, 0x1B, 0x1B},  // Esc
    {0x02, 0x31, 0x21, 0x31, 0x21, None},  // 1 !  1 !
    {0x03, 0x32, 0x40, 0x32, 0x22, 0x00},  // 2 @  2 "
    {0x04, 0x33, 0x23, 0x33, 0x23, None},  // 3 #  3 #
    {0x05, 0x34, 0x24, 0x34, 0x24, None},  // 4 $  4 $
    {0x06, 0x35, 0x25, 0x35, 0x3A, None},  // 5 %  5 :
    {0x07, 0x36, 0x5E, 0x36, 0x2C, 0x1E},  // 6 ^  6 ,
    {0x08, 0x37, 0x26, 0x37, 0x2E, None},  // 7 &  7 .
    {0x09, 0x38, 0x2A, 0x38, 0x3B, None},  // 8 *  8 ;
    {0x0A, 0x39, 0x28, 0x39, 0x3F, None},  // 9 (  9 ?
    {0x0B, 0x30, 0x29, 0x30, 0x25, None},  // 0 )  0 %
    {0x0C, 0x2D, 0x5F, 0x2D, 0x5F, 0x1F},  // - _  - _
    {0x0D, 0x3D, 0x2B, 0x3D, 0x2B, None},  // = +  = +
    {0x0E, 0x08, 0x08, 0x08, 0x08, 0x7F},  // Backspace
    {0x0F, 0x09, 0x00, 0x09, 0x00, None},  // Tab
    {0x10, 0x71, 0x51, 0xA9, 0x89, 0x11},  // q Q  й Й
    {0x11, 0x77, 0x57, 0xE6, 0x96, 0x17},  // w W  ц Ц
    {0x12, 0x65, 0x45, 0xE3, 0x93, 0x05},  // e E  у У
    {0x13, 0x72, 0x52, 0xAA, 0x8A, 0x12},  // r R  к К
    {0x14, 0x74, 0x54, 0xA5, 0x85, 0x14},  // t T  е Е
    {0x15, 0x79, 0x59, 0xAD, 0x8D, 0x19},  // y Y  н Н
    {0x16, 0x75, 0x55, 0xA3, 0x83, 0x15},  // u U  г Г
    {0x17, 0x69, 0x49, 0xE8, 0x98, 0x09},  // i I  ш Ш
    {0x18, 0x6F, 0x4F, 0xE9, 0x99, 0x0F},  // o O  щ Щ
    {0x19, 0x70, 0x50, 0xA7, 0x87, 0x10},  // p P  з З
    {0x1A, 0x5B, 0x7B, 0xE5, 0x95, 0x1B},  // [ {  х Х
    {0x1B, 0x5D, 0x7D, 0xEA, 0x9A, 0x1D},  // ] }  ъ Ъ
    {0x1C, 0x0D, 0x0D, 0x0D, 0x0D, 0x0A},  // Enter
    {0x1D, None, None, None, None, None},  // Ctrl
    {0x1E, 0x61, 0x41, 0xE4, 0x94, 0x01},  // a A  ф Ф
    {0x1F, 0x73, 0x53, 0xEB, 0x9B, 0x13},  // s S  ы Ы
    {0x20, 0x64, 0x44, 0xA2, 0x82, 0x04},  // d D  в В
    {0x21, 0x66, 0x46, 0xA0, 0x80, 0x06},  // f F  а А
    {0x22, 0x67, 0x47, 0xAF, 0x8F, 0x07},  // g G  п П
    {0x23, 0x68, 0x48, 0xE0, 0x90, 0x08},  // h H  р Р
    {0x24, 0x6A, 0x4A, 0xAE, 0x8E, 0x0A},  // j J  о О
    {0x25, 0x6B, 0x4B, 0xAB, 0x8B, 0x0B},  // k K  л Л
    {0x26, 0x6C, 0x4C, 0xA4, 0x84, None},  // l L  д Д
    {0x27, 0x3B, 0x3A, 0xA6, 0x86, None},  // ; :  ж Ж
    {0x28, 0x27, 0x22, 0xED, 0x9D, None},  // ' "  э Э
    {0x29, 0x60, 0x7E, 0x29, 0x28, None},  // ` ~  ) (
    {0x2A, None, None, None, None, None},  // left Shift
    {0x2B, 0x5C, 0x7C, 0x5C, 0x7C, 0x1C},  // \ |  \ |
    {0x2C, 0x7A, 0x5A, 0xEF, 0x9F, 0x1A},  // z Z  я Я
    {0x2D, 0x78, 0x58, 0xE7, 0x97, 0x18},  // x X  ч Ч
    {0x2E, 0x63, 0x43, 0xE1, 0x91, 0x03},  // c C  с С
    {0x2F, 0x76, 0x56, 0xAC, 0x8C, 0x16},  // v V  м М
    {0x30, 0x62, 0x42, 0xA8, 0x88, 0x02},  // b B  и И
    {0x31, 0x6E, 0x4E, 0xE2, 0x92, 0x0E},  // n N  т Т
    {0x32, 0x6D, 0x4D, 0xEC, 0x9C, 0x0D},  // m M  ь Ь
    {0x33, 0x2C, 0x3C, 0xA1, 0x81, None},  // , <  б Б
    {0x34, 0x2E, 0x3E, 0xEE, 0x9E, None},  // . >  ю Ю
    {0x35, 0x2F, 0x3F, 0x2F, 0x3F, None},  // / ?  / ?
    {0x36, None, None, None, None, None},  // right Shift
    {0x37, 0x2A, 0x00, 0x2A, 0x00, None},  // PrtSc *
    {0x38, None, None, None, None, None},  // Alt
    {0x39, 0x20, 0x20, 0x20, 0x20, 0x20},  // Space
    {0x3A, None, None, None, None, None},  // Caps Lock
}};

// A character table by scan code 01h..3Ah.
using CharacterTable = runtime::IndexedArray<std::uint8_t, 0x01, 0x3A>;

template <std::uint8_t LayoutRow::*Column>
constexpr CharacterTable ColumnOf() {
  CharacterTable table{};
  for (const LayoutRow& row : LayoutTable) table[row.scan] = row.*Column;
  return table;
}

inline constexpr CharacterTable LatinLower = ColumnOf<&LayoutRow::latinLower>();
inline constexpr CharacterTable LatinUpper = ColumnOf<&LayoutRow::latinUpper>();
inline constexpr CharacterTable CyrillicLower = ColumnOf<&LayoutRow::cyrillicLower>();
inline constexpr CharacterTable CyrillicUpper = ColumnOf<&LayoutRow::cyrillicUpper>();
inline constexpr CharacterTable CtrlTable = ColumnOf<&LayoutRow::ctrl>();

// Shift and Alt with F1..F10 (3Bh..44h): each a run of extended codes from its F1's.
using FunctionKeyTable = runtime::IndexedArray<std::uint8_t, 0x3B, 0x44>;

constexpr FunctionKeyTable FunctionKeyRun(std::uint8_t first) {
  FunctionKeyTable table{};
  for (int key = table.first; key <= table.last; ++key)
    table[key] = static_cast<std::uint8_t>(first + key - table.first);
  return table;
}

inline constexpr FunctionKeyTable ShiftFunctionTable = FunctionKeyRun(pc::extended::ShiftF1);
inline constexpr FunctionKeyTable AltFunctionTable = FunctionKeyRun(pc::extended::AltF1);

// Ctrl with scan codes 3Bh..53h: F1..F10 give the run from Ctrl-F1, the keypad's
// Home, PgUp, Left, Right, End and PgDn their Ctrl codes, all others none.
inline constexpr runtime::IndexedArray<std::uint8_t, 0x3B, 0x53> CtrlExtendedTable = [] {
  namespace scan = pc::scan;
  namespace extended = pc::extended;
  runtime::IndexedArray<std::uint8_t, 0x3B, 0x53> table{};
  for (std::uint8_t& code : table) code = None;
  const FunctionKeyTable functionKeys = FunctionKeyRun(extended::CtrlF1);
  for (int key = functionKeys.first; key <= functionKeys.last; ++key) table[key] = functionKeys[key];
  table[scan::Home] = extended::CtrlHome;
  table[scan::PgUp] = extended::CtrlPgUp;
  table[scan::Left] = extended::CtrlLeft;
  table[scan::Right] = extended::CtrlRight;
  table[scan::End] = extended::CtrlEnd;
  table[scan::PgDn] = extended::CtrlPgDn;
  return table;
}();

// The keypad 47h..53h: its characters in the numeric state, its extended codes in the cursor state.
inline constexpr runtime::IndexedArray<std::uint8_t, 0x47, 0x53> KeypadDigitTable = {
    {'7', '8', '9', '-', '4', '5', '6', '+', '1', '2', '3', '0', '.'}};
inline constexpr runtime::IndexedArray<std::uint8_t, 0x47, 0x53> KeypadCodeTable = {
    {0x47, 0x48, 0x49, None, 0x4B, None, 0x4D, None, 0x4F, 0x50, 0x51, 0x52, 0x53}};

enum class LayoutMode : std::uint8_t { Latin = 0x00, Cyrillic = 0xFF };

}  // namespace cyrkbd
