// POSIX side: console codes as the terminal is sent them.
#include "posix/console_text.h"

#include "runtime/console_grid.h"
#include "runtime/text_encoding.h"

namespace runtime {
namespace {

bool isHighSurrogate(char16_t code) { return code >= 0xD800 && code <= 0xDBFF; }
bool isLowSurrogate(char16_t code) { return code >= 0xDC00 && code <= 0xDFFF; }

}  // namespace

char16_t terminalCode(char16_t code) {
  code = displayedCode(code);
  if ((code >= 0x80 && code <= 0x9F) || (code >= 0xD800 && code <= 0xDFFF)) return u'\uFFFD';
  return code;
}

char* putTerminalCode(char* out, char16_t code) { return putUtf8(out, terminalCode(code)); }

std::string terminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    char16_t code = readUtf8Character(text, pos);
    size_t next = pos;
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
