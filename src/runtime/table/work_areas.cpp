#include "table/work_areas.h"

#include <vector>

#include "runtime/call_stack.h"
#include "runtime/settings.h"
#include "runtime/table/table.h"
#include "table/table_errors.h"
#include "table/table_records.h"

namespace runtime {
namespace {

struct WorkAreas {
  std::vector<std::unique_ptr<OpenTable>> tables;  // work area n at n - 1
  uint16_t current = 1;
};

WorkAreas& workAreas() {
  static WorkAreas areas;
  return areas;
}

// Forces the written table data to disk; the memo file is never written. A
// failed flush is reported once: the data counts as flushed afterwards.
// False when an error was raised.
bool flushTable(OpenTable& table) {
  if (!runSettings().hardCommit || !table.dataWritten) return true;
  table.dataWritten = false;
  if (unsigned code = flushFile(table.tableFile.get())) {
    launchError(recordIoError(table, kWriteError, 1011, code));
    return false;
  }
  return true;
}

}  // namespace

OpenTable* tableInArea(uint16_t area) {
  auto& tables = workAreas().tables;
  if (area < 1 || area > tables.size()) return nullptr;
  return tables[area - 1].get();
}

uint16_t currentArea() { return workAreas().current; }

void selectArea(uint16_t area) { workAreas().current = area; }

uint16_t firstFreeArea() {
  uint16_t area = 1;
  while (tableInArea(area)) ++area;
  return area;
}

void placeTable(std::unique_ptr<OpenTable> table) {
  auto& tables = workAreas().tables;
  if (tables.size() < table->areaNumber) tables.resize(table->areaNumber);
  tables[table->areaNumber - 1] = std::move(table);
}

void discardTable(uint16_t area) {
  if (tableInArea(area)) workAreas().tables[area - 1].reset();
}

bool aliasInUse(const std::string& alias, uint16_t area) {
  auto& tables = workAreas().tables;
  for (size_t i = 0; i < tables.size(); ++i)
    if (tables[i] && i + 1 != area && tables[i]->alias == alias) return true;
  return false;
}

bool closeTable(uint16_t area) {
  OpenTable* table = tableInArea(area);
  if (!table) return true;
  if (!writeBack(*table) || !flushTable(*table)) return false;
  workAreas().tables[area - 1].reset();
  return true;
}

OpenTable* currentTable() { return tableInArea(currentArea()); }

void DBCOMMITALL() {
  ProcFrame frame("DBCOMMITALL");
  uint16_t before = currentArea();
  // By number, not by iterator: a handler may close tables while it runs.
  for (uint16_t area = 1; area <= workAreas().tables.size(); ++area) {
    OpenTable* table = tableInArea(area);
    if (!table) continue;
    selectArea(area);
    if (writeBack(*table)) flushTable(*table);
  }
  selectArea(before);
}

void DBCLOSEALL() {
  ProcFrame frame("DBCLOSEALL");
  // The errors of a failed write-back or flush allow neither retry nor
  // default: the run ends before it could come back here with a table left.
  for (uint16_t area = 1; area <= workAreas().tables.size(); ++area) closeTable(area);
  workAreas().tables.clear();
  selectArea(1);
}

}  // namespace runtime
