#include "table/table_errors.h"

#include "table/table_names.h"

namespace runtime {
namespace {

// The OS codes that the driver reports in place of the system's, all of them
// here: an open refused with access denied reports what a file held open
// elsewhere reports, and a failed record read or write, or flush, reports
// "already exists" and "privilege not held" as access denied.
unsigned openOsCode(unsigned osCode) { return osCode == kOsAccessDenied ? kOsSharingViolation : osCode; }

unsigned fileIoOsCode(unsigned osCode) {
  return osCode == kOsAlreadyExists || osCode == kOsPrivilegeNotHeld ? kOsAccessDenied : osCode;
}

// The OS code of a failed call, as it enters a record. The system's own
// error behind a general failure goes to the internal log here, once for
// each record that reports it.
unsigned reportedOsCode(const FileError& failure) {
  if (failure.unmappedError != 0) logUnmappedSystemError(failure.unmappedError, failure.osCode);
  return failure.osCode;
}

// An error of the table's driver about a file; no operation.
ErrorRecord driverError(const OpenTable& table, int genCode, int subCode, const std::string& fileName,
                        unsigned osCode, Allows allows) {
  ErrorRecord error = makeError(genCode, subCode, table.driverName.c_str(), allows);
  error.FILENAME = fileName;
  error.OSCODE = osCode;
  return error;
}

// An error of the table's driver about a field; no file.
ErrorRecord fieldError(const OpenTable& table, int genCode, int subCode, const std::string& fieldName,
                       Allows allows) {
  ErrorRecord error = makeError(genCode, subCode, table.driverName.c_str(), allows);
  error.OPERATION = fieldName;
  return error;
}

ErrorRecord workAreaError(int genCode, int subCode, const std::string& operation, Allows allows) {
  ErrorRecord error = makeError(genCode, subCode, "DBCMD", allows);
  error.OPERATION = operation;
  return error;
}

}  // namespace

ErrorRecord openError(const OpenTable& table, int subCode, const std::string& fileName, const FileError& failure) {
  return driverError(table, kOpenError, subCode, fileName, openOsCode(reportedOsCode(failure)),
                     Allows::RetryOrDefault);
}

ErrorRecord memoTypeError(const OpenTable& table) {
  return driverError(table, kOpenError, 1056, withoutExtension(table.tableFileName), 0, Allows::Nothing);
}

ErrorRecord openReadError(const OpenTable& table, const FileError& failure) {
  return driverError(table, kReadError, 1010, table.tableFileName, reportedOsCode(failure), Allows::RetryOrDefault);
}

ErrorRecord corruptionError(const OpenTable& table, const std::string& fileName, const FileError& failure,
                            Allows allows) {
  return driverError(table, kCorruption, 1012, fileName, reportedOsCode(failure), allows);
}

ErrorRecord recordReadError(const OpenTable& table, const FileError& failure) {
  return driverError(table, kReadError, 1010, table.tableFileName, fileIoOsCode(reportedOsCode(failure)),
                     Allows::Nothing);
}

ErrorRecord recordWriteError(const OpenTable& table, const FileError& failure) {
  return driverError(table, kWriteError, 1011, table.tableFileName, fileIoOsCode(reportedOsCode(failure)),
                     Allows::Nothing);
}

ErrorRecord fieldTypeError(const OpenTable& table, const std::string& fieldName) {
  return fieldError(table, kDataTypeError, 1020, fieldName, Allows::Default);
}

ErrorRecord fieldWidthError(const OpenTable& table, const std::string& fieldName) {
  return fieldError(table, kDataWidthError, 1021, fieldName, Allows::Nothing);
}

ErrorRecord illegalAliasError(const std::string& alias) {
  return workAreaError(kIllegalAlias, 1010, alias, Allows::Default);
}

ErrorRecord aliasInUseError(const std::string& alias) {
  return workAreaError(kAliasInUse, 1011, alias, Allows::Default);
}

ErrorRecord unknownDriverError() { return workAreaError(kArgumentError, 1015, "DBUSEAREA", Allows::Nothing); }

ErrorRecord workareaNotInUseError(const char* routine) {
  return workAreaError(kWorkareaNotInUse, 2001, routine, Allows::Nothing);
}

}  // namespace runtime
