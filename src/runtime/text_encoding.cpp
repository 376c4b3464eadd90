/*
 * Converts between UTF-8 and UTF-16 without refusing bad input. decodeOne reads sequences of up to
 * 4 bytes, or 3 for the Units conversions. The Units conversions treat each 16-bit unit alone,
 * while utf16ToUtf8 and utf8ToUtf16 join and split surrogate pairs.
 */
#include "runtime/text_encoding.h"

namespace runtime {
namespace {

void appendUtf8(std::string& out, char32_t code) {
  char bytes[kLongestUtf8];
  out.append(bytes, putUtf8(bytes, code));
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one sequence at bytes[i]; advances i. maxBytes limits the sequence.
char32_t decodeOne(std::string_view bytes, size_t& i, int maxBytes) {
  unsigned char first = static_cast<unsigned char>(bytes[i++]);
  int more = 0;
  char32_t code = first;
  if (first >= 0xF0 && first <= 0xF7 && maxBytes >= 4) {
    more = 3;
    code = first & 0x07;
  } else if (first >= 0xE0 && first <= 0xEF) {
    more = 2;
    code = first & 0x0F;
  } else if (first >= 0xC0 && first <= 0xDF) {
    more = 1;
    code = first & 0x1F;
  }
  // A byte that starts no sequence, or an F0 to F7 byte when maxBytes is below 4, comes back as
  // its own value.
  if (more == 0) return first;
  // A sequence cut off by the end or by a non-continuation byte yields the bits gathered so far.
  for (; more > 0 && i < bytes.size(); --more) {
    unsigned char next = static_cast<unsigned char>(bytes[i]);
    if (!isContinuation(next)) break;
    code = (code << 6) | (next & 0x3F);
    ++i;
  }
  return code;
}

}  // namespace

std::string utf16UnitsToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  // Each unit, surrogate or not, is encoded on its own.
  for (char16_t unit : units) appendUtf8(out, unit);
  return out;
}

std::u16string utf8ToUtf16Units(std::string_view bytes, bool stopAtNul) {
  std::u16string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    if (stopAtNul && bytes[i] == '\0') break;
    out += static_cast<char16_t>(decodeOne(bytes, i, 3));
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t code = units[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size() &&
        units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    appendUtf8(out, code);
  }
  return out;
}

std::u16string utf8ToUtf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    char32_t code = decodeOne(bytes, i, 4);
    // 0x1F600 less 0x10000 is 0xF600, which splits into 0xD800 + 0x3D and 0xDC00 + 0x200.
    if (code >= 0x10000 && code <= 0x10FFFF) {
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}

}  // namespace runtime
