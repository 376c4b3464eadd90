// Walking, reading, assigning and writing back records.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "dbf_builder.h"
#include "runtime/clock.h"
#include "runtime/settings.h"
#include "runtime/table/table.h"
#include "table/work_areas.h"
#include "table_fixture.h"

using namespace runtime;
using namespace testing_dbf;

namespace {

// Counts the writes and flushes that reach the system.
int writes = 0;
int flushes = 0;

void countCalls() {
  writes = 0;
  flushes = 0;
  fileCalls().writeAt = [](FileHandle file, uint64_t offset, const void* buffer, size_t count) {
    ++writes;
    return systemFileCalls().writeAt(file, offset, buffer, count);
  };
  fileCalls().flush = [](FileHandle file) {
    ++flushes;
    return systemFileCalls().flush(file);
  };
}

IoResult failingRead(FileHandle, uint64_t, void*, size_t) { return IoResult{5, kOsAlreadyExists}; }
IoResult failingWrite(FileHandle, uint64_t, const void*, size_t) { return IoResult{0, kOsGenFailure}; }

// Every write answered by this result, counted.
IoResult writeFailure;

// Assigns the first record and skips, with every write failing as writeFailure says.
void assignAndSkipWithWritesFailing() {
  countCalls();
  fileCalls().writeAt = [](FileHandle, uint64_t, const void*, size_t) {
    ++writes;
    return writeFailure;
  };
  DBGOTOP();
  fieldPut("PFAD", "neu");
  DBSKIP();
}

DbfBuilder threeRecords() {
  DbfBuilder table;
  table.field("PFAD", 'C', 10).field("NR", 'N', 3);
  table.row({"C:\\a\\1.jp", "  1"}).row({"b", "  2"}, '*').row({"c", "  3"});
  return table;
}

// The builder's file with record n (from 1) replaced.
std::string withRecord(DbfBuilder table, size_t n, const std::string& record) {
  table.records[n - 1] = record;
  return table.bytes();
}

class RecordTest : public TableTest {
 protected:
  void openThree() { ASSERT_TRUE(open("katalog.dbf", threeRecords())); }
};

TEST_F(RecordTest, WalkVisitsEveryRecordOnce) {
  openThree();
  DBGOTOP();
  std::vector<std::string> seen;
  while (!DBEOF()) {
    seen.push_back(*readField("PFAD"));
    DBSKIP();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"C:\\a\\1.jp ", "b         ", "c         "}));
  EXPECT_EQ(currentTable()->recordNumber, 4u);
  EXPECT_EQ(readField("PFAD"), std::string(10, ' '));  // the blank record
  DBSKIP();
  EXPECT_TRUE(DBEOF());
  EXPECT_EQ(currentTable()->recordNumber, 4u);
}

TEST_F(RecordTest, ReadsEachRecordOnceAtItsFirstFieldAccess) {
  openThree();
  static int reads;
  reads = 0;
  fileCalls().readAt = [](FileHandle file, uint64_t offset, void* buffer, size_t count) {
    ++reads;
    EXPECT_EQ(count, 14u);
    EXPECT_EQ(offset, 97u + 14u);  // record 2
    return systemFileCalls().readAt(file, offset, buffer, count);
  };
  DBGOTOP();
  DBSKIP();
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(readField("NR"), std::nullopt);  // loads the record, but is no character field
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(readField("PFAD"), "b         ");
  EXPECT_EQ(reads, 1);
}

TEST_F(RecordTest, FieldReadIntoKeptValue) {
  openThree();
  MaybeString value = std::string(40, 'x');  // what the last record left
  DBGOTOP();
  fieldGet("PFAD", value);
  EXPECT_EQ(value, "C:\\a\\1.jp ");
  fieldGet("NR", value);
  EXPECT_EQ(value, std::nullopt);
  DBSKIP();
  fieldGet("PFAD", value);
  EXPECT_EQ(value, "b         ");
}

TEST_F(RecordTest, EmptyTableIsAtItsEnd) {
  DbfBuilder empty;
  empty.field("PFAD", 'C', 10);
  ASSERT_TRUE(open("katalog.dbf", empty));
  countCalls();
  EXPECT_TRUE(DBEOF());
  DBGOTOP();
  EXPECT_TRUE(DBEOF());
  EXPECT_EQ(currentTable()->recordNumber, 1u);
  fieldPut("PFAD", "x");  // at the end: nothing happens
  DBCOMMITALL();
  DBCLOSEALL();
  EXPECT_EQ(writes + flushes, 0);
  EXPECT_EQ(read("katalog.dbf"), empty.bytes());
}

TEST_F(RecordTest, AssignmentFillsAndCutsPadding) {
  struct Case {
    std::string value;
    std::string stored;
  };
  const Case cases[] = {
      {"neu", "neu       "},
      {"", "          "},
      {"0123456789", "0123456789"},
      {"0123456789     ", "0123456789"},
      {std::string("0123456789\0 \0", 13), "0123456789"},
      {std::string("ab\0cd", 5), std::string("ab\0cd     ", 10)},
      {"C:\\a\\1.jp", "C:\\a\\1.jp "},  // the stored value: rewritten, bytes the same
  };
  for (const Case& c : cases) {
    openThree();
    countCalls();
    fieldPut("PFAD", c.value);
    EXPECT_TRUE(currentTable()->recordChanged);
    EXPECT_EQ(readField("PFAD"), c.stored);
    DBSKIP();
    EXPECT_EQ(writes, 1) << c.value;
    DBCLOSEALL();
    EXPECT_EQ(read("katalog.dbf"), withRecord(threeRecords(), 1, " " + c.stored + "  1")) << c.value;
  }
  // A value that is the middle of a longer text stores only its own bytes.
  openThree();
  const std::string line = "C:\\a\\1.jp > D:\\neu\\1.jp";
  fieldPut("PFAD", std::string_view(line).substr(12, 6));
  EXPECT_EQ(readField("PFAD"), "D:\\neu    ");
  DBCLOSEALL();
}

TEST_F(RecordTest, MarksStayExceptTheEncipheredOnes) {
  struct Case {
    char stored;
    char loaded;
  };
  for (Case c : {Case{'*', '*'}, Case{' ', ' '}, Case{'D', '*'}, Case{'E', ' '}, Case{'x', 'x'}}) {
    DbfBuilder table;
    table.field("PFAD", 'C', 4).field("REST", 'C', 3);
    table.row({"alt", "\x01\x02\x03"}, c.stored);
    ASSERT_TRUE(open("katalog.dbf", table));
    DBGOTOP();
    fieldPut("PFAD", "neu");
    EXPECT_EQ(currentTable()->recordBuffer[0], c.loaded);
    DBSKIP();
    DBCLOSEALL();
    EXPECT_EQ(read("katalog.dbf"), withRecord(table, 1, std::string(1, c.loaded) + "neu \x01\x02\x03"));
  }
}

TEST_F(RecordTest, UnassignedRecordsAreNeverWritten) {
  openThree();
  countCalls();
  DBGOTOP();
  while (!DBEOF()) {
    readField("PFAD");
    DBSKIP();
  }
  DBCOMMITALL();
  DBCLOSEALL();
  EXPECT_EQ(writes + flushes, 0);
  EXPECT_EQ(read("katalog.dbf"), threeRecords().bytes());
}

// Only the records change: header, stored count, tail and length stay.
TEST_F(RecordTest, WriteBackTouchesNothingButTheRecord) {
  DbfBuilder table = threeRecords();
  table.tail = "\x1A" "abc";  // a piece shorter than a record
  ASSERT_TRUE(open("katalog.dbf", table));
  DBGOTOP();
  while (!DBEOF()) {
    fieldPut("PFAD", "D:\\neu\\" + std::to_string(currentTable()->recordNumber));
    DBSKIP();
  }
  DBCOMMITALL();
  DBCLOSEALL();
  DbfBuilder expected = table;
  expected.records.clear();
  expected.row({"D:\\neu\\1", "  1"}).row({"D:\\neu\\2", "  2"}, '*').row({"D:\\neu\\3", "  3"});
  EXPECT_EQ(read("katalog.dbf"), expected.bytes());
}

TEST_F(RecordTest, CommitFlushesOnlyAfterWrites) {
  openThree();
  countCalls();
  DBCOMMITALL();
  EXPECT_EQ(flushes, 0);
  DBGOTOP();
  fieldPut("PFAD", "x");
  DBCOMMITALL();  // writes the pending record, then flushes
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(flushes, 1);
  EXPECT_FALSE(currentTable()->recordChanged);
  EXPECT_EQ(currentTable()->recordNumber, 1u);
  DBCOMMITALL();
  DBCLOSEALL();
  EXPECT_EQ(flushes, 1);
  DBCLOSEALL();  // a second close does nothing
  EXPECT_EQ(flushes, 1);

  runSettings().hardCommit = false;
  openThree();
  DBGOTOP();
  fieldPut("PFAD", "y");
  DBCLOSEALL();
  runSettings().hardCommit = true;
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(flushes, 1);
}

TEST_F(RecordTest, NonCharacterFields) {
  DbfBuilder numbers;
  numbers.field("WERT", 'N', 3).field("DATUM", 'D', 8);
  numbers.records = {" 12320240101"};
  ASSERT_TRUE(open("zahlen.dbf", numbers));
  DBGOTOP();
  EXPECT_EQ(readField("WERT"), std::nullopt);
  fieldPut("WERT", "9");
  ASSERT_EQ(raisedErrors().size(), 1u);
  EXPECT_EQ(describe(raisedErrors()[0].record), "DBFNTX/33/1020");
  EXPECT_EQ(raisedErrors()[0].record.OPERATION, "WERT");
  EXPECT_TRUE(raisedErrors()[0].record.CANDEFAULT);
  DBCLOSEALL();
  EXPECT_EQ(read("zahlen.dbf"), numbers.bytes());
}

TEST_F(RecordTest, UnicodeFields) {
  DbfBuilder table;
  table.field("NAME", 0x1A, 8, 0, 0x02).field("_NullFlags", '0', 1, 0, 0x01);
  // "aä" then two blank units; null bit 0 set.
  table.records = {std::string(" a\0\xE4\0 \0 \0\x01", 10)};
  ASSERT_TRUE(open("katalog.dbf", table));
  DBGOTOP();
  EXPECT_EQ(readField("NAME"), "a\xC3\xA4  ");
  fieldPut("NAME", "\xF0\x9F\x98\x80");  // one character, two units
  EXPECT_EQ(readField("NAME"), "\xF0\x9F\x98\x80  ");
  DBSKIP();
  DBCLOSEALL();
  EXPECT_EQ(read("katalog.dbf"), withRecord(table, 1, std::string(" \x3D\xD8\x00\xDE \0 \0\x00", 10)));

  ASSERT_TRUE(open("katalog.dbf", table));
  DBGOTOP();
  fieldPut("NAME", "abcd  ");  // units beyond the width are blanks
  EXPECT_EQ(readField("NAME"), "abcd");
  DBSKIP();
  EXPECT_TRUE(DBEOF());
  EXPECT_EQ(readField("NAME"), "    ");
}

// A table with both stamped kinds; the row version's descriptor holds 41.
DbfBuilder stampedTable() {
  DbfBuilder table;
  table.field("PFAD", 'C', 4).field("GEAENDERT", '=', 8).field("VERSION", '^', 8);
  table.slots[2][24] = 41;
  table.records = {" alt " + std::string(16, '\0'), " alt " + std::string(16, '\0')};
  return table;
}
const size_t kStampedHeader = 129;        // 32 + 3 descriptors + terminator
const size_t kStampedRecord = 21;         // mark, PFAD, "=", "^"
const size_t kCounterAt = 32 * 3 + 24;    // bytes 24 to 31 of the third descriptor

uint64_t littleEndian(const std::string& file, size_t at, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(file[at + i]);
  return value;
}

// The file of stampedTable() with the counter set to the given value.
std::string withCounter(std::string file, uint64_t counter) {
  for (int i = 0; i < 8; ++i) file[kCounterAt + i] = static_cast<char>(counter >> (8 * i));
  return file;
}

// Each written record gets the next row version, and the descriptor keeps
// the last one: the header changes in those 8 bytes and nowhere else.
TEST_F(RecordTest, StampsModificationTimeAndRowVersion) {
  DbfBuilder table = stampedTable();
  ASSERT_TRUE(open("katalog.dbf", table));
  LocalStamp before = localStamp();
  DBGOTOP();
  while (!DBEOF()) {
    fieldPut("PFAD", "neu");
    DBSKIP();
  }
  DBCLOSEALL();
  std::string file = read("katalog.dbf");
  ASSERT_EQ(file.size(), table.bytes().size());
  EXPECT_EQ(file.substr(0, kStampedHeader), withCounter(table.bytes(), 43).substr(0, kStampedHeader));
  for (size_t n = 0; n < 2; ++n) {
    const size_t record = kStampedHeader + kStampedRecord * n;
    EXPECT_EQ(file.substr(record, 5), " neu ");
    EXPECT_GE(littleEndian(file, record + 5, 4), before.julianDay);
    EXPECT_LE(littleEndian(file, record + 5, 4), before.julianDay + 1);
    EXPECT_EQ(littleEndian(file, record + 13, 8), 42u + n);
  }
  EXPECT_EQ(file.substr(file.size() - 1), "\x1A");

  // The next run goes on from the descriptor.
  ASSERT_TRUE(DBUSEAREA(false, std::nullopt, path("katalog.dbf"), std::nullopt, std::nullopt, false));
  DBGOTOP();
  fieldPut("PFAD", "neu");
  DBCOMMITALL();
  DBCLOSEALL();
  file = read("katalog.dbf");
  EXPECT_EQ(littleEndian(file, kCounterAt, 8), 44u);
  EXPECT_EQ(littleEndian(file, kStampedHeader + 13, 8), 44u);
  EXPECT_EQ(littleEndian(file, kStampedHeader + kStampedRecord + 13, 8), 43u);
}

// The descriptor is written whole, at its place, before the record; the
// counter carries into its upper bytes. Of two "^" fields the first one's
// descriptor counts for both.
TEST_F(RecordTest, RowVersionDescriptorIsWrittenBeforeTheRecord) {
  DbfBuilder table;
  table.field("ERSTE", '^', 8).field("PFAD", 'C', 4).field("ZWEITE", '^', 8);
  for (int i = 24; i < 28; ++i) table.slots[0][i] = 0xFF;  // 2^32 - 1
  table.slots[2][24] = 7;
  table.records = {std::string(1, ' ') + std::string(8, '\0') + "alt " + std::string(8, '\0')};
  ASSERT_TRUE(open("katalog.dbf", table));
  static std::vector<std::pair<uint64_t, size_t>> seen;
  seen.clear();
  fileCalls().writeAt = [](FileHandle file, uint64_t offset, const void* buffer, size_t count) {
    seen.emplace_back(offset, count);
    return systemFileCalls().writeAt(file, offset, buffer, count);
  };
  DBGOTOP();
  fieldPut("PFAD", "neu");
  DBSKIP();
  DBCLOSEALL();
  EXPECT_EQ(seen, (std::vector<std::pair<uint64_t, size_t>>{{32, 32}, {129, 21}}));
  std::string expected = table.bytes();
  expected.replace(32 + 24, 8, std::string("\0\0\0\0\1\0\0\0", 8));
  expected.replace(129, 21, std::string(" \0\0\0\0\1\0\0\0neu \0\0\0\0\1\0\0\0", 21));
  EXPECT_EQ(read("katalog.dbf"), expected);
}

// A descriptor that cannot be read gives 0 and is not written.
TEST_F(RecordTest, UnreadableRowVersionGivesZero) {
  DbfBuilder table = stampedTable();
  ASSERT_TRUE(open("katalog.dbf", table));
  countCalls();
  fileCalls().readAt = [](FileHandle file, uint64_t offset, void* buffer, size_t count) {
    if (offset == 96) return IoResult{31, 0};
    return systemFileCalls().readAt(file, offset, buffer, count);
  };
  DBGOTOP();
  fieldPut("PFAD", "neu");
  DBSKIP();
  EXPECT_EQ(writes, 1);
  DBCLOSEALL();
  std::string file = read("katalog.dbf");
  EXPECT_EQ(file.substr(0, kStampedHeader), table.bytes().substr(0, kStampedHeader));
  EXPECT_EQ(littleEndian(file, kStampedHeader + 13, 8), 0u);
}

// The whole file through the current table's own handle: the open is exclusive.
std::string currentTableFile(size_t size) {
  std::string file(size + 1, '\0');
  IoResult read = systemFileCalls().readAt(currentTable()->tableFile.get(), 0, file.data(), file.size());
  file.resize(read.count);
  return file;
}

// A failed or short descriptor write is the write error of the record: the
// record stays changed and unwritten, and the header keeps its bytes.
TEST_F(RecordTest, FailedRowVersionWriteLeavesTheRecordPending) {
  struct Case {
    IoResult result;
    unsigned reported;
  };
  const Case cases[] = {{{0, kOsDiskFull}, kOsDiskFull}, {{31, 0}, 0}, {{0, kOsPrivilegeNotHeld}, kOsAccessDenied}};
  const std::string original = stampedTable().bytes();
  for (const Case& c : cases) {
    writeFailure = c.result;
    ASSERT_TRUE(open("katalog.dbf", stampedTable()));
    bool pending = false;
    uint32_t record = 0;
    int writesSeen = 0;
    std::string file;
    RaisedError ended = errorThatEnds(assignAndSkipWithWritesFailing, [&] {
      pending = currentTable()->recordChanged;
      record = currentTable()->recordNumber;
      // A short write is followed by the write that puts its part back.
      writesSeen = c.result.count > 0 ? writes - 1 : writes;
      file = currentTableFile(original.size());
    });
    EXPECT_EQ(fieldsOf(ended), (ErrorFields{"DBFNTX/24/1011", c.reported, path("katalog.dbf"), "", "DBSKIP"}));
    EXPECT_TRUE(pending);
    EXPECT_EQ(record, 1u);
    EXPECT_EQ(writesSeen, 1);
    EXPECT_EQ(file, original);
    DBCLOSEALL();
  }
}

// The write at cutAt transfers its first cutKept bytes, really, and reports
// cutOsCode; the writes after it report failedAfterCut, or pass when it is
// success.
uint64_t cutAt = 0;
size_t cutKept = 0;
unsigned cutOsCode = 0;
IoResult failedAfterCut;
bool cut = false;

IoResult writeCutOnce(FileHandle file, uint64_t offset, const void* buffer, size_t count) {
  if (cut && failedAfterCut.error.osCode != 0) return failedAfterCut;
  if (cut || offset != cutAt) return systemFileCalls().writeAt(file, offset, buffer, count);
  cut = true;
  IoResult part = systemFileCalls().writeAt(file, offset, buffer, cutKept);
  return {part.count, cutOsCode};
}

// A write that stops part-way, inside the record or inside the row-version
// descriptor: what reached the file goes back to the stored bytes (the
// enciphered mark "D" as stored, not as read), and the record stays pending
// with the write error. A descriptor written whole before the record keeps
// its advanced counter, as when the record write fails at once. Closing
// writes the record whole.
TEST_F(RecordTest, WriteThatStopsPartWayPutsTheStoredBytesBack) {
  DbfBuilder table = stampedTable();
  table.records[0][0] = 'D';
  const std::string original = table.bytes();
  const uint64_t descriptorAt = 32 * 3;
  struct Case {
    uint64_t at;
    size_t kept;
  };
  const Case cases[] = {{kStampedHeader, 1},  {kStampedHeader, kStampedRecord / 2}, {kStampedHeader, kStampedRecord - 1},
                        {descriptorAt, 1},    {descriptorAt, 16},                   {descriptorAt, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.at << " kept " << c.kept);
    ASSERT_TRUE(open("katalog.dbf", table));
    cutAt = c.at, cutKept = c.kept, cutOsCode = kOsFileTooLarge, failedAfterCut = {}, cut = false;
    bool pending = false;
    std::string file;
    RaisedError ended = errorThatEnds(
        [] {
          DBGOTOP();
          fieldPut("PFAD", "neu");
          fileCalls().writeAt = writeCutOnce;
          DBSKIP();
        },
        [&] {
          pending = currentTable()->recordChanged;
          file = currentTableFile(original.size());
          fileCalls().writeAt = systemFileCalls().writeAt;
          DBCLOSEALL();
        });
    EXPECT_EQ(fieldsOf(ended), (ErrorFields{"DBFNTX/24/1011", kOsFileTooLarge, path("katalog.dbf"), "", "DBSKIP"}));
    EXPECT_TRUE(pending);
    EXPECT_EQ(file, c.at == descriptorAt ? original : withCounter(original, 42));
    file = read("katalog.dbf");
    EXPECT_EQ(file.substr(kStampedHeader, 5), "*neu ");
    EXPECT_EQ(file.substr(kStampedHeader + kStampedRecord), original.substr(kStampedHeader + kStampedRecord));
  }
}

// A record written by a commit and changed again: the bytes put back are
// those the commit wrote.
TEST_F(RecordTest, PartWayWriteAfterACommitPutsTheCommittedBytesBack) {
  openThree();
  const uint64_t record1 = threeRecords().length();
  cutAt = record1, cutKept = 7, cutOsCode = kOsDiskFull, failedAfterCut = {}, cut = false;
  std::string file;
  RaisedError ended = errorThatEnds(
      [] {
        DBGOTOP();
        fieldPut("PFAD", "erst");
        DBCOMMITALL();
        fieldPut("PFAD", "dann");
        fileCalls().writeAt = writeCutOnce;
        DBSKIP();
      },
      [&] { file = currentTableFile(threeRecords().bytes().size()); });
  EXPECT_EQ(fieldsOf(ended), (ErrorFields{"DBFNTX/24/1011", kOsDiskFull, path("katalog.dbf"), "", "DBSKIP"}));
  EXPECT_EQ(file, withRecord(threeRecords(), 1, " erst        1"));
}

// When the bytes cannot be put back either, the error is the same and the
// internal log names what may be torn.
TEST_F(RecordTest, PartWayWriteThatCannotBeUndoneIsLogged) {
  folder_.enter();
  const struct {
    uint64_t at;
    const char* logged;
  } cases[] = {{kStampedHeader, "Record 1 of "}, {32 * 3, "The row-version descriptor of "}};
  for (const auto& c : cases) {
    std::filesystem::remove(kInternalErrorLogName);
    ASSERT_TRUE(open("katalog.dbf", stampedTable()));
    cutAt = c.at, cutKept = 3, cutOsCode = kOsDiskFull, failedAfterCut = {0, kOsIoDevice}, cut = false;
    RaisedError ended = errorThatEnds([] {
      DBGOTOP();
      fieldPut("PFAD", "neu");
      fileCalls().writeAt = writeCutOnce;
      DBSKIP();
    });
    EXPECT_EQ(fieldsOf(ended), (ErrorFields{"DBFNTX/24/1011", kOsDiskFull, path("katalog.dbf"), "", "DBSKIP"}));
    EXPECT_NE(read(kInternalErrorLogName).find(c.logged + path("katalog.dbf") + " may be torn"), std::string::npos)
        << read(kInternalErrorLogName);
    DBCLOSEALL();
  }
}

// The row version goes into the "^" field's own descriptor, counted among
// all descriptors of the header, the hidden null-flags slot included.
TEST_F(RecordTest, RowVersionDescriptorCountsTheHiddenSlot) {
  struct Layout {
    const char* name;
    std::vector<const char*> order;  // names of the slots, in their order
    size_t rowVersionSlot;           // from 0
  };
  const Layout layouts[] = {{"null flags first", {"_NullFlags", "PFAD", "RV"}, 2},
                            {"null flags between", {"PFAD", "_NullFlags", "RV"}, 2},
                            {"null flags last", {"PFAD", "RV", "_NullFlags"}, 1}};
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    DbfBuilder table;
    table.version = 0x30;
    std::string record = " ";
    for (const std::string name : layout.order) {
      if (name == "_NullFlags") table.field(name, '0', 1, 0, 0x01), record += '\0';
      if (name == "PFAD") table.field(name, 'C', 10), record += "alt       ";
      if (name == "RV") table.field(name, '^', 8), record += std::string(8, '\0');
    }
    table.records.assign(4, record);
    ASSERT_TRUE(open("katalog.dbf", table));
    DBGOTOP();
    while (!DBEOF()) {
      fieldPut("PFAD", "neu");
      DBSKIP();
    }
    DBCLOSEALL();
    const std::string file = read("katalog.dbf");
    const size_t header = table.length();
    std::string expected = table.bytes().substr(0, header);
    expected[32 + 32 * layout.rowVersionSlot + 24] = 4;
    EXPECT_EQ(file.substr(0, header), expected);
  }
}

// Errors below allow neither retry nor default: the run's handler ends the
// run. What the state is at that moment is looked at inside the handler.

TEST_F(RecordTest, DataWidthErrorChangesNothing) {
  for (std::string value : {std::string("01234567890"), std::string("012345678\xC3\xA4"),
                            std::string("0123456789 \0x", 13)}) {
    openThree();
    bool changed = true;
    std::string field;
    RaisedError ended = errorThatEnds(
        [&] {
          DBGOTOP();
          fieldPut("PFAD", value);
        },
        [&] {
          OpenTable* table = currentTable();
          changed = table->recordChanged;
          field.assign(reinterpret_cast<const char*>(table->recordBuffer.data()) + 1, 10);
        });
    EXPECT_EQ(fieldsOf(ended), (ErrorFields{"DBFNTX/34/1021", 0, "", "PFAD", ""}));
    EXPECT_FALSE(changed);
    EXPECT_EQ(field, "C:\\a\\1.jp ");
    DBCLOSEALL();
  }
}

TEST_F(RecordTest, UnicodeDataWidthError) {
  DbfBuilder table;
  table.field("NAME", 0x1A, 4);
  table.records = {std::string(" a\0b\0", 5)};
  ASSERT_TRUE(open("katalog.dbf", table));
  RaisedError ended = errorThatEnds([] {
    DBGOTOP();
    fieldPut("NAME", "ab\xC3\xA4");
  });
  EXPECT_EQ(fieldsOf(ended), (ErrorFields{"DBFNTX/34/1021", 0, "", "NAME", ""}));
}

TEST_F(RecordTest, ReadErrorInTheCallerOfTheRead) {
  openThree();
  RaisedError ended = errorThatEnds([] {
    fileCalls().readAt = failingRead;
    ProcFrame main("MAIN");
    main.line(41);
    DBGOTOP();
    readField("PFAD");
  });
  EXPECT_EQ(fieldsOf(ended), (ErrorFields{"DBFNTX/23/1010", 5, path("katalog.dbf"), "", "MAIN"}));
}

TEST_F(RecordTest, FailedWriteLeavesTheRecordPending) {
  struct Case {
    IoResult result;
    unsigned reported;
  };
  const Case cases[] = {{{0, kOsDiskFull}, kOsDiskFull},
                        {{3, kOsAlreadyExists}, kOsAccessDenied},
                        {{0, kOsPrivilegeNotHeld}, kOsAccessDenied},
                        {{13, 0}, 0}};
  for (const Case& c : cases) {
    writeFailure = c.result;
    openThree();
    bool pending = false;
    uint32_t record = 0;
    int flushesSeen = -1;
    std::string file;
    // As the run's handler does: close all tables, which writes the record again.
    RaisedError ended = errorThatEnds(assignAndSkipWithWritesFailing, [&] {
      pending = currentTable()->recordChanged;
      record = currentTable()->recordNumber;
      flushesSeen = flushes;
      fileCalls().writeAt = systemFileCalls().writeAt;
      DBCLOSEALL();
      file = read("katalog.dbf");
    });
    EXPECT_EQ(fieldsOf(ended), (ErrorFields{"DBFNTX/24/1011", c.reported, path("katalog.dbf"), "", "DBSKIP"}));
    EXPECT_TRUE(pending);
    EXPECT_EQ(record, 1u);
    EXPECT_EQ(flushesSeen, 0);
    EXPECT_EQ(file, withRecord(threeRecords(), 1, " neu         1"));
    DBCLOSEALL();
  }
}

TEST_F(RecordTest, WriteErrorIsRaisedInTheRoutineThatWrites) {
  using Routine = void (*)();
  struct Case {
    Routine routine;
    const char* name;
  };
  for (Case c : {Case{DBGOTOP, "DBGOTOP"}, Case{DBSKIP, "DBSKIP"}, Case{DBCOMMITALL, "DBCOMMITALL"},
                 Case{DBCLOSEALL, "DBCLOSEALL"}}) {
    openThree();
    int flushesSeen = -1;
    RaisedError ended = errorThatEnds(
        [&] {
          countCalls();
          DBGOTOP();
          fieldPut("PFAD", "neu");
          fileCalls().writeAt = failingWrite;
          c.routine();
        },
        [&] { flushesSeen = flushes; });
    EXPECT_EQ(fieldsOf(ended), (ErrorFields{"DBFNTX/24/1011", 31, path("katalog.dbf"), "", c.name}));
    EXPECT_EQ(flushesSeen, 0) << c.name;
    DBCLOSEALL();
  }
}

// A write that never succeeds: every nested close fails again, until the
// limit of nested handler runs ends the process with 1.
TEST_F(RecordTest, WriteThatNeverSucceedsEndsAfterTheNestingLimit) {
  openThree();
  EXPECT_EXIT(
      {
        if (chdir(folder_.root().u8string().c_str()) != 0) std::_Exit(9);
        ERRORBLOCK([](const ErrorRecord&) {
          DBCLOSEALL();
          std::_Exit(3);
          return ErrorAnswer::none();
        });
        DBGOTOP();
        fieldPut("PFAD", "neu");
        fileCalls().writeAt = failingWrite;
        DBSKIP();
      },
      testing::ExitedWithCode(1), "Too many recursive error handler calls");
}

TEST_F(RecordTest, FailedFlushIsReportedOnce) {
  openThree();
  bool dataWritten = true;
  int flushesSeen = -1;
  bool stillOpen = true;
  RaisedError ended = errorThatEnds(
      [] {
        countCalls();
        fileCalls().flush = [](FileHandle) {
          ++flushes;
          return FileError{kOsIoDevice};
        };
        DBGOTOP();
        fieldPut("PFAD", "neu");
        DBCOMMITALL();
      },
      [&] {
        dataWritten = currentTable()->dataWritten;
        DBCLOSEALL();  // flushes nothing more and raises nothing
        flushesSeen = flushes;
        stillOpen = currentTable() != nullptr;
      });
  EXPECT_EQ(fieldsOf(ended), (ErrorFields{"DBFNTX/24/1011", kOsIoDevice, path("katalog.dbf"), "", "DBCOMMITALL"}));
  EXPECT_FALSE(dataWritten);
  EXPECT_EQ(flushesSeen, 1);
  EXPECT_FALSE(stillOpen);
}

TEST_F(RecordTest, NoTableOrNoField) {
  EXPECT_TRUE(DBEOF());
  using Routine = void (*)();
  for (auto [routine, name] : {std::pair<Routine, std::string>{DBGOTOP, "DBGOTOP"}, {DBSKIP, "DBSKIP"}}) {
    EXPECT_EQ(fieldsOf(errorThatEnds(routine)), (ErrorFields{"DBCMD/35/2001", 0, "", name, name}));
  }
  openThree();
  const ErrorRecord missing = errorThatEnds([] { fieldPut("PFADX", "neu"); }).record;
  EXPECT_EQ(missing.SUBSYSTEM, "BASE");
  EXPECT_EQ(missing.SUBCODE, 1003);
  EXPECT_EQ(missing.OPERATION, "PFADX");
  EXPECT_TRUE(missing.CANRETRY);
}

}  // namespace
