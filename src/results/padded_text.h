#pragma once
// Storage that runs on past its texts, so that a copy of a fixed size may read,
// or a writer store, characters beyond a text's end. Only storage made with the
// spare room hands out a view of a text in it or a place to write in it, so a
// writer that reads or writes ahead takes one of these and nothing less.

#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace results {

template <std::size_t Spare>
class PaddedBuffer;

// A text whose storage holds at least Spare characters from its start (all of
// it, if it is longer), so that a copy of Spare characters may read past its end.
template <std::size_t Spare>
class PaddedView {
 public:
  // A text with more room past it has this much.
  template <std::size_t More>
  requires(More > Spare) constexpr PaddedView(PaddedView<More> text)
      : text_(text.View()) {}  // NOLINT: narrows the promise only

  constexpr std::string_view View() const { return text_; }
  constexpr const char* data() const { return text_.data(); }
  constexpr std::size_t size() const { return text_.size(); }

 private:
  friend class PaddedBuffer<Spare>;
  constexpr explicit PaddedView(std::string_view text) : text_(text) {}

  std::string_view text_;
};

// A place to write at, in storage with room for the text to be written there
// (the maker's count) and Spare characters past that text's end, which a writer
// may fill with characters of no meaning.
template <std::size_t Spare>
class PaddedPlace {
 public:
  // A place with more room past its text has this much.
  template <std::size_t More>
  requires(More > Spare) constexpr PaddedPlace(PaddedPlace<More> place)
      : at_(place.Chars()) {}  // NOLINT: narrows the promise only

  constexpr char* Chars() const { return at_; }
  // The place just past count characters written here; the same room lies past it.
  constexpr PaddedPlace Past(std::size_t count) const { return PaddedPlace(at_ + count); }

 private:
  friend class PaddedBuffer<Spare>;
  constexpr explicit PaddedPlace(char* at) : at_(at) {}

  char* at_;
};

// Characters on the heap with Spare more past its size, which nothing but the
// reads and writes past a text's end touch.
template <std::size_t Spare>
class PaddedBuffer {
 public:
  explicit PaddedBuffer(std::size_t size = 0) : chars_(size + Spare) {}
  explicit PaddedBuffer(std::string_view text) : PaddedBuffer(text.size()) { text.copy(chars_.data(), text.size()); }

  // The text in place of what is held, in the same storage where it fits.
  void Assign(std::string_view text) {
    chars_.resize(text.size() + Spare);
    text.copy(chars_.data(), text.size());
  }

  std::size_t size() const { return chars_.size() - Spare; }
  char* data() { return chars_.data(); }
  const char* data() const { return chars_.data(); }

  // The length characters at offset, all within the size.
  PaddedView<Spare> View(std::size_t offset, std::size_t length) const {
    if (offset > size() || length > size() - offset) throw std::out_of_range("a padded text beyond its storage");
    return PaddedView<Spare>(std::string_view(chars_.data() + offset, length));
  }
  PaddedView<Spare> View() const { return View(0, size()); }
  // The place at offset, within the size, for a text that ends within the size.
  PaddedPlace<Spare> Place(std::size_t offset) {
    if (offset > size()) throw std::out_of_range("a padded place beyond its storage");
    return PaddedPlace<Spare>(chars_.data() + offset);
  }

 private:
  std::vector<char> chars_;
};

}  // namespace results
