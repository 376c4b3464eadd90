#include "platform/gui_kit.h"

#include "platform/call_stack.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/table/table.h"

namespace platform {

void INIT() {
  runSettings().codePage = "UTF8";
  runSettings().errorLanguage = "EN";
}

void RELEASEALLWINDOWS() {
  // The kit's own source line, as an error report while closing shows it.
  ProcFrame frame("RELEASEALLWINDOWS", 3817);
  DBCLOSEALL();
  exitProcess(0);
}

}  // namespace platform
