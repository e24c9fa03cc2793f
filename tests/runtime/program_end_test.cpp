/*
 * Runs small programs that end normally, by a run-time error or by Ctrl-Break, and checks the exit
 * code, the report, the files and the interrupt state they leave. A failing file operation ends
 * the program from within, so the rest of the lambda is skipped and Run returns the error's
 * number. The tests prepare and inspect the program's files through the scripted PC's folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "pc/devices/pic.h"
#include "pc/devices/system_board.h"
#include "runtime/file.h"
#include "runtime/text_file.h"
#include "support/runtime_program.h"

using ::testing::HasSubstr;

namespace {

using testing_support::ScriptedPc;

// What vector 1Bh must hold after a run, whether or not the program replaced it.
constexpr pc::FarPtr OriginalBreakVector{0xF000, 0xFF53};

TEST(ProgramEnd, AMissingFileEndsTheProgramWithItsDosErrorAndTheReport) {
  ScriptedPc pc;
  bool after = false;
  const auto code = pc.Run("", [&](runtime::Runtime& rt) {
    runtime::File file(rt, "Vizora.PIC");
    file.Open(1);
    after = true;
  });
  EXPECT_EQ(code, 2);
  EXPECT_FALSE(after);
  EXPECT_THAT(pc.ScreenRow(1), HasSubstr("Vizora.PIC"));
  EXPECT_THAT(pc.ScreenRow(1), HasSubstr(" 2"));
}

TEST(ProgramEnd, AReadOnlyFileOpenedForReadingAndWritingGivesFive) {
  ScriptedPc pc;
  pc.Folder().Write("VIZORA.DAT", "x");
  std::filesystem::permissions(pc.Folder().Path() / "VIZORA.DAT", std::filesystem::perms::owner_read);
  EXPECT_EQ(pc.Run("", [](runtime::Runtime& rt) { runtime::File(rt, "VIZORA.DAT").Open(48); }), 5);
}

TEST(ProgramEnd, AWriteOnAFullDiskGives101) {
  ScriptedPc pc;
  // Less than the one record of 48 bytes written below.
  pc.Computer().Dos().Files().SetFreeDiskBytes(20);
  const std::array<std::uint8_t, 48> record{};
  EXPECT_EQ(pc.Run("",
                   [&](runtime::Runtime& rt) {
                     runtime::File file(rt, "VIZORA.DAT");
                     file.Create(48);
                     file.Write(record);
                   }),
            101);
}

TEST(ProgramEnd, RecordFilesReadShortAtTheEndAndCountWholeRecords) {
  ScriptedPc pc;
  // 100 bytes are two records of 48 and 4 bytes over, which Size leaves out. After Seek(1) 52
  // bytes remain, so a read with room for two records returns 1.
  pc.Folder().Write("VIZORA.DAT", std::string(100, '\3'));
  std::uint32_t size = 0;
  std::size_t read = 0;
  pc.Run("", [&](runtime::Runtime& rt) {
    runtime::File file(rt, "vizora.dat");
    file.Open(48);
    size = file.Size();
    file.Seek(1);
    std::array<std::uint8_t, 96> buffer{};
    read = file.Read(buffer);
    file.Close();
  });
  EXPECT_EQ(size, 2U);
  EXPECT_EQ(read, 1U);
}

TEST(ProgramEnd, AnOperationOnAFileThatIsNotOpenGives103) {
  ScriptedPc pc;
  EXPECT_EQ(pc.Run("", [](runtime::Runtime& rt) { runtime::File(rt, "A.DAT").Close(); }), 103);
}

TEST(ProgramEnd, TextFilesAreWrittenWithCrLfAndReadByteByByte) {
  ScriptedPc pc;
  std::string read;
  pc.Run("", [&](runtime::Runtime& rt) {
    runtime::TextWriter out(rt, "VIZORA.TMP");
    out.Create();
    for (int i = 0; i < 100; ++i) {
      out.Write("line");
      out.WriteLine();
    }
    out.Close();
    runtime::TextReader in(rt, "VIZORA.TMP");
    in.Open();
    while (auto byte = in.ReadByte()) read += static_cast<char>(*byte);
    in.Close();
  });
  // Four letters, CR and LF are 6 bytes, times 100 lines.
  EXPECT_EQ(read.size(), 600U);
  EXPECT_EQ(pc.Folder().Read("VIZORA.TMP").substr(0, 12), "line\r\nline\r\n");
}

// A Ctrl-Break guard of the programs' kind: end of interrupt, chain to the handler
// in force before it, speaker off, end of interrupt again, end with 255.
void InstallGuard(runtime::Runtime& rt) {
  pc::Machine& m = rt.Machine();
  // Must be read before SetVector below, or the guard would chain to itself.
  const pc::FarPtr previous = m.Vector(0x1B);
  const pc::FarPtr guard = rt.CodeAddress(runtime::Runtime::ProgramCodeOffset);
  m.Bind(guard, [&rt, &m, previous](pc::Registers& r) {
    m.Out(pc::Pic::CommandPort, pc::Pic::EndOfInterrupt);
    m.CallAsInterrupt(previous, r);
    // The port is read first so that only its two lowest bits are cleared and the others keep
    // their state.
    m.Out(pc::SystemBoard::Port, static_cast<std::uint8_t>(m.In(pc::SystemBoard::Port) & 0xFCU));
    m.Out(pc::Pic::CommandPort, pc::Pic::EndOfInterrupt);
    rt.Halt(255);
  });
  m.SetVector(0x1B, guard);
}

TEST(ProgramEnd, Vector1BIsBackAfterEveryKindOfEnd) {
  {
    ScriptedPc pc;
    EXPECT_EQ(pc.Run("", [](runtime::Runtime& rt) { InstallGuard(rt); }), 0);
    EXPECT_EQ(pc.Machine().Vector(0x1B), OriginalBreakVector);
  }
  {
    ScriptedPc pc;
    EXPECT_EQ(pc.Run("", [](runtime::Runtime& rt) { runtime::File(rt, "NONE.DAT").Open(1); }), 2);
    EXPECT_EQ(pc.Machine().Vector(0x1B), OriginalBreakVector);
  }
  {
    ScriptedPc pc;
    bool consoleSawBreak = false;
    const auto code = pc.Run("Ctrl+ScrollLock", [&](runtime::Runtime& rt) {
      InstallGuard(rt);
      // The flag is read in an exit handler because the guard's Halt ends the program inside
      // ReadKey, and no statement after that call would run.
      rt.AddExitHandler([&] { consoleSawBreak = rt.BreakSeen(); });
      rt.Screen().ReadKey();
    });
    EXPECT_EQ(code, 255);
    EXPECT_TRUE(consoleSawBreak);
    EXPECT_EQ(pc.Machine().Vector(0x1B), OriginalBreakVector);
    // The guard halts instead of returning, so the keyboard interrupt must already have been
    // ended; one left in service would hold back further keyboard interrupts.
    EXPECT_FALSE(pc.Machine().PicDevice().InService(pc::Pic::KeyboardIrq));
  }
}

}  // namespace
