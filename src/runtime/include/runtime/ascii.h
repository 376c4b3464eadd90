#pragma once
// ASCII tests and case folding of single bytes or UTF-16 units. Only the
// ASCII letters fold; every other value stays as it is. The lowest module of
// the runtime: it includes none of the others, so every one may use it.
#include <cstddef>
#include <string_view>

namespace runtime {

template <class CharT>
constexpr CharT upperAscii(CharT c) {
  return c >= 'a' && c <= 'z' ? static_cast<CharT>(c - 'a' + 'A') : c;
}

template <class CharT>
constexpr CharT lowerAscii(CharT c) {
  return c >= 'A' && c <= 'Z' ? static_cast<CharT>(c - 'A' + 'a') : c;
}

// True when text begins with word, ASCII letters matching in either case.
template <class CharT>
constexpr bool beginsWithFolded(std::basic_string_view<CharT> text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (lowerAscii(text[i]) != static_cast<CharT>(lowerAscii(word[i]))) return false;
  return true;
}

// True when a and b are the same, ASCII letters matching in either case.
constexpr bool sameFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && beginsWithFolded(a, b);
}

// ASCII letters and "_", which may begin a name; ASCII digits.
constexpr bool isNameStartByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
constexpr bool isDigitByte(char c) { return c >= '0' && c <= '9'; }

// A letter or "_" first, then letters, digits and "_" only.
constexpr bool isIdentifier(std::string_view text) {
  if (text.empty() || !isNameStartByte(text[0])) return false;
  for (char c : text)
    if (!isNameStartByte(c) && !isDigitByte(c)) return false;
  return true;
}

// Blank, TAB, CR and LF.
constexpr bool isBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace runtime
