#include "runtime/gui_kit.h"

#include "runtime/call_stack.h"
#include "runtime/process.h"
#include "runtime/table/table.h"

namespace runtime {

void INIT() {}

void RELEASEALLWINDOWS() {
  // The kit's own source line, as an error report while closing shows it.
  ProcFrame frame("RELEASEALLWINDOWS", 3817);
  DBCLOSEALL();
  exitProcess(0);
}

}  // namespace runtime
