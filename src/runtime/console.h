#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "pc/machine.h"
#include "runtime/short_string.h"

namespace runtime {

// The console of the compiler's run time: the 80x25 text screen written directly
// in video memory, or through the BIOS character service after the graphics init;
// the keyboard read through the BIOS keyboard service.
class Console {
 public:
  static constexpr std::size_t LineCapacity = 127;
  using Line = ShortString<LineCapacity>;

  explicit Console(pc::Machine& machine) : machine_(machine) {}

  // Video mode 3 (clears the screen) and direct screen writing.
  void TextMode();
  // Text from now on goes through the BIOS, as after the graphics init.
  void UseBiosOutput() { throughBios_ = true; }
  void ClearScreen();
  // 1-based; a position outside the 80x25 screen leaves the cursor where it was.
  void GoToXY(int column, int row);
  int WhereX();
  void TextColor(int colour);
  void TextBackground(int colour);

  // True while a key, or the second code of an extended key, waits.
  bool KeyPressed();
  // Waits for a key, without echo; an extended key gives 0, then its code.
  std::uint8_t ReadKey();
  // A line typed with echo, Backspace editing and Enter to end it.
  Line ReadLine();

  void Write(std::string_view text);
  void Write(char c);
  // A whole number right-aligned in a field of the given width, which grows as needed.
  void WriteNumber(std::int32_t value, int width = 0);
  void WriteLine(std::string_view text = {});

 private:
  struct Cursor {
    int column;
    int row;
  };
  Cursor GetCursor();
  void SetCursor(Cursor cursor);
  void PutDirect(char c, Cursor& cursor, std::span<std::uint8_t> screen);
  void ScrollDirect(std::span<std::uint8_t> screen);
  pc::Registers Video(pc::Registers r);

  pc::Machine& machine_;
  std::uint8_t attribute_ = 0x07;
  bool throughBios_ = false;
  bool extendedPending_ = false;
  std::uint8_t extendedCode_ = 0;
};

}  // namespace runtime
