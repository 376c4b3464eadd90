// The header, the descriptors and the memo header as the open reads them.
#include "table/table_structure.h"

#include <gtest/gtest.h>

#include <random>

#include "dbf_builder.h"
#include "table_fixture.h"

using namespace runtime;
using namespace testing_dbf;

namespace {

// The descriptors of a builder, read as the open reads them.
bool parse(const DbfBuilder& builder, OpenTable& table, TableKind kind = TableKind::Standard,
           MemoKind memo = MemoKind::None) {
  table.tableKind = kind;
  table.memoKind = memo;
  table.headerLength = builder.length();
  std::string header = builder.header();
  // Table and memo kind are set first because the read consults them: Smt tables widen memo fields
  // and extended tables always trust flags.
  size_t slotCount = descriptorSlotCount(table.headerLength);
  // Pads the header with zeros to 32 bytes plus one slot per announced slot, so the read never
  // runs past the string even when a header length of 0 or 31 announces 2047 slots.
  header.resize(32 + slotCount * 32, '\0');
  // The descriptors start after the 32-byte table header.
  return readDescriptors(reinterpret_cast<const uint8_t*>(header.data()) + 32, slotCount, table);
}

TEST(TableVersion, AcceptsTheKnownVersionBytesAndNoOther) {
  struct Case {
    uint8_t version;
    uint8_t flags;
    TableKind kind;
    MemoKind memo;
  };
  // Each row is a version byte and a flags byte with the table kind and memo kind they must give;
  // 0x30 with flags 0 and 1 gives the same result.
  const Case accepted[] = {
      {0x03, 0, TableKind::Standard, MemoKind::None}, {0x07, 0, TableKind::Standard, MemoKind::None},
      {0x06, 0, TableKind::Standard, MemoKind::None}, {0x83, 0, TableKind::Standard, MemoKind::Dbt},
      {0x87, 0, TableKind::Standard, MemoKind::Dbt},  {0x86, 0, TableKind::Standard, MemoKind::Dbt},
      {0xE5, 0, TableKind::Standard, MemoKind::Smt},  {0xE6, 0, TableKind::Standard, MemoKind::Smt},
      {0xF5, 0, TableKind::Standard, MemoKind::Fpt},  {0xF6, 0, TableKind::Standard, MemoKind::Fpt},
      {0x30, 0, TableKind::Extended, MemoKind::None}, {0x31, 2, TableKind::Extended, MemoKind::Fpt},
      {0x32, 3, TableKind::Extended, MemoKind::Fpt},  {0x30, 1, TableKind::Extended, MemoKind::None},
      {0x83, 2, TableKind::Standard, MemoKind::Dbt},
  };
  for (const Case& c : accepted) {
    auto version = tableVersion(c.version, c.flags);
    ASSERT_TRUE(version) << int(c.version);
    EXPECT_EQ(version->tableKind, c.kind) << int(c.version);
    EXPECT_EQ(version->memoKind, c.memo) << int(c.version);
  }
  int acceptedCount = 0;
  // With flags zero, exactly 13 of the 256 byte values must be accepted, the number of distinct
  // version bytes listed above, so any other byte such as 0x8B or 0xFB is refused.
  for (int byte = 0; byte < 256; ++byte) acceptedCount += tableVersion(uint8_t(byte), 0).has_value();
  EXPECT_EQ(acceptedCount, 13);
  EXPECT_FALSE(tableVersion(0x8B, 0));
  EXPECT_FALSE(tableVersion(0xFB, 0));
}

TEST(DescriptorSlots, CountIsSixteenBitArithmetic) {
  // The count is (headerLength - 32) / 32 in 16-bit arithmetic with any partial slot dropped: 63
  // gives 31 / 32 = 0, and 97 gives 65 / 32 = 2.
  EXPECT_EQ(descriptorSlotCount(32), 0);
  EXPECT_EQ(descriptorSlotCount(63), 0);
  EXPECT_EQ(descriptorSlotCount(64), 1);
  EXPECT_EQ(descriptorSlotCount(97), 2);
  EXPECT_EQ(descriptorSlotCount(31), 2047);  // (31 - 32) mod 65536 = 65535, / 32
  EXPECT_EQ(descriptorSlotCount(0), 2047);
}

TEST(TypeBytes, GiveKindLengthAndFlags) {
  const auto X = TableKind::Extended;
  struct Case {
    uint8_t type;
    uint8_t len, high;
    FieldKind kind;
    uint16_t length;
    uint32_t width;
    uint16_t decimals = 0;
    uint16_t flags = 0;
    TableKind table = TableKind::Standard;
  };
  const Case cases[] = {
      {'C', 20, 0, FieldKind::Character, 20, 20},
      {'C', 44, 1, FieldKind::Character, 300, 300},
      {0x1A, 21, 0, FieldKind::Character, 10, 20, 0, 0x40},
      {0x1B, 22, 0, FieldKind::VariableLength, 10, 22, 0, 0x40},
      {'L', 7, 0, FieldKind::Logical, 1, 1},
      {'D', 3, 0, FieldKind::Date, 3, 3},
      {'D', 4, 0, FieldKind::Date, 4, 4},
      {'D', 5, 0, FieldKind::Date, 8, 8},
      {'N', 10, 2, FieldKind::Numeric, 10, 10, 2},
      {'F', 12, 3, FieldKind::Float, 12, 12, 3},
      {'I', 2, 0, FieldKind::Integer, 2, 2},
      {'I', 8, 1, FieldKind::Integer, 8, 8, 1},
      {'I', 5, 0, FieldKind::Integer, 4, 4},
      {'2', 9, 3, FieldKind::Integer, 2, 2},
      {'4', 9, 0, FieldKind::Integer, 4, 4},
      {'B', 8, 2, FieldKind::Double, 8, 8, 2},
      {'8', 8, 0, FieldKind::Double, 8, 8},
      {'Y', 3, 0, FieldKind::Currency, 3, 3},
      {'Y', 6, 4, FieldKind::Currency, 8, 8, 4},
      {'T', 4, 0, FieldKind::Time, 4, 4},
      {'T', 8, 0, FieldKind::Timestamp, 8, 8},
      {'@', 8, 0, FieldKind::Timestamp, 8, 8},
      {'=', 8, 0, FieldKind::ModificationTime, 8, 8},
      {'^', 8, 0, FieldKind::RowVersion, 8, 8},
      {'+', 4, 0, FieldKind::AutoIncrement, 4, 4},
      {'M', 10, 0, FieldKind::Memo, 10, 10},
      {0x1C, 4, 0, FieldKind::Memo, 4, 4, 0, 0x40},
      {'G', 10, 0, FieldKind::Ole, 10, 10, 0, 0x04},
      {'P', 10, 0, FieldKind::Image, 10, 10, 0, 0x04},
      {'W', 10, 0, FieldKind::Blob, 10, 10, 0, 0x04},
      {'V', 5, 0, FieldKind::Any, 5, 5},
      {'V', 9, 0, FieldKind::VariableLength, 9, 9, 0, 0, X},
      {'Q', 9, 0, FieldKind::VariableLength, 9, 9, 0, 0x04, X},
  };
  for (const Case& c : cases) {
    DbfBuilder builder;
    builder.field("F", c.type, c.len, c.high);
    // V in an extended table and Q both need a following _NullFlags slot with the hidden flag
    // 0x01; the size check below shows that slot is not listed among the fields.
    if (c.type == 'V' && c.table == X) builder.field("_NullFlags", '0', 1, 0, 0x01);
    if (c.type == 'Q') builder.field("_NullFlags", '0', 1, 0, 0x01);
    OpenTable table;
    ASSERT_TRUE(parse(builder, table, c.table)) << c.type;
    ASSERT_EQ(table.fields.size(), 1u) << c.type;
    const TableField& field = table.fields[0];
    EXPECT_EQ(field.kind, c.kind) << c.type;
    EXPECT_EQ(field.length, c.length) << c.type;
    EXPECT_EQ(field.decimals, c.decimals) << c.type;
    EXPECT_EQ(field.flags, c.flags) << c.type;
    // Every single field lands at offset 1 because the record starts with its one-byte mark.
    EXPECT_EQ(field.offset, 1) << c.type;
    EXPECT_EQ(storageWidth(field), c.width) << c.type;
  }
}

TEST(TypeBytes, BrokenLengthRulesAndUnknownTypesAreCorrupt) {
  // Each pair is a type byte and length that must make the read fail: fixed-size types with a
  // wrong length, lowercase c, unknown X, 0x1B of length 1 and type byte 0.
  const std::pair<uint8_t, uint8_t> refused[] = {
      {'B', 4}, {'8', 9}, {'@', 4}, {'=', 7}, {'^', 16}, {'+', 8}, {'T', 6}, {'c', 10}, {'X', 1}, {0x1B, 1}, {0, 1}};
  for (auto [type, len] : refused) {
    OpenTable table;
    EXPECT_FALSE(parse(DbfBuilder().field("F", type, len), table)) << int(type);
  }
}

TEST(TypeBytes, MemoFieldsNeedAMemoFileAndTakeTenBytesInSmtTables) {
  struct Case {
    uint8_t type;
    uint8_t len;
    MemoKind memo;
    bool needsMemo;
    uint16_t length;
  };
  // V needs a memo file at length 6 but not at 5. In an Smt table M and G are widened to ten bytes
  // while C keeps its length. hasMemo is set even when the table has no memo kind.
  const Case cases[] = {{'M', 4, MemoKind::None, true, 4},  {'G', 4, MemoKind::Smt, true, 10},
                        {'M', 4, MemoKind::Smt, true, 10},  {'V', 5, MemoKind::None, false, 5},
                        {'V', 6, MemoKind::None, true, 6},  {'C', 4, MemoKind::Smt, false, 4}};
  for (const Case& c : cases) {
    OpenTable table;
    ASSERT_TRUE(parse(DbfBuilder().field("F", c.type, c.len), table, TableKind::Standard, c.memo));
    EXPECT_EQ(table.hasMemo, c.needsMemo) << c.type;
    EXPECT_EQ(table.fields[0].length, c.length) << c.type;
  }
}

TEST(Descriptors, NamesOffsetsAndRecordLength) {
  DbfBuilder builder;
  // Names lose their blanks, are upper-cased and end at a NUL or after ten bytes. Offsets run on
  // from 1: PFAD 1-20, NR 21-25, ABCDEFGHIJ 26-28, LEER 29, so the record is 1 + 20 + 5 + 3 + 1 =
  // 30.
  builder.field(" pfad", 'C', 20).field(std::string("NR\0XYZ", 6), 'N', 5).field("ABCDEFGHIJK", 'C', 3).field("leer  ", 'L', 1);
  OpenTable table;
  ASSERT_TRUE(parse(builder, table));
  ASSERT_EQ(table.fields.size(), 4u);
  EXPECT_EQ(table.fields[0].name, "PFAD");
  EXPECT_EQ(table.fields[1].name, "NR");
  EXPECT_EQ(table.fields[2].name, "ABCDEFGHIJ");  // byte 10 counts as NUL
  EXPECT_EQ(table.fields[3].name, "LEER");
  EXPECT_EQ(table.fields[1].offset, 21);
  EXPECT_EQ(table.fields[3].offset, 29);
  EXPECT_EQ(table.recordLength, 30);

  OpenTable blankName;
  // A name that is empty once blanks are removed refuses the table.
  EXPECT_FALSE(parse(DbfBuilder().field("  ", 'C', 5), blankName));
}

TEST(Descriptors, ScanEndsAtTheTerminatorSlot) {
  DbfBuilder builder;
  builder.field("A", 'C', 5).field("B", 'C', 5);
  // A 0x0D as first byte of the second slot ends the scan, although a header length of 97
  // announces two slots.
  builder.slots[1][0] = 0x0D;
  builder.headerLength = 32 + 64 + 1;
  OpenTable table;
  ASSERT_TRUE(parse(builder, table));
  EXPECT_EQ(table.fields.size(), 1u);

  DbfBuilder firstEnds;
  firstEnds.field("A", 'C', 5);
  // A terminator in the first slot still opens, with no fields and a record of only the mark byte.
  firstEnds.slots[0][0] = 0x0D;
  OpenTable none;
  ASSERT_TRUE(parse(firstEnds, none));
  EXPECT_EQ(none.fields.size(), 0u);
  EXPECT_EQ(none.recordLength, 1);
}

TEST(Descriptors, RecordLengthAbove65535IsCorrupt) {
  DbfBuilder builder;
  builder.field("A", 'C', 254, 255).field("B", 'C', 1);  // 1 + 65534 + 1
  OpenTable table;
  // 1 + 65534 + 1 = 65536 bytes, one more than the record length can hold.
  EXPECT_FALSE(parse(builder, table));
  DbfBuilder fits;
  fits.field("A", 'C', 254, 255);  // 65534 bytes, plus the mark
  EXPECT_TRUE(parse(fits, table));
  EXPECT_EQ(table.recordLength, 65535);
}

// The flags byte of a standard table counts only when every examined slot is
// clean or some slot has a type other than C, D, L, M, N and V.
TEST(FlagsHeuristic, DecidesWhetherDescriptorFlagsCount) {
  struct Case {
    const char* what;
    void (*change)(DbfBuilder&);
    bool binaryKept;
  };
  const Case cases[] = {
      {"all clean", [](DbfBuilder&) {}, true},
      {"reserved byte 13 set", [](DbfBuilder& b) { b.slots[1][13] = 1; }, false},
      {"reserved byte 30 set", [](DbfBuilder& b) { b.slots[0][30] = 1; }, false},
      {"byte 25 of the first slot is not looked at", [](DbfBuilder& b) { b.slots[0][25] = 7; }, true},
      {"byte 25 of a later slot", [](DbfBuilder& b) { b.slots[1][25] = 7; }, false},
      {"C slot with flag 0x08", [](DbfBuilder& b) { b.slots[1][18] = 0x08; }, false},
      {"D slot with binary flag", [](DbfBuilder& b) { b.slots[2][18] = 0x04; }, false},
      {"D slot nullable", [](DbfBuilder& b) { b.slots[2][18] = 0x02, b.field("_NullFlags", '0', 1, 0, 1); }, true},
      {"an I field keeps all flags", [](DbfBuilder& b) { b.field("I", 'I', 4).slots[1][13] = 1; }, true},
      {"N auto-increment, 9 digits, byte 20 set", [](DbfBuilder& b) { b.slots[3][18] = 0x08, b.slots[3][20] = 5; },
       true},
      {"N auto-increment, 9 digits, byte 29 set", [](DbfBuilder& b) { b.slots[3][18] = 0x08, b.slots[3][29] = 5; },
       false},
      {"N auto-increment, 10 digits, byte 29 set",
       [](DbfBuilder& b) { b.slots[3][18] = 0x08, b.slots[3][16] = 10, b.slots[3][29] = 5; }, true},
      {"N auto-increment, 10 digits, byte 20 set",
       [](DbfBuilder& b) { b.slots[3][18] = 0x08, b.slots[3][16] = 10, b.slots[3][20] = 5; }, false},
      {"N auto-increment, 2 decimals leave 9 digits",
       [](DbfBuilder& b) { b.slots[3][18] = 0x08, b.slots[3][16] = 12, b.slots[3][17] = 2, b.slots[3][29] = 5; },
       false},
      {"N with flag 0x04", [](DbfBuilder& b) { b.slots[3][18] = 0x04; }, false},
      {"terminator slot with another type byte is examined",
       [](DbfBuilder& b) {
         // Adds a fifth slot with type byte 0 and turns its first byte into the terminator; its
         // type byte still counts as a type other than C, D, L, M, N and V.
         b.field("", 0, 0).slots[4][0] = 0x0D;
         // 192 announces five slots, so the terminator slot lies inside the examined range.
         b.headerLength = 32 + 5 * 32;
         b.slots[1][13] = 1;
       },
       true},
  };
  for (const Case& c : cases) {
    DbfBuilder builder;
    // Slots 0 to 3 are PFAD (C, flag 0x04), B (C), D (D, 8) and N (N, 9 digits); the cases index
    // these slots by position and byte.
    builder.field("PFAD", 'C', 10, 0, 0x04).field("B", 'C', 5).field("D", 'D', 8).field("N", 'N', 9);
    c.change(builder);
    OpenTable table;
    ASSERT_TRUE(parse(builder, table)) << c.what;
    // Only PFAD's binary flag is checked: kept when the flags byte counts, cleared when it does
    // not.
    EXPECT_EQ((table.fields[0].flags & kFieldBinary) != 0, c.binaryKept) << c.what;
  }
}

TEST(FlagsHeuristic, ExtendedTablesAlwaysTrustTheFlags) {
  DbfBuilder builder;
  builder.field("PFAD", 'C', 10, 0, 0x06).field("_NullFlags", '0', 1, 0, 0x01);
  // Reserved byte 30 would make a standard table drop the flags; here 0x06 must survive.
  builder.slots[0][30] = 9;
  OpenTable table;
  ASSERT_TRUE(parse(builder, table, TableKind::Extended));
  EXPECT_EQ(table.fields[0].flags, 0x06);
}

TEST(NullFlags, BitsNeedANamedNullFlagsField) {
  // Clean standard table, nullable field, no "_NullFlags": corrupt.
  OpenTable table;
  EXPECT_FALSE(parse(DbfBuilder().field("PFAD", 'C', 10, 0, 0x02), table));
  // Same field, but an unclean slot drops the flag: opens.
  DbfBuilder unclean;
  unclean.field("PFAD", 'C', 10, 0, 0x02).field("X", 'C', 1);
  // Byte 14 is reserved, so the slot is unclean and PFAD's 0x02 is dropped instead of needing a
  // _NullFlags field.
  unclean.slots[1][14] = 1;
  ASSERT_TRUE(parse(unclean, table));
  EXPECT_EQ(table.fields[0].flags, 0);
  // A null-flags slot without the hidden flag is corrupt; with another name it hands out no place.
  EXPECT_FALSE(parse(DbfBuilder().field("_NullFlags", '0', 1), table));
  EXPECT_FALSE(parse(DbfBuilder().field("PFAD", 'C', 10, 0, 0x02).field("_Other", '0', 1, 0, 1), table));
}

TEST(NullFlags, BitsAreHandedOutInOrder) {
  DbfBuilder builder;
  // Bits go out in field order: A gets null bit 0, Q takes length bit 1 before its null bit 2, and
  // B takes none, so there are three bits.
  builder.field("A", 'C', 4, 0, 0x02).field("Q", 'Q', 6, 0, 0x02).field("B", 'C', 3);
  builder.field("_NullFlags", '0', 1, 0, 0x01);
  OpenTable table;
  ASSERT_TRUE(parse(builder, table));
  EXPECT_EQ(table.fields.size(), 3u);
  EXPECT_EQ(table.fields[0].nullBit, 0);
  EXPECT_EQ(table.fields[1].lengthBit, 1);
  EXPECT_EQ(table.fields[1].nullBit, 2);
  EXPECT_EQ(table.nullBitCount, 3);
  // The null-flags byte follows the three fields, after the mark byte.
  EXPECT_EQ(table.nullFlagsOffset, 1 + 4 + 6 + 3);
  EXPECT_EQ(table.recordLength, 1 + 4 + 6 + 3 + 1);
}

TEST(NullFlags, MoreBitsThanTheFieldHoldsAreCorrupt) {
  DbfBuilder builder;
  // Nine nullable fields need nine bits, but a one-byte _NullFlags field holds only eight.
  for (char name = 'A'; name <= 'I'; ++name) builder.field(std::string(1, name), 'C', 1, 0, 0x02);
  builder.field("_NullFlags", '0', 1, 0, 0x01);
  OpenTable table;
  EXPECT_FALSE(parse(builder, table));  // 9 bits in 8
  // Byte 16 is the slot's length byte; two bytes hold sixteen bits.
  builder.slots.back()[16] = 2;
  EXPECT_TRUE(parse(builder, table));
}

TEST(Descriptors, HiddenFieldOfAnExtendedTableIsRefused) {
  OpenTable table;
  // The same hidden flag on an ordinary field opens in a standard table.
  EXPECT_FALSE(parse(DbfBuilder().field("A", 'C', 4, 0, 0x01), table, TableKind::Extended));
  EXPECT_TRUE(parse(DbfBuilder().field("A", 'C', 4, 0, 0x01), table, TableKind::Standard));
}

// Below 32 the header announces 2047 slots; records starting before the end
// of the descriptors would overwrite them when written.
TEST(Descriptors, HeaderLengthBelowTheDescriptorsIsCorrupt) {
  // Both lengths wrap to 2047 announced slots, far past the two the builder wrote.
  for (uint16_t headerLength : {0, 31}) {
    DbfBuilder builder;
    builder.field("A", 'C', 4);
    builder.headerLength = headerLength;
    OpenTable table;
    EXPECT_FALSE(parse(builder, table)) << headerLength;
  }
  DbfBuilder announcesOne;
  announcesOne.field("A", 'C', 4).field("B", 'C', 4);
  // 95 announces (95 - 32) / 32 = 1 slot, so B's slot is present but never read.
  announcesOne.headerLength = 32 + 32 + 31;
  OpenTable table;
  EXPECT_TRUE(parse(announcesOne, table));
  EXPECT_EQ(table.fields.size(), 1u);
}

// Random slots never give a field outside its record or a null bit outside its field.
TEST(Descriptors, AnyBytesGiveASoundLayoutOrARefusal) {
  // A fixed seed keeps the 3000 rounds repeatable.
  std::mt19937 random(20240611);
  const uint8_t types[] = {'C', 'N', 'D', 'L', 'M', 'V', 'Q', '0', 0x1A, 0x1B, 0x1C, 'I', 'T', 'B', 0x0D, 'x'};
  for (int round = 0; round < 3000; ++round) {
    size_t slotCount = random() % 6;
    std::vector<uint8_t> slots(slotCount * 32);
    // About one byte in four is random and the rest stay zero, so clean slots are common.
    for (uint8_t& byte : slots) byte = static_cast<uint8_t>(random() % 4 == 0 ? random() : 0);
    for (size_t i = 0; i < slotCount; ++i) {
      // Names are drawn from only A to C, so duplicate names occur.
      slots[i * 32] = static_cast<uint8_t>('A' + random() % 3);
      slots[i * 32 + 11] = types[random() % sizeof types];
      slots[i * 32 + 16] = static_cast<uint8_t>(random());
      // One slot in five becomes a terminator, at any position.
      if (random() % 5 == 0) slots[i * 32] = 0x0D;
    }
    OpenTable table;
    table.tableKind = random() % 2 ? TableKind::Extended : TableKind::Standard;
    // A third of the rounds get a random header length, the rest one that matches the slots.
    table.headerLength = static_cast<uint16_t>(random() % 3 == 0 ? random() : 32 + 32 * slotCount + 1);
    // Refusals are fine; only layouts that were accepted must be sound.
    if (!readDescriptors(slots.data(), slotCount, table)) continue;
    for (const TableField& field : table.fields) {
      EXPECT_LE(field.offset + storageWidth(field), table.recordLength);
      if (field.flags & kFieldNullable) {
        EXPECT_LT(field.nullBit, table.nullBitCount);
      }
    }
    if (table.nullBitCount > 0) {
      // Null bits round up to whole bytes: 3 bits take (3 + 7) / 8 = 1 byte.
      EXPECT_LE(table.nullFlagsOffset + (table.nullBitCount + 7) / 8, table.recordLength);
    }
  }
}

TEST(MemoHeader, BlockSizeRules) {
  struct Case {
    std::string header;
    MemoKind kind;
    uint32_t blockSize;
  };
  std::string smt(512, '\0');
  smt[4] = 0x40;  // little-endian 64
  // The second argument sets the header's size, here 1024 so the bytes at 512 and 540 exist; the
  // block size itself is zero.
  std::string flex = fptHeader(0, 1024);
  flex.replace(512, 10, "FlexFile3\x03");
  // With the FlexFile3 marker at 512, byte 540 supplies the block size 0x20 = 32 even though the
  // normal field is zero.
  flex[540] = 0x20;
  std::string flexWithoutNumber = flex;
  // Without that byte the FlexFile header gives no block size, so the result is 0.
  flexWithoutNumber[540] = 0;
  const Case cases[] = {
      {fptHeader(64), MemoKind::Fpt, 64},
      {fptHeader(512), MemoKind::Fpt, 512},
      {fptHeader(0x00030040), MemoKind::Fpt, 0x40},  // above 65536: the low 16 bits
      {fptHeader(0x00020000), MemoKind::Fpt, 0x00020000},
      {fptHeader(64, 511), MemoKind::Fpt, 0},  // header too short
      {fptHeader(0), MemoKind::Fpt, 0},
      {smt, MemoKind::Smt, 64},
      {flex, MemoKind::Fpt, 32},
      {flexWithoutNumber, MemoKind::Fpt, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(memoBlockSize(reinterpret_cast<const uint8_t*>(c.header.data()), c.header.size(), c.kind),
              c.blockSize);
  }
}

TEST(FieldType, LetterAndReportedFlags) {
  struct Case {
    FieldKind kind;
    uint16_t flags;
    const char* text;
  };
  // The text is the kind's letter, then a colon and one letter per reported flag: 0x02 as N, 0x04
  // as B, 0x08 as +, 0x40 as U, while 0x01 never shows. Which flags count depends on the kind:
  // Logical 0x06 shows only N, AutoIncrement 0x0A only +, and RowVersion and Ole show none.
  const Case cases[] = {
      {FieldKind::Character, 0, "C"},         {FieldKind::Character, 0x40, "C:U"},
      {FieldKind::Character, 0x42, "C:NU"},   {FieldKind::Character, 0x47, "C:NBU"},
      {FieldKind::Character, 0x01, "C"},      {FieldKind::Numeric, 0x0A, "N:N+"},
      {FieldKind::Logical, 0x06, "L:N"},      {FieldKind::AutoIncrement, 0x0A, "+:+"},
      {FieldKind::RowVersion, 0x06, "^"},     {FieldKind::Memo, 0x04, "M:B"},
      {FieldKind::Ole, 0x04, "G"},            {FieldKind::CurrencyDouble, 0x02, "Z:N"},
      {FieldKind::VariableLength, 0x44, "Q:BU"}, {FieldKind::Timestamp, 0, "@"},
  };
  for (const Case& c : cases) {
    TableField field;
    field.kind = c.kind;
    field.flags = c.flags;
    EXPECT_EQ(fieldTypeText(field), c.text);
  }
}

}  // namespace
