#pragma once
// The calls of the GUI kit that the program uses. No window is ever created.

namespace runtime {

// Start-up: switches the run's text encoding to UTF-8 and the runtime error
// texts to English. Shows nothing.
void INIT();

// End of the program: closes all tables, then ends the process with exit code 0.
[[noreturn]] void RELEASEALLWINDOWS();

}  // namespace runtime
