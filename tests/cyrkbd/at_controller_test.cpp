/*
 * Runs the keyboard handler against a simulated AT keyboard and checks the exchange that sets its
 * lights. Scan codes go in through the fixture; the tests then read the bytes the keyboard got,
 * the controller commands, the buffered key words and the status byte at 40:97. In that byte bits
 * 0 to 2 mirror the lights, bit 3 is the AT marker, and bits 6 and 7 must end clear.
 */
#include <gtest/gtest.h>

#include <vector>

#include "driver_fixture.h"

namespace {

using testing_support::DriverFixture;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t Caps = 0x3A, Num = 0x45, Scroll = 0x46;

struct AtFixture : DriverFixture {
  AtFixture() : DriverFixture(pc::Model::At) {}
  pc::AtKeyboard& Keyboard() { return *machine.AtKeyboardDevice(); }
  std::uint8_t Status() const { return Bda(0x97); }
};

TEST(AtKeyboardLights, CapsLockSendsTheLedCommandAndItsByte) {
  AtFixture pc;
  pc.Type({Caps, 0xBA});
  // EDh announces the lights byte. Caps Lock is bit 2, Num Lock bit 1 and Scroll Lock bit 0, so
  // the next test expects 2 + 1 = 3.
  EXPECT_EQ(pc.Keyboard().BytesReceived(), (Bytes{0xED, 0x04}));
  EXPECT_EQ(pc.Keyboard().Leds(), 0x04);
  EXPECT_EQ(pc.Status() & 0x07, 0x04);
  EXPECT_EQ(pc.Status() & 0xC0, 0);
  EXPECT_EQ(pc.Status() & 0x08, 0x08);
  EXPECT_TRUE(pc.Keyboard().Enabled());
  EXPECT_FALSE(pc.machine.PicDevice().InService(1));
}

TEST(AtKeyboardLights, NumLockWithScrollLockGivesThreeAndTheControllerIsEnabledAfterEveryRun) {
  AtFixture pc;
  pc.Type({Num, 0xC5, Scroll, 0xC6});
  EXPECT_EQ(pc.Keyboard().Leds(), 0x03);
  EXPECT_EQ(pc.Status() & 0x07, 0x03);
  const auto& commands = pc.Keyboard().CommandsReceived();
  ASSERT_FALSE(commands.empty());
  // ADh disables the keyboard interface and AEh enables it; ending otherwise would leave the
  // keyboard cut off.
  EXPECT_EQ(commands.front(), 0xAD);
  EXPECT_EQ(commands.back(), 0xAE);
}

TEST(AtKeyboardLights, AKeyboardThatAsksForResendThreeTimesIsEnabledAndNotAskedAgain) {
  AtFixture pc;
  pc.Keyboard().ScriptAnswers({0xFE, 0xFE, 0xFE});
  pc.Type({Caps, 0xBA});
  // FEh asks for a resend. After three tries of EDh the lights byte is never sent, and F4h enables
  // the keyboard again.
  EXPECT_EQ(pc.Keyboard().BytesReceived(), (Bytes{0xED, 0xED, 0xED, 0xF4}));
  EXPECT_EQ(pc.Status() & 0xC0, 0);
  // The state is recorded although the keyboard never took it, so the next key finds no difference
  // to send.
  EXPECT_EQ(pc.Status() & 0x07, 0x04);
  pc.Type({0x1E, 0x9E});  // same state: nothing more is sent
  EXPECT_EQ(pc.Keyboard().BytesReceived().size(), 4U);
  EXPECT_EQ(pc.BufferedWords(), (std::vector<std::uint16_t>{0x1E41}));
}

TEST(AtKeyboardLights, ASilentKeyboardIsGivenUpOnAfterItsPolls) {
  AtFixture pc;
  pc.Keyboard().ScriptAnswers({std::nullopt, std::nullopt, std::nullopt});
  pc.Type({Caps});
  EXPECT_EQ(pc.Keyboard().BytesReceived(), (Bytes{0xED, 0xED, 0xED, 0xF4}));
  EXPECT_EQ(pc.Status() & 0xC0, 0);
}

TEST(AtKeyboardLights, AKeyDuringTheUpdateIsHandledWithoutASecondUpdate) {
  AtFixture pc;
  // The a arrives while the keyboard's answers are awaited.
  pc.Type({Caps, 0x1E, 0x9E, 0xBA});
  EXPECT_EQ(pc.BufferedWords(), (std::vector<std::uint16_t>{0x1E41}));
  EXPECT_EQ(pc.Keyboard().BytesReceived(), (Bytes{0xED, 0x04}));
}

TEST(AtKeyboardLights, AControllerThatNeverBecomesReadyIsWaitedForOnlySoLong) {
  AtFixture pc;
  pc.Keyboard().SetInputBufferStuck(true);
  EXPECT_EQ(pc.Type({0x1E}), (std::vector<std::uint16_t>{0x1E61}));
}

}  // namespace
