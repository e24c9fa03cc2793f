/*
 * Runs lambdas as if they were DOS programs and checks what the DOS services leave in registers,
 * memory, the printed text and the list of resident blocks. RunProgram wraps a lambda in a
 * FunctionProgram and hands it to Run, which gives back the exit code. Inside the lambda, Dos
 * raises INT 21h with the service number in AH, and answers come back in the same Registers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pc/devices/keyboard.h"
#include "pc/devices/pic.h"
#include "pc/dos/dos.h"
#include "support/pc_fixture.h"

namespace {

using testing_support::PcFixture;

// A program made of a function, for trying DOS.
class FunctionProgram : public pc::Program {
 public:
  explicit FunctionProgram(std::function<void(pc::Machine&, std::uint16_t)> body) : body_(std::move(body)) {}
  void Main(pc::Machine& machine, std::uint16_t psp) override { body_(machine, psp); }

 private:
  std::function<void(pc::Machine&, std::uint16_t)> body_;
};

std::uint8_t RunProgram(PcFixture& pc, std::function<void(pc::Machine&, std::uint16_t)> body) {
  return pc.computer.Dos().Run(std::make_unique<FunctionProgram>(std::move(body)));
}

void Dos(pc::Machine& m, pc::Registers& r) { m.Interrupt(0x21, r); }

TEST(Dos, AProgramThatStaysResidentKeepsItsBlockAndItsVectors) {
  PcFixture pc;
  std::uint16_t residentPsp = 0;
  int keyboardRuns = 0;
  const auto code = RunProgram(pc, [&](pc::Machine& m, std::uint16_t psp) {
    residentPsp = psp;
    // The segment is 10h paragraphs past the PSP, just behind its 256 bytes. With offset 200h the
    // handler stands 300h bytes into the block, at paragraph 48 of the 227 that stay resident.
    const pc::FarPtr handler{static_cast<std::uint16_t>(psp + 0x10), 0x0200};
    // The handler is called after the program has gone, so what it captures must belong to the
    // test body or the fixture, not to the enclosing lambda.
    m.Bind(handler, [&keyboardRuns, &m](pc::Registers&) {
      ++keyboardRuns;
      m.In(pc::Keyboard::DataPort);
      m.Out(pc::Pic::CommandPort, pc::Pic::EndOfInterrupt);
    });
    pc::Registers r;
    // AH=25h sets vector AL, here 09h for the keyboard, to DS:DX.
    r.ax = 0x2509;
    r.ds = handler.segment;
    r.dx = handler.offset;
    Dos(m, r);
    // AH=31h ends the program but keeps DX paragraphs of it; AL=3 is the exit code.
    r.ax = 0x3103;
    r.dx = 227;
    Dos(m, r);
  });
  EXPECT_EQ(code, 3);
  ASSERT_EQ(pc.computer.Dos().ResidentBlocks().size(), 1U);
  EXPECT_EQ(pc.computer.Dos().ResidentBlocks()[0].segment, residentPsp);
  EXPECT_EQ(pc.computer.Dos().ResidentBlocks()[0].paragraphs, 227);
  EXPECT_EQ(pc.computer.Dos().FirstFreeSegment(), residentPsp + 227);

  pc.machine.Type(0x1E);
  pc.machine.Sti();
  EXPECT_EQ(keyboardRuns, 1);

  std::uint16_t nextPsp = 0;
  RunProgram(pc, [&](pc::Machine&, std::uint16_t psp) { nextPsp = psp; });
  EXPECT_EQ(nextPsp, residentPsp + 227);
}

TEST(Dos, AProgramThatEndsLeavesNoCodeBehind) {
  PcFixture pc;
  pc::FarPtr handler;
  const auto code = RunProgram(pc, [&](pc::Machine& m, std::uint16_t psp) {
    handler = {static_cast<std::uint16_t>(psp + 0x10), 0x0300};
    m.Bind(handler, [](pc::Registers&) {});
    pc::Registers r;
    r.ax = 0x4C07;
    Dos(m, r);
  });
  EXPECT_EQ(code, 7);
  EXPECT_FALSE(pc.machine.IsBound(handler));
  EXPECT_TRUE(pc.computer.Dos().ResidentBlocks().empty());
  // Returning from Main without a DOS call ends the program with code 0, as INT 20h does in the
  // next check.
  EXPECT_EQ(RunProgram(pc, [](pc::Machine&, std::uint16_t) {}), 0);
  EXPECT_EQ(RunProgram(pc,
                       [](pc::Machine& m, std::uint16_t) {
                         pc::Registers r;
                         m.Interrupt(0x20, r);
                       }),
            0);
}

TEST(Dos, PrintsDollarTerminatedTextThroughTheBiosAndEchoesIt) {
  PcFixture pc;
  RunProgram(pc, [](pc::Machine& m, std::uint16_t psp) {
    const std::string text = "\r\nHello$";
    for (std::uint16_t i = 0; i < text.size(); ++i)
      m.AddressSpace().SetByte({psp, static_cast<std::uint16_t>(0x200 + i)}, static_cast<std::uint8_t>(text[i]));
    pc::Registers r;
    r.ax = 0x0900;
    r.ds = psp;
    r.dx = 0x200;
    Dos(m, r);
  });
  EXPECT_EQ(pc.host.printed, "\r\nHello");
  // The carriage return and line feed move the text to the second row: 80 columns of two bytes put
  // its first cell at offset 160.
  EXPECT_EQ(pc.machine.AddressSpace().Byte({0xB800, 160}), 'H');
}

TEST(Dos, FileServicesAnswerWithCarryAndDosErrors) {
  PcFixture pc;
  pc.folder.Write("vizora.txt", "abc");
  RunProgram(pc, [](pc::Machine& m, std::uint16_t psp) {
    auto name = [&](const std::string& text) {
      // The index runs one past the last character to write the zero that ends a DOS file name.
      for (std::uint16_t i = 0; i <= text.size(); ++i)
        m.AddressSpace().SetByte({psp, static_cast<std::uint16_t>(0x100 + i)},
                                 i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    };
    pc::Registers r;
    r.ds = psp;
    r.dx = 0x100;
    name("NOFILE.PIC");
    r.ax = 0x3D02;
    Dos(m, r);
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, 2);

    name("Vizora.txt");
    r.ax = 0x3D02;
    r.dx = 0x100;
    Dos(m, r);
    ASSERT_FALSE(r.carry());
    const std::uint16_t handle = r.ax;
    r.ax = 0x4202;  // to the end: the size
    r.bx = handle;
    r.cx = 0;
    r.dx = 0;
    Dos(m, r);
    EXPECT_EQ(r.ax, 3);
    EXPECT_EQ(r.dx, 0);
    // Moves to offset 1 from the start, so asking for 10 bytes of "abc" yields the 2 that remain.
    // BX still holds the handle.
    r.ax = 0x4200;
    r.cx = 0;
    r.dx = 1;
    Dos(m, r);
    r.ax = 0x3F00;
    r.cx = 10;
    r.dx = 0x200;
    Dos(m, r);
    EXPECT_EQ(r.ax, 2);
    EXPECT_EQ(m.AddressSpace().Byte({psp, 0x200}), 'b');
    r.ax = 0x3E00;
    Dos(m, r);
    EXPECT_FALSE(r.carry());
    // BX still names the handle just closed, so this second close must fail with error 6, invalid
    // handle.
    r.ax = 0x3E00;
    Dos(m, r);
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, 6);
  });
}

TEST(Dos, GetVectorGivesWhatSetVectorPut) {
  PcFixture pc;
  RunProgram(pc, [](pc::Machine& m, std::uint16_t) {
    pc::Registers r;
    r.ax = 0x251F;
    r.ds = 0x1234;
    r.dx = 0x5678;
    Dos(m, r);
    r.ax = 0x351F;
    Dos(m, r);
    EXPECT_EQ(r.es, 0x1234);
    EXPECT_EQ(r.bx, 0x5678);
  });
}

}  // namespace
