/*
 * Keeps one process-wide chain of procedure names and their current lines. Each ProcFrame appends
 * a level when built, and its destructor cuts the chain back to that frame's own index, so frames
 * must end in reverse order of creation. PROCNAME and PROCLINE count from the newest level (0 is
 * the innermost frame) and give "" or 0 past the oldest level. callStackLine formats a level as
 * "Called from NAME(LINE)".
 */
#include "platform/call_stack.h"

#include <vector>

namespace platform {
namespace {

struct Level {
  const char* name;
  int line;
};

std::vector<Level>& levels() {
  static std::vector<Level> chain;
  return chain;
}

}  // namespace

ProcFrame::ProcFrame(const char* name, int line) : index_(static_cast<int>(levels().size())) {
  levels().push_back({name, line});
}

ProcFrame::~ProcFrame() { levels().resize(static_cast<size_t>(index_)); }

void ProcFrame::line(int number) { levels()[static_cast<size_t>(index_)].line = number; }

std::string PROCNAME(int level) {
  const auto& chain = levels();
  if (level < 0 || level >= static_cast<int>(chain.size())) return "";
  return chain[chain.size() - 1 - static_cast<size_t>(level)].name;
}

int PROCLINE(int level) {
  const auto& chain = levels();
  if (level < 0 || level >= static_cast<int>(chain.size())) return 0;
  return chain[chain.size() - 1 - static_cast<size_t>(level)].line;
}

std::string callStackLine(int level) {
  return "Called from " + PROCNAME(level) + "(" + std::to_string(PROCLINE(level)) + ")";
}

}  // namespace platform
