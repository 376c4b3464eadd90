#pragma once
// The main module: the entry procedure, its walk over the table and the end
// of the run.
#include <string>
#include <vector>

#include "runtime/call_stack.h"
#include "runtime/field_macro.h"

// Entry procedure, called with the kept command-line arguments. Never returns.
[[noreturn]] void MAIN(const std::vector<std::string>& arguments);

// The walk of MAIN over the current table, from its first record to its
// end: the path in the named field is read, its file name put behind
// newFolder (which ends in "\"), the new path written back into the field
// and "old > new" shown. It keeps the lines of MAIN's frame as it goes.
void rewritePaths(runtime::ProcFrame& frame, const runtime::CompiledFieldName& field, const std::string& newFolder);

// End of the run: prints the reason and waits five seconds, or prints
// "OK, fertig!"; then closes all tables and ends the process with exit code 0.
[[noreturn]] void PENDE();
[[noreturn]] void PENDE(const std::string& reason);
