/*
 * Carries out file operations as DOS calls inside the emulated machine. Names and data pass
 * through the runtime's transfer area, because DOS takes them by address in machine memory; longer
 * data goes in several chunks. TryOpen or Create must supply the handle that the other operations
 * use, along with the record size by which they count.
 */
#include "runtime/file.h"

#include <algorithm>

namespace runtime {

// DOS expects the name to end in a zero byte, which goes right after its last character. This
// overwrites the start of the transfer area.
void File::PutName() {
  const pc::FarPtr area = runtime_.TransferArea();
  pc::Machine& m = runtime_.Machine();
  for (std::uint16_t i = 0; i < name_.size(); ++i) m.WriteByte(area + i, static_cast<std::uint8_t>(name_[i]));
  m.WriteByte(area + static_cast<std::uint16_t>(name_.size()), 0);
}

// A DOS call whose DS:DX points at the transfer area.
pc::Registers File::DosWithTransferArea(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx) {
  pc::Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.ds = runtime_.TransferArea().segment;
  r.dx = runtime_.TransferArea().offset;
  return runtime_.Dos(r);
}

// A file already open is closed first, and a failure there is still fatal; only the opening's own
// error is returned, leaving no handle. A record size of 0 becomes 1, since later calls divide by
// it.
std::optional<std::uint16_t> File::TryOpen(std::uint16_t recordSize) {
  if (handle_) Close();
  PutName();
  const pc::Registers r = DosWithTransferArea(0x3D02, 0, 0);
  if (r.carry()) return r.ax;
  handle_ = r.ax;
  recordSize_ = std::max<std::uint16_t>(recordSize, 1);
  return std::nullopt;
}

void File::Open(std::uint16_t recordSize) {
  if (const auto error = TryOpen(recordSize))
    runtime_.RunError(static_cast<std::uint8_t>(*error), "cannot open", name_);
}

void File::Create(std::uint16_t recordSize) {
  if (handle_) Close();
  PutName();
  const pc::Registers r = DosWithTransferArea(0x3C00, 0, 0);
  if (r.carry()) runtime_.RunError(static_cast<std::uint8_t>(r.ax), "cannot create", name_);
  handle_ = r.ax;
  recordSize_ = std::max<std::uint16_t>(recordSize, 1);
}

// The dereference relies on RunError not returning.
std::uint16_t File::Handle(std::string_view what) {
  if (!handle_) runtime_.RunError(ErrorFileNotOpen, what, name_);
  return *handle_;
}

void File::Close() {
  pc::Registers r;
  r.ax = 0x3E00;
  r.bx = Handle("file not open:");
  r = runtime_.Dos(r);
  handle_.reset();
  if (r.carry()) runtime_.RunError(static_cast<std::uint8_t>(r.ax), "cannot close", name_);
}

std::size_t File::Read(std::span<std::uint8_t> into) {
  const std::uint16_t handle = Handle("file not open:");
  // Rounds down to whole records: 100 bytes of room with 30-byte records asks for 90.
  const std::size_t wanted = into.size() / recordSize_ * recordSize_;
  std::size_t done = 0;
  while (done < wanted) {
    const auto chunk = static_cast<std::uint16_t>(std::min<std::size_t>(wanted - done, Runtime::TransferBytes));
    const pc::Registers r = DosWithTransferArea(0x3F00, handle, chunk);
    if (r.carry()) runtime_.RunError(ErrorDiskRead, "cannot read", name_);
    const auto read = runtime_.Machine().Block(runtime_.TransferArea(), std::min(r.ax, chunk));
    std::copy(read.begin(), read.end(), into.begin() + static_cast<std::ptrdiff_t>(done));
    done += read.size();
    // DOS gives fewer bytes than asked at the end of the file. A partial last record is copied but
    // not counted: 75 bytes of 30-byte records give 2.
    if (r.ax < chunk) break;
  }
  return done / recordSize_;
}

void File::Write(std::span<const std::uint8_t> from) {
  const std::uint16_t handle = Handle("file not open:");
  std::size_t done = 0;
  // An empty span makes no DOS call; a DOS write of zero bytes would cut the file at its current
  // position.
  while (done < from.size()) {
    const auto chunk = static_cast<std::uint16_t>(std::min<std::size_t>(from.size() - done, Runtime::TransferBytes));
    const auto part = from.subspan(done, chunk);
    std::copy(part.begin(), part.end(), runtime_.Machine().Block(runtime_.TransferArea(), chunk).begin());
    const pc::Registers r = DosWithTransferArea(0x4000, handle, chunk);
    if (r.carry() || r.ax < chunk) runtime_.RunError(ErrorDiskWrite, "cannot write", name_);
    done += chunk;
  }
}

// Origin 0 counts from the start, 1 from the current position and 2 from the end. The offset goes
// in as CX:DX, and the new position comes back in DX:AX.
std::uint32_t File::SeekBytes(std::uint8_t origin, std::uint32_t offset, std::string_view what) {
  pc::Registers r;
  r.ax = static_cast<std::uint16_t>(0x4200U | origin);
  r.bx = Handle("file not open:");
  r.cx = static_cast<std::uint16_t>(offset >> 16U);
  r.dx = static_cast<std::uint16_t>(offset);
  r = runtime_.Dos(r);
  if (r.carry()) runtime_.RunError(static_cast<std::uint8_t>(r.ax), what, name_);
  return (std::uint32_t{r.dx} << 16U) | r.ax;
}

void File::Seek(std::uint32_t record) { SeekBytes(0, record * recordSize_, "cannot seek in"); }

// Moving by 0 from the current position just reports it, so it can be restored after the end is
// measured.
std::uint32_t File::Size() {
  const std::uint32_t here = SeekBytes(1, 0, "cannot seek in");
  const std::uint32_t end = SeekBytes(2, 0, "cannot seek in");
  SeekBytes(0, here, "cannot seek in");
  return end / recordSize_;
}

}  // namespace runtime
