// POSIX side: console codes as the terminal is sent them.
#include "posix/console_text.h"

#include <algorithm>

#include "runtime/text_encoding.h"

namespace runtime {
namespace {

// UTF-16 surrogate halves: high is D800 to DBFF, low is DC00 to DFFF; terminalText joins a high
// one followed by a low one.
bool isHighSurrogate(char16_t code) { return code >= 0xD800 && code <= 0xDBFF; }
bool isLowSurrogate(char16_t code) { return code >= 0xDC00 && code <= 0xDFFF; }

}  // namespace

bool goesOutAsItself(char16_t code) {
  // In ASCII only 0x20 to 0x7E pass; the controls and DEL (0x7F) do not.
  if (code < 0x80) return code >= 0x20 && code < 0x7F;
  if (code < 0xA0 || code == 0xAD) return false;  // C1 codes and the soft hyphen
  // Example: U+00E9 is past the C1 range, is not the soft hyphen and is below 0x300, so it is
  // true.
  if (code < 0x300) return true;
  if (code < 0x370) return false;  // combining marks
  if (code >= 0x483 && code <= 0x489) return false;  // combining Cyrillic marks
  return code < 0x530;
}

char16_t terminalCode(char16_t code) {
  code = displayedCode(code);
  if ((code >= 0x80 && code <= 0x9F) || (code >= 0xD800 && code <= 0xDFFF) || code >= 0xFFFE) return u'\uFFFD';
  return code;
}

char* putTerminalCode(char* out, char16_t code) { return putUtf8(out, terminalCode(code)); }

char* putRun(char* out, const ConsoleCell* cells, int count, std::string_view text, bool& oneColumnEach) {
  // A non-empty text is copied byte for byte and the cells are not read, so oneColumnEach keeps
  // its value.
  if (!text.empty()) return std::copy(text.begin(), text.end(), out);
  for (int i = 0; i < count; ++i) {
    const char16_t code = cells[i].code;
    if (goesOutAsItself(code)) {
      out = putUtf8(out, code);
    } else {
      oneColumnEach = false;
      out = putTerminalCode(out, code);
    }
  }
  return out;
}

std::string terminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    char16_t code = readUtf8Character(text, pos);
    size_t next = pos;
    // Read through a copy, next, so pos moves past the following code only when a pair uses it; at
    // the end of the text it is 0, which matches neither case.
    char16_t following = next < text.size() ? readUtf8Character(text, next) : 0;
    if (code == u'\r' && following == u'\n') {
      out += "\r\n";
      pos = next;
    } else if (code == u'\n') {
      out += '\n';
    } else if (isHighSurrogate(code) && isLowSurrogate(following)) {
      const char16_t pair[] = {code, following};
      out += utf16ToUtf8(std::u16string_view(pair, 2));
      pos = next;
    } else {
      char bytes[kTerminalCodeLength];
      out.append(bytes, putTerminalCode(bytes, code));
    }
  }
  return out;
}

}  // namespace runtime
