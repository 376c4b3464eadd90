#include "runtime/errors.h"

#include <cstdio>

#include "runtime/call_stack.h"
#include "runtime/clock.h"
#include "runtime/internal_log.h"
#include "runtime/process.h"

namespace runtime {
namespace {

const char* const kDescriptions[] = {
    "Unknown error", "Argument error", "Bound error", "String overflow",
    "Numeric overflow", "Zero divisor", "Numeric error", "Syntax error",
    "Operation too complex", "", "", "Memory low", "Undefined function",
    "No exported method", "Variable does not exist", "Alias does not exist",
    "No exported variable", "Illegal characters in alias", "Alias already in use", "",
    "Create error", "Open error", "Close error", "Read error", "Write error",
    "Print error", "", "", "", "", "Operation not supported", "Limit exceeded",
    "Corruption detected", "Data type error", "Data width error",
    "Workarea not in use", "Workarea not indexed", "Exclusive required",
    "Lock required", "Write not allowed", "Append lock failed", "Lock Failure",
    "", "", "", "Object destructor failure", "array access", "array assign",
    "array dimension", "not an array", "conditional"};

static_assert(sizeof(kDescriptions) / sizeof(kDescriptions[0]) == 51);

ErrorHandler installedHandler = nullptr;
int activeHandlerRuns = 0;

// A run counts as active until the handler is left, by any way out: a test's
// handler leaves by an exception.
ErrorAnswer runHandler(const ErrorRecord& error) {
  struct ActiveRun {
    ActiveRun() { ++activeHandlerRuns; }
    ~ActiveRun() { --activeHandlerRuns; }
  } run;
  return installedHandler(error);
}

}  // namespace

const char* const kInternalErrorLogName = "zeltrovan-internal.log";

std::string errorDescription(int genCode) {
  if (genCode < 0 || genCode > 50) return "";
  return kDescriptions[genCode];
}

ErrorRecord makeError(int genCode, int subCode, const char* subsystem) {
  ErrorRecord error;
  error.SEVERITY = kSeverityError;
  error.GENCODE = genCode;
  error.SUBCODE = subCode;
  error.SUBSYSTEM = subsystem;
  error.DESCRIPTION = errorDescription(genCode);
  return error;
}

ErrorHandler ERRORBLOCK(ErrorHandler handler) {
  ErrorHandler previous = installedHandler;
  installedHandler = handler;
  return previous;
}

ErrorResult launchError(const ErrorRecord& error) {
  if (activeHandlerRuns >= kMaxHandlerRuns || installedHandler == nullptr) {
    if (installedHandler == nullptr) unrecoverableFailure(kFailureRecovery, "Error recovery failure");
    unrecoverableFailure(kFailureRecursion, "Too many recursive error handler calls");
  }
  ErrorAnswer answer = runHandler(error);

  if (error.CANSUBSTITUTE) return {ErrorOutcome::Substitute, answer};
  if (answer.kind == ErrorAnswer::Kind::Logical) {
    if (answer.logical && error.CANRETRY) return {ErrorOutcome::Retry, answer};
    if (!answer.logical && error.CANDEFAULT) return {ErrorOutcome::Default, answer};
  }
  unrecoverableFailure(kFailureRecovery, "Error recovery failure");
}

void unrecoverableFailure(int code, const std::string& text) {
  std::string report = "Unrecoverable error " + std::to_string(code) + ": " + text + "\n";
  for (int level = 0; !PROCNAME(level).empty(); ++level) report += callStackLine(level) + "\n";

  std::fputs("\n", stderr);
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);

  appendInternalLog(programPath() + "\n" + localDateText() + " " + localTimeText() + "\n" + report + "------\n");
  exitProcess(1);
}

}  // namespace runtime
