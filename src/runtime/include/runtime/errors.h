#pragma once
// Runtime errors: the error record, the error launcher that hands each record
// to the installed handler, and the unrecoverable failure.
#include <string>

namespace runtime {

// General codes that the runtime raises; their texts are in the one
// description table in errors.cpp.
enum GeneralCode : int {
  kArgumentError = 1,
  kZeroDivisor = 5,
  kSyntaxError = 7,
  kVariableMissing = 14,
  kIllegalAlias = 17,
  kAliasInUse = 18,
  kOpenError = 21,
  kReadError = 23,
  kWriteError = 24,
  kCorruption = 32,
  kDataTypeError = 33,
  kDataWidthError = 34,
  kWorkareaNotInUse = 35,
  kAppendLockFailed = 40,
};

// Windows system error numbers: the operating-system codes of error records.
enum OsCode : unsigned {
  kOsSuccess = 0,
  kOsFileNotFound = 2,
  kOsPathNotFound = 3,
  kOsTooManyOpenFiles = 4,
  kOsAccessDenied = 5,
  kOsInvalidHandle = 6,
  kOsWriteProtect = 19,
  kOsGenFailure = 31,
  kOsSharingViolation = 32,
  kOsLockViolation = 33,
  kOsDiskFull = 112,
  kOsInvalidName = 123,
  kOsAlreadyExists = 183,
  kOsFilenameTooLong = 206,
  kOsFileTooLarge = 223,
  kOsIoDevice = 1117,
  kOsPrivilegeNotHeld = 1314,
};

// What the runtime hands to the handler. A field never set reads as "", 0 or false.
struct ErrorRecord {
  int SEVERITY = 0;
  int GENCODE = 0;
  std::string SUBSYSTEM;
  int SUBCODE = 0;
  unsigned OSCODE = 0;
  std::string DESCRIPTION;
  std::string FILENAME;
  std::string OPERATION;
  bool CANDEFAULT = false;
  bool CANRETRY = false;
  bool CANSUBSTITUTE = false;
};

constexpr int kSeverityError = 2;

// English description of a general code, "" for codes without text.
std::string errorDescription(int genCode);

// A record of severity error with the description of its general code.
ErrorRecord makeError(int genCode, int subCode, const char* subsystem);

// The handler's answer: no value, a logical or a number.
struct ErrorAnswer {
  enum class Kind { None, Logical, Number };
  Kind kind = Kind::None;
  bool logical = false;
  long number = 0;

  static ErrorAnswer none() { return {}; }
  static ErrorAnswer ofLogical(bool value) { return {Kind::Logical, value, 0}; }
  static ErrorAnswer ofNumber(long value) { return {Kind::Number, false, value}; }
};

using ErrorHandler = ErrorAnswer (*)(const ErrorRecord&);

// Installs the process's handler; returns the one it replaces.
ErrorHandler ERRORBLOCK(ErrorHandler handler);

// What the failing operation does next.
enum class ErrorOutcome {
  Substitute,  // the answer stands in for the operation's result
  Retry,       // repeat the failed step
  Default,     // give up quietly and return to the caller
};

struct ErrorResult {
  ErrorOutcome outcome;
  ErrorAnswer value;
};

// Hands a raised error to the installed handler and interprets its answer.
// An answer that the record does not allow, or too many nested handler runs,
// end the process as an unrecoverable failure.
ErrorResult launchError(const ErrorRecord& error);

constexpr int kMaxHandlerRuns = 8;
constexpr int kFailureRecovery = 9001;
constexpr int kFailureRecursion = 9003;
constexpr int kFailureConsole = 10001;

// Reports on the console's error output and in the internal-error log, then
// ends the process with exit code 1.
[[noreturn]] void unrecoverableFailure(int code, const std::string& text);

// File name of the internal-error log in the current folder.
extern const char* const kInternalErrorLogName;

}  // namespace runtime
