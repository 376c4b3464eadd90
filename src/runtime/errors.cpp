/*
 * Builds error records, passes them to the installed handler and turns its answer into an outcome.
 * When no outcome fits, the report with its call stack goes to standard error and the internal
 * log, and the process ends. A count of running handlers limits handlers that raise errors
 * themselves.
 */
#include "runtime/errors.h"

#include <cstdio>
#include <cstring>

#include "runtime/call_stack.h"
#include "runtime/clock.h"
#include "runtime/internal_log.h"
#include "runtime/process.h"

namespace runtime {
namespace {

ErrorHandler installedHandler = nullptr;
int activeHandlerRuns = 0;

std::string callStackText() {
  std::string text;
  // The loop stops at the first level whose name is empty, and every level past the outermost
  // frame gives an empty name.
  for (int level = 0; !PROCNAME(level).empty(); ++level) text += callStackLine(level) + "\n";
  return text;
}

// An entry of the internal-error log: the program, the local time, the report.
void appendInternalLogEntry(const std::string& report) {
  appendInternalLog(programPath() + "\n" + localDateText() + " " + localTimeText() + "\n" + report + "------\n");
}

// A run counts as active until the handler is left, by any way out: a test's
// handler leaves by an exception.
ErrorAnswer runHandler(const ErrorRecord& error) {
  // The destructor also runs when the handler leaves by an exception, so the count drops again in
  // that case too.
  struct ActiveRun {
    ActiveRun() { ++activeHandlerRuns; }
    ~ActiveRun() { --activeHandlerRuns; }
  } run;
  return installedHandler(error);
}

}  // namespace

const char* const kInternalErrorLogName = "zeltrovan-internal.log";

std::string errorDescription(int genCode) {
  switch (genCode) {
// Each code listed in RUNTIME_GENERAL_CODES becomes a case that returns its text; any other code
// gives "".
#define RUNTIME_GENERAL_CODE(code, name, text) \
  case code:                                   \
    return text;
    RUNTIME_GENERAL_CODES(RUNTIME_GENERAL_CODE)
#undef RUNTIME_GENERAL_CODE
  }
  return "";
}

ErrorRecord makeError(int genCode, int subCode, const char* subsystem, Allows allows) {
  ErrorRecord error;
  error.SEVERITY = kSeverityError;
  error.GENCODE = genCode;
  error.SUBCODE = subCode;
  error.SUBSYSTEM = subsystem;
  error.DESCRIPTION = errorDescription(genCode);
  // RetryOrDefault sets both CANRETRY and CANDEFAULT; Substitute sets only CANSUBSTITUTE.
  error.CANDEFAULT = allows == Allows::Default || allows == Allows::RetryOrDefault;
  error.CANRETRY = allows == Allows::Retry || allows == Allows::RetryOrDefault;
  error.CANSUBSTITUTE = allows == Allows::Substitute;
  return error;
}

ErrorRecord argumentError(int subCode, const std::string& routine) {
  ErrorRecord error = makeError(kArgumentError, subCode, "BASE", Allows::Substitute);
  error.OPERATION = routine;
  return error;
}

ErrorRecord syntaxError(const std::string& operation) {
  ErrorRecord error = makeError(kSyntaxError, 1449, "BASE", Allows::Substitute);
  error.OPERATION = operation;
  return error;
}

ErrorRecord variableMissingError(const std::string& name) {
  ErrorRecord error = makeError(kVariableMissing, 1003, "BASE", Allows::Retry);
  error.OPERATION = name;
  return error;
}

ErrorHandler ERRORBLOCK(ErrorHandler handler) {
  // Returns the replaced handler so that a caller can put it back. Installing nullptr leaves
  // launchError with no handler to run.
  ErrorHandler previous = installedHandler;
  installedHandler = handler;
  return previous;
}

ErrorResult launchError(const ErrorRecord& error) {
  if (installedHandler == nullptr) unrecoverableFailure(kFailureRecovery, "Error recovery failure");
  // activeHandlerRuns counts handler calls still running, so an error raised inside a handler
  // counts against kMaxHandlerRuns.
  if (activeHandlerRuns >= kMaxHandlerRuns)
    unrecoverableFailure(kFailureRecursion, "Too many recursive error handler calls");
  ErrorAnswer answer = runHandler(error);

  // A substitutable error takes the handler's answer whatever its kind. Otherwise only a logical
  // answer counts: true asks for a retry and false for the default, each only where the record
  // allows it.
  if (error.CANSUBSTITUTE) return {ErrorOutcome::Substitute, answer};
  if (answer.kind == ErrorAnswer::Kind::Logical) {
    if (answer.logical && error.CANRETRY) return {ErrorOutcome::Retry, answer};
    if (!answer.logical && error.CANDEFAULT) return {ErrorOutcome::Default, answer};
  }
  unrecoverableFailure(kFailureRecovery, "Error recovery failure");
}

void unrecoverableFailure(int code, const std::string& text) {
  std::string report = "Unrecoverable error " + std::to_string(code) + ": " + text + "\n" + callStackText();
  // stderr is flushed so that the report is out before the log entry is written and the process
  // exits.
  std::fputs("\n", stderr);
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);

  appendInternalLogEntry(report);
  exitProcess(1);
}

void logUnmappedSystemError(int systemError, unsigned osCode) {
  // strerror gives the text for systemError; noteInInternalLog adds the call stack to the note.
  noteInInternalLog("System error " + std::to_string(systemError) + " (" + std::strerror(systemError) +
                    ") reported as OS code " + std::to_string(osCode) + "\n");
}

void noteInInternalLog(const std::string& note) { appendInternalLogEntry(note + callStackText()); }

}  // namespace runtime
