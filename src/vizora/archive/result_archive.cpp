/*
 * Keeps finished testings in a file of fixed-size records, moved straight from and into the answer
 * record that the program shares with it. Both methods open the file for the one call and close it
 * before they return, so it does not stay open between testings.
 */
#include "vizora/archive/result_archive.h"

#include "runtime/file.h"
#include "vizora/text_colours.h"

namespace vizora {

namespace {

constexpr std::uint16_t RecordSize = PortraitCount;
constexpr std::uint16_t FileNotFound = 2;
using text_colour::Attention, text_colour::Normal;

}  // namespace

void ResultArchive::Message(std::string_view text) {
  runtime::Console& screen = runtime_.Screen();
  screen.TextColor(Attention);
  screen.WriteLine(text);
  screen.TextColor(Normal);
}

void ResultArchive::AppendTesting() {
  runtime::File archive(runtime_, ArchiveName);
  // TryOpen gives an error code, or nothing on success. A missing file is created, so the first
  // testing starts the archive.
  if (const auto error = archive.TryOpen(RecordSize)) {
    if (*error != FileNotFound) runtime_.RunError(static_cast<std::uint8_t>(*error), "cannot open", ArchiveName);
    archive.Create(RecordSize);
  }
  // Size counts records, so seeking to it stands just past the last one: with 5 stored, the new
  // one is record 5 and is shown as No. 6.
  const std::uint32_t count = archive.Size();
  archive.Seek(count);
  archive.Write(answers_.items);
  archive.Close();

  runtime::Console& screen = runtime_.Screen();
  screen.TextColor(Attention);
  screen.Write("Testing No. ");
  screen.WriteNumber(static_cast<std::int32_t>(count + 1));
  screen.WriteLine();
  screen.TextColor(Normal);
}

// A negative record number, which the prompt never passes, finds no record.
bool ResultArchive::LookupTesting(std::int32_t record) {
  runtime::File archive(runtime_, ArchiveName);
  if (archive.TryOpen(RecordSize)) {
    Message("Result file not found.");
    return false;
  }
  const auto count = static_cast<std::int32_t>(archive.Size());
  if (record < 0 || record >= count) {
    Message("Record not found.");
    archive.Close();
    return false;
  }
  archive.Seek(static_cast<std::uint32_t>(record));
  archive.Read(answers_.items);
  archive.Close();
  return true;
}

}  // namespace vizora
