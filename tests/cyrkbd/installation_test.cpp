/*
 * Runs the whole driver program under a simulated DOS and checks what it leaves behind: exit code,
 * printed text, resident block, interrupt vectors and the AT marker. The tests then type keys or
 * draw characters through the machine, so that the installed vectors are used as a real program
 * would use them. Machine models differ in the outcome, and a refused installation must leave the
 * vectors as they were.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cyrkbd/driver_program.h"
#include "support/pc_fixture.h"

namespace {

using testing_support::PcFixture;

// The driver pointer does not own the program, which DOS holds after the run; the tests follow it
// only where the driver stayed resident.
struct Installed {
  std::uint8_t code;
  std::string printed;
  const cyrkbd::DriverProgram* driver;
};

Installed Install(PcFixture& pc) {
  // Output adds up over the life of the PC, so only the text after this point belongs to this run.
  const std::size_t printedBefore = pc.host.printed.size();
  auto program = std::make_unique<cyrkbd::DriverProgram>();
  const cyrkbd::DriverProgram* driver = program.get();
  const std::uint8_t code = pc.computer.Dos().Run(std::move(program));
  return {code, pc.host.printed.substr(printedBefore), driver};
}

const std::string Banner =
    "\r\nCyrillic keyboard driver (PC-XT turbo only). v.3.4\r\n"
    "toggle keys :  keyboard mode   = Alt-F10\r\n"
    "               processor clock = Alt-Shift-<-> / Alt-Shift-<+>\r\n";

// Alt-F10 is a toggle, so this reaches the Cyrillic layout only from the Latin one. The bytes
// queue up until interrupts are enabled, and the result also holds words left unread from before.
std::vector<std::uint16_t> TypeCyrillic(PcFixture& pc, std::initializer_list<std::uint8_t> codes) {
  for (std::uint8_t code : {std::uint8_t{0x38}, std::uint8_t{0x44}, std::uint8_t{0xC4}, std::uint8_t{0xB8}})
    pc.machine.Type(code);  // Alt-F10
  for (std::uint8_t code : codes) pc.machine.Type(code);
  pc.machine.Sti();
  return pc.BufferedWords();
}

TEST(Installation, OnXtClassMachinesTakesTheVectorsPrintsTheBannerAndStaysResident) {
  for (pc::Model model : {pc::Model::Pc, pc::Model::Xt}) {
    PcFixture pc(model);
    const auto installed = Install(pc);
    EXPECT_EQ(installed.code, 0);
    EXPECT_EQ(installed.printed, Banner);
    ASSERT_EQ(pc.computer.Dos().ResidentBlocks().size(), 1U);
    const auto block = pc.computer.Dos().ResidentBlocks()[0];
    EXPECT_EQ(block.paragraphs, 227);
    // The block begins with the 256-byte program segment prefix, 10h paragraphs, and the driver's
    // offsets count from the segment after it.
    const auto segment = static_cast<std::uint16_t>(block.segment + 0x10);
    EXPECT_EQ(pc.machine.Vector(0x09), (pc::FarPtr{segment, cyrkbd::DriverProgram::KeyboardInterruptOffset}));
    EXPECT_EQ(pc.machine.Vector(0x1F), (pc::FarPtr{segment, cyrkbd::DriverProgram::GlyphTableOffset}));
    // The added 1 lets the image end exactly at the end of the block, but not beyond it.
    EXPECT_LT((pc::FarPtr{segment, cyrkbd::DriverProgram::ImageEnd}).Linear(),
              (std::uint32_t{block.segment} + block.paragraphs) * 16 + 1);
    EXPECT_EQ(pc.Bda(0x97) & 0x08, 0);
    // Cyrillic layout: 29h gives the parentheses, 2Bh the backslash and bar.
    EXPECT_EQ(TypeCyrillic(pc, {0x29, 0x2A, 0x29, 0xAA, 0x2B, 0x36, 0x2B}),
              (std::vector<std::uint16_t>{0x2929, 0x2928, 0x2B5C, 0x2B7C}));
  }
}

TEST(Installation, OnTheAtSetsTheMarkerAndExchangesTwoCyrillicKeys) {
  PcFixture pc(pc::Model::At);
  const auto installed = Install(pc);
  EXPECT_EQ(installed.printed, Banner);
  EXPECT_EQ(pc.Bda(0x97) & 0x08, 0x08);
  // Compared with the XT, 29h and 2Bh trade their characters. Installation does this, not the
  // marker alone: the handler tests set the marker and still get the parentheses from 29h.
  EXPECT_EQ(TypeCyrillic(pc, {0x29, 0xA9, 0x2A, 0x29, 0xA9, 0xAA, 0x2B, 0xAB, 0x36, 0x2B}),
            (std::vector<std::uint16_t>{0x295C, 0x297C, 0x2B29, 0x2B28}));
  EXPECT_EQ(installed.driver->MachineModel(), 0xFC);
}

TEST(Installation, OnThePcJrAsksTheKeyboardServiceFirst) {
  PcFixture accepting(pc::Model::PcJr, "06/01/83", 0x80);
  EXPECT_EQ(Install(accepting).printed, Banner);
  EXPECT_EQ(accepting.computer.Dos().ResidentBlocks().size(), 1U);

  PcFixture refusing(pc::Model::PcJr, "06/01/83", 0x00);
  std::vector<std::uint16_t> calls;
  // Both vectors are read before the run, to show afterwards that a refusal touched neither.
  const pc::FarPtr before9 = refusing.machine.Vector(0x09), before1F = refusing.machine.Vector(0x1F);
  const pc::FarPtr bios16 = refusing.machine.Vector(0x16);
  // Records AX of each keyboard service call and passes the call on to the previous handler, so
  // the driver still gets the real answer.
  refusing.machine.Bind({0x3000, 0}, [&](pc::Registers& r) {
    calls.push_back(r.ax);
    refusing.machine.CallAsInterrupt(bios16, r);
  });
  refusing.machine.SetVector(0x16, {0x3000, 0});
  const auto installed = Install(refusing);
  EXPECT_EQ(installed.code, 0);
  EXPECT_EQ(installed.printed, "");
  EXPECT_EQ(calls, (std::vector<std::uint16_t>{0x0580, 0x0504}));
  EXPECT_TRUE(refusing.computer.Dos().ResidentBlocks().empty());
  EXPECT_EQ(refusing.machine.Vector(0x09), before9);
  EXPECT_EQ(refusing.machine.Vector(0x1F), before1F);
}

TEST(Installation, ASecondCopyTakesBothVectorsAndStartsInTheLatinLayout) {
  PcFixture pc;
  Install(pc);
  // Puts the first copy into the Cyrillic layout, so the Latin q expected at the end can come only
  // from the second copy's own state.
  TypeCyrillic(pc, {});
  const auto second = Install(pc);
  EXPECT_EQ(pc.computer.Dos().ResidentBlocks().size(), 2U);
  const auto segment = static_cast<std::uint16_t>(pc.computer.Dos().ResidentBlocks()[1].segment + 0x10);
  EXPECT_EQ(pc.machine.Vector(0x09).segment, segment);
  EXPECT_EQ(pc.machine.Vector(0x1F).segment, segment);
  EXPECT_EQ(second.driver->Handler()->Layout(), cyrkbd::LayoutMode::Latin);
  while (!pc.BufferedWords().empty()) pc.ReadKey();
  pc.machine.Type(0x10);
  pc.machine.Sti();
  EXPECT_EQ(pc.BufferedWords(), (std::vector<std::uint16_t>{0x1071}));
}

TEST(Installation, TheBiosDrawsHighCodesWithTheDriversGlyphs) {
  PcFixture pc;
  Install(pc);
  pc::Registers r;
  // Mode 6 is a graphics mode, where the BIOS takes the shapes of codes 80h and up from the table
  // at vector 1Fh.
  r.ax = 0x0006;
  pc.machine.Interrupt(0x10, r);
  for (unsigned code : {0x80U, 0xFFU}) {
    r.ax = static_cast<std::uint16_t>(0x0E00 | code);
    r.bx = 1;
    pc.machine.Interrupt(0x10, r);
  }
  // Mode 6 has one bit a pixel, so a character is one byte wide; even rows start at offset 0 and
  // odd rows at 2000h.
  EXPECT_EQ(pc.machine.AddressSpace().Byte({0xB800, 0}), 0x30);       // А, row 0
  EXPECT_EQ(pc.machine.AddressSpace().Byte({0xB800, 0x2000}), 0x78);  // А, row 1
  EXPECT_EQ(pc.machine.AddressSpace().Byte({0xB800, 1}), 0x00);       // FFh is empty
}

}  // namespace
