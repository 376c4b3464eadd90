// Opening a table file: names, errors and the state that each leaves.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "dbf_builder.h"
#include "runtime/table/table.h"
#include "table/work_areas.h"
#include "table_fixture.h"

using namespace runtime;
using namespace testing_dbf;

namespace {

// One character field of 20 bytes and two records: the header is 32 + 32 + 1 = 65 bytes, and each
// record is 1 + 20 = 21 bytes, the first byte being the deletion mark.
DbfBuilder pathTable() {
  DbfBuilder table;
  table.field("PFAD", 'C', 20).row({"C:\\alt\\a.jpg"}).row({"b.jpg"});
  return table;
}

// The opened table sits on record 1 without having read it yet, and takes its alias from the file
// name without its extension, upper-cased.
TEST_F(TableTest, OpenLeavesTheTableAtItsFirstRecord) {
  DbfBuilder builder = pathTable();
  builder.storedCount = 99;  // never trusted
  ASSERT_TRUE(open("katalog.dbf", builder));
  OpenTable* table = currentTable();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(raisedErrors().empty());
  EXPECT_EQ(table->alias, "KATALOG");
  EXPECT_EQ(table->tableFileName, path("katalog.dbf"));
  // 65 header bytes + 2 × 21 record bytes + one end byte make 108, and (108 − 65) / 21 rounds down
  // to 2.
  EXPECT_EQ(table->recordCount, 2u);
  EXPECT_EQ(table->recordNumber, 1u);
  EXPECT_FALSE(table->endOfTable);
  EXPECT_FALSE(table->recordLoaded);
  EXPECT_EQ(table->recordLength, 21);
  EXPECT_EQ(table->headerLength, 65);
  EXPECT_FALSE(table->hasMemo);
  EXPECT_FALSE(table->shared);
}

TEST_F(TableTest, AppendsDbfWhenTheNameHasNoExtension) {
  write("katalog.dbf", pathTable().bytes());
  // The name given has no extension, so .dbf is added, and the table keeps the full name.
  ASSERT_TRUE(DBUSEAREA(false, std::nullopt, path("katalog"), std::nullopt, std::nullopt, false));
  EXPECT_EQ(currentTable()->tableFileName, path("katalog.dbf"));
}

// The count is the bytes after the header divided by the record length, rounded down, so a tail
// counts as a record only once it fills 21 bytes.
TEST_F(TableTest, RecordCountComesFromTheFileSize) {
  struct Case {
    std::string tail;
    uint32_t count;
  };
  // With 21 tail bytes the file is 65 + 42 + 21 = 128 bytes, and (128 − 65) / 21 gives 3; with 20
  // tail bytes it gives 62 / 21 = 2.
  const Case cases[] = {{"", 2}, {"\x1A", 2}, {std::string(20, 'x'), 2}, {std::string(21, 'x'), 3}};
  for (const Case& c : cases) {
    DbfBuilder builder = pathTable();
    builder.tail = c.tail;
    ASSERT_TRUE(open("katalog.dbf", builder));
    EXPECT_EQ(currentTable()->recordCount, c.count) << c.tail.size();
    DBCLOSEALL();
  }
  // The header covers more than its one slot, and the file ends before record 1.
  DbfBuilder longHeader = pathTable();
  // With 70 of the 95 announced header bytes present, the one slot and its terminator are still
  // there; the count comes out as 0, and the table starts at its end.
  longHeader.headerLength = 32 + 32 + 31;
  write("katalog.dbf", longHeader.bytes().substr(0, 70));
  ASSERT_TRUE(DBUSEAREA(false, std::nullopt, path("katalog.dbf"), std::nullopt, std::nullopt, false));
  EXPECT_EQ(currentTable()->recordCount, 0u);
  EXPECT_TRUE(DBEOF());
}

// Each broken file raises exactly one error through the handler, raised in DBUSEAREA with the full
// path, and leaves no table. The cases allow a retry for a short file, the version byte and
// descriptors past the end, but not for a bad type byte or a bad field width.
TEST_F(TableTest, OpenErrors) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
    unsigned osCode;
    bool canRetry;
  };
  DbfBuilder refusedVersion = pathTable();
  refusedVersion.version = 0x8B;
  DbfBuilder shortDescriptors = pathTable();
  // The header announces room for 40 slots, but the file is cut to 100 bytes, far short of 32 + 32
  // × 40 + 1.
  shortDescriptors.headerLength = 32 + 32 * 40 + 1;
  shortDescriptors.records.clear();
  DbfBuilder badType = pathTable();
  // A lower-case type letter is not taken as C.
  badType.slots[0][11] = 'c';
  DbfBuilder badLength = pathTable();
  badLength.field("T", 'T', 5);
  const Case cases[] = {
      {"short header", std::string(31, '\x03'), "DBFNTX/23/1010", 0, true},
      {"version 0x8B", refusedVersion.bytes(), "DBFNTX/32/1012", 0, true},
      {"descriptors beyond the end", shortDescriptors.bytes().substr(0, 100), "DBFNTX/32/1012", 0, true},
      {"type byte c", badType.bytes(), "DBFNTX/32/1012", 0, false},
      {"T of length 5", badLength.bytes(), "DBFNTX/32/1012", 0, false},
  };
  for (const Case& c : cases) {
    raisedErrors().clear();
    write("katalog.dbf", c.bytes);
    // recordAndDefault answers false, so the open gives up and returns false.
    EXPECT_FALSE(DBUSEAREA(false, std::nullopt, path("katalog.dbf"), std::nullopt, std::nullopt, false));
    ASSERT_EQ(raisedErrors().size(), 1u) << c.what;
    const ErrorRecord& error = raisedErrors()[0].record;
    EXPECT_EQ(describe(error), c.error) << c.what;
    EXPECT_EQ(error.OSCODE, c.osCode) << c.what;
    EXPECT_EQ(error.FILENAME, path("katalog.dbf")) << c.what;
    EXPECT_EQ(error.OPERATION, "") << c.what;
    EXPECT_EQ(error.CANRETRY, c.canRetry) << c.what;
    EXPECT_TRUE(error.CANDEFAULT) << c.what;
    EXPECT_EQ(raisedErrors()[0].routine, "DBUSEAREA");
    EXPECT_EQ(currentTable(), nullptr) << c.what;
    // The failed open closed the file again: an exclusive open succeeds.
    OpenResult again = openExistingFile(path("katalog.dbf"), FileShare::None);
    EXPECT_NE(again.handle, kNoFile) << c.what;
    closeFile(again.handle);
  }
}

// A header length below the 32 bytes of the fixed header is corruption, with no system code.
TEST_F(TableTest, HeaderLengthBelow32) {
  DbfBuilder small = pathTable();
  small.headerLength = 16;
  EXPECT_FALSE(open("katalog.dbf", small));
  ASSERT_EQ(raisedErrors().size(), 1u);
  EXPECT_EQ(describe(raisedErrors()[0].record), "DBFNTX/32/1012");
  EXPECT_EQ(raisedErrors()[0].record.OSCODE, 0u);

  // A file that holds all 2047 announced slots still never lets records overwrite the header.
  raisedErrors().clear();
  DbfBuilder large = pathTable();
  large.headerLength = 16;
  large.tail = std::string(2047 * 32, ' ');
  EXPECT_FALSE(open("katalog.dbf", large));
  ASSERT_EQ(raisedErrors().size(), 1u);
  EXPECT_EQ(describe(raisedErrors()[0].record), "DBFNTX/32/1012");
  EXPECT_EQ(currentTable(), nullptr);
}

// Every read through the file seam returns no bytes with kOsIoDevice, so the failed header read
// becomes a read error that carries that system code.
TEST_F(TableTest, ShortHeaderReadReportsTheSystemError) {
  write("katalog.dbf", pathTable().bytes());
  fileCalls().readAt = [](FileHandle, uint64_t, void*, size_t) { return IoResult{0, kOsIoDevice}; };
  EXPECT_FALSE(DBUSEAREA(false, std::nullopt, path("katalog.dbf"), std::nullopt, std::nullopt, false));
  ASSERT_EQ(raisedErrors().size(), 1u);
  EXPECT_EQ(describe(raisedErrors()[0].record), "DBFNTX/23/1010");
  EXPECT_EQ(raisedErrors()[0].record.OSCODE, kOsIoDevice);
}

// Only the read at offset 32, where the first descriptor follows the fixed header, returns 3 bytes
// and an error. It still counts as a read error, and it may be retried.
TEST_F(TableTest, DescriptorReadErrorOfTheSystemIsAReadError) {
  write("katalog.dbf", pathTable().bytes());
  fileCalls().readAt = [](FileHandle file, uint64_t offset, void* buffer, size_t count) {
    if (offset == 32) return IoResult{3, kOsIoDevice};
    return systemFileCalls().readAt(file, offset, buffer, count);
  };
  EXPECT_FALSE(DBUSEAREA(false, std::nullopt, path("katalog.dbf"), std::nullopt, std::nullopt, false));
  ASSERT_EQ(raisedErrors().size(), 1u);
  EXPECT_EQ(describe(raisedErrors()[0].record), "DBFNTX/23/1010");
  EXPECT_EQ(raisedErrors()[0].record.OSCODE, kOsIoDevice);
  EXPECT_TRUE(raisedErrors()[0].record.CANRETRY);
}

// Retry repeats the failed read; the table then opens.
TEST_F(TableTest, RetryRepeatsTheFailedStep) {
  // The counter is static so that the lambdas, which capture nothing, can use it; it is reset on
  // each run.
  static int failures;
  failures = 2;
  write("katalog.dbf", pathTable().bytes());
  fileCalls().readAt = [](FileHandle file, uint64_t offset, void* buffer, size_t count) {
    // The first two header reads fail. The handler answers true each time and counts down by one,
    // so the third try reads the header and the table opens after exactly two errors.
    if (offset == 0 && failures > 0) return IoResult{0, kOsIoDevice};
    return systemFileCalls().readAt(file, offset, buffer, count);
  };
  ERRORBLOCK([](const ErrorRecord& error) {
    raisedErrors().push_back({error, PROCNAME(0)});
    --failures;
    return ErrorAnswer::ofLogical(true);
  });
  EXPECT_TRUE(DBUSEAREA(false, std::nullopt, path("katalog.dbf"), std::nullopt, std::nullopt, false));
  EXPECT_EQ(raisedErrors().size(), 2u);
  EXPECT_EQ(currentTable()->recordCount, 2u);
}

// A system error without a Windows number is reported as a general failure
// and traced in the internal log, once for each error that reports it: each
// failed try of a retried read is traced.
TEST_F(TableTest, SystemErrorWithoutAWindowsNumberIsTracedForEachReport) {
  static int failures;
  // Trace: --failures gives 1 and then 0 for the first two errors, and both are retried. The third
  // read fails with kOsIoDevice, --failures gives -1, the answer is false, and the open fails.
  failures = 2;
  // The internal log is written in the current folder, and the open below uses the bare file name,
  // so both need the test folder entered.
  folder_.enter();
  write("katalog.dbf", pathTable().bytes());
  fileCalls().readAt = [](FileHandle file, uint64_t offset, void* buffer, size_t count) {
    if (offset == 0 && failures > 0) return IoResult{0, {kOsGenFailure, ESPIPE}};
    // Once the count is used up, the read fails with zero as its second member, and that must add
    // no trace.
    if (offset == 0) return IoResult{0, {kOsIoDevice, 0}};
    return systemFileCalls().readAt(file, offset, buffer, count);
  };
  ERRORBLOCK([](const ErrorRecord& error) {
    raisedErrors().push_back({error, PROCNAME(0)});
    return ErrorAnswer::ofLogical(--failures >= 0);
  });
  EXPECT_FALSE(DBUSEAREA(false, std::nullopt, "katalog.dbf", std::nullopt, std::nullopt, false));
  ASSERT_EQ(raisedErrors().size(), 3u);
  EXPECT_EQ(raisedErrors()[0].record.OSCODE, kOsGenFailure);
  EXPECT_EQ(raisedErrors()[2].record.OSCODE, kOsIoDevice);

  // The trace is the system text followed by the routine that raised the error. It must appear
  // exactly twice, and no other system-error line may follow.
  const std::string trace = "System error " + std::to_string(ESPIPE) + " (" + std::strerror(ESPIPE) +
                            ") reported as OS code 31\nCalled from DBUSEAREA(0)\n";
  std::string log = read("zeltrovan-internal.log");
  size_t first = log.find(trace);
  ASSERT_NE(first, std::string::npos) << log;
  size_t second = log.find(trace, first + 1);
  ASSERT_NE(second, std::string::npos) << log;
  EXPECT_EQ(log.find(trace, second + 1), std::string::npos) << log;
  EXPECT_EQ(log.find("System error", second + 1), std::string::npos) << log;
}

// A missing table file is an open error with the file-not-found system code, allowing both retry
// and default.
TEST_F(TableTest, MissingTableFile) {
  EXPECT_FALSE(DBUSEAREA(false, std::nullopt, path("fehlt.dbf"), std::nullopt, std::nullopt, false));
  ASSERT_EQ(raisedErrors().size(), 1u);
  const ErrorRecord& error = raisedErrors()[0].record;
  EXPECT_EQ(describe(error), "DBFNTX/21/1001");
  EXPECT_EQ(error.OSCODE, kOsFileNotFound);
  EXPECT_EQ(error.FILENAME, path("fehlt.dbf"));
  EXPECT_TRUE(error.CANRETRY && error.CANDEFAULT);
}

// Held open elsewhere: 21 with osCode 32 and a default, then no table.
TEST_F(TableTest, FileHeldOpenElsewhereFailsQuietly) {
  DbfBuilder memoTable = pathTable();
  // As in the DBT case of MemoFiles, version 0x83 needs a .dbt file beside the table.
  memoTable.version = 0x83;
  write("katalog.dbf", pathTable().bytes());
  write("memo.dbf", memoTable.bytes());
  write("memo.dbt", std::string(512, '\0'));
  struct Case {
    const char* table;
    const char* held;
    const char* error;
  };
  for (const Case& c : {Case{"katalog.dbf", "katalog.dbf", "DBFNTX/21/1001"},
                        Case{"memo.dbf", "memo.dbt", "DBFNTX/21/1002"}}) {
    raisedErrors().clear();
    // While the file is held exclusively here, DBUSEAREA cannot open it. The table file gives
    // subcode 1001 and the memo file 1002, each naming the held file.
    OpenResult held = openExistingFile(path(c.held), FileShare::None);
    ASSERT_NE(held.handle, kNoFile);
    EXPECT_FALSE(DBUSEAREA(false, std::nullopt, path(c.table), std::nullopt, std::nullopt, false));
    closeFile(held.handle);
    ASSERT_EQ(raisedErrors().size(), 1u);
    EXPECT_EQ(describe(raisedErrors()[0].record), c.error);
    EXPECT_EQ(raisedErrors()[0].record.OSCODE, kOsSharingViolation);
    EXPECT_EQ(raisedErrors()[0].record.FILENAME, path(c.held));
    EXPECT_EQ(currentTable(), nullptr);
    // With no table in the area, field lookups find nothing.
    EXPECT_EQ(FIELDPOS("PFAD"), 0);
    // Nothing of the table stays open.
    OpenResult again = openExistingFile(path(c.table), FileShare::None);
    EXPECT_NE(again.handle, kNoFile);
    closeFile(again.handle);
  }
}

// Whether a memo file is needed follows the version byte, and for version 0x30 header flag 0x02,
// not the field types. A DBT gets block size 512 even from an empty file, FPT reads 64 big-endian
// at offset 4, and SMT reads the byte 0x20 at offset 4 as 32.
TEST_F(TableTest, MemoFiles) {
  struct Case {
    const char* what;
    uint8_t version;
    uint8_t flags;
    char fieldType;
    const char* memoName;  // written beside the table, or nullptr
    std::string memoBytes;
    const char* error;  // nullptr: opens
    uint32_t blockSize;
  };
  const Case cases[] = {
      {"DBT", 0x83, 0, 'C', "t.dbt", "", nullptr, 512},
      {"DBT missing", 0x83, 0, 'C', nullptr, "", "DBFNTX/21/1002", 0},
      {"FPT", 0xF5, 0, 'M', "t.fpt", fptHeader(64), nullptr, 64},
      {"extended with memo flag", 0x30, 0x02, 'C', "t.fpt", fptHeader(32), nullptr, 32},
      {"extended without memo flag", 0x30, 0x00, 'C', nullptr, "", nullptr, 0},
      {"SMT", 0xE5, 0, 'C', "t.smt", std::string("\0\0\0\0\x20\0\0\0", 8) + std::string(504, '\0'), nullptr, 32},
  };
  for (const Case& c : cases) {
    raisedErrors().clear();
    // The DBT case writes t.dbt; removing it on each pass keeps the next case's DBT file missing.
    std::filesystem::remove(folder_ / "t.dbt");
    DbfBuilder builder;
    builder.version = c.version;
    builder.tableFlags = c.flags;
    builder.field("PFAD", 'C', 8).field("NOTIZ", c.fieldType, 10);
    if (c.memoName) write(c.memoName, c.memoBytes);
    bool opened = open("t.dbf", builder);
    EXPECT_EQ(opened, c.error == nullptr) << c.what;
    if (c.error) {
      ASSERT_EQ(raisedErrors().size(), 1u) << c.what;
      EXPECT_EQ(describe(raisedErrors()[0].record), c.error) << c.what;
      EXPECT_EQ(raisedErrors()[0].record.OSCODE, kOsFileNotFound) << c.what;
      EXPECT_EQ(raisedErrors()[0].record.FILENAME, path("t.dbt")) << c.what;
    } else {
      EXPECT_TRUE(raisedErrors().empty()) << c.what;
      // Without a memo file the block size stays 0.
      EXPECT_EQ(currentTable()->memoBlockSize, c.blockSize) << c.what;
      EXPECT_EQ(currentTable()->hasMemo, c.memoName != nullptr) << c.what;
      if (c.memoName) {
        EXPECT_EQ(currentTable()->memoFileName, path(c.memoName)) << c.what;
      }
    }
    DBCLOSEALL();
  }
}

// a.b.dbf takes a.b as its memo file; its alias A.B is refused only after that.
TEST_F(TableTest, MemoNameOfADottedTableName) {
  DbfBuilder builder;
  builder.version = 0x83;
  builder.field("PFAD", 'C', 8);
  EXPECT_FALSE(open("a.b.dbf", builder));
  ASSERT_EQ(raisedErrors().size(), 1u);
  EXPECT_EQ(describe(raisedErrors()[0].record), "DBFNTX/21/1002");
  // The memo file of a.b.dbf is named a.b, and its absence is reported under that name.
  EXPECT_EQ(raisedErrors()[0].record.FILENAME, path("a.b"));

  raisedErrors().clear();
  // With an empty a.b in place the memo opens, and only then is the alias A.B refused, with the
  // alias as its operation.
  write("a.b", "");
  EXPECT_FALSE(open("a.b.dbf", builder));
  ASSERT_EQ(raisedErrors().size(), 1u);
  EXPECT_EQ(describe(raisedErrors()[0].record), "DBCMD/17/1010");
  EXPECT_EQ(raisedErrors()[0].record.OPERATION, "A.B");
}

// Errors that allow neither retry nor default end the run from the handler.
TEST_F(TableTest, MemoErrorsWithoutDefault) {
  DbfBuilder memoField;
  memoField.field("PFAD", 'C', 8).field("NOTIZ", 'M', 10);
  write("k.dbf", memoField.bytes());
  // errorThatEnds catches the throw of its handler, so each open stops at its first error.
  auto openTable = [this](const char* name) {
    return [this, name] { DBUSEAREA(false, std::nullopt, path(name), std::nullopt, std::nullopt, false); };
  };
  // A memo field in a table whose version names no memo file raises 1056 against the table name
  // without extension, with no system code.
  EXPECT_EQ(fieldsOf(errorThatEnds(openTable("k.dbf"))),
            (ErrorFields{"DBFNTX/21/1056", 0, path("k"), "", "DBUSEAREA"}));

  memoField.version = 0xF5;
  write("f.dbf", memoField.bytes());
  // An FPT header with block size 0 is corruption, reported against the memo file.
  write("f.fpt", fptHeader(0));
  EXPECT_EQ(fieldsOf(errorThatEnds(openTable("f.dbf"))),
            (ErrorFields{"DBFNTX/32/1012", 0, path("f.fpt"), "", "DBUSEAREA"}));
}

// The alias is checked only once both files are open. A name unfit for an alias raises 17/1010,
// and a reserved single letter raises 18/1011. Both carry the alias as operation and no file name,
// and allow a default but no retry.
TEST_F(TableTest, AliasIsCheckedAfterBothFilesOpened) {
  struct Case {
    const char* file;
    const char* error;  // nullptr: opens
    const char* operation;
  };
  const Case cases[] = {
      {"LISTE_2019.dbf", nullptr, ""}, {"_x.dbf", nullptr, ""},      {"L.dbf", nullptr, ""},
      {"n.dbf", nullptr, ""},          {"2019.dbf", "DBCMD/17/1010", "2019"},
      {"my-table.dbf", "DBCMD/17/1010", "MY-TABLE"},
      {"mit blank.dbf", "DBCMD/17/1010", "MIT BLANK"},
      {"b.dbf", "DBCMD/18/1011", "B"},  {"M.dbf", "DBCMD/18/1011", "M"},
      {"k.dbf", "DBCMD/18/1011", "K"},  {"a.dbf", "DBCMD/18/1011", "A"},
  };
  for (const Case& c : cases) {
    raisedErrors().clear();
    bool opened = open(c.file, pathTable());
    EXPECT_EQ(opened, c.error == nullptr) << c.file;
    if (c.error) {
      ASSERT_EQ(raisedErrors().size(), 1u) << c.file;
      const ErrorRecord& error = raisedErrors()[0].record;
      EXPECT_EQ(describe(error), c.error) << c.file;
      EXPECT_EQ(error.OPERATION, c.operation) << c.file;
      EXPECT_EQ(error.FILENAME, "") << c.file;
      EXPECT_TRUE(error.CANDEFAULT && !error.CANRETRY) << c.file;
      EXPECT_EQ(currentTable(), nullptr) << c.file;
    }
    DBCLOSEALL();
  }

  // The alias of a table open in another work area.
  raisedErrors().clear();
  std::filesystem::create_directory(folder_ / "sub");
  write("sub/liste.dbf", pathTable().bytes());
  ASSERT_TRUE(open("liste.dbf", pathTable()));
  // true opens the table in a new work area, and sub/liste.dbf asks for the alias LISTE that is
  // already in use.
  EXPECT_FALSE(DBUSEAREA(true, std::nullopt, path("sub/liste.dbf"), std::nullopt, std::nullopt, false));
  ASSERT_EQ(raisedErrors().size(), 1u);
  EXPECT_EQ(describe(raisedErrors()[0].record), "DBCMD/18/1011");
  EXPECT_EQ(currentTable(), nullptr);  // the new work area stays empty
  DBCLOSEALL();

  // A missing memo file is reported before the bad name.
  raisedErrors().clear();
  DbfBuilder memoTable = pathTable();
  memoTable.version = 0x83;
  // No my-table.dbt exists, so the memo error comes first and the bad alias is never reported.
  EXPECT_FALSE(open("my-table.dbf", memoTable));
  ASSERT_EQ(raisedErrors().size(), 1u);
  EXPECT_EQ(describe(raisedErrors()[0].record), "DBFNTX/21/1002");
}

TEST_F(TableTest, TablesWithoutFields) {
  // Header length 40 and no slots: the terminator follows the fixed header at once.
  DbfBuilder none;
  none.headerLength = 40;
  none.tail = "";
  DbfBuilder endsAtOnce = pathTable();
  // A 0x0D as the first name byte ends the descriptors before the PFAD slot.
  endsAtOnce.slots[0][0] = 0x0D;
  for (const DbfBuilder& builder : {none, endsAtOnce}) {
    ASSERT_TRUE(open("katalog.dbf", builder));
    EXPECT_EQ(currentTable()->fields.size(), 0u);
    EXPECT_EQ(FIELDPOS("PFAD"), 0);
    // With no fields, FIELDPOS gives 0 and FIELDTYPE gives empty text.
    EXPECT_EQ(FIELDTYPE(1), "");
    DBCLOSEALL();
  }
}

// Names are trimmed of blanks, tabs and line ends and compared in any case, but only whole names
// match; of the two fields named PFAD, the first wins.
TEST_F(TableTest, FieldPositionByName) {
  DbfBuilder builder;
  builder.field("PFAD", 'C', 20).field("PFADNEU", 'C', 5).field("PFAD", 'N', 4).field("ABCDEFGHIJ", 'C', 3);
  ASSERT_TRUE(open("katalog.dbf", builder));
  struct Case {
    std::string name;
    int position;
  };
  const Case cases[] = {
      {"PFAD", 1},         {" pfad ", 1},        {"\t Pfad\r\n", 1}, {"PFADNEU", 2}, {"PFA", 0},
      {"", 0},             {"   ", 0},           {"ABCDEFGHIJ", 4},  {"ABCDEFGHIJK", 0},
      {"abcdefghijkl", 0}, {std::string(64, 'A'), 0},
  };
  // A ten-letter name matches, while eleven or more letters never do.
  for (const Case& c : cases) EXPECT_EQ(FIELDPOS(c.name), c.position) << c.name;
  DBCLOSEALL();
  // After closing, lookups find nothing.
  EXPECT_EQ(FIELDPOS("PFAD"), 0);
}

TEST_F(TableTest, FieldTypeTexts) {
  DbfBuilder builder;
  // Type 0x1A reads as C:U, and with flag 0x02 as C:NU.
  builder.field("PFAD", 'C', 20).field("UNI", 0x1A, 20).field("NUNI", 0x1A, 20, 0, 0x02).field("NR", 'N', 4);
  // The _NullFlags field of type '0' is not counted among the fields; only its place is kept.
  builder.field("_NullFlags", '0', 1, 0, 0x01);
  ASSERT_TRUE(open("katalog.dbf", builder));
  EXPECT_EQ(FIELDTYPE(1), "C");
  EXPECT_EQ(FIELDTYPE(2), "C:U");
  EXPECT_EQ(FIELDTYPE(3), "C:NU");
  EXPECT_EQ(FIELDTYPE(4), "N");
  EXPECT_EQ(FIELDTYPE(0), "");
  EXPECT_EQ(FIELDTYPE(5), "");
  EXPECT_EQ(currentTable()->fields.size(), 4u);
  // Its place in the record: the deletion byte plus the four fields, 1 + 20 + 20 + 20 + 4 = 65.
  EXPECT_EQ(currentTable()->nullFlagsOffset, 1 + 20 + 20 + 20 + 4);
}

TEST_F(TableTest, CharacterFieldOf300Bytes) {
  DbfBuilder builder;
  // The width comes from byte 16 plus 256 × byte 17: 44 + 256 = 300.
  builder.field("LANG", 'C', 44, 1).row({std::string(300, 'x')});
  ASSERT_TRUE(open("katalog.dbf", builder));
  EXPECT_EQ(currentTable()->fields[0].length, 300);
  // 301 = the deletion mark + 300.
  EXPECT_EQ(currentTable()->recordLength, 301);
  EXPECT_EQ(readField("LANG"), std::string(300, 'x'));
}

TEST_F(TableTest, SecondOpenOfTheAreaClosesTheFirstTable) {
  ASSERT_TRUE(open("eins.dbf", pathTable()));
  ASSERT_TRUE(open("zwei.dbf", pathTable()));
  EXPECT_EQ(currentTable()->alias, "ZWEI");
  // The first table's file is free again, so an exclusive open of it succeeds.
  OpenResult first = openExistingFile(path("eins.dbf"), FileShare::None);
  EXPECT_NE(first.handle, kNoFile);
  closeFile(first.handle);
}

// Opening, committing and closing a table with a memo leave both files byte for byte as they were.
TEST_F(TableTest, OpenWritesNothing) {
  DbfBuilder builder = pathTable();
  builder.version = 0xF5;
  builder.field("NOTIZ", 'M', 10);
  std::string memo = fptHeader(64);
  write("katalog.fpt", memo);
  ASSERT_TRUE(open("katalog.dbf", builder));
  DBCOMMITALL();
  DBCLOSEALL();
  EXPECT_EQ(read("katalog.dbf"), builder.bytes());
  EXPECT_EQ(read("katalog.fpt"), memo);
}

// The files of a failed open close with its table, also when the handler
// has closed every table before it answers.
TEST_F(TableTest, FailedOpenLeavesNoFileOpen) {
  DbfBuilder memoTable = pathTable();
  memoTable.version = 0x83;
  write("my-table.dbf", memoTable.bytes());
  write("my-table.dbt", std::string(512, '\0'));
  // Both files open, then the alias MY-TABLE is refused, and both files must close again.
  EXPECT_FALSE(DBUSEAREA(false, std::nullopt, path("my-table.dbf"), std::nullopt, std::nullopt, false));
  ASSERT_EQ(raisedErrors().size(), 1u);
  EXPECT_EQ(describe(raisedErrors()[0].record), "DBCMD/17/1010");

  raisedErrors().clear();
  write("fehlt.dbf", memoTable.bytes());
  // This handler closes every table and then asks for a retry; with the table gone, the open does
  // not retry and gives up.
  ERRORBLOCK([](const ErrorRecord& error) {
    raisedErrors().push_back({error, PROCNAME(0)});
    DBCLOSEALL();
    return ErrorAnswer::ofLogical(true);
  });
  EXPECT_FALSE(DBUSEAREA(false, std::nullopt, path("fehlt.dbf"), std::nullopt, std::nullopt, false));
  ASSERT_EQ(raisedErrors().size(), 1u);  // no retry once the table is gone
  EXPECT_EQ(describe(raisedErrors()[0].record), "DBFNTX/21/1002");
  EXPECT_EQ(currentTable(), nullptr);

  // An exclusive open of each file shows that nothing was left open.
  for (const char* name : {"my-table.dbf", "my-table.dbt", "fehlt.dbf"}) {
    OpenResult again = openExistingFile(path(name), FileShare::None);
    EXPECT_NE(again.handle, kNoFile) << name;
    closeFile(again.handle);
  }
}

}  // namespace
