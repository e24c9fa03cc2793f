/*
 * Converts the PC's code page 866 text to UTF-8 and flushes after each call, DOS output to one
 * stream and debug reports to the other.
 */
#include "station/headless_text.h"

#include <ostream>
#include <string>

#include "pc/devices/code_page_866.h"
#include "station/display/utf8.h"

namespace station {

namespace {

// Code page 866 as UTF-8, line ends as the host's.
std::string HostText(std::string_view text) {
  std::string shown;
  for (char c : text) {
    // Carriage returns are dropped, so CR LF becomes one newline.
    if (c == '\n' || c == '\t') shown += c;
    else if (c != '\r') AppendUtf8(shown, pc::CodePage866[static_cast<std::uint8_t>(c)]);
  }
  return shown;
}

}  // namespace

void HeadlessText::OnDosOutput(std::string_view text) { out_ << HostText(text) << std::flush; }

void HeadlessText::ShowDebugOutput(std::string_view report) { err_ << HostText(report) << std::flush; }

}  // namespace station
