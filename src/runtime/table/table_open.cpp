// Opening a table: its file, header, descriptors, memo file and alias.
#include <algorithm>
#include <memory>
#include <vector>

#include "runtime/call_stack.h"
#include "runtime/settings.h"
#include "runtime/table/table.h"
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

ErrorRecord retryOrDefault(ErrorRecord error) {
  error.CANRETRY = true;
  error.CANDEFAULT = true;
  return error;
}

bool openFile(const Opening& opening, const std::string& name, int subCode, OwnedFile& file) {
  for (;;) {
    OpenResult opened = openExistingFile(name, opening.share);
    if (opened.handle != kNoFile) {
      file = OwnedFile(opened.handle);
      return true;
    }
    // Access denied means what a file held open elsewhere means.
    unsigned osCode = opened.osCode == kOsAccessDenied ? kOsSharingViolation : opened.osCode;
    if (!opening.retryAsked(retryOrDefault(driverError(opening.table, kOpenError, subCode, name, osCode))))
      return false;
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
      error = driverError(table, kReadError, 1010, table.tableFileName, read.osCode);
    } else if (!(version = tableVersion(header[0], header[28]))) {
      error = driverError(table, kCorruption, 1012, table.tableFileName, read.osCode);
    } else {
      table.tableKind = version->tableKind;
      table.memoKind = version->memoKind;
      table.hasMemo = version->memoKind != MemoKind::None;
      table.headerLength = static_cast<uint16_t>(header[8] | header[9] << 8);
      return true;
    }
    if (!opening.retryAsked(retryOrDefault(error))) return false;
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
    ErrorRecord error = read.osCode != 0 ? driverError(table, kReadError, 1010, table.tableFileName, read.osCode)
                                         : driverError(table, kCorruption, 1012, table.tableFileName, 0);
    if (!opening.retryAsked(retryOrDefault(error))) return false;
  }
  if (readDescriptors(slots.data(), slotCount, table)) return true;
  ErrorRecord error = driverError(table, kCorruption, 1012, table.tableFileName, 0);
  error.CANDEFAULT = true;
  launchError(error);
  return false;
}

bool openMemo(const Opening& opening) {
  OpenTable& table = opening.table;
  if (!table.hasMemo) return true;
  if (table.memoKind == MemoKind::None) {
    launchError(driverError(table, kOpenError, 1056, withoutExtension(table.tableFileName), 0));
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
  launchError(driverError(table, kCorruption, 1012, table.memoFileName, read.osCode));
  return false;
}

// Checked only once both files are open, so a missing or damaged file is
// reported before a bad name.
bool takeAlias(const Opening& opening, const std::string& alias) {
  if (alias.empty()) return true;
  ErrorRecord error;
  if (!isAliasName(alias)) {
    error = makeError(kIllegalAlias, 1010, "DBCMD");
  } else if (isReservedAlias(alias) || aliasInUse(alias, opening.area)) {
    error = makeError(kAliasInUse, 1011, "DBCMD");
  } else {
    opening.table.alias = alias;
    return true;
  }
  error.OPERATION = alias;
  error.CANDEFAULT = true;
  launchError(error);
  return false;
}

void finishOpen(OpenTable& table) {
  table.recordBuffer.assign(table.recordLength, ' ');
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
    ErrorRecord error = makeError(kArgumentError, 1015, "DBCMD");
    error.OPERATION = "DBUSEAREA";
    launchError(error);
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
