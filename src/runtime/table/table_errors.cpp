#include "table/table_errors.h"

namespace runtime {

ErrorRecord driverError(const OpenTable& table, int genCode, int subCode, const std::string& fileName,
                        unsigned osCode) {
  ErrorRecord error = makeError(genCode, subCode, table.driverName.c_str());
  error.FILENAME = fileName;
  error.OSCODE = osCode;
  return error;
}

ErrorRecord recordIoError(const OpenTable& table, int genCode, int subCode, unsigned osCode) {
  if (osCode == kOsAlreadyExists || osCode == kOsPrivilegeNotHeld) osCode = kOsAccessDenied;
  return driverError(table, genCode, subCode, table.tableFileName, osCode);
}

}  // namespace runtime
