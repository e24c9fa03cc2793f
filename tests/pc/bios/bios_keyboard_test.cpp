/*
 * Feeds scan codes to emulated PCs and checks what the BIOS keyboard handler and interrupt 16h
 * make of them. The handler turns key presses into words in the ring buffer of the BIOS data area
 * and keeps shift, toggle and hold flags beside it. Tests look at that memory directly or take the
 * words out through the service. On a fresh fixture the codes are typed first and Sti then lets
 * the handler run, so the effects are checked after that call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pc_fixture.h"

namespace {

using testing_support::PcFixture;

// Types the codes through the BIOS's own keyboard handler.
std::vector<std::uint16_t> Typed(PcFixture& pc, std::initializer_list<std::uint8_t> codes) {
  // BufferedWords leaves the words in place, so a test can still fetch them with ReadKey
  // afterwards.
  for (std::uint8_t code : codes) pc.machine.Type(code);
  pc.machine.Sti();
  return pc.BufferedWords();
}

TEST(KeyboardService, ReadsTheStoredWordsInOrderAcrossTheBoundsWords) {
  PcFixture pc;
  pc::Memory& mem = pc.machine.AddressSpace();
  mem.SetWord(pc::bda::At(pc::bda::BufferStart), 0x0040);  // a moved buffer of four words
  mem.SetWord(pc::bda::At(pc::bda::BufferEnd), 0x0048);
  // Head equal to tail means an empty buffer. The first word goes to 0046h, the tail then reaches
  // the end at 0048h and wraps to 0040h, and two more words leave it at 0044h.
  mem.SetWord(pc::bda::At(pc::bda::BufferHead), 0x0046);
  mem.SetWord(pc::bda::At(pc::bda::BufferTail), 0x0046);
  Typed(pc, {0x10, 0x90, 0x11, 0x91, 0x12, 0x92});
  EXPECT_EQ(pc.BdaWord(pc::bda::BufferTail), 0x0044);
  EXPECT_EQ(pc.BdaWord(0x0046), 0x1071);
  EXPECT_EQ(pc.BdaWord(0x0040), 0x1177);

  pc::Registers status;
  // Function 1 only looks: a clear zero flag means that a word waits, and AX shows it. The first
  // ReadKey below therefore still returns the same word.
  status.ax = 0x0100;
  pc.machine.Interrupt(0x16, status);
  EXPECT_FALSE(status.zero());
  EXPECT_EQ(status.ax, 0x1071);
  EXPECT_EQ(pc.ReadKey(), 0x1071);
  EXPECT_EQ(pc.ReadKey(), 0x1177);
  EXPECT_EQ(pc.ReadKey(), 0x1265);
  status.ax = 0x0100;
  pc.machine.Interrupt(0x16, status);
  EXPECT_TRUE(status.zero());
}

TEST(KeyboardService, TheFirstBiosWrapsAtTheFixedBuffer) {
  PcFixture pc(pc::Model::Pc, "04/24/81");
  pc::Memory& mem = pc.machine.AddressSpace();
  mem.SetWord(pc::bda::At(pc::bda::BufferEnd), 0x0030);  // ignored by that BIOS
  // The last word of the fixed buffer: storing one word here moves the tail round to 001Eh,
  // whatever the end word in memory says.
  mem.SetWord(pc::bda::At(pc::bda::BufferHead), 0x003C);
  mem.SetWord(pc::bda::At(pc::bda::BufferTail), 0x003C);
  Typed(pc, {0x1E, 0x9E});
  EXPECT_EQ(pc.BdaWord(pc::bda::BufferTail), 0x001E);
}

TEST(KeyboardService, FunctionTwoGivesTheShiftFlags) {
  PcFixture pc;
  // Two presses without releases, so both flags are still set when the service is asked.
  Typed(pc, {0x2A, 0x38});
  pc::Registers r;
  r.ax = 0x0200;
  pc.machine.Interrupt(0x16, r);
  EXPECT_EQ(r.al(), pc::bda::shift::LeftShift | pc::bda::shift::Alt);
}

TEST(KeyboardService, ThePcJrAnswersServiceFiveFromItsSetting) {
  PcFixture pc(pc::Model::PcJr);
  pc::Registers r;
  // AH holds the function, 5, and AL its subfunction, 4; the answer comes back in AL.
  r.ax = 0x0504;
  pc.machine.Interrupt(0x16, r);
  EXPECT_EQ(r.al(), 0x80);
}

struct UsLayoutCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  std::vector<std::uint8_t> codes;
  // The high byte is the key's code and the low byte its character: 1E61h is key 1Eh giving "a".
  // Keys without a character have a low byte of 0.
  std::vector<std::uint16_t> words;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; failures then show the case's name.
void PrintTo(const UsLayoutCase& testCase, std::ostream* out) { *out << testCase.name; }

class BiosKeyboardHandler : public ::testing::TestWithParam<UsLayoutCase> {};

TEST_P(BiosKeyboardHandler, GivesTheUsLayout) {
  PcFixture pc;
  for (std::uint8_t code : GetParam().codes) pc.machine.Type(code);
  pc.machine.Sti();
  EXPECT_EQ(pc.BufferedWords(), GetParam().words);
}

// Caps Lock turns 1Eh into "A" and Shift turns it back, but Shift still makes "!" of the digit 1.
// With Num Lock on, keypad 47h gives "7", and Shift makes it Home again. The keypad's 5 adds no
// word without Num Lock. Under Alt the keypad digits 1, 6 and 5 build 165, which is stored as
// 00A5h when Alt is released. A repeated Insert press adds no word until the key has been
// released, so four codes give two words.
INSTANTIATE_TEST_SUITE_P(
    Keys, BiosKeyboardHandler,
    ::testing::Values(
        UsLayoutCase{"Letter", {0x1E, 0x9E}, {0x1E61}},
        UsLayoutCase{"ShiftedLetter", {0x2A, 0x1E, 0x9E, 0xAA, 0x1E}, {0x1E41, 0x1E61}},
        UsLayoutCase{"CapsLockAndShiftCancel", {0x3A, 0xBA, 0x1E, 0x2A, 0x1E, 0x02}, {0x1E41, 0x1E61, 0x0221}},
        UsLayoutCase{"Enter", {0x1C}, {0x1C0D}}, UsLayoutCase{"Escape", {0x01}, {0x011B}},
        UsLayoutCase{"Space", {0x39}, {0x3920}},
        UsLayoutCase{"CursorKeys", {0x4B, 0x4D, 0x47, 0x49, 0x4C}, {0x4B00, 0x4D00, 0x4700, 0x4900}},
        UsLayoutCase{"NumLockKeypad", {0x45, 0xC5, 0x47, 0x2A, 0x47}, {0x4737, 0x4700}},
        UsLayoutCase{"KeypadMinusAndPlus", {0x4A, 0x4E}, {0x4A2D, 0x4E2B}},
        UsLayoutCase{
            "FunctionKeys", {0x3B, 0x2A, 0x3B, 0xAA, 0x1D, 0x3B, 0x9D, 0x38, 0x44}, {0x3B00, 0x5400, 0x5E00, 0x7100}},
        UsLayoutCase{"CtrlLetters", {0x1D, 0x2E, 0x1C, 0x0E}, {0x2E03, 0x1C0A, 0x0E7F}},
        UsLayoutCase{"AltLettersAndDigits", {0x38, 0x10, 0x02, 0x0D}, {0x1000, 0x7800, 0x8300}},
        UsLayoutCase{"AltKeypadEntry", {0x38, 0x4F, 0x4D, 0x4C, 0xB8}, {0x00A5}},
        UsLayoutCase{"InsertTogglesOncePerPress", {0x52, 0x52, 0xD2, 0x52}, {0x5200, 0x5200}},
        UsLayoutCase{"ReleasesGiveNothing", {0x9E, 0xE0, 0xAA}, {}}),
    [](const auto& testCase) { return testCase.param.name; });

// A toggle key's hold is kept in the key-held byte, its state in the shift flags.
TEST(BiosKeyboardHandler, TogglesKeepTheirHoldApartFromTheirState) {
  const struct {
    std::uint8_t make;
    std::uint8_t flag, held;
  } cases[] = {
      {0x3A, pc::bda::shift::CapsLock, pc::bda::held::CapsLock},
      {0x45, pc::bda::shift::NumLock, pc::bda::held::NumLock},
      {0x46, pc::bda::shift::ScrollLock, pc::bda::held::ScrollLock},
  };
  for (const auto& c : cases) {
    PcFixture pc;
    // The second make code stands for the key's automatic repeat: it must not toggle the state
    // back while the key is held.
    Typed(pc, {c.make, c.make});
    EXPECT_EQ(pc.Bda(pc::bda::KeyHeldFlags), c.held) << int{c.make};
    EXPECT_EQ(pc.Bda(pc::bda::ShiftFlags), c.flag) << int{c.make};
    // A release code is the make code with bit 7 set, 3Ah becoming BAh. It ends the hold and
    // leaves the state on.
    Typed(pc, {static_cast<std::uint8_t>(c.make | 0x80U)});
    EXPECT_EQ(pc.Bda(pc::bda::KeyHeldFlags), 0) << int{c.make};
    EXPECT_EQ(pc.Bda(pc::bda::ShiftFlags), c.flag) << int{c.make};
  }
}

TEST(BiosKeyboardHandlerSystemKeys, CtrlBreakEmptiesTheBufferAndCallsVector1B) {
  PcFixture pc;
  int breaks = 0;
  // A stub at an arbitrary address counts the calls that arrive through vector 1Bh.
  pc.machine.Bind({0x9000, 0}, [&](pc::Registers&) { ++breaks; });
  pc.machine.SetVector(0x1B, {0x9000, 0});
  // The "a" typed first is gone from the buffer, and a single zero word stands in its place.
  EXPECT_EQ(Typed(pc, {0x1E, 0x1D, 0x46}), (std::vector<std::uint16_t>{0x0000}));
  EXPECT_EQ(pc.Bda(pc::bda::BreakFlag), 0x80);
  EXPECT_EQ(breaks, 1);
}

TEST(BiosKeyboardHandlerSystemKeys, CtrlAltDelResetsTheMachine) {
  PcFixture pc;
  pc.machine.Type(0x1D);
  pc.machine.Type(0x38);
  pc.machine.Type(0x53);
  // The reset surfaces here as an exception because the handler runs on the typed codes inside
  // Sti. The flag is already set when it is thrown, so it can be read afterwards.
  EXPECT_THROW(pc.machine.Sti(), pc::MachineReset);
  EXPECT_EQ(pc.BdaWord(pc::bda::ResetFlag), 0x1234);
}

TEST(BiosKeyboardHandlerSystemKeys, ShiftPrtScPrintsTheTextScreen) {
  PcFixture pc;
  pc.machine.AddressSpace().SetByte({0xB800, 0}, 'H');
  pc.machine.AddressSpace().SetByte({0xB800, 2}, 'i');
  Typed(pc, {0x36, 0x37});
  const std::string& printed = pc.machine.PrinterOutput();
  // One line end comes first, then 25 rows of 80 characters with a line end of two: 2 + 25 * 82 =
  // 2052. The first row's own line end is thus at offset 2 + 80 = 82.
  ASSERT_EQ(printed.size(), 2 + 25 * 82U);
  EXPECT_EQ(printed.substr(0, 6), "\r\nHi  ");
  EXPECT_EQ(printed.substr(82, 2), "\r\n");
}

// Keeps both kinds of notice in one list, so that their order can be compared too.
class RecordedKeyService : public pc::Host {
 public:
  void OnKeyStatus(bool waiting) override { seen.push_back(waiting ? "waiting" : "empty"); }
  void OnKeyWordRead(std::uint16_t word) override { seen.push_back("read " + std::to_string(word)); }
  std::vector<std::string> seen;
};

TEST(KeyboardService, TellsAnObserverTheStatusAnswersAndTheWordsRead) {
  PcFixture pc;
  RecordedKeyService observer;
  pc.computer.SetHost(observer);
  Typed(pc, {0x1E, 0x9E});
  pc::Registers status;
  status.ax = 0x0100;
  pc.machine.Interrupt(0x16, status);
  pc.ReadKey();
  status.ax = 0x0100;
  pc.machine.Interrupt(0x16, status);
  // to_string writes decimal, so the word 1E61h is recorded as "read 7777".
  const std::vector<std::string> expected = {"waiting", "read " + std::to_string(0x1E61), "empty"};
  EXPECT_EQ(observer.seen, expected);
}

}  // namespace
