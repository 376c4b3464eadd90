#pragma once
// Conversions where the run's UTF-8 byte strings cross to the system.
#include <cstddef>
#include <string>
#include <string_view>

namespace runtime {

// The longest UTF-8 form of one code.
constexpr size_t kLongestUtf8 = 4;

// Puts the UTF-8 form of code at out, 1 to 4 bytes, and returns the end. A
// surrogate is encoded by itself. Inline: the console puts every character
// of a line through it.
inline char* putUtf8(char* out, char32_t code) {
  if (code < 0x80) {
    *out++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code >> 6));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code >> 12));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code >> 18));
    *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// Encodes every UTF-16 unit by itself (1 to 3 bytes), surrogates included,
// so a character beyond U+FFFF becomes two three-byte sequences.
std::string utf16UnitsToUtf8(std::u16string_view units);

// The inverse: every sequence of one to three bytes gives one UTF-16 unit.
// Stops at the first NUL byte when stopAtNul is set.
std::u16string utf8ToUtf16Units(std::string_view bytes, bool stopAtNul = false);

// Standard UTF-16 to UTF-8 with surrogate pairs joined; used for UTF-16LE
// table fields. Unpaired surrogates are encoded by themselves.
std::string utf16ToUtf8(std::u16string_view units);

// Standard UTF-8 to UTF-16 with surrogate pairs for characters beyond U+FFFF.
std::u16string utf8ToUtf16(std::string_view bytes);

}  // namespace runtime
