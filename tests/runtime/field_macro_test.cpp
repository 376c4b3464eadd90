/*
 * Checks compileFieldName: blanks and tabs around the text are dropped, and an ASCII identifier
 * comes back upper-cased. "nil" in any case and plain digits get kinds of their own with no name.
 * Anything else, such as an inner blank, a leading digit or a carriage return, is Invalid.
 */
#include "runtime/field_macro.h"

#include <gtest/gtest.h>

using runtime::compileFieldName;
using Kind = runtime::CompiledFieldName::Kind;

TEST(CompileFieldName, Cases) {
  struct Case {
    const char* text;
    Kind kind;
    const char* name;
  };
  const Case cases[] = {
      {"PFAD", Kind::Identifier, "PFAD"},
      {"pfad", Kind::Identifier, "PFAD"},
      {" \tPfad_2 \t", Kind::Identifier, "PFAD_2"},
      {"_x", Kind::Identifier, "_X"},
      {"nil", Kind::Nil, ""},
      {" NiL ", Kind::Nil, ""},
      {"123", Kind::Number, ""},
      {"PF AD", Kind::Invalid, ""},
      {"1ab", Kind::Invalid, ""},
      {"P\xC3\x84" "D", Kind::Invalid, ""},
      {"PFAD\r", Kind::Invalid, ""},
      {"A-B", Kind::Invalid, ""},
      {"0x1F", Kind::Invalid, ""},
  };
  for (const Case& c : cases) {
    auto compiled = compileFieldName(c.text);
    EXPECT_EQ(compiled.kind, c.kind) << c.text;
    EXPECT_EQ(compiled.name, c.name) << c.text;
  }
}
