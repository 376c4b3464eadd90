/*
 * Keeps each open table in the global workAreas vector, area n at index n - 1, with the current
 * area number beside it. placeTable grows the vector, but discardTable only empties a slot, so
 * areaCount counts emptied areas and firstFreeArea returns the lowest empty area, or areaCount() +
 * 1.
 */
#include "table/work_areas.h"

namespace runtime {

WorkAreas workAreas;

void selectArea(uint16_t area) { workAreas.current = area; }

uint16_t firstFreeArea() {
  uint16_t area = 1;
  while (tableInArea(area)) ++area;
  return area;
}

void placeTable(std::unique_ptr<OpenTable> table) {
  auto& tables = workAreas.tables;
  if (tables.size() < table->areaNumber) tables.resize(table->areaNumber);
  tables[table->areaNumber - 1] = std::move(table);
}

void discardTable(uint16_t area) {
  if (tableInArea(area)) workAreas.tables[area - 1].reset();
}

bool aliasInUse(const std::string& alias, uint16_t area) {
  auto& tables = workAreas.tables;
  for (size_t i = 0; i < tables.size(); ++i)
    if (tables[i] && i + 1 != area && tables[i]->alias == alias) return true;
  return false;
}

uint16_t areaCount() { return static_cast<uint16_t>(workAreas.tables.size()); }

void releaseAllAreas() {
  workAreas.tables.clear();
  selectArea(1);
}

}  // namespace runtime
