#pragma once
// A fresh temporary folder per test, the error handlers that hand back what
// the engine raises, and the file seam set back after each test.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "dbf_builder.h"
#include "runtime/call_stack.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/table/table.h"
#include "support/temp_folder.h"

namespace testing_dbf {

struct RaisedError {
  runtime::ErrorRecord record;
  std::string routine;  // innermost active routine when it was raised
};

inline std::vector<RaisedError>& raisedErrors() {
  static std::vector<RaisedError> errors;
  return errors;
}

// Records the error and lets the operation fail quietly.
inline runtime::ErrorAnswer recordAndDefault(const runtime::ErrorRecord& error) {
  raisedErrors().push_back({error, runtime::PROCNAME(0)});
  return runtime::ErrorAnswer::ofLogical(false);
}

// Thrown by the handler of errorThatEnds() in place of ending the process.
struct RunEnded {
  RaisedError error;
};

inline std::function<void()>& whenRaised() {
  static std::function<void()> hook;
  return hook;
}

inline runtime::ErrorAnswer endTheRun(const runtime::ErrorRecord& error) {
  RunEnded ended{{error, runtime::PROCNAME(0)}};
  if (whenRaised()) whenRaised()();
  throw ended;
}

// The run's handler never returns from an error it cannot default: it ends
// the run. This one ends the steps at the first error they raise and hands
// that error back; inspect runs inside the handler and sees the state that
// the run's handler sees. Afterwards the handler and the file calls are as
// they were before the steps.
inline RaisedError errorThatEnds(const std::function<void()>& steps, const std::function<void()>& inspect = {}) {
  const runtime::FileCalls calls = runtime::fileCalls();
  const runtime::ErrorHandler previous = runtime::ERRORBLOCK(endTheRun);
  whenRaised() = inspect;
  std::optional<RaisedError> raised;
  try {
    steps();
  } catch (const RunEnded& ended) {
    raised = ended.error;
  }
  whenRaised() = nullptr;
  runtime::ERRORBLOCK(previous);
  runtime::fileCalls() = calls;
  if (!raised) ADD_FAILURE() << "the steps raised no error";
  return raised.value_or(RaisedError{});
}

inline std::string describe(const runtime::ErrorRecord& error) {
  return error.SUBSYSTEM + "/" + std::to_string(error.GENCODE) + "/" + std::to_string(error.SUBCODE);
}

// What tells one raised error from another, compared as one value.
struct ErrorFields {
  std::string error;  // as describe() gives it
  unsigned osCode = 0;
  std::string fileName;
  std::string operation;
  std::string routine;

  bool operator==(const ErrorFields& other) const {
    return std::tie(error, osCode, fileName, operation, routine) ==
           std::tie(other.error, other.osCode, other.fileName, other.operation, other.routine);
  }
};

inline ErrorFields fieldsOf(const RaisedError& raised) {
  const runtime::ErrorRecord& record = raised.record;
  return {describe(record), record.OSCODE, record.FILENAME, record.OPERATION, raised.routine};
}

inline void PrintTo(const ErrorFields& fields, std::ostream* out) {
  *out << fields.error << " os " << fields.osCode << " file=" << fields.fileName << " op=" << fields.operation
       << " in " << fields.routine;
}

// The current record's field by name, read as the walk reads it: into a
// value kept from read to read.
inline const runtime::MaybeString& readField(const std::string& name) {
  static runtime::MaybeString kept;
  runtime::fieldGet(name, kept);
  return kept;
}

class TableTest : public test_support::TempFolderTest {
 protected:
  void SetUp() override {
    raisedErrors().clear();
    runtime::ERRORBLOCK(recordAndDefault);
  }

  void TearDown() override {
    runtime::fileCalls() = runtime::systemFileCalls();
    runtime::DBCLOSEALL();
    runtime::ERRORBLOCK(nullptr);
  }

  // Writes the table and opens it in the current work area.
  bool open(const std::string& name, const DbfBuilder& table) {
    write(name, table.bytes());
    return runtime::DBUSEAREA(false, std::nullopt, path(name), std::nullopt, std::nullopt, false);
  }
};

}  // namespace testing_dbf
