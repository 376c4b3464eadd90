#pragma once
// String routines of the runtime. Strings are byte strings; every routine
// counts, cuts, trims and compares bytes.
//
// The walk over the table keeps its strings from record to record, so a
// routine that gives it a string leaves that string in its last argument,
// which the caller keeps and whose room is reused. Such a routine is named
// in camelCase after the routine it stands for, and its comment names that
// routine.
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
std::string ALLTRIM(MaybeString s);
// allTrim is ALLTRIM, left in its argument, which holds a string afterwards.
void allTrim(MaybeString& s);

// s without its trailing blanks (0x20 only).
std::string RTRIM(const std::string& s);

// Trims as views of s, for callers that need no string and no error: the
// part that ALLTRIM keeps, and the part left when every byte at either end
// for which drop is true is removed.
std::string_view allTrimmed(std::string_view s);
std::string_view trimmedBy(std::string_view s, bool (*drop)(char));

// charRepl is CHARREPL of one byte for another, left in s: every byte from
// in s becomes to.
void charRepl(char from, char to, std::string& s);

// Number of parts of s between separators; separators at the front, the end
// and in a row delimit no empty parts.
size_t NUMTOKEN(const std::string& s, char separator);

// token is TOKEN, into part: part number n (from 1) of s, as NUMTOKEN counts
// them; "" when there is no such part.
void token(const std::string& s, char separator, size_t n, std::string& part);

// True when s holds no byte other than blank, TAB, CR and LF.
bool isEmptyText(const std::string& s);

// The string test a != b with exact comparison off: true unless a begins
// with b byte for byte.
bool doesNotBeginWith(std::string_view a, std::string_view b);

}  // namespace runtime
