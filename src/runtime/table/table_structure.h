#pragma once
// The structure of a table as its header, its field descriptors and its memo
// header give it. Works on bytes already read, so any bytes can be checked.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "table/open_table.h"

namespace runtime {

constexpr size_t kHeaderSize = 32;
constexpr size_t kDescriptorSize = 32;
constexpr size_t kMemoHeaderSize = 1024;

struct TableVersion {
  TableKind tableKind;
  MemoKind memoKind;
};

// What an accepted version byte says; nothing for any other byte.
// tableFlags is header byte 28.
std::optional<TableVersion> tableVersion(uint8_t versionByte, uint8_t tableFlags);

// Number of descriptor slots that a header length announces, in 16-bit
// arithmetic: a length below 32 announces 65535 slots.
uint16_t descriptorSlotCount(uint16_t headerLength);

// Turns slotCount whole descriptor slots into the table's fields and record
// layout. Reads tableKind, memoKind and headerLength; sets fields,
// recordLength, nullFlagsOffset, nullBitCount and rowVersionDescriptor, and
// hasMemo when a field needs a memo file. False when the descriptors are
// corrupt.
bool readDescriptors(const uint8_t* slots, size_t slotCount, OpenTable& table);

// Block size from the first size bytes of an FPT or SMT memo file; 0 when
// the header gives none.
uint32_t memoBlockSize(const uint8_t* header, size_t size, MemoKind kind);

// The type text of a field: its letter, then ":" and its flag letters.
std::string fieldTypeText(const TableField& field);

// Position (from 1) of the first field whose name is exactly name; 0 when none.
int fieldPosition(const OpenTable& table, const std::string& name);

}  // namespace runtime
