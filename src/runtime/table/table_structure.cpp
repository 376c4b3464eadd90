/*
 * Turns the raw bytes of a table header, its 32-byte field descriptor slots and a memo file header
 * into a version, a list of fields with record offsets, and a memo block size. readDescriptors
 * drives the work. It first asks trustedFlagsMask whether the flags bytes can be believed, then
 * passes each slot through describeField, needsMemo, fieldName and storageWidth, laying the fields
 * end to end after record byte 0. It writes only into the OpenTable it is given, whose tableKind,
 * memoKind and headerLength must already be set. fieldTypeText and fieldPosition read the finished
 * fields back.
 */
#include "table/table_structure.h"

#include <algorithm>

#include <cstring>
#include <vector>

#include "runtime/strings.h"

namespace runtime {
namespace {

// Upper bound on the summed record length; passing it refuses the descriptors, which also keeps
// the later 16-bit cast of recordLength exact.
constexpr uint32_t kMaxRecordLength = 65535;

// The first byte is the lowest: bytes 0x00 0x02 give 0x0200, which is 512.
uint32_t littleEndian(const uint8_t* bytes, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

uint32_t bigEndian32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

bool allZero(const uint8_t* slot, int first, int last) {
  for (int i = first; i <= last; ++i)
    if (slot[i] != 0) return false;
  return true;
}

// The slot's unused bytes; bytes 24 to 27 of the first slot are not looked at.
bool reservedClean(const uint8_t* slot, bool firstSlot) {
  return allZero(slot, 12, 15) && allZero(slot, 19, 23) && allZero(slot, 28, 31) &&
         (firstSlot || allZero(slot, 24, 27));
}

bool isPlainType(uint8_t type) {
  return type == 'C' || type == 'D' || type == 'L' || type == 'M' || type == 'N' || type == 'V';
}

// A slot of one of the plain types that shows no sign of random flag bytes.
bool slotClean(const uint8_t* slot, bool firstSlot) {
  // Each plain type allows only some flag bits: C, M and V may carry 0x02 and 0x04, D and L only
  // 0x02, and N 0x02 and 0x08; any other bit makes the slot unclean.
  uint8_t flags = slot[18];
  switch (slot[11]) {
    case 'C':
    case 'M':
    case 'V':
      return (flags & ~0x06) == 0 && reservedClean(slot, firstSlot);
    case 'D':
    case 'L':
      return (flags & ~0x02) == 0 && reservedClean(slot, firstSlot);
    default: {  // N
      if ((flags & ~0x0A) != 0) return false;
      // With 0x08 set, bytes 12 to 15 must still be zero, and which further bytes are checked
      // depends on the integer digits left after the decimals.
      if ((flags & 0x08) == 0) return reservedClean(slot, firstSlot);
      if (!allZero(slot, 12, 15)) return false;
      int decimals = slot[17];
      // Length 10 with 2 decimals gives 10 - 3 = 7 digits, so bytes 28 to 31 (and 24 to 27 outside
      // the first slot) must be zero; length 12 with no decimals gives 12, and only bytes 19 to 22
      // are checked.
      int digits = slot[16] - (decimals != 0 ? decimals + 1 : 0);
      if (digits <= 9) return (firstSlot || allZero(slot, 24, 27)) && allZero(slot, 28, 31);
      return allZero(slot, 19, 22);
    }
  }
}

// Old writers left garbage in the flags byte of standard tables; the flags
// are only trusted when the descriptors look as if they were written with care.
uint8_t trustedFlagsMask(const uint8_t* slots, size_t slotCount, TableKind kind) {
  // Extended tables, and any slot of a type outside the six plain ones, keep all four low flag
  // bits; otherwise the bits are kept only if every slot checked is clean, and all are dropped if
  // one is not.
  if (kind == TableKind::Extended) return 0x0F;
  bool allClean = true;
  for (size_t i = 0; i < slotCount; ++i) {
    const uint8_t* slot = slots + i * kDescriptorSize;
    if (!isPlainType(slot[11])) return 0x0F;
    if (!slotClean(slot, i == 0)) allClean = false;
    // The slot that begins with 0x0D ends the list, though it has already been checked above.
    if (slot[0] == 0x0D) break;
  }
  return allClean ? 0x0F : 0x00;
}

// The name stops at the first NUL or after 10 bytes, is trimmed and upper-cased; readDescriptors
// refuses the table when the result is empty.
std::string fieldName(const uint8_t* slot) {
  size_t end = 0;
  while (end < 10 && slot[end] != 0) ++end;
  return UPPER(std::string(allTrimmed(std::string_view(reinterpret_cast<const char*>(slot), end))));
}

// Keeps a length of 1 to 4 or 8 and replaces any other, such as 0 or 6, with fallback.
uint16_t lengthOrDefault(uint8_t length, uint16_t fallback) {
  return (length >= 1 && length <= 4) || length == 8 ? length : fallback;
}

// Kind, length, decimals and flags of a field by the type byte table.
// False for a type byte or length that the table refuses.
bool describeField(const uint8_t* slot, uint8_t mask, const OpenTable& table, TableField& field) {
  const uint8_t type = slot[11];
  const uint8_t len = slot[16];
  const uint8_t dec = slot[17];
  // Some types spread their length over both bytes: decimals 1 and length 44 give 300.
  const uint16_t wide = static_cast<uint16_t>(dec * 256 + len);
  // Bits the mask drops are lost, except that a standard Q field reads its binary bit from the raw
  // byte below.
  const uint16_t flags = slot[18] & mask;
  const bool extended = table.tableKind == TableKind::Extended;
  field.flags = flags;
  field.length = len;
  field.decimals = 0;
  // Most cases keep len as the length; the false returns refuse lengths a type cannot have, such
  // as a B field of length 4.
  switch (type) {
    case 'C': field.kind = FieldKind::Character; field.length = wide; return true;
    case 0x1A:
      field.kind = FieldKind::Character;
      // wide counts bytes, two per character: 40 bytes hold 20 characters.
      field.length = wide / 2;
      field.flags |= kFieldUnicode;
      return true;
    case 0x1B:
      if (wide < 2) return false;  // would be a negative number of characters
      field.kind = FieldKind::VariableLength;
      // One more two-byte unit holds the length: wide 22 gives 10 characters, and storageWidth
      // gives back 2 * 10 + 2 = 22.
      field.length = static_cast<uint16_t>(wide / 2 - 1);
      field.flags |= kFieldUnicode;
      return true;
    case 0x1C: field.kind = FieldKind::Memo; field.flags |= kFieldUnicode; return true;
    case 'L': field.kind = FieldKind::Logical; field.length = 1; return true;
    case 'D': field.kind = FieldKind::Date; field.length = len == 3 || len == 4 ? len : 8; return true;
    case 'N': field.kind = FieldKind::Numeric; field.decimals = dec; return true;
    case 'F': field.kind = FieldKind::Float; field.decimals = dec; return true;
    case 'I':
      field.kind = FieldKind::Integer;
      field.length = lengthOrDefault(len, 4);
      field.decimals = dec;
      return true;
    case '2':
    case '4': field.kind = FieldKind::Integer; field.length = type - '0'; return true;
    case 'B':
    case '8': field.kind = FieldKind::Double; field.decimals = dec; return len == 8;
    case 'Y':
      field.kind = FieldKind::Currency;
      field.length = lengthOrDefault(len, 8);
      field.decimals = dec;
      return true;
    case 'T': field.kind = len == 4 ? FieldKind::Time : FieldKind::Timestamp; return len == 4 || len == 8;
    case '@': field.kind = FieldKind::Timestamp; return len == 8;
    case '=': field.kind = FieldKind::ModificationTime; return len == 8;
    case '^': field.kind = FieldKind::RowVersion; return len == 8;
    case '+': field.kind = FieldKind::AutoIncrement; return len == 4;
    case 'M': field.kind = FieldKind::Memo; return true;
    case 'G': field.kind = FieldKind::Ole; field.flags |= kFieldBinary; return true;
    case 'P': field.kind = FieldKind::Image; field.flags |= kFieldBinary; return true;
    case 'W': field.kind = FieldKind::Blob; field.flags |= kFieldBinary; return true;
    case 'Q':
      field.kind = FieldKind::VariableLength;
      field.flags |= extended ? kFieldBinary : (slot[18] & kFieldBinary);
      return true;
    case 'V': field.kind = extended ? FieldKind::VariableLength : FieldKind::Any; return true;
    default: return false;
  }
}

// type is the raw type byte; besides the memo-like kinds, only a V field of kind Any longer than 5
// bytes needs a memo, and a type of 0 rules that case out.
bool needsMemo(const TableField& field, uint8_t type) {
  switch (field.kind) {
    case FieldKind::Memo:
    case FieldKind::Ole:
    case FieldKind::Image:
    case FieldKind::Blob: return true;
    case FieldKind::Any: return type == 'V' && field.length > 5;
    default: return false;
  }
}

}  // namespace

// Unicode character fields take two bytes per character, and Unicode variable-length fields two
// more for the length.
uint32_t storageWidth(const TableField& field) {
  if (field.flags & kFieldUnicode) {
    if (field.kind == FieldKind::Character) return 2u * field.length;
    if (field.kind == FieldKind::VariableLength) return 2u * field.length + 2;
  }
  return field.length;
}

std::optional<TableVersion> tableVersion(uint8_t versionByte, uint8_t tableFlags) {
  // The enciphered versions (0x06, 0x86, 0xE6, 0xF6) open as the plain ones:
  // the run holds no key, so nothing is deciphered.
  switch (versionByte) {
    case 0x03:
    case 0x06:
    case 0x07: return TableVersion{TableKind::Standard, MemoKind::None};
    case 0x83:
    case 0x86:
    case 0x87: return TableVersion{TableKind::Standard, MemoKind::Dbt};
    case 0xE5:
    case 0xE6: return TableVersion{TableKind::Standard, MemoKind::Smt};
    case 0xF5:
    case 0xF6: return TableVersion{TableKind::Standard, MemoKind::Fpt};
    case 0x30:
    case 0x31:
    case 0x32:
      // Only the extended versions consult tableFlags, where bit 0x02 means an FPT memo.
      return TableVersion{TableKind::Extended, (tableFlags & 0x02) ? MemoKind::Fpt : MemoKind::None};
    default: return std::nullopt;
  }
}

uint16_t descriptorSlotCount(uint16_t headerLength) {
  // A partial slot is dropped: a header length of 300 gives 268 / 32 = 8 slots.
  return static_cast<uint16_t>(static_cast<uint16_t>(headerLength - kHeaderSize) / kDescriptorSize);
}

bool readDescriptors(const uint8_t* slots, size_t slotCount, OpenTable& table) {
  const bool extended = table.tableKind == TableKind::Extended;
  const uint8_t mask = trustedFlagsMask(slots, slotCount, table.tableKind);

  // used counts the slots before the first one that begins with 0x0D, or all of them when none
  // does.
  size_t used = 0;
  while (used < slotCount && slots[used * kDescriptorSize] != 0x0D) ++used;
  // Record 1 must start after the descriptors, or writing it would overwrite them.
  if (table.headerLength < kHeaderSize + kDescriptorSize * used) return false;

  std::vector<TableField> fields;
  // Field offsets start at 1, so record byte 0 belongs to no field.
  uint32_t recordLength = 1;
  uint16_t nullBitCount = 0;
  uint16_t nullFlagsOffset = 0;
  uint32_t nullFlagsWidth = 0;
  bool hasNullFlags = false;
  bool memoNeeded = false;
  uint16_t rowVersionDescriptor = 0;

  for (size_t i = 0; i < used; ++i) {
    const uint8_t* slot = slots + i * kDescriptorSize;
    // Type '0' slots take record bytes but become no field, and each must carry the hidden flag;
    // if several are named _NullFlags, the last one wins.
    if (slot[11] == '0') {
      if ((slot[18] & kFieldHidden) == 0) return false;
      if (std::memcmp(slot, "_NullFlags", 10) == 0) {
        hasNullFlags = true;
        nullFlagsOffset = static_cast<uint16_t>(recordLength);
        nullFlagsWidth = slot[16];
      }
      recordLength += slot[16];
      if (recordLength > kMaxRecordLength) return false;
      continue;
    }
    // A hidden field that is no null-flags field would sit in the record
    // without a position; such tables are refused.
    if (extended && (slot[18] & kFieldHidden)) return false;

    TableField field;
    if (!describeField(slot, mask, table, field)) return false;
    // Under SMT memos a memo-like field gets length 10 whatever its slot says; the type 0 keeps
    // the V case out of this test.
    if (table.memoKind == MemoKind::Smt && needsMemo(field, 0)) field.length = 10;
    memoNeeded = memoNeeded || needsMemo(field, slot[11]);

    field.name = fieldName(slot);
    if (field.name.empty()) return false;

    field.offset = static_cast<uint16_t>(recordLength);
    recordLength += storageWidth(field);
    if (recordLength > kMaxRecordLength) return false;

    // Length bits and null bits share one counter in descriptor order: a nullable Q field listed
    // first takes bit 0 as its length bit and bit 1 as its null bit.
    if (slot[11] == 'Q' || (slot[11] == 'V' && extended)) field.lengthBit = nullBitCount++;
    if (field.flags & kFieldNullable) field.nullBit = nullBitCount++;
    // The position counts slots from 1, hidden '0' slots included; 0 means no row-version field.
    if (field.kind == FieldKind::RowVersion && rowVersionDescriptor == 0)
      rowVersionDescriptor = static_cast<uint16_t>(i + 1);
    fields.push_back(std::move(field));
  }

  // Any null bit needs a null-flags field, and 9 bits need one at least 2 bytes wide.
  if (nullBitCount > 0 && !hasNullFlags) return false;
  // Clearing a null bit must stay inside the null-flags field.
  if (nullBitCount > 8 * nullFlagsWidth) return false;

  // The table is untouched until every slot has passed, so a refused list leaves it as it was;
  // hasMemo stays set if it already was.
  table.fields = std::move(fields);
  table.lastNamedField = 0;
  table.recordLength = static_cast<uint16_t>(recordLength);
  table.nullFlagsOffset = nullFlagsOffset;
  table.nullBitCount = nullBitCount;
  table.rowVersionDescriptor = rowVersionDescriptor;
  table.hasStampFields = std::any_of(table.fields.begin(), table.fields.end(), [](const TableField& field) {
    return field.kind == FieldKind::ModificationTime || field.kind == FieldKind::RowVersion;
  });
  table.hasMemo = table.hasMemo || memoNeeded;
  return true;
}

uint32_t memoBlockSize(const uint8_t* header, size_t size, MemoKind kind) {
  // Files shorter than 512 bytes give 0.
  if (size < 512) return 0;
  // FPT stores the size at bytes 4 to 7 with the high byte first; other kinds store it with the
  // low byte first.
  uint32_t blockSize = kind == MemoKind::Fpt ? bigEndian32(header + 4) : littleEndian(header + 4, 4);
  // A large value with a nonzero low half keeps only that half: 0x00010040 becomes 64, while
  // 0x00020000 stays 131072.
  if (blockSize > 65536 && (blockSize & 0xFFFF) != 0) blockSize &= 0xFFFF;
  // With no size so far and this signature at byte 512, the size is the two low-byte-first bytes
  // at 540.
  if (blockSize == 0 && size >= 542 && std::memcmp(header + 512, "FlexFile3\x03", 10) == 0)
    blockSize = littleEndian(header + 540, 2);
  return blockSize;
}

std::string fieldTypeText(const TableField& field) {
  // Indexed by the kind minus 1, so the order of this string must follow FieldKind's numbering
  // from 1.
  static const char* const kLetters = "CLDNFIBT@=^+YZQMVPWG";
  const uint16_t nbzeu = 0x02 | 0x04 | 0x10 | 0x20 | 0x40;
  // Only bits in reported appear: numeric kinds can show N and +, character-like kinds N, B, Z, E
  // and U, auto-increment only +, stamp and binary kinds nothing, and every other kind only N.
  uint16_t reported = 0;
  switch (field.kind) {
    case FieldKind::Character:
    case FieldKind::VariableLength:
    case FieldKind::Memo:
    case FieldKind::Any: reported = nbzeu; break;
    case FieldKind::Numeric:
    case FieldKind::Float:
    case FieldKind::Integer:
    case FieldKind::Double: reported = 0x02 | 0x08; break;
    case FieldKind::AutoIncrement: reported = 0x08; break;
    case FieldKind::ModificationTime:
    case FieldKind::RowVersion:
    case FieldKind::Image:
    case FieldKind::Blob:
    case FieldKind::Ole: reported = 0; break;
    default: reported = 0x02; break;
  }
  std::string text(1, kLetters[static_cast<int>(field.kind) - 1]);
  static const struct {
    uint16_t bit;
    char letter;
  } kFlagLetters[] = {{0x02, 'N'}, {0x04, 'B'}, {0x08, '+'}, {0x10, 'Z'}, {0x20, 'E'}, {0x40, 'U'}};
  std::string letters;
  // Letters follow this table's order: a numeric field with flags 0x0A gets ":N+", and one with
  // flags 0x04 gets no colon at all.
  for (const auto& flag : kFlagLetters)
    if (field.flags & reported & flag.bit) letters += flag.letter;
  if (!letters.empty()) text += ":" + letters;
  return text;
}

// The comparison is exact, and names read by readDescriptors are upper case, so a lower-case name
// matches none of them.
int fieldPosition(const OpenTable& table, const std::string& name) {
  for (size_t i = 0; i < table.fields.size(); ++i)
    if (table.fields[i].name == name) return static_cast<int>(i + 1);
  return 0;
}

}  // namespace runtime
