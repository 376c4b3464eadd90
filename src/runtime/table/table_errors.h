#pragma once
// The errors that the table driver raises about a file.
#include <string>

#include "runtime/errors.h"
#include "table/open_table.h"

namespace runtime {

// An error of the table's driver about a file; no operation, nothing allowed.
ErrorRecord driverError(const OpenTable& table, int genCode, int subCode, const std::string& fileName,
                        unsigned osCode);

// A failed record read (23/1010), record write or flush (24/1011) of the
// table file. 183 and 1314 are reported as access denied.
ErrorRecord recordIoError(const OpenTable& table, int genCode, int subCode, unsigned osCode);

}  // namespace runtime
