/*
 * Classifies a field name after trimming blanks and tabs. Digits only give Number, a
 * non-identifier gives Invalid, and "NIL" in any case gives Nil. Any other identifier gives its
 * upper-case form.
 */
#include "runtime/field_macro.h"

#include "runtime/ascii.h"
#include "runtime/strings.h"

namespace runtime {

CompiledFieldName compileFieldName(const std::string& text) {
  const std::string_view word = trimmedBy(text, [](char c) { return c == ' ' || c == '\t'; });
  if (word.empty()) return {CompiledFieldName::Kind::Invalid, ""};

  bool digitsOnly = true;
  // " 12 " is a Number and "a-b" is Invalid; "price" becomes Identifier "PRICE".
  for (char c : word) digitsOnly = digitsOnly && isDigitByte(c);
  if (digitsOnly) return {CompiledFieldName::Kind::Number, ""};
  if (!isIdentifier(word)) return {CompiledFieldName::Kind::Invalid, ""};

  std::string name = UPPER(std::string(word));
  if (name == "NIL") return {CompiledFieldName::Kind::Nil, ""};
  return {CompiledFieldName::Kind::Identifier, name};
}

}  // namespace runtime
