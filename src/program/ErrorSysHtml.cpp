// The HTML error log ErrorLog.Htm in the current folder. Every line goes to
// the system in one write the moment it is formed, so an entry is complete
// in the file even when the process ends without closing the log.
#include <string>

#include "ErrorSys.h"
#include "runtime/files.h"
#include "runtime/strings.h"

namespace {

const char* const kTitle = "App Errorlog File";

const char* const kStyle =
    "<style> body{ font-family: sans-serif;background-color: #ffffff;font-size: 75%;color: #000000;}"
    "h1{font-family: sans-serif;font-size: 150%;color: #0000cc;font-weight: bold;background-color: #f0f0f0;}"
    ".updated{font-family: sans-serif;color: #cc0000;font-size: 110%;}"
    ".normaltext{font-family: sans-serif;font-size: 100%;color: #000000;font-weight: normal;text-transform: none;text-decoration: none;}"
    "</style>";

}  // namespace

std::string errorLogName() {
  std::string folder = runtime::CURDIR();
  // At the root of a drive one backslash: two would begin a network path.
  if (folder.empty()) return "\\ErrorLog.Htm";
  return "\\" + folder + "\\ErrorLog.Htm";
}

runtime::FileHandle HTML_ERRORLOG() {
  std::string name = errorLogName();
  runtime::FileHandle log;
  if (runtime::logFileExists(name)) {
    log = runtime::openLogFile(name).handle;
    runtime::seekToEnd(log);
  } else {
    log = HTML_INI(name, kTitle);
    HTML_LINE(log);
  }
  return log;
}

runtime::FileHandle HTML_INI(const std::string& fileName, const std::string& title) {
  runtime::FileHandle log = runtime::createLogFile(fileName).handle;
  runtime::writeNext(log, "<HTML><HEAD><TITLE>" + title + "</TITLE></HEAD>" + kStyle + "<BODY>\r\n");
  runtime::writeNext(log, "<H1 Align=Center>" + title + "</H1><BR>\r\n");
  return log;
}

bool HTML_LINETEXT(runtime::FileHandle log, const std::string& text) {
  runtime::writeNext(log, runtime::RTRIM(text) + "<BR>\r\n");
  return true;
}

bool HTML_LINE(runtime::FileHandle log) {
  runtime::writeNext(log, "<HR>\r\n");
  return true;
}

void HTML_END(runtime::FileHandle log) {
  runtime::writeNext(log, "</BODY></HTML>");
  runtime::closeFile(log);
}
