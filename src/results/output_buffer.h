#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string_view>
#include <type_traits>

#include "results/padded_text.h"

namespace results {

// A long text copied as it stands; the end of the copy.
char* CopyLongText(char* to, std::string_view text);

// Short texts, as cells and members are, copied in fixed-size pieces rather
// than by a copy of any length; the end of the copy.
inline char* CopyText(char* to, std::string_view text) {
  constexpr std::size_t Piece = 16, Medium = 256;
  const char* from = text.data();
  const std::size_t n = text.size();
  // The first and the last width characters of n, width <= n <= 2 * width.
  const auto twoCopies = [&](auto width) {
    std::memcpy(to, from, width);
    std::memcpy(to + n - width, from + n - width, width);
  };
  if (n > Medium) {
    return CopyLongText(to, text);
  } else if (n > Piece) {
    for (std::size_t i = 0; i + Piece < n; i += Piece) std::memcpy(to + i, from + i, Piece);
    std::memcpy(to + n - Piece, from + n - Piece, Piece);
  } else if (n >= 8) {
    twoCopies(std::integral_constant<std::size_t, 8>{});
  } else if (n >= 4) {
    twoCopies(std::integral_constant<std::size_t, 4>{});
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
  return to + n;
}

// How far past its start a text handed to RowCursor::PutReadable may be read,
// and past its end a row's room written, however short the text.
inline constexpr std::size_t ReadAhead = 64;

// Where a row is written, in room taken for it with ReadAhead characters to
// spare past the row. Being a place of its own, not the block's, it stays in a
// register while characters are stored, where the block's own count would be
// read again after each.
class RowCursor {
 public:
  explicit RowCursor(PaddedPlace<ReadAhead> at) : at_(at) {}

  void Put(char c) {
    *at_.Chars() = c;
    at_ = at_.Past(1);
  }
  void Put(std::string_view text) {
    CopyText(at_.Chars(), text);
    at_ = at_.Past(text.size());
  }
  // A text whose storage runs on past it: copied in a fixed size with no test
  // of its length, up to the size both it and the row have to spare.
  void PutReadable(PaddedView<ReadAhead> text) {
    constexpr std::size_t Piece = 16;
    static_assert(2 * Piece <= ReadAhead);
    if (text.size() <= Piece) {
      std::memcpy(at_.Chars(), text.data(), Piece);
    } else if (text.size() <= 2 * Piece) {
      std::memcpy(at_.Chars(), text.data(), 2 * Piece);
    } else if (text.size() <= ReadAhead) {
      std::memcpy(at_.Chars(), text.data(), ReadAhead);
    } else {
      CopyText(at_.Chars(), text.View());
    }
    at_ = at_.Past(text.size());
  }
  // A readable text whose length varies from call to call across those sizes,
  // as a real's texts do: copied in one size, so that no branch guesses at it.
  void PutVaryingReadable(PaddedView<ReadAhead> text) {
    if (text.size() <= ReadAhead) [[likely]] {
      std::memcpy(at_.Chars(), text.data(), ReadAhead);
    } else {
      CopyText(at_.Chars(), text.View());
    }
    at_ = at_.Past(text.size());
  }
  // Characters that write(place) puts straight into the row, returning their count.
  template <typename Write>
  void PutWritten(Write write) {
    at_ = at_.Past(write(at_));
  }
  template <typename Integer>
  void PutNumber(Integer value) {
    constexpr std::size_t NumberText = 24;  // any integer's digits and sign
    char* const at = at_.Chars();
    at_ = at_.Past(static_cast<std::size_t>(std::to_chars(at, at + NumberText, value).ptr - at));
  }
  // Where the row has come to.
  const char* At() const { return at_.Chars(); }

 private:
  PaddedPlace<ReadAhead> at_;
};

// Output gathered in one block and handed to the stream each time the block
// fills, so that a row is written straight into it with no text of its own.
class OutputBuffer {
 public:
  explicit OutputBuffer(std::ostream& out) : out_(out), chars_(Capacity) {}

  void Put(char c) { Put(std::string_view(&c, 1)); }
  void Put(std::string_view text);
  template <typename Integer>
  void PutNumber(Integer value) {
    RowCursor row = StartRow(24);
    row.PutNumber(value);
    EndRow(row);
  }
  // Room for a row of at most the given characters, at most a block, with the
  // block's own spare room past it.
  RowCursor StartRow(std::size_t most) {
    if (size_ + most > Capacity) Drain();
    return RowCursor(chars_.Place(size_));
  }
  void EndRow(const RowCursor& row) { size_ = static_cast<std::size_t>(row.At() - chars_.data()); }
  // Whether the stream has failed a write (a full disk, a closed pipe), so that
  // what follows would be lost and the output can stop.
  bool Failed() const { return out_.fail(); }
  // Hands what is gathered to the stream and flushes it.
  void Flush() {
    Drain();
    out_.flush();
  }

 private:
  static constexpr std::size_t Capacity = 1U << 16U;

  void Drain();

  std::ostream& out_;
  PaddedBuffer<ReadAhead> chars_;
  std::size_t size_ = 0;
};

}  // namespace results
