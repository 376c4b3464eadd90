// POSIX side: console codes as the terminal is sent them.
#include "posix/console_text.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "runtime/console_grid.h"
#include "runtime/text_encoding.h"

namespace runtime {
namespace {

bool isHighSurrogate(char16_t code) { return code >= 0xD800 && code <= 0xDBFF; }
bool isLowSurrogate(char16_t code) { return code >= 0xDC00 && code <= 0xDFFF; }

// The lead bytes of the two-byte characters that putAsWritten refuses:
// C2 starts the C1 codes and the soft hyphen, CC and CD the combining marks,
// D2 the combining Cyrillic marks, D4 to DF the scripts from Armenian on.
// Continuation bytes are below all of them.
bool leadsRefusedCharacter(char byte) {
  const unsigned char lead = static_cast<unsigned char>(byte);
  return lead == 0xC2 || lead == 0xCC || lead == 0xCD || lead == 0xD2 || lead >= 0xD4;
}

#ifdef __SSE2__
// leadsRefusedCharacter for sixteen bytes at once.
bool blockLeadsRefusedCharacter(__m128i bytes) {
  const __m128i fromD4 = _mm_set1_epi8(static_cast<char>(0xD4));
  const __m128i found = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xC2))),
                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xCC)))),
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xCD))),
                                _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xD2)))),
                   _mm_cmpeq_epi8(_mm_max_epu8(bytes, fromD4), bytes)));
  return _mm_movemask_epi8(found) != 0;
}
#endif

}  // namespace

char16_t terminalCode(char16_t code) {
  code = displayedCode(code);
  if ((code >= 0x80 && code <= 0x9F) || (code >= 0xD800 && code <= 0xDFFF) || code >= 0xFFFE) return u'\uFFFD';
  return code;
}

bool takesOneColumn(char16_t code) {
  if (code < 0x80) return code >= 0x20 && code < 0x7F;
  if (code < 0xA0 || code == 0xAD) return false;  // C1 codes and the soft hyphen
  if (code < 0x300) return true;
  if (code < 0x370) return false;  // combining marks
  if (code >= 0x483 && code <= 0x489) return false;  // combining Cyrillic marks
  return code < 0x530;
}

// Lines are mostly such text, so with SSE2 it is copied sixteen bytes at a
// time, the last block overlapping the one before it, and only blocks that
// hold bytes from 0x80 on are looked at further.
char* putAsWritten(char* out, std::string_view text) {
  size_t at = 0;
#ifdef __SSE2__
  if (text.size() >= 16) {
    for (;; at += 16) {
      if (at + 16 > text.size()) at = text.size() - 16;
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), block);
      if (_mm_movemask_epi8(block) != 0 && blockLeadsRefusedCharacter(block)) return nullptr;
      if (at + 16 == text.size()) return out + text.size();
    }
  }
#endif
  for (; at < text.size(); ++at) {
    if (leadsRefusedCharacter(text[at])) return nullptr;
    out[at] = text[at];
  }
  return out + text.size();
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
