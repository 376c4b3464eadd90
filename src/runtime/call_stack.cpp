/*
 * Walks the chain of active ProcFrame objects outward from the innermost one to report a level's
 * name and current line.
 */
#include "runtime/call_stack.h"

namespace runtime {

const ProcFrame* ProcFrame::atLevel(int level) {
  if (level < 0) return nullptr;
  const ProcFrame* frame = innermost_;
  // Level 2 follows outer_ twice; a null link ends the walk early, so any level past the outermost
  // gives nullptr.
  for (; frame && level > 0; --level) frame = frame->outer_;
  return frame;
}

std::string PROCNAME(int level) {
  const ProcFrame* frame = ProcFrame::atLevel(level);
  return frame ? frame->name() : "";
}

int PROCLINE(int level) {
  const ProcFrame* frame = ProcFrame::atLevel(level);
  return frame ? frame->currentLine() : 0;
}

std::string callStackLine(int level) {
  return "Called from " + PROCNAME(level) + "(" + std::to_string(PROCLINE(level)) + ")";
}

}  // namespace runtime
