#pragma once
// The errors that the table engine raises, one builder for each kind: those
// of the table's driver about a file or a field, and those of the work-area
// commands ("DBCMD"). A builder given a file call's failure reports its OS
// code, and traces in the internal log a system error that the code stands
// for only as a general failure.
#include <string>

#include "runtime/errors.h"
#include "runtime/files.h"
#include "table/open_table.h"

namespace runtime {

// 21: the table file (1001) or the memo file (1002) cannot be opened; the
// handler may ask for the open again or let it fail.
ErrorRecord openError(const OpenTable& table, int subCode, const std::string& fileName, const FileError& failure);

// 21/1056: the fields need a memo file that the version byte does not name.
ErrorRecord memoTypeError(const OpenTable& table);

// 23/1010: the header or the descriptors of the table file cannot be read
// while it is opened; the handler may ask for the read again or let it fail.
ErrorRecord openReadError(const OpenTable& table, const FileError& failure);

// 32/1012: a file whose contents cannot be trusted; failure is that of the
// read that found it, if any.
ErrorRecord corruptionError(const OpenTable& table, const std::string& fileName, const FileError& failure,
                            Allows allows);

// 23/1010: a record of the table file cannot be read whole.
ErrorRecord recordReadError(const OpenTable& table, const FileError& failure);

// 24/1011: a record or a row version cannot be written to the table file, or
// the file cannot be flushed.
ErrorRecord recordWriteError(const OpenTable& table, const FileError& failure);

// 33/1020: a value for a field that takes no text; the handler may let it pass.
ErrorRecord fieldTypeError(const OpenTable& table, const std::string& fieldName);

// 34/1021: a text longer than its field, beyond blanks and NULs.
ErrorRecord fieldWidthError(const OpenTable& table, const std::string& fieldName);

// 17/1010 and 18/1011: a work-area name that is no name, or that a work area
// already has; the handler may let the open fail.
ErrorRecord illegalAliasError(const std::string& alias);
ErrorRecord aliasInUseError(const std::string& alias);

// 1/1015: a table driver that the engine does not serve.
ErrorRecord unknownDriverError();

// 35/2001: a command that needs a table in the current work area.
ErrorRecord workareaNotInUseError(const char* routine);

// Raises the error that build makes of args. Kept out of line and marked
// rare, so that the routines on every record's path need no room for an
// error record on their own stack.
template <class Build, class... Args>
[[gnu::cold, gnu::noinline]] ErrorResult raiseError(Build build, const Args&... args) {
  return launchError(build(args...));
}

}  // namespace runtime
