/*
 * Serves the DOS interrupts and runs one program at a time. Install must come first, as it binds
 * the two entries and points the vectors at them. From then on a program's calls reach Service,
 * which works on the caller's registers, while Run waits for the program's Main to return or to be
 * unwound by a ProgramEnd exception. Resident blocks stack upwards from FirstProgramSegment, and
 * firstFree_ marks where the next program goes.
 */
#include "pc/dos/dos.h"

#include <algorithm>
#include <string>

#include "pc/dos/dos_functions.h"
#include "pc/machine_events.h"
#include "pc/vectors.h"

namespace pc {

namespace {

constexpr FarPtr ProgramEndEntry{0x0070, 0x0100};  // INT 20h
constexpr FarPtr ServiceEntry{0x0070, 0x0104};     // INT 21h
constexpr std::uint16_t MinimumResidentParagraphs = 6;

}  // namespace

Dos::Dos(Machine& machine, std::filesystem::path folder) : machine_(machine), files_(std::move(folder)) {}

void Dos::Install() {
  files_.CloseAll();
  residents_.clear();
  residentBlocks_.clear();
  firstFree_ = FirstProgramSegment;
  running_ = false;
  machine_.Bind(ProgramEndEntry, [](Registers&) { throw ProgramEnd{}; });
  // The binding captures this object, so it must outlive the machine's use of the entry.
  machine_.Bind(ServiceEntry, [this](Registers& r) { Service(r); });
  machine_.SetVector(vector::ProgramEnd, ProgramEndEntry);
  machine_.SetVector(vector::DosService, ServiceEntry);
}

std::uint8_t Dos::Run(std::unique_ptr<Program> program) {
  if (running_) throw MachineFault("a program started while another runs");
  // Leaves more than the prefix's 10h paragraphs, which also keeps the upper bound of the clamp
  // below above its lower one.
  if (firstFree_ >= MemoryTop - PspParagraphs) throw MachineFault("no memory left for a program");
  const std::uint16_t psp = firstFree_;
  Memory& memory = machine_.AddressSpace();
  memory.SetWord({psp, 0x0000}, 0x20CD);  // INT 20h, where a program's RET 0 lands
  memory.SetWord({psp, 0x0002}, MemoryTop);

  ProgramEnd end;
  running_ = true;
  // Exit calls throw ProgramEnd from inside Service, through Main, to here; a plain return keeps
  // the default end. Any other exception passes on, but running_ is cleared first or no later
  // program could start.
  try {
    program->Main(machine_, psp);
  } catch (const ProgramEnd& ended) {
    end = ended;
  } catch (...) {
    running_ = false;
    throw;
  }
  running_ = false;
  machine_.Sti();

  const std::uint32_t top = std::uint32_t{MemoryTop} << 4U;
  if (end.residentParagraphs) {
    // With the prefix at 0800h, a request for 2 paragraphs is raised to 6 and the next program
    // loads at 0806h; a request past the top is cut to 9800h.
    const auto paragraphs = std::clamp<std::uint16_t>(*end.residentParagraphs, MinimumResidentParagraphs,
                                                      static_cast<std::uint16_t>(MemoryTop - psp));
    firstFree_ = static_cast<std::uint16_t>(psp + paragraphs);
    // Only entries above the kept block are unbound, so the resident's own handlers go on working.
    // Its files stay open too.
    machine_.UnbindRange(std::uint32_t{firstFree_} << 4U, top);
    residentBlocks_.push_back({psp, paragraphs});
    residents_.push_back(std::move(program));
  } else {
    files_.CloseAll();
    machine_.UnbindRange(std::uint32_t{psp} << 4U, top);
  }
  return end.returnCode;
}

std::uint32_t Dos::BufferAddress(const Registers& r) const { return FarPtr{r.ds, r.dx}.Linear(); }

// An unterminated name stops at 128 characters, which CanonicalName then refuses as too long.
std::string Dos::ReadName(const Registers& r) const {
  std::string name;
  for (FarPtr at{r.ds, r.dx}; name.size() < 128; at = at + 1) {
    const std::uint8_t c = machine_.AddressSpace().Byte(at);
    if (c == 0) break;
    name.push_back(static_cast<char>(c));
  }
  return name;
}

// Errors go in AX with carry set. A 32-bit result is split, so position 12345h returns DX=1 and
// AX=2345h; a 16-bit result leaves DX alone.
template <typename T>
void Dos::Answer(Registers& r, const DosResult<T>& result) {
  if (const auto* error = std::get_if<DosError>(&result)) {
    r.ax = static_cast<std::uint16_t>(*error);
    r.set_carry(true);
    return;
  }
  const T value = std::get<T>(result);
  r.ax = static_cast<std::uint16_t>(value);
  if constexpr (sizeof(T) > 2) r.dx = static_cast<std::uint16_t>(value >> 16U);
  r.set_carry(false);
}

void Dos::Service(Registers& r) {
  Memory& memory = machine_.AddressSpace();
  switch (r.ah()) {
    case dos_function::PrintString: PrintString(r); break;
    case dos_function::SetVector: machine_.SetVector(r.al(), {r.ds, r.dx}); break;
    case dos_function::GetVector: {
      const FarPtr entry = machine_.Vector(r.al());
      r.es = entry.segment;
      r.bx = entry.offset;
      break;
    }
    case dos_function::KeepResident: throw ProgramEnd{r.al(), r.dx};
    case 0x3C: Answer(r, files_.Create(ReadName(r))); break;
    case 0x3D: Answer(r, files_.Open(ReadName(r), r.al())); break;
    case 0x3E:
      // Success clears carry only and leaves AX as the caller had it.
      if (const auto error = files_.Close(r.bx)) Answer(r, DosResult<std::uint16_t>{*error});
      else r.set_carry(false);
      break;
    case 0x3F: {
      // The count is cut where the machine's memory ends, so the span never reaches beyond it.
      const std::uint32_t count = std::min<std::uint32_t>(r.cx, Memory::Size - BufferAddress(r));
      Answer(r, files_.Read(r.bx, memory.Bytes(BufferAddress(r), count)));
      break;
    }
    case 0x40: {
      const std::uint32_t count = std::min<std::uint32_t>(r.cx, Memory::Size - BufferAddress(r));
      const auto& constMemory = memory;
      Answer(r, files_.Write(r.bx, constMemory.Bytes(BufferAddress(r), count)));
      break;
    }
    case 0x42: {
      // CX is the high half: FFFFh:FFFEh becomes -2, which Seek reads as unsigned again when the
      // origin is the start.
      const auto offset = static_cast<std::int32_t>((std::uint32_t{r.cx} << 16U) | r.dx);
      Answer(r, files_.Seek(r.bx, r.al(), offset));
      break;
    }
    case dos_function::Exit: throw ProgramEnd{r.al(), std::nullopt};
    default:
      r.ax = static_cast<std::uint16_t>(DosError::InvalidFunction);
      r.set_carry(true);
      break;
  }
}

// Written to the screen through the BIOS teletype, as DOS writes to CON; the host
// hears the text as well.
void Dos::PrintString(Registers& r) {
  std::string text;
  // Offsets wrap, so text without a "$" ends after one full turn of the 64 KiB segment.
  for (FarPtr at{r.ds, r.dx}; text.size() < 0x10000; at = at + 1) {
    const std::uint8_t c = machine_.AddressSpace().Byte(at);
    if (c == '$') break;
    text.push_back(static_cast<char>(c));
  }
  for (char c : text) {
    // Each call gets registers of its own, so the caller's set changes only in AL.
    Registers video;
    video.ax = static_cast<std::uint16_t>(0x0E00U | static_cast<std::uint8_t>(c));
    video.bx = 0x0007;
    machine_.Interrupt(vector::VideoService, video);
  }
  if (Host* host = machine_.Host()) host->OnDosOutput(text);
  r.set_al('$');
}

}  // namespace pc
