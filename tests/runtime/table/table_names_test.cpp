// Table file names: the default extension, the alias and the memo file name.
#include "table/table_names.h"

#include <gtest/gtest.h>

#include <string>

using namespace runtime;

namespace {

// The opened name gains .dbf only when the last part of the path has no extension. The alias is
// that part without its extension, upper-cased, with trailing blanks dropped and cut to 63 bytes.
TEST(TableNames, SplitDefaultExtensionAndAlias) {
  struct Case {
    const char* fileName;
    const char* opened;
    const char* alias;
  };
  // A name made only of a dot and letters, as in D:.DBF, counts as having no extension, and a dot
  // in a folder name never counts.
  const Case cases[] = {
      {"C:\\Daten\\Liste.dbf", "C:\\Daten\\Liste.dbf", "LISTE"},
      {"liste_2019.DBF", "liste_2019.DBF", "LISTE_2019"},
      {"_x.dbf", "_x.dbf", "_X"},
      {"Daten/katalog", "Daten/katalog.dbf", "KATALOG"},
      {"D:.DBF", "D:.DBF.dbf", ".DBF"},
      {"ordner.neu\\tab", "ordner.neu\\tab.dbf", "TAB"},
      {"a.b.dbf", "a.b.dbf", "A.B"},
      {"name mit  .dbf", "name mit  .dbf", "NAME MIT"},
      {"\xC3\xA4pfel.dbf", "\xC3\xA4pfel.dbf", "\xC3\xA4PFEL"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tableFileNameFor(c.fileName), c.opened);
    EXPECT_EQ(aliasText(splitFileName(c.fileName).name), c.alias);
  }
  EXPECT_EQ(aliasText(std::string(70, 'a')), std::string(63, 'A'));
}

// An alias starts with a letter or underscore and holds only ASCII letters, digits and
// underscores; the single letters A to M except L are reserved.
TEST(TableNames, AliasRules) {
  for (const char* good : {"LISTE", "LISTE_2019", "_X", "L", "N", "Z", "A1"}) {
    EXPECT_TRUE(isAliasName(good) && !isReservedAlias(good)) << good;
  }
  for (const char* bad : {"1LISTE", "MY-TABLE", "NAME MIT", ".DBF", "\xC3\xA4PFEL", "A.B"}) {
    EXPECT_FALSE(isAliasName(bad)) << bad;
  }
  for (char letter : std::string("ABCDEFGHIJKM")) EXPECT_TRUE(isReservedAlias(std::string(1, letter)));
}

TEST(TableNames, MemoFileName) {
  // The memo name takes its kind's extension in lower case, whatever the case of .DBF.
  EXPECT_EQ(memoFileNameFor("C:\\d\\katalog.DBF", MemoKind::Dbt), "C:\\d\\katalog.dbt");
  EXPECT_EQ(memoFileNameFor("katalog.dbf", MemoKind::Fpt), "katalog.fpt");
  EXPECT_EQ(memoFileNameFor("katalog.dbf", MemoKind::Smt), "katalog.smt");
  EXPECT_EQ(memoFileNameFor("a.b.dbf", MemoKind::Fpt), "a.b");
  EXPECT_EQ(memoFileNameFor("x.y\\tab.dbf", MemoKind::Dbt), "x.y\\tab.dbt");
}

}  // namespace
