#pragma once
// The table engine as the run uses it: one dBASE table in the current work
// area. Failures are raised through the error launcher.
#include <optional>
#include <string>
#include <string_view>

#include "runtime/strings.h"

namespace runtime {

// Opens fileName as a table. newArea false: into the current work area.
// An absent driver is the default "DBFNTX"; an absent alias is formed from
// the file name; an absent shared request follows the exclusive-open setting.
// The table is always opened for reading and writing; readOnly is not served.
// Returns true when the table is open afterwards.
bool DBUSEAREA(bool newArea, const MaybeString& driver, const std::string& fileName,
               const MaybeString& alias, std::optional<bool> shared, bool readOnly);

// Writes every pending change and flushes written files to disk.
void DBCOMMITALL();

// Closes every open table and releases every work area.
void DBCLOSEALL();

// Positioning and the end-of-table test. EOF itself is a C library macro.
void DBGOTOP();
void DBSKIP();
bool DBEOF();

// Position (from 1) of the named field in the current table; 0 when none.
int FIELDPOS(const std::string& name);

// Type text of the field at a position ("C", "C:NU", ...); "" when none.
std::string FIELDTYPE(int position);

// Field read and assignment by name, in the current record. The name
// arrives upper case. The read goes into value, whose room is reused from
// record to record; a field that is not a character field reads as no string.
void fieldGet(const std::string& name, MaybeString& value);
void fieldPut(const std::string& name, std::string_view value);

}  // namespace runtime
