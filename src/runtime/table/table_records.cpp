#include "table/table_records.h"

#include <cstring>
#include <optional>
#include <string>

#include "runtime/call_stack.h"
#include "runtime/clock.h"
#include "runtime/table/table.h"
#include "table/table_errors.h"
#include "table/table_structure.h"
#include "table/work_areas.h"

namespace runtime {
namespace {

uint64_t recordOffset(const OpenTable& table) {
  return uint64_t{table.headerLength} + uint64_t{table.recordLength} * (table.recordNumber - 1);
}

void putLittleEndian(uint8_t* bytes, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

enum class WrittenPart { Record, RowVersionDescriptor };

// Puts the stored bytes back over the part of a write that reached the file.
// That part of the file exists now, so this write needs no new room and stays
// below any file-size limit. When it fails too, the internal log says so.
[[gnu::cold, gnu::noinline]] void putBack(const OpenTable& table, WrittenPart part, uint64_t offset,
                                          const uint8_t* stored, size_t count) {
  IoResult restored = writeAt(table.tableFile.get(), offset, stored, count);
  if (restored.count == count) return;
  std::string what = part == WrittenPart::Record ? "Record " + std::to_string(table.recordNumber)
                                                 : std::string("The row-version descriptor");
  noteInInternalLog(what + " of " + table.tableFileName +
                    " may be torn: a write that stopped part-way could not be undone\n");
}

// Writes count bytes at offset, all of them or none: when the system takes
// only a part, the stored bytes go back over that part. The result is the
// first write's, for the error it raises.
IoResult writeWholeOrNothing(const OpenTable& table, WrittenPart part, uint64_t offset, const uint8_t* bytes,
                             const uint8_t* stored, size_t count) {
  IoResult written = writeAt(table.tableFile.get(), offset, bytes, count);
  if (written.count > 0 && written.count < count) putBack(table, part, offset, stored, written.count);
  return written;
}

// Advances the row version kept in bytes 24 to 31 of the first "^" field's
// descriptor and writes the descriptor back, so that every write-back gets a
// number of its own. A descriptor that cannot be read gives 0 and is left
// alone. Returns false, with failure set, when the descriptor write fails.
bool advanceRowVersion(const OpenTable& table, uint64_t& version, FileError& failure) {
  uint8_t stored[kDescriptorSize];
  const uint64_t offset = uint64_t{kDescriptorSize} * table.rowVersionDescriptor;
  IoResult read = readAt(table.tableFile.get(), offset, stored, sizeof stored);
  if (read.count < sizeof stored) {
    version = 0;
    return true;
  }
  uint64_t counter = 0;
  for (int i = 31; i >= 24; --i) counter = (counter << 8) | stored[i];
  version = counter + 1;
  uint8_t descriptor[kDescriptorSize];
  std::memcpy(descriptor, stored, sizeof descriptor);
  putLittleEndian(descriptor + 24, version, 8);
  IoResult written =
      writeWholeOrNothing(table, WrittenPart::RowVersionDescriptor, offset, descriptor, stored, sizeof descriptor);
  failure = written.error;
  return written.count == sizeof descriptor;
}

// Stamps the "=" and "^" fields of the record. Returns false, with failure
// set, when the row version could not be written to the header.
bool stampRecord(OpenTable& table, FileError& failure) {
  if (!table.hasStampFields) return true;  // the usual table: no field to look for
  std::optional<LocalStamp> now;
  std::optional<uint64_t> rowVersion;
  for (const TableField& field : table.fields) {
    uint8_t* bytes = table.recordBuffer.data() + field.offset;
    if (field.kind == FieldKind::ModificationTime) {
      if (!now) now = localStamp();
      putLittleEndian(bytes, now->julianDay, 4);
      putLittleEndian(bytes + 4, now->millisecondsOfDay, 4);
    } else if (field.kind == FieldKind::RowVersion) {
      if (!rowVersion) {
        uint64_t version = 0;
        if (!advanceRowVersion(table, version, failure)) return false;
        rowVersion = version;
      }
      putLittleEndian(bytes, *rowVersion, 8);
    }
  }
  return true;
}

// The routines called by name: no table is an error of the work-area commands.
OpenTable* tableFor(const char* routine) {
  OpenTable* table = currentTable();
  if (!table) {
    raiseError(workareaNotInUseError, routine);
  }
  return table;
}

}  // namespace

void blankRecord(OpenTable& table) {
  table.recordBuffer.assign(table.recordLength, ' ');
  for (const TableField& field : table.fields) {
    if (field.kind != FieldKind::Character || !(field.flags & kFieldUnicode)) continue;
    for (uint32_t i = 1; i < storageWidth(field); i += 2) table.recordBuffer[field.offset + i] = 0;
  }
}

bool loadRecord(OpenTable& table) {
  if (table.recordLoaded) return true;
  IoResult read = readAt(table.tableFile.get(), recordOffset(table), table.recordBuffer.data(), table.recordLength);
  if (read.count < table.recordLength) {
    raiseError(recordReadError, table, read.error);
    return false;
  }
  std::memcpy(table.storedRecord.data(), table.recordBuffer.data(), table.recordLength);
  table.storedRecordCurrent = true;
  // Enciphered marks; the run holds no key, so the rest stays as stored.
  if (table.recordBuffer[0] == 'D') table.recordBuffer[0] = '*';
  if (table.recordBuffer[0] == 'E') table.recordBuffer[0] = ' ';
  table.recordLoaded = true;
  return true;
}

void markChanged(OpenTable& table) {
  if (!table.storedRecordCurrent) {
    std::memcpy(table.storedRecord.data(), table.recordBuffer.data(), table.recordLength);
    table.storedRecordCurrent = true;
  }
  table.recordChanged = true;
}

bool writeBack(OpenTable& table) {
  if (!table.recordChanged) return true;
  FileError failure;
  if (!stampRecord(table, failure)) {
    raiseError(recordWriteError, table, failure);
    return false;
  }
  IoResult written = writeWholeOrNothing(table, WrittenPart::Record, recordOffset(table), table.recordBuffer.data(),
                                         table.storedRecord.data(), table.recordLength);
  if (written.count < table.recordLength) {
    raiseError(recordWriteError, table, written.error);
    return false;
  }
  table.storedRecordCurrent = false;
  table.recordChanged = false;
  table.dataWritten = true;
  return true;
}

void goToRecord(OpenTable& table, uint64_t n) {
  if (!writeBack(table)) return;
  if (n >= 1 && n <= table.recordCount) {
    table.recordNumber = static_cast<uint32_t>(n);
    table.endOfTable = false;
    table.recordLoaded = false;
  } else {
    table.recordNumber = table.recordCount + 1;
    table.endOfTable = true;
    blankRecord(table);
    table.recordLoaded = true;
  }
}

void DBGOTOP() {
  ProcFrame frame("DBGOTOP");
  if (OpenTable* table = tableFor("DBGOTOP")) goToRecord(*table, 1);
}

void DBSKIP() {
  ProcFrame frame("DBSKIP");
  if (OpenTable* table = tableFor("DBSKIP")) goToRecord(*table, uint64_t{table->recordNumber} + 1);
}

bool DBEOF() {
  OpenTable* table = currentTable();
  return !table || table->endOfTable;
}

}  // namespace runtime
