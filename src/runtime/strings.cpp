#include "runtime/strings.h"

#include <cstdint>
#include <cstring>
#include <utility>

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

std::string ALLTRIM(const MaybeString& s) { return ALLTRIM(MaybeString(s)); }

std::string ALLTRIM(MaybeString&& s) {
  if (!s) {
    ProcFrame frame("ALLTRIM");
    ErrorRecord error = makeError(kArgumentError, 2022, "BASE");
    error.OPERATION = "ALLTRIM";
    error.CANSUBSTITUTE = true;
    ErrorResult result = launchError(error);
    (void)result;  // a substitute that is no string trims to ""
    return "";
  }
  std::string& text = *s;
  const std::string_view kept = allTrimmed(text);
  const size_t begin = static_cast<size_t>(kept.data() - text.data());
  text.resize(begin + kept.size());
  text.erase(0, begin);
  return std::move(text);
}

std::string RTRIM(const std::string& s) { return std::string(rightTrimmed(s)); }

std::string_view rightTrimmed(std::string_view s) {
  size_t end = s.size();
  // Fields are mostly blanks at the end: eight at a time first.
  for (uint64_t word; end >= 8; end -= 8) {
    std::memcpy(&word, s.data() + end - 8, 8);
    if (word != 0x2020202020202020u) break;
  }
  while (end > 0 && s[end - 1] == ' ') --end;
  return s.substr(0, end);
}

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
  if (from.size() == 1 && !to.empty()) {  // the usual call: one byte for another
    const char old = from[0];
    const char replacement = to[0];
    for (char& c : s) c = c == old ? replacement : c;
    return std::move(s);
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
  return std::move(s);
}

namespace {

// A part of a string: [begin, end).
struct Part {
  const char* begin;
  const char* end;
};

// The first part in [at, end); it begins at end when there is none. Parts
// are long and separators few: memchr jumps to the part's end.
Part firstPart(const char* at, const char* end, char separator) {
  while (at < end && *at == separator) ++at;
  const void* next = at < end ? std::memchr(at, separator, static_cast<size_t>(end - at)) : nullptr;
  return {at, next ? static_cast<const char*>(next) : end};
}

}  // namespace

size_t NUMTOKEN(const std::string& s, char separator) {
  const char* const end = s.data() + s.size();
  size_t count = 0;
  for (Part part = firstPart(s.data(), end, separator); part.begin < end; part = firstPart(part.end, end, separator))
    ++count;
  return count;
}

std::string TOKEN(const std::string& s, char separator, size_t n) {
  const char* const end = s.data() + s.size();
  size_t count = 0;
  for (Part part = firstPart(s.data(), end, separator); part.begin < end; part = firstPart(part.end, end, separator))
    if (++count == n) return std::string(part.begin, part.end);
  return "";
}

bool isEmptyText(const std::string& s) {
  for (char c : s)
    if (!isBlankByte(c)) return false;
  return true;
}

}  // namespace runtime
