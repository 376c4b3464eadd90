// POSIX side of the process concern.
#include "runtime/process.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace runtime {

void exitProcess(int code) {
  // _exit skips stdio flushing, so every stream is flushed first.
  std::fflush(nullptr);
  _exit(code);
}

std::string programPath() {
  char path[PATH_MAX];
  // readlink adds no NUL, so length gives the size; a failure or an empty result gives an empty
  // string.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  return std::string(path, static_cast<size_t>(length));
}

std::string environmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace runtime
