#pragma once
// String routines of the runtime. Strings are byte strings; every routine
// counts, cuts, trims and compares bytes.
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// A value that may be no string at all (an absent parameter, NIL, a number).
using MaybeString = std::optional<std::string>;

// The last n bytes of s, or all of s when it is shorter; "" when s is absent.
std::string RIGHT(const MaybeString& s, size_t n);

// A copy of s with a to z turned into A to Z; every other byte unchanged.
std::string UPPER(const std::string& s);

// s without trailing blanks and without leading blanks, TABs, LFs and CRs.
// A value that is no string raises the argument error 1/2022 of "ALLTRIM".
std::string ALLTRIM(const MaybeString& s);
std::string ALLTRIM(MaybeString&& s);  // trims in place
// The same, left in s itself, which keeps its room; s holds a string afterwards.
void allTrimInPlace(MaybeString& s);

// s without its trailing blanks (0x20 only).
std::string RTRIM(const std::string& s);

// The trims as views of s, for callers that need no string and no error:
// the part that RTRIM keeps, the part that ALLTRIM keeps, and the part left
// when every byte at either end for which drop is true is removed.
std::string_view rightTrimmed(std::string_view s);
std::string_view allTrimmed(std::string_view s);
std::string_view trimmedBy(std::string_view s, bool (*drop)(char));

// Every byte of s that occurs in from becomes the byte at the same place in to.
std::string CHARREPL(const std::string& from, const std::string& s, const std::string& to);
std::string CHARREPL(const std::string& from, std::string&& s, const std::string& to);  // replaces in place
// The same, left in s itself.
void charReplInPlace(const std::string& from, std::string& s, const std::string& to);

// Number of parts of s between separators; separators at the front, the end
// and in a row delimit no empty parts.
size_t NUMTOKEN(const std::string& s, char separator);

// Part number n (from 1) of s; "" when there is no such part.
std::string TOKEN(const std::string& s, char separator, size_t n);
// The same, into part, whose room is reused.
void TOKEN(const std::string& s, char separator, size_t n, std::string& part);

// True when s holds no byte other than blank, TAB, CR and LF.
bool isEmptyText(const std::string& s);

}  // namespace runtime
