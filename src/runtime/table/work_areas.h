#pragma once
// The numbered work areas, each empty or holding one open table.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "table/open_table.h"

namespace runtime {

struct WorkAreas {
  std::vector<std::unique_ptr<OpenTable>> tables;  // work area n at n - 1
  uint16_t current = 1;
};

// The run's work areas. Every record asks for the current table several
// times, so the lookups below are inline; only this file's routines change
// the areas.
extern WorkAreas workAreas;

// The table in work area n (from 1), or nullptr.
inline OpenTable* tableInArea(uint16_t area) {
  auto& tables = workAreas.tables;
  if (area < 1 || area > tables.size()) return nullptr;
  return tables[area - 1].get();
}

// The table in the current work area, or nullptr.
inline OpenTable* currentTable() { return tableInArea(workAreas.current); }

inline uint16_t currentArea() { return workAreas.current; }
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
