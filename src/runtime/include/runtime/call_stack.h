#pragma once
// The chain of active routines, each with its name and current source line,
// as the error report shows it ("Called from NAME(LINE)").
#include <string>

namespace runtime {

// A level of the call chain for as long as the object lives. Procedures of
// the program keep their line up to date with line(); runtime routines
// called by name stay at line 0. Routines on the walk open a level per
// record, so entering and leaving one only links and unlinks the frame.
class ProcFrame {
 public:
  explicit ProcFrame(const char* name, int line = 0) : name_(name), line_(line), outer_(innermost_) {
    innermost_ = this;
  }
  // Frames live on their routines' stacks, so they end innermost first;
  // whatever was inside this one ends with it.
  ~ProcFrame() { innermost_ = outer_; }
  ProcFrame(const ProcFrame&) = delete;
  ProcFrame& operator=(const ProcFrame&) = delete;

  // Called at nearly every line of a procedure, so it only stores the number.
  void line(int number) { line_ = number; }

  const char* name() const { return name_; }
  int currentLine() const { return line_; }

  // The frame of level n counted from the innermost active level (0), or
  // nullptr beyond the outermost.
  static const ProcFrame* atLevel(int level);

 private:
  const char* name_;
  int line_;
  const ProcFrame* outer_;
  static inline const ProcFrame* innermost_ = nullptr;
};

// Name and line of level n counted from the innermost active level (0);
// "" and 0 beyond the outermost.
std::string PROCNAME(int level);
int PROCLINE(int level);

// "Called from " + name + "(" + line + ")", without line end.
std::string callStackLine(int level);

}  // namespace runtime
