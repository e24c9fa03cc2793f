/*
 * Feeds scan codes to the keyboard handler and checks the key words it stores, along with its
 * effects on the BIOS data area, the speaker, the clock bit and other interrupts. Most behaviour
 * is run on both the XT and the AT model through parameterized tests, and single tests at the end
 * cover buffers in unusual places. Typed bytes are handled inside Type, which returns the whole
 * unread buffer, so expected words add up until a test reads them out.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "pc/devices/system_board.h"

namespace {

using testing_support::DriverFixture;
using Words = std::vector<std::uint16_t>;

constexpr std::uint8_t LShift = 0x2A, RShift = 0x36, Ctrl = 0x1D, Alt = 0x38, Caps = 0x3A, Num = 0x45;
constexpr std::uint8_t Scroll = 0x46, F10 = 0x44;
// The keyboard marks a release by setting bit 7 of the key's code: 1Eh pressed, 9Eh released.
constexpr std::uint8_t Release(std::uint8_t key) { return static_cast<std::uint8_t>(key | 0x80); }
// A key word has the character in the low byte and the scan code in the high byte: 71h and 10h
// give 1071h.
constexpr std::uint16_t Word(std::uint8_t character, std::uint8_t code) {
  return static_cast<std::uint16_t>(character | (code << 8));
}

// The layout table as written for the keyboard's users, one row a key:
// scan, Latin lower, Latin upper, Cyrillic lower, Cyrillic upper ("--": no key word).
constexpr const char* LayoutRows = R"(
  02 31 21 31 21   03 32 40 32 22   04 33 23 33 23   05 34 24 34 24   06 35 25 35 3A
  07 36 5E 36 2C   08 37 26 37 2E   09 38 2A 38 3B   0A 39 28 39 3F   0B 30 29 30 25
  0C 2D 5F 2D 5F   0D 3D 2B 3D 2B   0E 08 08 08 08   10 71 51 A9 89   11 77 57 E6 96
  12 65 45 E3 93   13 72 52 AA 8A   14 74 54 A5 85   15 79 59 AD 8D   16 75 55 A3 83
  17 69 49 E8 98   18 6F 4F E9 99   19 70 50 A7 87   1A 5B 7B E5 95   1B 5D 7D EA 9A
  1C 0D 0D 0D 0D   1E 61 41 E4 94   1F 73 53 EB 9B   20 64 44 A2 82   21 66 46 A0 80
  22 67 47 AF 8F   23 68 48 E0 90   24 6A 4A AE 8E   25 6B 4B AB 8B   26 6C 4C A4 84
  27 3B 3A A6 86   28 27 22 ED 9D   29 60 7E 29 28   2B 5C 7C 5C 7C   2C 7A 5A EF 9F
  2D 78 58 E7 97   2E 63 43 E1 91   2F 76 56 AC 8C   30 62 42 A8 88   31 6E 4E E2 92
  32 6D 4D EC 9C   33 2C 3C A1 81   34 2E 3E EE 9E   35 2F 3F 2F 3F   39 20 20 20 20
  01 1B 1B 1B 1B
)";

struct LayoutRow {
  std::uint8_t scan, latinLower, latinUpper, cyrillicLower, cyrillicUpper;
};

// Takes five hex numbers at a time, whatever the line breaks. The loop ends at the first read that
// fails, here at the end of the text, and an incomplete group gives no row.
std::vector<LayoutRow> ParseRows() {
  std::istringstream in(LayoutRows);
  std::vector<LayoutRow> rows;
  unsigned v[5];
  while (in >> std::hex >> v[0] >> v[1] >> v[2] >> v[3] >> v[4])
    rows.push_back({static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]), static_cast<std::uint8_t>(v[2]),
                    static_cast<std::uint8_t>(v[3]), static_cast<std::uint8_t>(v[4])});
  return rows;
}

class EveryModel : public ::testing::TestWithParam<pc::Model> {};

TEST_P(EveryModel, GivesTheLayoutTableInBothLayouts) {
  DriverFixture pc(GetParam());
  for (const LayoutRow& row : ParseRows()) {
    for (bool cyrillic : {false, true}) {
      pc.handler.SetLayout(cyrillic ? cyrkbd::LayoutMode::Cyrillic : cyrkbd::LayoutMode::Latin);
      const auto lower = cyrillic ? row.cyrillicLower : row.latinLower;
      const auto upper = cyrillic ? row.cyrillicUpper : row.latinUpper;
      // Presses the key plain, then with Shift: the row for 02h must give 0231h and 0221h. Shift
      // is released so the next row starts plain, and the buffer is read out because Type returns
      // all unread words.
      const auto words = pc.Type({row.scan, Release(row.scan), LShift, row.scan, Release(row.scan), Release(LShift)});
      EXPECT_EQ(words, (Words{Word(lower, row.scan), Word(upper, row.scan)})) << std::hex << int(row.scan);
      while (!pc.BufferedWords().empty()) pc.ReadKey();
    }
  }
}

TEST_P(EveryModel, CapsLockTurnsLettersOfBothAlphabetsAndCancelsWithShift) {
  DriverFixture pc(GetParam());
  pc.Type({Caps, Release(Caps)});
  // Caps Lock gives A, Shift with it gives a again, and the digit stays 1 because only letters are
  // affected.
  EXPECT_EQ(pc.Type({0x1E, LShift, 0x1E, Release(LShift), 0x02}), (Words{0x1E41, 0x1E61, 0x0231}));
  pc.Type({Alt, F10, Release(F10), Release(Alt)});
  // The first three words are still unread and come back in front of the four new ones.
  EXPECT_EQ(pc.Type({0x24, LShift, 0x24, Release(LShift), 0x26, RShift, 0x26}),
            (Words{0x1E41, 0x1E61, 0x0231, 0x248E, 0x24AE, 0x2684, 0x26A4}));
}

TEST_P(EveryModel, AltF10SwitchesTheLayoutAndStoresNothing) {
  DriverFixture pc(GetParam());
  // Three F10 presses under one held Alt toggle three times, Latin to Cyrillic to Latin to
  // Cyrillic; the single press further down returns to Latin.
  EXPECT_EQ(pc.Type({Alt, F10, Release(F10), F10, Release(F10), F10, Release(F10), Release(Alt)}), Words{});
  EXPECT_EQ(pc.handler.Layout(), cyrkbd::LayoutMode::Cyrillic);
  EXPECT_EQ(pc.Type({Alt, F10, Release(Alt), 0x10}), (Words{Word(0x71, 0x10)}));
  EXPECT_EQ(pc.handler.Layout(), cyrkbd::LayoutMode::Latin);
}

struct KeyCase {
  const char* name;
  std::vector<std::uint8_t> codes;
  Words words;
};

// Each case is combined with each model, so a case's words must hold for XT and AT alike.
class Keys : public ::testing::TestWithParam<std::tuple<pc::Model, KeyCase>> {};

TEST_P(Keys, GiveTheirKeyWords) {
  const auto& [model, c] = GetParam();
  DriverFixture pc(model);
  // The fixture's Type takes only a braced list, so the codes of a case are queued one by one and
  // handled together once interrupts are enabled.
  for (std::uint8_t code : c.codes) pc.machine.Type(code);
  pc.machine.Sti();
  EXPECT_EQ(pc.BufferedWords(), c.words);
}

// GoogleTest finds this by argument-dependent lookup and shows the case's name in failures instead
// of its raw contents.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

// An empty word list means that nothing may be stored. Digits typed on the keypad under Alt build
// a number kept to one byte, stored when Alt is released: 1, 6, 5 give A5h, while 300 is 12Ch and
// leaves 2Ch. Caps Lock applies to that result too, turning the small Cyrillic letter A5h into its
// capital 85h. A total of 0 stores nothing. A second press code for Ins without a release between
// them is a repeat and adds no word.
const KeyCase KeyCases[] = {
    {"CtrlL", {Ctrl, 0x26}, {}},
    {"CtrlK", {Ctrl, 0x25}, {Word(0x0B, 0x25)}},
    {"Ctrl2", {Ctrl, 0x03}, {Word(0x00, 0x03)}},
    {"CtrlBackspace", {Ctrl, 0x0E}, {Word(0x7F, 0x0E)}},
    {"CtrlEnter", {Ctrl, 0x1C}, {Word(0x0A, 0x1C)}},
    {"CtrlPrtSc", {Ctrl, 0x37}, {Word(0x00, 0x72)}},
    {"CtrlHomeAndF1", {Ctrl, 0x47, 0x3B}, {Word(0x00, 0x77), Word(0x00, 0x5E)}},
    {"FunctionKeys", {0x3B, LShift, 0x3B, 0x0F}, {Word(0x00, 0x3B), Word(0x00, 0x54), Word(0x00, 0x0F)}},
    {"CursorKeypad", {0x47, 0x4C, 0x4A, 0x4E}, {Word(0x00, 0x47), Word(0x2D, 0x4A), Word(0x2B, 0x4E)}},
    {"NumericKeypad", {Num, Release(Num), 0x47, LShift, 0x47}, {Word(0x37, 0x47), Word(0x00, 0x47)}},
    {"InsTogglesOncePerPress", {0x52, 0x52, Release(0x52), 0x52}, {Word(0x00, 0x52), Word(0x00, 0x52)}},
    {"InsOnTheNumericKeypad", {Num, Release(Num), 0x52}, {Word(0x30, 0x52)}},
    {"AltKeypad165", {Alt, 0x4F, 0x4D, 0x4C, Release(Alt)}, {Word(0xA5, 0x00)}},
    {"AltKeypad165WithCapsLock", {Caps, Release(Caps), Alt, 0x4F, 0x4D, 0x4C, Release(Alt)}, {Word(0x85, 0x00)}},
    {"AltKeypad300", {Alt, 0x51, 0x52, 0x52, Release(Alt)}, {Word(0x2C, 0x00)}},
    {"AltKeypad0", {Alt, 0x52, Release(Alt)}, {}},
    {"AltEscResets", {Alt, 0x4F, 0x01, Release(Alt)}, {}},
    {"AltKeys",
     {Alt, 0x10, 0x02, 0x0D, 0x39, 0x3B},
     {Word(0x00, 0x10), Word(0x00, 0x78), Word(0x00, 0x83), Word(0x20, 0x39), Word(0x00, 0x68)}},
    {"CtrlAltF10", {Ctrl, Alt, F10}, {Word(0x00, 0x71)}},
    {"CtrlAltNumAndScrollLock", {Ctrl, Alt, Num, Scroll}, {}},
    {"ReleasesAndPrefixes", {Release(0x1E), 0xE0, 0xE1, Release(0x39)}, {}},
    {"KeysTheKeyboardDoesNotHave", {0x00, 0x55, 0x7F, Ctrl, 0x60, Release(Ctrl), Alt, 0x70}, {}},
    {"LeftShiftClockSwitchStoresNothing",
     {Alt, LShift, 0x4E, 0x1E, F10, 0x39, 0x4F, Release(LShift), Release(Alt)},
     {}},
    {"RightShiftIsNoClockSwitch", {Alt, RShift, 0x4E}, {}},
};

INSTANTIATE_TEST_SUITE_P(
    XtAndAt, Keys, ::testing::Combine(::testing::Values(pc::Model::Xt, pc::Model::At), ::testing::ValuesIn(KeyCases)),
    [](const auto& testCase) {
      // Gives names such as AtCtrlK. GoogleTest needs them unique and made of letters, digits and
      // underscores, so the case names must keep to that.
      return std::string(std::get<0>(testCase.param) == pc::Model::At ? "At" : "Xt") + std::get<1>(testCase.param).name;
    });

TEST_P(EveryModel, TheClockSwitchSetsAndClearsPort61Bit2) {
  DriverFixture pc(GetParam());
  // The first 4Fh enters a 1 into the Alt keypad number. The second comes with left Shift also
  // held and must not be added, or the number would become 11.
  pc.Type({Alt, 0x4F, LShift, 0x4E, 0x4F});
  EXPECT_EQ(pc.machine.In(pc::SystemBoard::Port) & pc::SystemBoard::FastClock, 0x04);
  EXPECT_EQ(pc.Bda(0x19), 1);  // the accumulator is left as it was
  pc.Type({0x4A});
  EXPECT_EQ(pc.machine.In(pc::SystemBoard::Port) & pc::SystemBoard::FastClock, 0);
  // Alt is still held here, so only the change from left to right Shift keeps the clock bit clear.
  pc.Type({Release(LShift), RShift, 0x4E});
  EXPECT_EQ(pc.machine.In(pc::SystemBoard::Port) & pc::SystemBoard::FastClock, 0);
  EXPECT_EQ(pc.handler.Layout(), cyrkbd::LayoutMode::Latin);
}

TEST_P(EveryModel, AFullBufferBeepsAndDropsTheKey) {
  DriverFixture pc(GetParam());
  // The buffer has room for 16 words but holds 15, since equal head and tail pointers mean empty.
  for (int i = 0; i < 15; ++i) pc.Type({0x1E, Release(0x1E)});
  const auto head = pc.BdaWord(0x1A), tail = pc.BdaWord(0x1C);
  pc.Type({0x30});
  EXPECT_EQ(pc.BufferedWords().size(), 15U);
  EXPECT_EQ(pc.BdaWord(0x1A), head);
  EXPECT_EQ(pc.BdaWord(0x1C), tail);
  EXPECT_EQ(pc.machine.Board().BeepCount(), 1U);
  const bool at = GetParam() == pc::Model::At;
  EXPECT_EQ(pc.machine.Board().LastBeep().pulses, at ? 130U : 128U);
  // The delay is counted over the whole beep: 130 * 435 - 206 = 56344 passes on the AT, 128 * 144
  // - 72 = 18360 on the XT.
  EXPECT_EQ(pc.machine.Board().LastBeep().delayPasses, at ? 130U * 435 - 206 : 128U * 144 - 72);
  pc.Type({0xFF});  // the keyboard's overrun byte
  EXPECT_EQ(pc.machine.Board().BeepCount(), 2U);
}

TEST_P(EveryModel, BreakEmptiesTheBufferAndStoresAZeroWord) {
  DriverFixture pc(GetParam());
  int breaks = 0;
  // A stub at an address of its own counts the calls that reach the Break vector set below.
  pc.machine.Bind({0x3000, 0}, [&](pc::Registers&) { ++breaks; });
  pc.machine.SetVector(0x1B, {0x3000, 0});
  pc.Type({0x1E, 0x30});
  // The words of a and b are gone, and the zero word is all that is left.
  EXPECT_EQ(pc.Type({Ctrl, Scroll}), (Words{0x0000}));
  EXPECT_EQ(pc.Bda(0x71), 0x80);
  EXPECT_EQ(breaks, 1);
}

TEST_P(EveryModel, SysReqReportsEachEdgeOnceThroughInterrupt15) {
  DriverFixture pc(GetParam());
  std::vector<std::uint16_t> calls;
  pc.machine.Bind({0x3000, 0}, [&](pc::Registers& r) { calls.push_back(r.ax); });
  pc.machine.SetVector(0x15, {0x3000, 0});
  // The repeated press code must not report again: AX is 8500h for the press and 8501h for the
  // release.
  EXPECT_EQ(pc.Type({0x54, 0x54, Release(0x54)}), Words{});
  EXPECT_EQ(calls, (std::vector<std::uint16_t>{0x8500, 0x8501}));
}

TEST_P(EveryModel, PauseWaitsForTheNextOrdinaryKeyWhichGivesNothing) {
  DriverFixture pc(GetParam());
  // The keys for the pause are given to the host beforehand, because Type returns only once the
  // pause is over. Shift going down and up does not end it; the a does.
  pc.host.Add({LShift, Release(LShift), 0x1E, Release(0x1E)});
  EXPECT_EQ(pc.Type({Ctrl, Num, Release(Num), Release(Ctrl)}), Words{});
  EXPECT_EQ(pc.Bda(0x18) & 0x08, 0);
  EXPECT_EQ(pc.Type({0x30}), (Words{Word(0x62, 0x30)}));  // the a that ended the pause left no word
}

TEST_P(EveryModel, CtrlAltDelDuringAPauseOnlyEndsIt) {
  DriverFixture pc(GetParam());
  // With Ctrl held since the pause began, these two keys complete Ctrl-Alt-Del, yet no reset may
  // follow while the pause lasts.
  pc.host.Add({Alt, 0x53});
  pc.Type({Ctrl, Num});
  EXPECT_EQ(pc.Bda(0x18) & 0x08, 0);
  EXPECT_EQ(pc.BufferedWords(), Words{});
  // Ctrl and Alt were never released, so Del alone now completes the combination. The word at
  // 40:72 must be written before the reset is thrown.
  EXPECT_THROW(pc.Type({0x53}), pc::MachineReset);
  EXPECT_EQ(pc.BdaWord(0x72), 0x55AA);
}

TEST_P(EveryModel, ShiftPrtScPrintsTheScreenAfterTheEndOfInterrupt) {
  DriverFixture pc(GetParam());
  // Starts as true so that the test also fails if interrupt 5 is never called.
  bool inService = true;
  // Interrupt level 1 must already be ended here, or the keyboard would stay blocked for as long
  // as the printing runs.
  pc.machine.Bind({0x3000, 0}, [&](pc::Registers&) { inService = pc.machine.PicDevice().InService(1); });
  pc.machine.SetVector(0x05, {0x3000, 0});
  EXPECT_EQ(pc.Type({LShift, 0x37}), Words{});
  EXPECT_FALSE(inService);
}

INSTANTIATE_TEST_SUITE_P(XtAndAt, EveryModel, ::testing::Values(pc::Model::Xt, pc::Model::At),
                         [](const auto& testCase) { return testCase.param == pc::Model::At ? "At" : "Xt"; });

TEST(FirstBios, WrapsTheTailAtTheFixedBufferWhateverTheBoundsWordsSay) {
  DriverFixture pc(pc::Model::Pc, "04/24/81");
  // These bounds describe another buffer, 60h to 70h. With this BIOS date the handler must ignore
  // them: the tail at 3Ch moves past the last word of the fixed buffer and wraps to 1Eh.
  pc.machine.AddressSpace().SetWord(pc::bda::At(0x80), 0x0060);
  pc.machine.AddressSpace().SetWord(pc::bda::At(0x82), 0x0070);
  pc.machine.AddressSpace().SetWord(pc::bda::At(0x1A), 0x003C);
  pc.machine.AddressSpace().SetWord(pc::bda::At(0x1C), 0x003C);
  pc.machine.Type(0x1E);
  pc.machine.Sti();
  EXPECT_EQ(pc.BdaWord(0x1C), 0x001E);
  EXPECT_EQ(pc.BdaWord(0x3C), 0x1E61);
}

TEST(MovedBuffer, BreakEmptiesTheBufferAtItsOwnStart) {
  DriverFixture pc;
  // The buffer runs from 40h up to 50h, with both pointers in its middle. Break moves them to 40h,
  // not to the usual 1Eh, and storing the zero word then takes the tail to 42h.
  pc.machine.AddressSpace().SetWord(pc::bda::At(0x80), 0x0040);
  pc.machine.AddressSpace().SetWord(pc::bda::At(0x82), 0x0050);
  pc.machine.AddressSpace().SetWord(pc::bda::At(0x1A), 0x0044);
  pc.machine.AddressSpace().SetWord(pc::bda::At(0x1C), 0x0044);
  pc.Type({Ctrl, Scroll});
  EXPECT_EQ(pc.BdaWord(0x1A), 0x0040);
  EXPECT_EQ(pc.BdaWord(0x1C), 0x0042);
}

}  // namespace
