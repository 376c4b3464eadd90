#pragma once
// Closing one table inside the engine.
#include <cstdint>

namespace runtime {

// Write-back, flush and close of the table in the work area, which is then
// empty. False, with the table left as it is, when an error was raised.
bool closeTable(uint16_t area);

}  // namespace runtime
