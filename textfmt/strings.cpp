/*
 * Returns padded, re-cased and fetched strings as new values, leaving arguments unchanged.
 * StoreString and FetchString are a pair: one writes a length byte and the characters to the heap,
 * the other rebuilds the string from them.
 */
#include <cstring>

#include "runtime/heap.h"
#include "textfmt/textfmt.h"

ShortString PadWith(const ShortString& s, char fill, int width) {
  ShortString padded = s;
  // A width above MaxLength gives a full string; a width no greater than the length, even a
  // negative one, gives s unchanged.
  while (static_cast<int>(padded.Length()) < width && padded.Length() < ShortString::MaxLength())
    padded.Append(fill);
  return padded;
}

ShortString PadRight(const ShortString& s, int width) { return PadWith(s, ' ', width); }

std::uint8_t* StoreString(const ShortString& s) {
  // The extra byte holds the length, so an empty string still takes one byte.
  auto* block = static_cast<std::uint8_t*>(HeapAlloc(s.Length() + 1));
  if (block == nullptr) return nullptr;
  block[0] = static_cast<std::uint8_t>(s.Length());
  std::memcpy(block + 1, s.View().data(), s.Length());
  return block;
}

ShortString FetchString(const std::uint8_t* block) {
  if (block == nullptr) return {};
  return ShortString(std::string_view(reinterpret_cast<const char*>(block + 1), block[0]));
}

std::uint8_t UpCase(std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c; }

ShortString ToUpper(const ShortString& s) {
  ShortString upper = s;
  for (std::size_t i = 1; i <= upper.Length(); ++i) upper.SetAt(i, UpCase(upper.At(i)));
  return upper;
}

ShortString ToLower(const ShortString& s) {
  ShortString lower = s;
  for (std::size_t i = 1; i <= lower.Length(); ++i)
    if (lower.At(i) >= 'A' && lower.At(i) <= 'Z') lower.SetAt(i, static_cast<std::uint8_t>(lower.At(i) + 32));
  return lower;
}
