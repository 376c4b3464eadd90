// Opening a table: its file, header, descriptors, memo file and alias.
#include <algorithm>
#include <memory>
#include <vector>

#include "runtime/call_stack.h"
#include "runtime/settings.h"
#include "runtime/table/table.h"
#include "table/table_close.h"
#include "table/table_errors.h"
#include "table/table_names.h"
#include "table/table_records.h"
#include "table/table_structure.h"
#include "table/work_areas.h"

namespace runtime {
namespace {

constexpr const char* kDefaultDriver = "DBFNTX";
constexpr uint32_t kMaxRecordCount = 0xFFFFFFFE;  // recordCount + 1 must fit

// One open in progress. The table sits in its work area from the start, so
// a handler that closes all tables also closes the files opened so far.
struct Opening {
  OpenTable& table;
  uint16_t area;
  FileShare share;

  // Raises an error of the open; true when the handler asks for the failed
  // step again and the table is still there to do it.
  bool retryAsked(const ErrorRecord& error) const {
    bool retry = launchError(error).outcome == ErrorOutcome::Retry;
    return retry && tableInArea(area) == &table;
  }

  bool stillOpen() const { return tableInArea(area) == &table; }
};

bool openFile(const Opening& opening, const std::string& name, int subCode, OwnedFile& file) {
  for (;;) {
    OpenResult opened = openExistingFile(name, opening.share);
    if (opened.handle != kNoFile) {
      file = OwnedFile(opened.handle);
      return true;
    }
    if (!opening.retryAsked(openError(opening.table, subCode, name, opened.error))) return false;
  }
}

bool readHeader(const Opening& opening) {
  OpenTable& table = opening.table;
  for (;;) {
    uint8_t header[kHeaderSize];
    IoResult read = readAt(table.tableFile.get(), 0, header, sizeof header);
    std::optional<TableVersion> version;
    ErrorRecord error;
    if (read.count < sizeof header) {
      error = openReadError(table, read.error);
    } else if (!(version = tableVersion(header[0], header[28]))) {
      error = corruptionError(table, table.tableFileName, read.error, Allows::RetryOrDefault);
    } else {
      table.tableKind = version->tableKind;
      table.memoKind = version->memoKind;
      table.hasMemo = version->memoKind != MemoKind::None;
      table.headerLength = static_cast<uint16_t>(header[8] | header[9] << 8);
      return true;
    }
    if (!opening.retryAsked(error)) return false;
  }
}

// One read of the slots that the header announces, and no more than the
// file holds: a damaged header length must not cost megabytes.
bool readFields(const Opening& opening) {
  OpenTable& table = opening.table;
  const uint16_t slotCount = descriptorSlotCount(table.headerLength);
  const size_t needed = size_t{slotCount} * kDescriptorSize;
  std::vector<uint8_t> slots;
  for (;;) {
    uint64_t size = fileSize(table.tableFile.get());
    slots.resize(size > kHeaderSize ? static_cast<size_t>(std::min<uint64_t>(needed, size - kHeaderSize)) : 0);
    IoResult read;
    if (!slots.empty()) read = readAt(table.tableFile.get(), kHeaderSize, slots.data(), slots.size());
    if (read.count == needed) break;
    ErrorRecord error = read.error.osCode != 0
                            ? openReadError(table, read.error)
                            : corruptionError(table, table.tableFileName, {}, Allows::RetryOrDefault);
    if (!opening.retryAsked(error)) return false;
  }
  if (readDescriptors(slots.data(), slotCount, table)) return true;
  launchError(corruptionError(table, table.tableFileName, {}, Allows::Default));
  return false;
}

bool openMemo(const Opening& opening) {
  OpenTable& table = opening.table;
  if (!table.hasMemo) return true;
  if (table.memoKind == MemoKind::None) {
    launchError(memoTypeError(table));
    return false;
  }
  table.memoFileName = memoFileNameFor(table.tableFileName, table.memoKind);
  if (!openFile(opening, table.memoFileName, 1002, table.memoFile)) return false;
  if (table.memoKind == MemoKind::Dbt) {
    table.memoBlockSize = 512;
    return true;
  }
  uint8_t header[kMemoHeaderSize];
  IoResult read = readAt(table.memoFile.get(), 0, header, sizeof header);
  table.memoBlockSize = memoBlockSize(header, read.count, table.memoKind);
  if (table.memoBlockSize != 0) return true;
  launchError(corruptionError(table, table.memoFileName, read.error, Allows::Nothing));
  return false;
}

// Checked only once both files are open, so a missing or damaged file is
// reported before a bad name.
bool takeAlias(const Opening& opening, const std::string& alias) {
  if (alias.empty()) return true;
  if (!isAliasName(alias)) {
    launchError(illegalAliasError(alias));
    return false;
  }
  if (isReservedAlias(alias) || aliasInUse(alias, opening.area)) {
    launchError(aliasInUseError(alias));
    return false;
  }
  opening.table.alias = alias;
  return true;
}

void finishOpen(OpenTable& table) {
  table.recordBuffer.assign(table.recordLength, ' ');
  table.storedRecord.assign(table.recordLength, ' ');
  uint64_t size = fileSize(table.tableFile.get());
  uint64_t count = size > table.headerLength ? (size - table.headerLength) / table.recordLength : 0;
  table.recordCount = static_cast<uint32_t>(std::min<uint64_t>(count, kMaxRecordCount));
  goToRecord(table, 1);
}

bool openSteps(const Opening& opening, const std::string& fileName, const std::string& alias) {
  OpenTable& table = opening.table;
  table.tableFileName = tableFileNameFor(fileName);
  if (!openFile(opening, table.tableFileName, 1001, table.tableFile)) return false;
  if (!readHeader(opening) || !readFields(opening) || !openMemo(opening)) return false;
  if (!takeAlias(opening, alias)) return false;
  finishOpen(table);
  return true;
}

}  // namespace

bool DBUSEAREA(bool newArea, const MaybeString& driver, const std::string& fileName, const MaybeString& alias,
               std::optional<bool> shared, bool /*readOnly*/) {
  ProcFrame frame("DBUSEAREA");
  uint16_t area = newArea ? firstFreeArea() : currentArea();
  if (!closeTable(area)) return false;

  // This engine serves its default driver only.
  if (driver && UPPER(driver->substr(0, 31)) != kDefaultDriver) {
    launchError(unknownDriverError());
    return false;
  }
  if (newArea) selectArea(area);

  auto owned = std::make_unique<OpenTable>();
  OpenTable& table = *owned;
  table.areaNumber = area;
  table.driverName = kDefaultDriver;
  table.shared = shared.value_or(!runSettings().exclusiveOpen);
  placeTable(std::move(owned));

  Opening opening{table, area, table.shared ? FileShare::ReadWrite : FileShare::None};
  bool opened = openSteps(opening, fileName, alias ? *alias : aliasText(splitFileName(fileName).name));
  if (!opened && opening.stillOpen()) discardTable(area);
  return opened;
}

}  // namespace runtime
