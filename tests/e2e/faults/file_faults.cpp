// The program with faults on request, for the end-to-end tests: linked into a
// build of its own, it fills the file layer's table of calls with failing
// ones before anything runs. The product is never linked with it.
//
// ZV_FAULT holds one or more rules, separated by ",":
//
//   kind:N:mode   kind  read, write or flush
//                 N     the first call of that kind that fails, counted
//                       from 1 over the calls that pass the file layer's
//                       table: the table file's and the memo file's
//                       positional reads and writes, and their flushes
//                 mode  once       the Nth call fails, later calls pass
//                       K          K calls from the Nth on fail (a number)
//                       always     the Nth call and every later one fail
//                       short      the Nth call transfers nothing and
//                                  reports success (a count of 0)
//                       short:K    the Nth call transfers its first K bytes
//                                  (a read or write of at least K) and
//                                  reports success with that count
//                       kill       the process ends at once, with exit
//                                  code 137, instead of the Nth call
//                       killafter  the Nth call is made, then the process
//                                  ends at once with exit code 137
//
// A failing call transfers nothing and reports the I/O device error. Without
// ZV_FAULT every call is the system's own.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/process.h"

namespace {

using runtime::FileError;
using runtime::FileHandle;
using runtime::IoResult;

// As the shell reports a process ended by SIGKILL.
constexpr int kKilledExitCode = 137;

enum Kind { kRead, kWrite, kFlush, kKindCount };
enum class Effect { Fail, Short, Kill, KillAfter };

struct Rule {
  Kind kind;
  long first;
  long times;  // < 0: always
  Effect effect;
  size_t kept;  // bytes that a short call transfers
};

std::vector<Rule> rules;
long calls[kKindCount];

std::optional<Kind> kindNamed(const std::string& name) {
  if (name == "read") return kRead;
  if (name == "write") return kWrite;
  if (name == "flush") return kFlush;
  return std::nullopt;
}

// A rule that cannot be read is left out.
void addRule(const std::string& text) {
  size_t colon = text.find(':');
  if (colon == std::string::npos) return;
  std::optional<Kind> kind = kindNamed(text.substr(0, colon));
  char* rest = nullptr;
  long first = std::strtol(text.c_str() + colon + 1, &rest, 10);
  if (!kind || first < 1) return;
  Rule rule = {*kind, first, 1, Effect::Fail, 0};
  if (*rest == ':') {
    std::string mode(rest + 1);
    if (mode == "once") {
      rule.times = 1;
    } else if (mode == "always") {
      rule.times = -1;
    } else if (mode == "short") {
      rule.effect = Effect::Short;
    } else if (mode.compare(0, 6, "short:") == 0) {
      rule.effect = Effect::Short;
      rule.kept = std::strtoul(mode.c_str() + 6, nullptr, 10);
    } else if (mode == "kill") {
      rule.effect = Effect::Kill;
    } else if (mode == "killafter") {
      rule.effect = Effect::KillAfter;
    } else {
      rule.times = std::strtol(mode.c_str(), nullptr, 10);
    }
  }
  rules.push_back(rule);
}

// Counts the call; the first rule that hits it, if any.
const Rule* ruleFor(Kind kind) {
  long n = ++calls[kind];
  for (const Rule& rule : rules) {
    if (rule.kind != kind || n < rule.first) continue;
    if (rule.times < 0 || n < rule.first + rule.times) return &rule;
  }
  return nullptr;
}

// call(kept) makes the call, moving at most kept bytes; kWhole makes it as asked.
constexpr size_t kWhole = SIZE_MAX;

// The call as the rule says: made, refused, made short or cut off by the end
// of the process.
template <class Result, class Call>
Result withFault(Kind kind, Result failed, Call call) {
  const Rule* rule = ruleFor(kind);
  if (!rule) return call(kWhole);
  switch (rule->effect) {
    case Effect::Fail: return failed;
    case Effect::Short: return call(rule->kept);
    case Effect::Kill: runtime::exitProcess(kKilledExitCode);
    case Effect::KillAfter:
      call(kWhole);
      runtime::exitProcess(kKilledExitCode);
  }
  return failed;
}

// A short transfer moves its first kept bytes, no more, and reports success.
IoResult shortened(IoResult moved) { return {moved.count, 0}; }

IoResult readAt(FileHandle file, uint64_t offset, void* buffer, size_t count) {
  return withFault(kRead, IoResult{0, runtime::kOsIoDevice}, [&](size_t kept) {
    if (kept >= count) return runtime::systemFileCalls().readAt(file, offset, buffer, count);
    return kept == 0 ? IoResult{} : shortened(runtime::systemFileCalls().readAt(file, offset, buffer, kept));
  });
}

IoResult writeAt(FileHandle file, uint64_t offset, const void* buffer, size_t count) {
  return withFault(kWrite, IoResult{0, runtime::kOsIoDevice}, [&](size_t kept) {
    if (kept >= count) return runtime::systemFileCalls().writeAt(file, offset, buffer, count);
    return kept == 0 ? IoResult{} : shortened(runtime::systemFileCalls().writeAt(file, offset, buffer, kept));
  });
}

// A short flush forces nothing to disk and reports success.
FileError flush(FileHandle file) {
  return withFault(kFlush, FileError{runtime::kOsIoDevice},
                   [&](size_t kept) { return kept == kWhole ? runtime::systemFileCalls().flush(file) : FileError{}; });
}

struct FaultsInstalled {
  FaultsInstalled() {
    std::string description = runtime::environmentVariable("ZV_FAULT");
    if (description.empty()) return;
    size_t start = 0;
    while (start <= description.size()) {
      size_t comma = description.find(',', start);
      if (comma == std::string::npos) comma = description.size();
      addRule(description.substr(start, comma - start));
      start = comma + 1;
    }
    runtime::fileCalls() = {readAt, writeAt, flush};
  }
} faultsInstalled;

}  // namespace
