// The runtime-error handler: triage, report in the log and the box, end of the run.
#include "ErrorSys.h"

#include "runtime/call_stack.h"
#include "runtime/clock.h"
#include "runtime/gui_kit.h"
#include "runtime/message_box.h"
#include "runtime/process.h"
#include "runtime/strings.h"
#include "runtime/table/table.h"

using namespace runtime;

namespace {

// Three errors are answered without a report: a zero divisor gives 0, and a sharing violation on
// open or a failed append lock gives false when the record allows a default. Every other error is
// written to the log and shown in the box, and SHOWERROR then ends the process.
ErrorAnswer DEFERROR(const ErrorRecord& error) {
  ProcFrame frame("DEFERROR", 84);
  if (error.GENCODE == kZeroDivisor) {
    frame.line(85);
    return ErrorAnswer::ofNumber(0);
  }
  frame.line(91);
  if (error.GENCODE == kOpenError && error.OSCODE == kOsSharingViolation && error.CANDEFAULT) {
    frame.line(93);
    return ErrorAnswer::ofLogical(false);
  }
  frame.line(98);
  if (error.GENCODE == kAppendLockFailed && error.CANDEFAULT) {
    frame.line(100);
    return ErrorAnswer::ofLogical(false);
  }

  frame.line(103);
  FileHandle log = HTML_ERRORLOG();
  frame.line(104);
  std::string errorLine = ERRORMESSAGE(error);
  frame.line(105);
  if (error.OSCODE != 0) errorLine += " (DOS Error " + std::to_string(error.OSCODE) + ")";

  frame.line(114);
  HTML_LINETEXT(log, "<p class=\"updated\">Date:" + localDateText() + "  Time: " + localTimeText());
  frame.line(115);
  HTML_LINETEXT(log, errorLine + "</p>");

  frame.line(116);
  std::string boxText = errorLine + "\r\n\r\n";
  // Level 0 is this frame and level 1 is handlerBlock's frame, so level 2 is the procedure where
  // the error arose. The walk goes outward until PROCNAME returns "" past the oldest frame.
  int level = 2;
  frame.line(118);
  while (!PROCNAME(level).empty()) {
    frame.line(119);
    std::string callLine = callStackLine(level) + "\r\n";
    ++level;
    frame.line(120);
    boxText += callLine;
    frame.line(121);
    HTML_LINETEXT(log, callLine);
    frame.line(118);
  }
  frame.line(123);
  HTML_LINE(log);

  frame.line(125);
  SHOWERROR(boxText);
}

ErrorAnswer handlerBlock(const ErrorRecord& error) {
  ProcFrame frame("(b)ERRORSYS", 63);
  return DEFERROR(error);
}

}  // namespace

// The handler is installed before INIT, so an error raised during INIT already reaches DEFERROR.
void ERRORSYS() {
  ProcFrame frame("ERRORSYS", 63);
  ERRORBLOCK(handlerBlock);
  frame.line(67);
  INIT();
  frame.line(69);
}

std::string ERRORMESSAGE(const ErrorRecord& error) {
  ProcFrame frame("ERRORMESSAGE", 137);
  // A SEVERITY above 1 counts as an error, and 1 or less as a warning. The text reads like "Error
  // SUB/5  description: name", where a non-empty file name wins over the operation.
  std::string text = error.SEVERITY > 1 ? "Error " : "Warning ";
  frame.line(140);
  text += error.SUBSYSTEM;
  frame.line(147);
  text += "/" + std::to_string(error.SUBCODE);
  frame.line(154);
  text += "  " + error.DESCRIPTION;
  frame.line(160);
  if (!isEmptyText(error.FILENAME)) {
    text += ": " + error.FILENAME;
  } else if (!isEmptyText(error.OPERATION)) {
    text += ": " + error.OPERATION;
  }
  frame.line(166);
  return text;
}

void SHOWERROR(const std::string& boxText) {
  ProcFrame frame("SHOWERROR", 174);
  // All tables are closed before the box, which waits for the user before the process ends with
  // exit code 0.
  DBCLOSEALL();
  frame.line(176);
  C_MSGSTOP(boxText, "Program Error");
  frame.line(178);
  exitProcess(0);
}
