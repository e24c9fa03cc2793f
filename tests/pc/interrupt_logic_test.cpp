/*
 * Checks when the machine takes interrupts and how faults and resets reach the caller. A handler
 * is a lambda bound to an address, and a vector set to that address leads an interrupt to it. A
 * pending key is taken at a machine access or at Sti, provided the interrupt flag is set and the
 * keyboard's line is not still in service. The keyboard handlers therefore read the data port and
 * send the end of interrupt before they return.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pc/devices/cga.h"
#include "pc/devices/keyboard.h"
#include "pc/devices/pic.h"
#include "pc/devices/system_board.h"
#include "pc/machine_events.h"
#include "support/pc_fixture.h"

namespace {

using testing_support::PcFixture;

constexpr pc::FarPtr HandlerAddress{0x9000, 0x0000};

TEST(InterruptLogic, EarlyEndOfInterruptIsWhereTheHandlerNestsAndNowhereElse) {
  PcFixture pc(pc::Model::At);
  pc::Machine& m = pc.machine;
  std::vector<std::uint8_t> seen;
  int depth = 0, deepest = 0;
  bool nestedBeforeEoi = false;
  m.Bind(HandlerAddress, [&](pc::Registers&) {
    deepest = std::max(deepest, ++depth);
    // Entry through a vector clears the interrupt flag, so without this the answer could not nest
    // even after the end of interrupt.
    m.Sti();
    const std::uint8_t code = m.In(pc::Keyboard::DataPort);
    seen.push_back(code);
    if (code == 0x3A) {
      m.Out(pc::Keyboard::DataPort, 0xED);  // the keyboard answers FAh at once
      m.ReadByte({0x0040, 0x17});           // IRQ1 is still in service: no nesting here
      // A single code seen here means that the first read took nothing. The second read, after the
      // end of interrupt, runs this handler again at depth 2 with FAh.
      nestedBeforeEoi = seen.size() > 1;
      m.Out(pc::Pic::CommandPort, pc::Pic::EndOfInterrupt);
      m.ReadByte({0x0040, 0x17});  // the answer is taken here, nested
    } else {
      m.Out(pc::Pic::CommandPort, pc::Pic::EndOfInterrupt);
    }
    --depth;
  });
  m.SetVector(0x09, HandlerAddress);

  m.Type(0x3A);
  m.ReadByte({0, 0});

  EXPECT_FALSE(nestedBeforeEoi);
  EXPECT_EQ(seen, (std::vector<std::uint8_t>{0x3A, 0xFA}));
  EXPECT_EQ(deepest, 2);
  EXPECT_FALSE(m.PicDevice().InService(pc::Pic::KeyboardIrq));
}

TEST(InterruptLogic, NothingIsTakenWhileTheInterruptFlagIsClear) {
  PcFixture pc;
  pc::Machine& m = pc.machine;
  int runs = 0;
  m.Bind(HandlerAddress, [&](pc::Registers&) {
    ++runs;
    m.In(pc::Keyboard::DataPort);
    m.Out(pc::SystemBoard::Port, pc::SystemBoard::KeyboardAcknowledge);
    m.Out(pc::SystemBoard::Port, 0x00);
    m.Out(pc::Pic::CommandPort, pc::Pic::EndOfInterrupt);
  });
  m.SetVector(0x09, HandlerAddress);
  // The flag is cleared before the key is typed: a memory read and a port write then leave the key
  // pending, and Sti takes it at once.
  m.Cli();
  m.Type(0x1E);
  m.ReadByte({0, 0});
  m.Out(pc::Cga::ModePort, 0x29);
  EXPECT_EQ(runs, 0);
  m.Sti();
  EXPECT_EQ(runs, 1);
}

TEST(InterruptLogic, ABlockOfMemoryTakesAPendingInterruptOnceBeforeItsRun) {
  PcFixture pc;
  pc::Machine& m = pc.machine;
  int runs = 0;
  m.Bind(HandlerAddress, [&](pc::Registers&) {
    ++runs;
    m.AddressSpace().SetByte({0x2000, 0x0010}, 0xAB);  // what the handler leaves is seen in the run
    m.In(pc::Keyboard::DataPort);
    m.Out(pc::SystemBoard::Port, pc::SystemBoard::KeyboardAcknowledge);
    m.Out(pc::SystemBoard::Port, 0x00);
    m.Out(pc::Pic::CommandPort, pc::Pic::EndOfInterrupt);
  });
  m.SetVector(0x09, HandlerAddress);
  m.Type(0x1E);
  // The pending key is handled before the block is returned, so block[0] already holds the
  // handler's ABh. Offset 10h plus FFF0h bytes is 10000h, exactly the end of the segment; starting
  // at 11h is one byte too many.
  const auto block = m.Block({0x2000, 0x0010}, 0xFFF0);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(block.size(), 0xFFF0U);
  EXPECT_EQ(block[0], 0xAB);
  block[1] = 0xCD;
  EXPECT_EQ(m.AddressSpace().Byte({0x2000, 0x0011}), 0xCD);
  EXPECT_THROW(m.Block({0x2000, 0x0011}, 0xFFF0), pc::MachineFault);  // past the end of its segment
  // FFFF:0008 is linear FFFF8h, and 10h bytes from there reach 100008h, past 1 MB, though the
  // offsets stay inside the segment.
  EXPECT_THROW(m.Block({0xFFFF, 0x0008}, 0x10), pc::MachineFault);    // past the end of memory
}

TEST(InterruptLogic, IntrClearsTheFlagAndRestoresIt_ChainingKeepsIt) {
  PcFixture pc;
  pc::Machine& m = pc.machine;
  bool flagInside = true;
  m.Bind(HandlerAddress, [&](pc::Registers& r) {
    flagInside = m.InterruptFlag();
    r.bx = 0x1234;
  });
  m.SetVector(0x60, HandlerAddress);
  pc::Registers r;
  m.Interrupt(0x60, r);
  EXPECT_FALSE(flagInside);
  EXPECT_TRUE(m.InterruptFlag());
  EXPECT_EQ(r.bx, 0x1234);

  // Goes to the handler directly, without a vector, and leaves the flag as it is, so the handler
  // now sees it set.
  m.CallAsInterrupt(HandlerAddress, r);
  EXPECT_TRUE(flagInside);
}

TEST(InterruptLogic, AnAddressWithoutCodeIsAMachineFault) {
  PcFixture pc;
  pc::Registers r;
  EXPECT_THROW(pc.machine.Interrupt(0x1F, r), pc::MachineFault);  // 0000:0000
  EXPECT_THROW(pc.machine.CallAsInterrupt({0x1234, 0x5678}, r), pc::MachineFault);
}

TEST(InterruptLogic, TheResetEntryAndHaltReachTheCallerAsEvents) {
  PcFixture pc;
  EXPECT_THROW(pc.machine.JumpFar({0xF000, 0xFFF0}), pc::MachineReset);
  EXPECT_THROW(pc.machine.Halt(), pc::InputExhausted);
  // With the flag clear no key could end the halt, so it is a fault and not exhausted input.
  pc.machine.Cli();
  EXPECT_THROW(pc.machine.Halt(), pc::MachineFault);
}

// A host that only listens, as a key trace does, would leave the halt waiting for ever.
TEST(InterruptLogic, AHaltUnderAHostThatTypesNothingIsAMachineFault) {
  PcFixture pc;
  pc::Host listener;
  pc.computer.SetHost(listener);
  EXPECT_THROW(pc.machine.Halt(), pc::MachineFault);
}

TEST(InterruptLogic, HaltTakesTheKeyTheHostTypes) {
  PcFixture pc;
  // The press of a key and its release, 1Eh + 80h = 9Eh. ReadKey gives the scan code in the high
  // byte and the letter a, 61h, in the low one.
  pc.host.Add({0x1E, 0x9E});
  EXPECT_EQ(pc.ReadKey(), 0x1E61);  // the BIOS handler, US layout
}

}  // namespace
