#include "table/work_areas.h"

#include <vector>

#include "runtime/call_stack.h"
#include "runtime/settings.h"
#include "runtime/table/table.h"
#include "table/table_errors.h"
#include "table/table_records.h"
#include "table/table_structure.h"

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

void closeFiles(const OpenTable& table) {
  if (table.tableFile != kNoFile) closeFile(table.tableFile);
  if (table.memoFile != kNoFile) closeFile(table.memoFile);
}

// Forces written data to disk. A failed flush is reported once: the data
// counts as flushed afterwards. False when an error was raised.
bool flushTable(OpenTable& table) {
  if (!runSettings().hardCommit) return true;
  if (table.dataWritten) {
    table.dataWritten = false;
    if (unsigned code = flushFile(table.tableFile)) {
      launchError(recordIoError(table, kWriteError, 1011, code));
      return false;
    }
  }
  if (table.hasMemo && table.memoWritten) {
    table.memoWritten = false;
    if (unsigned code = flushFile(table.memoFile)) {
      launchError(driverError(table, kWriteError, 1011, table.memoFileName, code));
      return false;
    }
  }
  return true;
}

std::string trimmedName(const std::string& name) {
  size_t first = 0;
  size_t last = name.size();
  while (first < last && isBlankByte(name[first])) ++first;
  while (last > first && isBlankByte(name[last - 1])) --last;
  return name.substr(first, last - first);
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
  OpenTable* table = tableInArea(area);
  if (!table) return;
  closeFiles(*table);
  workAreas().tables[area - 1].reset();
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
  closeFiles(*table);
  workAreas().tables[area - 1].reset();
  return true;
}

OpenTable* currentTable() { return tableInArea(currentArea()); }

int FIELDPOS(const std::string& name) {
  OpenTable* table = currentTable();
  if (!table) return 0;
  std::string text = trimmedName(name);
  if (text.empty() || text.size() > 63) return 0;
  return fieldPosition(*table, UPPER(text));
}

std::string FIELDTYPE(int position) {
  OpenTable* table = currentTable();
  if (!table || position < 1 || position > table->fieldCount) return "";
  return fieldTypeText(table->fields[static_cast<size_t>(position - 1)]);
}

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
  // A table whose write-back fails keeps its files open; its work area is
  // released all the same.
  for (uint16_t area = 1; area <= workAreas().tables.size(); ++area) closeTable(area);
  workAreas().tables.clear();
  selectArea(1);
}

}  // namespace runtime
