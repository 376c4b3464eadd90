/*
 * Checks the one-line message ERRORMESSAGE builds from an error record: Error or Warning by
 * severity, then subsystem/code, two blanks and the description, then after a colon the file name,
 * or the operation when the file name is blank.
 */
#include <gtest/gtest.h>

#include "ErrorSys.h"

using runtime::ErrorRecord;
using runtime::makeError;

namespace {

// An open error from DBFNTX with code 1001, where each case chooses only the severity, file name
// and operation.
ErrorRecord withNames(int severity, const char* file, const char* operation) {
  ErrorRecord error = makeError(runtime::kOpenError, 1001, "DBFNTX");
  error.SEVERITY = severity;
  error.FILENAME = file;
  error.OPERATION = operation;
  return error;
}

TEST(ErrorMessage, Texts) {
  struct Case {
    ErrorRecord error;
    const char* text;
  };
  ErrorRecord alltrim = makeError(runtime::kArgumentError, 2022, "BASE");
  alltrim.OPERATION = "ALLTRIM";
  ErrorRecord alias = makeError(runtime::kIllegalAlias, 1010, "DBCMD");
  alias.OPERATION = "MY-TABLE";
  // Severity 2 reads as Error, while 1 and 0 read as Warning; an empty record still gives the
  // slash and the two blanks.
  const Case cases[] = {
      {alltrim, "Error BASE/2022  Argument error: ALLTRIM"},
      {alias, "Error DBCMD/1010  Illegal characters in alias: MY-TABLE"},
      {withNames(2, "katalog.dbt", ""), "Error DBFNTX/1001  Open error: katalog.dbt"},
      {withNames(2, "", ""), "Error DBFNTX/1001  Open error"},
      // A file name of blanks counts as empty: the operation shows instead.
      {withNames(2, "  \t", "DBUSEAREA"), "Error DBFNTX/1001  Open error: DBUSEAREA"},
      {withNames(2, "k.DBF", "DBUSEAREA"), "Error DBFNTX/1001  Open error: k.DBF"},
      {withNames(1, "", ""), "Warning DBFNTX/1001  Open error"},
      {withNames(0, " a ", ""), "Warning DBFNTX/1001  Open error:  a "},
      {ErrorRecord{}, "Warning /0  "},
  };
  for (const Case& c : cases) EXPECT_EQ(ERRORMESSAGE(c.error), c.text);
}

}  // namespace
