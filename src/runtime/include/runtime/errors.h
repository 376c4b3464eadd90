#pragma once
// Runtime errors: the error record, the error launcher that hands each record
// to the installed handler, and the unrecoverable failure.
#include <string>

namespace runtime {

// The general codes with their names and English descriptions, 0 to 50: the
// one list from which both the constants and the description texts come.
// Codes 9, 10, 19, 26 to 29 and 42 to 44 have no text and no name.
#define RUNTIME_GENERAL_CODES(XX)                         \
  XX(0, kUnknownError, "Unknown error")                   \
  XX(1, kArgumentError, "Argument error")                 \
  XX(2, kBoundError, "Bound error")                       \
  XX(3, kStringOverflow, "String overflow")               \
  XX(4, kNumericOverflow, "Numeric overflow")             \
  XX(5, kZeroDivisor, "Zero divisor")                     \
  XX(6, kNumericError, "Numeric error")                   \
  XX(7, kSyntaxError, "Syntax error")                     \
  XX(8, kOperationTooComplex, "Operation too complex")    \
  XX(11, kMemoryLow, "Memory low")                        \
  XX(12, kUndefinedFunction, "Undefined function")        \
  XX(13, kNoExportedMethod, "No exported method")         \
  XX(14, kVariableMissing, "Variable does not exist")     \
  XX(15, kAliasMissing, "Alias does not exist")           \
  XX(16, kNoExportedVariable, "No exported variable")     \
  XX(17, kIllegalAlias, "Illegal characters in alias")    \
  XX(18, kAliasInUse, "Alias already in use")             \
  XX(20, kCreateError, "Create error")                    \
  XX(21, kOpenError, "Open error")                        \
  XX(22, kCloseError, "Close error")                      \
  XX(23, kReadError, "Read error")                        \
  XX(24, kWriteError, "Write error")                      \
  XX(25, kPrintError, "Print error")                      \
  XX(30, kUnsupported, "Operation not supported")         \
  XX(31, kLimitExceeded, "Limit exceeded")                \
  XX(32, kCorruption, "Corruption detected")              \
  XX(33, kDataTypeError, "Data type error")               \
  XX(34, kDataWidthError, "Data width error")             \
  XX(35, kWorkareaNotInUse, "Workarea not in use")        \
  XX(36, kWorkareaNotIndexed, "Workarea not indexed")     \
  XX(37, kExclusiveRequired, "Exclusive required")        \
  XX(38, kLockRequired, "Lock required")                  \
  XX(39, kWriteNotAllowed, "Write not allowed")           \
  XX(40, kAppendLockFailed, "Append lock failed")         \
  XX(41, kLockFailure, "Lock Failure")                    \
  XX(45, kDestructorFailure, "Object destructor failure") \
  XX(46, kArrayAccess, "array access")                    \
  XX(47, kArrayAssign, "array assign")                    \
  XX(48, kArrayDimension, "array dimension")              \
  XX(49, kNotAnArray, "not an array")                     \
  XX(50, kConditional, "conditional")

enum GeneralCode : int {
#define RUNTIME_GENERAL_CODE(code, name, text) name = code,
  RUNTIME_GENERAL_CODES(RUNTIME_GENERAL_CODE)
#undef RUNTIME_GENERAL_CODE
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

// What a raised error lets the handler answer.
enum class Allows {
  Nothing,
  Default,         // fail quietly
  Retry,           // try the failed step again
  RetryOrDefault,  // either of the two
  Substitute,      // the handler's value stands in for the result
};

// A record of severity error with the description of its general code.
ErrorRecord makeError(int genCode, int subCode, const char* subsystem, Allows allows = Allows::Nothing);

// The errors of the language core ("BASE"); the table engine's are its own.
// A routine given an argument it cannot use; the handler's value stands in.
ErrorRecord argumentError(int subCode, const std::string& routine);
// A text that does not compile as an expression, for the operator named.
ErrorRecord syntaxError(const std::string& operation);
// A name that is no variable; the handler may ask to look again.
ErrorRecord variableMissingError(const std::string& name);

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

// Notes in the internal-error log the system's own error (an errno, with its
// text) behind an OS code that stands for it only as a general failure, so
// that a reported code can be traced.
void logUnmappedSystemError(int systemError, unsigned osCode);

// Appends a note and the call stack to the internal-error log: what the
// runtime could not mend and no error record tells. note ends in a line break.
void noteInInternalLog(const std::string& note);

// File name of the internal-error log in the current folder.
extern const char* const kInternalErrorLogName;

}  // namespace runtime
