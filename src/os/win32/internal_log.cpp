// Win32 side of the internal-error log.
#include "runtime/internal_log.h"

#include <cstdio>

#include "runtime/errors.h"

namespace runtime {

void appendInternalLog(const std::string& text) {
  if (std::FILE* log = std::fopen(kInternalErrorLogName, "ab")) {
    std::fwrite(text.data(), 1, text.size(), log);
    std::fclose(log);
  }
}

}  // namespace runtime
