// Commit and close: the write-back and flush of the open tables.
#include "table/table_close.h"

#include "runtime/call_stack.h"
#include "runtime/settings.h"
#include "runtime/table/table.h"
#include "table/table_errors.h"
#include "table/table_records.h"
#include "table/work_areas.h"

namespace runtime {
namespace {

// Forces the written table data to disk; the memo file is never written. A
// failed flush is reported once: the data counts as flushed afterwards.
// False when an error was raised.
bool flushTable(OpenTable& table) {
  if (!runSettings().hardCommit || !table.dataWritten) return true;
  table.dataWritten = false;
  FileError flushed = flushFile(table.tableFile.get());
  if (flushed.osCode != 0) {
    launchError(recordWriteError(table, flushed));
    return false;
  }
  return true;
}

}  // namespace

bool closeTable(uint16_t area) {
  OpenTable* table = tableInArea(area);
  if (!table) return true;
  if (!writeBack(*table) || !flushTable(*table)) return false;
  discardTable(area);
  return true;
}

void DBCOMMITALL() {
  ProcFrame frame("DBCOMMITALL");
  uint16_t before = currentArea();
  // By number, not by iterator: a handler may close tables while it runs.
  for (uint16_t area = 1; area <= areaCount(); ++area) {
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
  for (uint16_t area = 1; area <= areaCount(); ++area) closeTable(area);
  releaseAllAreas();
}

}  // namespace runtime
