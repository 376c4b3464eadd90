#include "runtime/field_macro.h"

#include "runtime/strings.h"

namespace runtime {

CompiledFieldName compileFieldName(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  std::string word = text.substr(begin, end - begin);
  if (word.empty()) return {CompiledFieldName::Kind::Invalid, ""};

  bool digitsOnly = true;
  for (char c : word) digitsOnly = digitsOnly && isDigitByte(c);
  if (digitsOnly) return {CompiledFieldName::Kind::Number, ""};

  if (!isNameStartByte(word[0])) return {CompiledFieldName::Kind::Invalid, ""};
  for (char c : word)
    if (!isNameStartByte(c) && !isDigitByte(c)) return {CompiledFieldName::Kind::Invalid, ""};

  std::string name = UPPER(word);
  if (name == "NIL") return {CompiledFieldName::Kind::Nil, ""};
  return {CompiledFieldName::Kind::Identifier, name};
}

}  // namespace runtime
