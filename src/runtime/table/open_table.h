#pragma once
// The state of an open dBASE table and of its fields.
#include <cstdint>
#include <string>
#include <vector>

#include "table/owned_file.h"

namespace runtime {

enum class FieldKind : uint8_t {
  Character = 1,
  Logical,
  Date,
  Numeric,
  Float,
  Integer,
  Double,
  Time,
  Timestamp,
  ModificationTime,
  RowVersion,
  AutoIncrement,
  Currency,
  CurrencyDouble,
  VariableLength,
  Memo,
  Any,
  Image,
  Blob,
  Ole,
};

enum class TableKind : uint8_t { Standard, Extended };
enum class MemoKind : uint8_t { None, Dbt, Fpt, Smt };

// Bits of TableField::flags.
enum FieldFlag : uint16_t {
  kFieldHidden = 0x01,
  kFieldNullable = 0x02,
  kFieldBinary = 0x04,
  kFieldUnicode = 0x40,
};

struct TableField {
  std::string name;  // upper case, 1 to 10 bytes
  FieldKind kind = FieldKind::Character;
  uint16_t length = 0;  // bytes; characters for the Unicode kinds
  uint16_t decimals = 0;
  uint16_t flags = 0;
  uint16_t offset = 0;  // in the record; the first field starts at 1
  uint16_t nullBit = 0;
  uint16_t lengthBit = 0;
};

// The table owns its files: they close when it goes.
struct OpenTable {
  uint16_t areaNumber = 1;
  std::string alias;
  std::string driverName = "DBFNTX";
  std::string tableFileName;
  OwnedFile tableFile;
  std::string memoFileName;
  OwnedFile memoFile;
  bool shared = false;
  TableKind tableKind = TableKind::Standard;
  MemoKind memoKind = MemoKind::None;
  bool hasMemo = false;
  uint32_t memoBlockSize = 0;
  uint16_t headerLength = 0;
  uint16_t recordLength = 1;
  uint32_t recordCount = 0;
  uint32_t recordNumber = 1;
  std::vector<TableField> fields;
  uint16_t nullFlagsOffset = 0;
  uint16_t nullBitCount = 0;
  bool hasStampFields = false;  // "=" or "^" fields, stamped at every write-back
  // The descriptor of the first "^" field, numbered from 1 among all
  // descriptors of the header, hidden ones included; 0 for none.
  uint16_t rowVersionDescriptor = 0;
  // The position of the field last found by name, 0 for none: a walk names
  // the same field at every record. The fields do not change while open.
  int lastNamedField = 0;
  std::vector<uint8_t> recordBuffer;
  // The loaded record's bytes as the file holds them, put back over a write
  // of the record that the system takes only in part. Copied at the load;
  // after a write-back the file holds recordBuffer, which is copied at the
  // next change (markChanged) rather than at every write (bench/README.md).
  std::vector<uint8_t> storedRecord;
  bool storedRecordCurrent = false;
  bool endOfTable = false;
  bool recordLoaded = false;
  bool recordChanged = false;
  bool dataWritten = false;
};

// Storage width of a field in the record. Wider than 16 bits: a Unicode
// variable-length field of 32767 characters takes 65536 bytes.
uint32_t storageWidth(const TableField& field);

}  // namespace runtime
