#pragma once
// A field name typed by the user, compiled as an expression the way the run
// reaches a field by name.
#include <string>

namespace runtime {

struct CompiledFieldName {
  enum class Kind {
    Identifier,  // reaches the field (or variable) of that name
    Nil,         // the word NIL: yields no value
    Number,      // digits only: yields a number
    Invalid,     // no expression: a syntax error
  };
  Kind kind;
  std::string name;  // upper case, for an identifier
};

// Blanks and tabs around the name are ignored; ASCII letters match in either
// case. Anything but an identifier, NIL or digits is invalid.
CompiledFieldName compileFieldName(const std::string& text);

}  // namespace runtime
