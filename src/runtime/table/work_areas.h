#pragma once
// The numbered work areas, each empty or holding one open table.
#include <cstdint>
#include <memory>
#include <string>

#include "table/open_table.h"

namespace runtime {

// The table in work area n (from 1), or nullptr.
OpenTable* tableInArea(uint16_t area);

// The table in the current work area, or nullptr.
OpenTable* currentTable();

uint16_t currentArea();
void selectArea(uint16_t area);

// The lowest work area without a table.
uint16_t firstFreeArea();

// Puts the table into its work area (table->areaNumber), which must be empty.
void placeTable(std::unique_ptr<OpenTable> table);

// Empties the work area after a failed open: the files that the open had
// opened close with the table, and nothing is written.
void discardTable(uint16_t area);

// Another work area's table already has this alias.
bool aliasInUse(const std::string& alias, uint16_t area);

// Write-back, flush and close of the table in the work area, which is then
// empty. False, with the table left as it is, when an error was raised.
bool closeTable(uint16_t area);

}  // namespace runtime
