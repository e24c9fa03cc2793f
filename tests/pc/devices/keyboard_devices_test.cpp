/*
 * Exercises the XT keyboard, the AT keyboard and the interrupt controller without a BIOS or a
 * processor. The keyboards share one pattern: a typed code becomes readable at the data port and
 * raises the keyboard's request at the controller, and the tests act as the program that reads it.
 * What differs is the condition that lets the next byte through.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pc/devices/at_keyboard.h"
#include "pc/devices/keyboard.h"
#include "pc/devices/pic.h"
#include "pc/devices/xt_keyboard.h"

namespace {

TEST(XtKeyboard, LatchesNoSecondByteBeforeTheAcknowledgePulse) {
  pc::Pic pic;
  pc::XtKeyboard keyboard(pic);
  keyboard.Type(0x1E);
  keyboard.Type(0x9E);
  EXPECT_TRUE(pic.Requested(pc::Pic::KeyboardIrq));
  pic.Acknowledge();
  // Reading does not release the latch, so the same byte comes twice and the second code stays
  // behind it.
  EXPECT_EQ(keyboard.In(pc::Keyboard::DataPort), 0x1E);
  EXPECT_EQ(keyboard.In(pc::Keyboard::DataPort), 0x1E);
  EXPECT_FALSE(pic.Requested(pc::Pic::KeyboardIrq));

  // The acknowledgement is a pulse: the rising line changes nothing yet, and the next byte is
  // latched when it falls.
  keyboard.AcknowledgeLine(true);
  EXPECT_FALSE(pic.Requested(pc::Pic::KeyboardIrq));
  keyboard.AcknowledgeLine(false);
  EXPECT_TRUE(pic.Requested(pc::Pic::KeyboardIrq));
  EXPECT_EQ(keyboard.In(pc::Keyboard::DataPort), 0x9E);
}

TEST(AtKeyboard, HoldsKeyCodesBackWhileDisabled) {
  pc::Pic pic;
  pc::AtKeyboard keyboard(pic);
  // Command ADh disables the keyboard and AEh enables it again. Bit 0 of the status tells whether
  // a byte is ready to be read.
  keyboard.Out(pc::Keyboard::StatusPort, 0xAD);
  keyboard.Type(0x1E);
  EXPECT_EQ(keyboard.In(pc::Keyboard::StatusPort) & 0x01, 0);
  EXPECT_FALSE(pic.Requested(pc::Pic::KeyboardIrq));
  keyboard.Out(pc::Keyboard::StatusPort, 0xAE);
  EXPECT_EQ(keyboard.In(pc::Keyboard::StatusPort) & 0x01, 1);
  EXPECT_TRUE(pic.Requested(pc::Pic::KeyboardIrq));
  EXPECT_EQ(keyboard.In(pc::Keyboard::DataPort), 0x1E);
}

TEST(AtKeyboard, AnswersComeAheadOfKeyCodesAndSetTheLeds) {
  pc::Pic pic;
  pc::AtKeyboard keyboard(pic);
  keyboard.Out(pc::Keyboard::StatusPort, 0xAD);
  keyboard.Type(0x3A);
  // EDh announces a byte for the LEDs: both are answered with FAh, and only the second changes the
  // LEDs. These answers arrive although the keyboard is disabled, while the typed 3Ah waits for
  // AEh.
  keyboard.Out(pc::Keyboard::DataPort, 0xED);
  EXPECT_EQ(keyboard.In(pc::Keyboard::DataPort), 0xFA);
  keyboard.Out(pc::Keyboard::DataPort, 0x04);
  EXPECT_EQ(keyboard.In(pc::Keyboard::DataPort), 0xFA);
  EXPECT_EQ(keyboard.Leds(), 0x04);
  keyboard.Out(pc::Keyboard::DataPort, 0xF4);
  EXPECT_EQ(keyboard.In(pc::Keyboard::DataPort), 0xFA);
  keyboard.Out(pc::Keyboard::StatusPort, 0xAE);
  EXPECT_EQ(keyboard.In(pc::Keyboard::DataPort), 0x3A);
  // Only writes to the data port reach the keyboard; ADh and AEh went to the other port and are
  // not in the list.
  EXPECT_EQ(keyboard.BytesReceived(), (std::vector<std::uint8_t>{0xED, 0x04, 0xF4}));
}

TEST(AtKeyboard, PlaysItsAnswerScript) {
  pc::Pic pic;
  pc::AtKeyboard keyboard(pic);
  // One entry is used up by a byte sent: three refusals, then nullopt for no answer. Once the
  // script has run out, FAh comes again.
  keyboard.ScriptAnswers({0xFE, 0xFE, 0xFE, std::nullopt});
  for (int i = 0; i < 3; ++i) {
    keyboard.Out(pc::Keyboard::DataPort, 0xED);
    EXPECT_EQ(keyboard.In(pc::Keyboard::DataPort), 0xFE) << i;
  }
  keyboard.Out(pc::Keyboard::DataPort, 0xED);  // silence
  EXPECT_EQ(keyboard.In(pc::Keyboard::StatusPort) & 0x01, 0);
  keyboard.Out(pc::Keyboard::DataPort, 0x02);  // no command pending: not taken for an LED byte
  EXPECT_EQ(keyboard.In(pc::Keyboard::DataPort), 0xFA);
  EXPECT_EQ(keyboard.Leds(), 0);
}

TEST(Pic, DeliversNothingAtOrBelowTheRequestInService) {
  pc::Pic pic;
  pic.Raise(1);
  ASSERT_TRUE(pic.HasDeliverable());
  EXPECT_EQ(pic.Acknowledge(), 1);
  // The request is kept but held back while its own level is in service.
  pic.Raise(1);
  EXPECT_FALSE(pic.HasDeliverable());
  pic.Raise(0);
  EXPECT_TRUE(pic.HasDeliverable());  // the timer outranks the keyboard
  // 20h is the end-of-interrupt command: it closes level 1, and the waiting requests can be
  // delivered.
  pic.WriteCommand(0x20);
  EXPECT_FALSE(pic.InService(1));
  EXPECT_TRUE(pic.HasDeliverable());
}

}  // namespace
