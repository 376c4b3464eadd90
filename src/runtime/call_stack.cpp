#include "runtime/call_stack.h"

#include <vector>

namespace runtime {
namespace {

// The active frames, outermost first. A frame lives on its routine's stack
// and is never moved, so the chain can point at it.
std::vector<const ProcFrame*>& levels() {
  static std::vector<const ProcFrame*> chain;
  return chain;
}

}  // namespace

ProcFrame::ProcFrame(const char* name, int line)
    : name_(name), line_(line), index_(static_cast<int>(levels().size())) {
  levels().push_back(this);
}

ProcFrame::~ProcFrame() { levels().resize(static_cast<size_t>(index_)); }

std::string PROCNAME(int level) {
  const auto& chain = levels();
  if (level < 0 || level >= static_cast<int>(chain.size())) return "";
  return chain[chain.size() - 1 - static_cast<size_t>(level)]->name();
}

int PROCLINE(int level) {
  const auto& chain = levels();
  if (level < 0 || level >= static_cast<int>(chain.size())) return 0;
  return chain[chain.size() - 1 - static_cast<size_t>(level)]->currentLine();
}

std::string callStackLine(int level) {
  return "Called from " + PROCNAME(level) + "(" + std::to_string(PROCLINE(level)) + ")";
}

}  // namespace runtime
