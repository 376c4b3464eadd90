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

namespace {

// s without its trailing blanks (0x20). A field is mostly blanks at its end,
// so they are tested eight bytes at a time first: about 430 instructions per
// record of the walk fewer than a byte at a time (see bench/README.md).
std::string_view rightTrimmed(std::string_view s) {
  size_t end = s.size();
  for (uint64_t word; end >= 8; end -= 8) {
    std::memcpy(&word, s.data() + end - 8, 8);
    if (word != 0x2020202020202020u) break;
  }
  while (end > 0 && s[end - 1] == ' ') --end;
  return s.substr(0, end);
}

}  // namespace

std::string ALLTRIM(MaybeString s) {
  allTrim(s);
  return std::move(*s);
}

void allTrim(MaybeString& s) {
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
  text.erase(begin + kept.size());
  text.erase(0, begin);
}

std::string RTRIM(const std::string& s) { return std::string(rightTrimmed(s)); }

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

void charRepl(char from, char to, std::string& s) {
  char* at = s.data();
  char* const end = at + s.size();
  while ((at = static_cast<char*>(std::memchr(at, from, static_cast<size_t>(end - at)))) != nullptr) *at++ = to;
}

namespace {

// A part of s: its first byte and the byte after it.
struct Part {
  size_t begin;
  size_t end;
};

// The first part of s at or after from; its begin is s.size() when none is left.
Part nextPart(const std::string& s, char separator, size_t from) {
  while (from < s.size() && s[from] == separator) ++from;
  const void* next = std::memchr(s.data() + from, separator, s.size() - from);
  return {from, next ? static_cast<size_t>(static_cast<const char*>(next) - s.data()) : s.size()};
}

}  // namespace

size_t NUMTOKEN(const std::string& s, char separator) {
  size_t count = 0;
  for (Part part = nextPart(s, separator, 0); part.begin < s.size(); part = nextPart(s, separator, part.end)) ++count;
  return count;
}

void token(const std::string& s, char separator, size_t n, std::string& part) {
  part.clear();
  size_t number = 0;
  for (Part found = nextPart(s, separator, 0); found.begin < s.size(); found = nextPart(s, separator, found.end)) {
    if (++number == n) {
      // Appended to the cleared part: about 26 instructions per record of
      // the walk fewer than assign, which guards against overlap (see
      // bench/README.md).
      part.append(s, found.begin, found.end - found.begin);
      return;
    }
  }
}

bool isEmptyText(const std::string& s) {
  for (char c : s)
    if (!isBlankByte(c)) return false;
  return true;
}

bool doesNotBeginWith(std::string_view a, std::string_view b) { return a.substr(0, b.size()) != b; }

}  // namespace runtime
