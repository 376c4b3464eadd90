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

// Empties the work area: the table's files close with it, and nothing is
// written.
void discardTable(uint16_t area);

// Another work area's table already has this alias.
bool aliasInUse(const std::string& alias, uint16_t area);

// How many work areas there are, empty or not; areas above it are empty.
uint16_t areaCount();

// Releases every work area and selects area 1; a table still in one closes
// its files without writing.
void releaseAllAreas();

}  // namespace runtime
