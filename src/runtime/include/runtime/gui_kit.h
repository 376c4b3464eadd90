#pragma once
// The calls of the GUI kit that the program uses. No window is ever created.

namespace runtime {

// Start-up. Shows nothing, and changes nothing: the runtime knows no text
// encoding but UTF-8 and no error texts but English.
void INIT();

// End of the program: closes all tables, then ends the process with exit code 0.
[[noreturn]] void RELEASEALLWINDOWS();

}  // namespace runtime
