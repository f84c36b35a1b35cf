// The program's one string type: a length byte and up to 255 characters.
// Texts that would grow past the capacity are cut, never grown, so every
// 255-character rule holds by construction. Positions are 1-based.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

template <std::size_t Capacity>
class BasicShortString {
  static_assert(Capacity >= 1 && Capacity <= 255);

 public:
  constexpr BasicShortString() = default;
  BasicShortString(const char* text) { Assign(std::string_view(text)); }
  BasicShortString(std::string_view text) { Assign(text); }
  // Storing into a smaller capacity keeps the first characters.
  template <std::size_t Other>
  BasicShortString(const BasicShortString<Other>& other) {
    Assign(other.View());
  }

  static constexpr std::size_t MaxLength() { return Capacity; }
  std::size_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }
  std::string_view View() const { return {chars_, length_}; }
  std::string Str() const { return std::string(View()); }

  // The character at a 1-based position; 0 outside the text.
  std::uint8_t At(std::size_t pos) const {
    return pos >= 1 && pos <= length_ ? static_cast<std::uint8_t>(chars_[pos - 1]) : 0;
  }
  void SetAt(std::size_t pos, std::uint8_t c) {
    if (pos >= 1 && pos <= length_) chars_[pos - 1] = static_cast<char>(c);
  }
  std::uint8_t First() const { return At(1); }
  std::uint8_t Last() const { return At(length_); }

  void Clear() { length_ = 0; }
  void Truncate(std::size_t n) {
    if (n < length_) length_ = static_cast<std::uint8_t>(n);
  }
  void Append(std::string_view text) {
    std::size_t n = std::min(text.size(), Capacity - length_);
    std::copy_n(text.data(), n, chars_ + length_);
    length_ = static_cast<std::uint8_t>(length_ + n);
  }
  void Append(std::uint8_t c) {
    if (length_ < Capacity) chars_[length_++] = static_cast<char>(c);
  }
  void Append(char c) { Append(static_cast<std::uint8_t>(c)); }

  // Inserts before pos (1-based; past the end appends); what passes the
  // capacity falls off the end.
  void Insert(std::string_view text, std::size_t pos) {
    if (pos < 1) pos = 1;
    if (pos > length_ + 1u) pos = length_ + 1u;
    std::string joined(View().substr(0, pos - 1));
    joined.append(text);
    joined.append(View().substr(pos - 1));
    Assign(joined);
  }
  // Deletes count characters from pos; nothing when pos lies past the end.
  void Delete(std::size_t pos, std::size_t count) {
    if (pos < 1 || pos > length_ || count == 0) return;
    count = std::min(count, length_ - (pos - 1));
    std::copy(chars_ + pos - 1 + count, chars_ + length_, chars_ + pos - 1);
    length_ = static_cast<std::uint8_t>(length_ - count);
  }
  // Up to count characters from pos; empty when pos lies past the end.
  BasicShortString Copy(std::size_t pos, std::size_t count) const {
    if (pos < 1 || pos > length_) return {};
    return BasicShortString(View().substr(pos - 1, count));
  }
  // 1-based position of the first occurrence, 0 when absent or empty.
  std::size_t Pos(std::string_view sub) const {
    if (sub.empty()) return 0;
    std::size_t at = View().find(sub);
    return at == std::string_view::npos ? 0 : at + 1;
  }
  std::size_t Pos(char c) const { return Pos(std::string_view(&c, 1)); }

  friend bool operator==(const BasicShortString& a, const BasicShortString& b) {
    return a.View() == b.View();
  }

 private:
  void Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min(text.size(), Capacity));
    std::copy_n(text.data(), length_, chars_);
  }

  std::uint8_t length_ = 0;
  char chars_[Capacity] = {};
};

using ShortString = BasicShortString<255>;

// A text of the one character c.
inline ShortString CharText(std::uint8_t c) {
  ShortString text;
  text.Append(c);
  return text;
}

// Concatenation stops at 255 characters.
inline ShortString operator+(ShortString a, const ShortString& b) {
  a.Append(b.View());
  return a;
}
inline ShortString operator+(ShortString a, char c) {
  a.Append(c);
  return a;
}
