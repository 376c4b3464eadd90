// Process start-up, shared by both sides: from the kept arguments to MAIN.
#include "platform/startup.h"

#include "ErrorSys.h"
#include "platform/console.h"
#include "platform/settings.h"
#include "zeltrovan.h"

namespace platform {

void startRun(const std::vector<std::string>& keptArguments) {
  runSettings() = RunSettings{};
  openConsole();
  ERRORSYS();
  MAIN(keptArguments);
}

}  // namespace platform
