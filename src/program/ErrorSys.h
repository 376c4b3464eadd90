#pragma once
// The runtime-error handler, its error text and box, and its HTML error log.
#include <string>

#include "runtime/errors.h"
#include "runtime/files.h"

// Installs the handler and runs the kit's start-up. Called once before MAIN.
void ERRORSYS();

// The one-line error text of an error record, without line break.
std::string ERRORMESSAGE(const runtime::ErrorRecord& error);

// Closes all tables, shows the "Program Error" box and ends the process
// with exit code 0.
[[noreturn]] void SHOWERROR(const std::string& boxText);

// The error log ErrorLog.Htm in the current folder.
// Opens the log for appending, or creates it with its head and a separator
// line; returns the handle, kNoFile when it can be neither opened nor created.
runtime::FileHandle HTML_ERRORLOG();
// Creates (or empties) the file and writes the two head lines.
runtime::FileHandle HTML_INI(const std::string& fileName, const std::string& title);
// Writes the text without its trailing blanks, then "<BR>" and CR LF.
bool HTML_LINETEXT(runtime::FileHandle log, const std::string& text);
// Writes the separator line "<HR>" CR LF.
bool HTML_LINE(runtime::FileHandle log);
// Writes "</BODY></HTML>" and closes the handle.
void HTML_END(runtime::FileHandle log);

// The log name: "\" + CURDIR() + "\ErrorLog.Htm", or "\ErrorLog.Htm" when
// CURDIR() is empty (the root of a drive).
std::string errorLogName();
