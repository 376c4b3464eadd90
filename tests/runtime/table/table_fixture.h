#pragma once
// A fresh temporary folder per test, the error handler that records what the
// engine raises, and the file seam set back after each test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "runtime/call_stack.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/table/table.h"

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

// For errors that allow neither retry nor default: like the run's own
// handler, this one never returns. It reports the error on one line of
// stderr, lets the test's hook add what it sees at that moment, and ends
// the process with 3.
inline void (*&beforeExit())() {
  static void (*hook)() = nullptr;
  return hook;
}

inline runtime::ErrorAnswer reportAndExit(const runtime::ErrorRecord& error) {
  std::fprintf(stderr, "raised %s/%d gen %d os %u file=%s op=%s in %s", error.SUBSYSTEM.c_str(), error.SUBCODE,
               error.GENCODE, error.OSCODE, error.FILENAME.c_str(), error.OPERATION.c_str(),
               runtime::PROCNAME(0).c_str());
  if (beforeExit()) beforeExit()();
  std::fprintf(stderr, "\n");
  std::fflush(stderr);
  std::_Exit(3);
}

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() / ("zv_table_" + std::to_string(random()));
    std::filesystem::create_directories(folder_);
    raisedErrors().clear();
    beforeExit() = nullptr;
    runtime::ERRORBLOCK(recordAndDefault);
  }

  void TearDown() override {
    runtime::fileCalls() = runtime::systemFileCalls();
    runtime::DBCLOSEALL();
    runtime::ERRORBLOCK(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string path(const std::string& name) const { return (folder_ / name).u8string(); }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }

  std::string read(const std::string& name) const {
    std::ifstream file(folder_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  // Writes the table and opens it in the current work area.
  bool open(const std::string& name, const DbfBuilder& table) {
    write(name, table.bytes());
    return runtime::DBUSEAREA(false, std::nullopt, path(name), std::nullopt, std::nullopt, false);
  }

  std::filesystem::path folder_;
};

inline std::string describe(const runtime::ErrorRecord& error) {
  return error.SUBSYSTEM + "/" + std::to_string(error.GENCODE) + "/" + std::to_string(error.SUBCODE);
}

}  // namespace testing_dbf
