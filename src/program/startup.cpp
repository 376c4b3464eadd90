// The process start-up: from the process's arguments to MAIN.
#include <string>
#include <vector>

#include "ErrorSys.h"
#include "runtime/console.h"
#include "runtime/process.h"
#include "runtime/settings.h"
#include "zeltrovan.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments = runtime::startProcess(argc, argv);
  runtime::runSettings() = runtime::RunSettings{};
  runtime::openConsole();
  ERRORSYS();
  MAIN(arguments);
}
