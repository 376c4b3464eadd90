#include "runtime/strings.h"

#include <cstdint>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "runtime/ascii.h"
#include "runtime/call_stack.h"
#include "runtime/errors.h"

namespace runtime {

std::string RIGHT(const MaybeString& s, size_t n) {
  if (!s) return "";
  return s->size() <= n ? *s : s->substr(s->size() - n);
}

std::string UPPER(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = upperAscii(c);
  return out;
}

namespace {

// Where the blanks (0x20) at the end of text begin. Fields are mostly blanks
// at the end, so they are tested a block at a time first.
size_t trailingBlanksStart(std::string_view text) {
  size_t end = text.size();
#ifdef __SSE2__
  const __m128i blanks = _mm_set1_epi8(' ');
  for (; end >= 16; end -= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + end - 16));
    const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, blanks))) & 0xFFFF;
    // Bit 15 stands for the last byte: the blanks are those above the highest other byte.
    if (others != 0) return end - 16 + static_cast<size_t>(32 - __builtin_clz(others));
  }
#else
  for (uint64_t word; end >= 8; end -= 8) {
    std::memcpy(&word, text.data() + end - 8, 8);
    if (word != 0x2020202020202020u) break;
  }
#endif
  while (end > 0 && text[end - 1] == ' ') --end;
  return end;
}

}  // namespace

std::string ALLTRIM(const MaybeString& s) { return ALLTRIM(MaybeString(s)); }

std::string ALLTRIM(MaybeString&& s) {
  allTrimInPlace(s);
  return std::move(*s);
}

void allTrimInPlace(MaybeString& s) {
  if (!s) {
    ProcFrame frame("ALLTRIM");
    ErrorResult result = launchError(argumentError(2022, "ALLTRIM"));
    (void)result;  // a substitute that is no string trims to ""
    s.emplace();
    return;
  }
  std::string& text = *s;
  const std::string_view kept = allTrimmed(text);
  const size_t begin = static_cast<size_t>(kept.data() - text.data());
  text.erase(begin + kept.size());  // inline, where resize is a call
  text.erase(0, begin);
}

std::string RTRIM(const std::string& s) { return std::string(rightTrimmed(s)); }

std::string_view rightTrimmed(std::string_view s) { return s.substr(0, trailingBlanksStart(s)); }

std::string_view allTrimmed(std::string_view s) {
  s = rightTrimmed(s);
  size_t begin = 0;
  while (begin < s.size() && isBlankByte(s[begin])) ++begin;
  return s.substr(begin);
}

std::string_view trimmedBy(std::string_view s, bool (*drop)(char)) {
  size_t begin = 0;
  size_t end = s.size();
  while (begin < end && drop(s[begin])) ++begin;
  while (end > begin && drop(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

std::string CHARREPL(const std::string& from, const std::string& s, const std::string& to) {
  return CHARREPL(from, std::string(s), to);
}

std::string CHARREPL(const std::string& from, std::string&& s, const std::string& to) {
  charReplInPlace(from, s, to);
  return std::move(s);
}

namespace {

// Every old byte of s becomes replacement. Paths hold few of them, so sixteen
// bytes are tested at a time; the last block may overlap the one before it,
// which is harmless, since no old byte is left there to replace again.
void replaceByte(std::string& s, char old, char replacement) {
  char* bytes = s.data();
  size_t at = 0;
#ifdef __SSE2__
  if (s.size() >= 16) {
    const __m128i olds = _mm_set1_epi8(old);
    const __m128i replacements = _mm_set1_epi8(replacement);
    for (size_t next = 0; at < s.size(); at = next) {
      next = at + 16;
      if (next > s.size()) at = s.size() - 16;
      __m128i* block = reinterpret_cast<__m128i*>(bytes + at);
      const __m128i loaded = _mm_loadu_si128(block);
      const __m128i hits = _mm_cmpeq_epi8(loaded, olds);
      if (_mm_movemask_epi8(hits) == 0) continue;
      _mm_storeu_si128(block, _mm_or_si128(_mm_and_si128(hits, replacements), _mm_andnot_si128(hits, loaded)));
    }
  }
#endif
  for (; at < s.size(); ++at)
    if (bytes[at] == old) bytes[at] = replacement;
}

}  // namespace

void charReplInPlace(const std::string& from, std::string& s, const std::string& to) {
  if (from.size() == 1 && !to.empty()) {  // the usual call: one byte for another
    replaceByte(s, from[0], to[0]);
    return;
  }
  // Each byte's replacement, from its first place in from; the rest stay.
  int replacement[256];
  for (int& r : replacement) r = -1;
  for (size_t at = from.size(); at-- > 0;) {
    unsigned char c = static_cast<unsigned char>(from[at]);
    replacement[c] = at < to.size() ? static_cast<unsigned char>(to[at]) : -1;
  }
  for (char& c : s) {
    int r = replacement[static_cast<unsigned char>(c)];
    if (r >= 0) c = static_cast<char>(r);
  }
}

namespace {

constexpr size_t kBlock = 16;

// Bit i is set where byte i of the block is the separator.
unsigned separatorBits(const char* block, char separator) {
#ifdef __SSE2__
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(separator))));
#else
  unsigned bits = 0;
  for (size_t i = 0; i < kBlock; ++i) bits |= unsigned{block[i] == separator} << i;
  return bits;
#endif
}

// Bit i is set where a part of s begins at byte at + i, for the sixteen
// bytes from at. afterSeparator tells whether byte at - 1 is a separator or
// the front, and is set for the next block. Paths are long and separators
// few, so a block at a time is tested; bytes past the end count as separators.
unsigned partStarts(const std::string& s, size_t at, char separator, bool& afterSeparator) {
  const size_t left = s.size() - at;
  unsigned separators;
  if (left >= kBlock) {
    separators = separatorBits(s.data() + at, separator);
  } else if (s.size() >= kBlock) {
    // The last sixteen bytes of s, moved down to start at at.
    separators = separatorBits(s.data() + s.size() - kBlock, separator) >> (kBlock - left);
    separators |= (0xFFFFu << left) & 0xFFFF;
  } else {
    char padded[kBlock];
    std::memset(padded, separator, sizeof padded);
    std::memcpy(padded, s.data() + at, left);
    separators = separatorBits(padded, separator);
  }
  const unsigned starts = ~separators & ((separators << 1) | unsigned{afterSeparator}) & 0xFFFF;
  afterSeparator = (separators & 0x8000) != 0;
  return starts;
}

// Parts are few, so the set bits are counted one by one.
size_t bitCount(unsigned bits) {
  size_t count = 0;
  for (; bits != 0; bits &= bits - 1) ++count;
  return count;
}

}  // namespace

size_t NUMTOKEN(const std::string& s, char separator) {
  size_t count = 0;
  bool afterSeparator = true;
  for (size_t at = 0; at < s.size(); at += kBlock) count += bitCount(partStarts(s, at, separator, afterSeparator));
  return count;
}

std::string TOKEN(const std::string& s, char separator, size_t n) {
  std::string part;
  TOKEN(s, separator, n, part);
  return part;
}

void TOKEN(const std::string& s, char separator, size_t n, std::string& part) {
  part.clear();
  if (n == 0) return;
  bool afterSeparator = true;
  for (size_t at = 0; at < s.size(); at += kBlock) {
    unsigned starts = partStarts(s, at, separator, afterSeparator);
    const size_t here = bitCount(starts);
    if (n > here) {
      n -= here;
      continue;
    }
    for (; n > 1; --n) starts &= starts - 1;
    const size_t begin = at + static_cast<size_t>(__builtin_ctz(starts));
    const void* next = std::memchr(s.data() + begin, separator, s.size() - begin);
    const size_t end = next ? static_cast<size_t>(static_cast<const char*>(next) - s.data()) : s.size();
    part.append(s, begin, end - begin);  // part is empty: cheaper than assign
    return;
  }
}

bool isEmptyText(const std::string& s) {
  for (char c : s)
    if (!isBlankByte(c)) return false;
  return true;
}

}  // namespace runtime
