// libFuzzer target for the table engine: the open of a table and the walk
// that re-points every stored path, run on real files in a tmpfs folder.
//
// Input: 4 bytes little-endian table length n, n bytes of table, then the
// memo file (written under every memo name the engine may look for). When
// n is larger than what follows, everything after the prefix is the table
// and there is no memo file.
//
// Checks, each ending in abort():
//  - an open that succeeded lays every field (and the null flags) inside
//    the record length;
//  - after the walk, commit and close, the table file has its old length
//    and every changed byte lies inside the path field of a record that the
//    walk rewrote, or inside a field that the engine stamps on every write
//    ("=" modification time, "^" row version) of such a record, or is the
//    mark byte of such a record turned from "D" into "*" or from "E" into " ";
//  - the memo file is unchanged.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "platform/table/table.h"

using namespace platform;

namespace {

// Thrown where the run itself would end the process: after an error that
// allows neither retry nor default, as the run's handler does.
struct RunEnded {};

std::string folder;
std::string tableName;
std::string startFolder;
const char* const kMemoExtensions[] = {".dbt", ".fpt", ".smt"};
int savedStderr = -1;
int devNull = -1;

// Answers Default where the record allows it. For any other error it does
// what the run's handler does before it ends the process (closes every
// table), then answers what the record does not allow: the error launcher
// then reports the unrecoverable failure and ends the process through
// exitProcess, which this target turns into RunEnded. That report is
// expected here, so stderr is muted until exitProcess.
ErrorAnswer fuzzHandler(const ErrorRecord& error) {
  if (error.CANDEFAULT) return ErrorAnswer::ofLogical(false);
  DBCLOSEALL();
  if (savedStderr < 0) {
    savedStderr = dup(2);
    dup2(devNull, 2);
  }
  return ErrorAnswer::ofLogical(false);
}

void restoreStderr() {
  if (savedStderr < 0) return;
  std::fflush(stderr);
  dup2(savedStderr, 2);
  close(savedStderr);
  savedStderr = -1;
}

std::string readFile(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void writeFile(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!file) std::abort();  // the harness itself failed
}

struct ByteRange {
  uint64_t first;
  uint64_t end;
};

void failed(const char* what, uint64_t where) {
  std::fprintf(stderr, "table_fuzz: %s (%llu)\n", what, static_cast<unsigned long long>(where));
  std::abort();
}

void checkLayout(const OpenTable& table) {
  for (const TableField& field : table.fields)
    if (uint64_t{field.offset} + storageWidth(field) > table.recordLength) failed("field outside the record", field.offset);
  if (table.nullBitCount > 0 && uint64_t{table.nullFlagsOffset} + (table.nullBitCount + 7u) / 8u > table.recordLength)
    failed("null flags outside the record", table.nullFlagsOffset);
}

// Byte ranges of the table file that the rewrites so far may change, and
// the file offsets of the rewritten records. Taken before each assignment,
// so a walk that ends early keeps them.
std::vector<ByteRange> allowed;
std::set<uint64_t> rewrittenRecords;

// The walk of the tool for the field: read, trim, "/" to "\", last part,
// assignment when there is a part, next record; then the commit.
void walk(const TableField& pathField) {
  const std::string newFolder = "D:\\Neu\\";
  const OpenTable* table = currentTable();
  std::vector<TableField> stamped;
  for (const TableField& field : table->fields)
    if (field.kind == FieldKind::ModificationTime || field.kind == FieldKind::RowVersion) stamped.push_back(field);
  const std::string name = pathField.name;

  DBGOTOP();
  for (;;) {
    if (DBEOF()) break;
    std::string original = CHARREPL("/", ALLTRIM(fieldGet(name)), "\\");
    size_t count = NUMTOKEN(original, '\\');
    std::string lastPart = TOKEN(original, '\\', count);
    if (count != 0) {
      table = currentTable();
      if (table) {
        uint64_t record = uint64_t{table->headerLength} + uint64_t{table->recordLength} * (table->recordNumber - 1);
        rewrittenRecords.insert(record);
        allowed.push_back({record + pathField.offset, record + pathField.offset + storageWidth(pathField)});
        for (const TableField& field : stamped)
          allowed.push_back({record + field.offset, record + field.offset + storageWidth(field)});
      }
      fieldPut(name, newFolder + lastPart);
    }
    DBSKIP();
  }
  DBCOMMITALL();
}

}  // namespace

// The process end of the run, for this target: back to the entry instead.
// Defining the other routines of the process concern keeps the library's
// POSIX object out of the link.
namespace platform {
void exitProcess(int) {
  restoreStderr();
  throw RunEnded{};
}
std::string programPath() { return "table_fuzz"; }
std::string environmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}
}  // namespace platform

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = "/dev/shm/zeltrovan-fuzz-" + std::to_string(getpid());
  std::string command = "mkdir -p '" + folder + "'";
  if (std::system(command.c_str()) != 0) std::abort();
  char here[4096];
  if (!getcwd(here, sizeof here)) std::abort();
  startFolder = here;
  tableName = folder + "/PFADE.DBF";
  devNull = open("/dev/null", O_WRONLY);
  runSettings().codePage = "UTF8";
  ERRORBLOCK(fuzzHandler);
  std::atexit([] {
    std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0) {
    }
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint32_t announced = data[0] | data[1] << 8 | data[2] << 16 | uint32_t{data[3]} << 24;
  const uint8_t* tableBytes = data + 4;
  size_t tableSize = size - 4;
  bool hasMemo = false;
  if (announced <= tableSize) {
    hasMemo = announced < tableSize;
    tableSize = announced;
  }

  writeFile(tableName, tableBytes, tableSize);
  const std::string base = folder + "/PFADE";
  for (const char* extension : kMemoExtensions) {
    std::string memoName = base + extension;
    if (hasMemo)
      writeFile(memoName, tableBytes + tableSize, size - 4 - tableSize);
    else
      unlink(memoName.c_str());
  }
  const std::string tableBefore(reinterpret_cast<const char*>(tableBytes), tableSize);

  allowed.clear();
  rewrittenRecords.clear();
  // The log of an unrecoverable failure goes to the current folder: tmpfs.
  if (chdir(folder.c_str()) != 0) std::abort();
  try {
    DBUSEAREA(false, std::nullopt, tableName, std::nullopt, std::nullopt, false);
    if (OpenTable* table = currentTable()) {
      checkLayout(*table);
      const TableField* pathField = nullptr;
      for (int position = 1; position <= table->fieldCount; ++position)
        if (FIELDTYPE(position) == "C") {
          pathField = &table->fields[static_cast<size_t>(position - 1)];
          break;
        }
      if (pathField) {
        const TableField copy = *pathField;  // the handler may close the table
        walk(copy);
      }
    }
  } catch (const RunEnded&) {
    restoreStderr();
  }
  DBCLOSEALL();
  restoreStderr();
  if (chdir(startFolder.c_str()) != 0) std::abort();

  const std::string tableAfter = readFile(tableName);
  if (tableAfter.size() != tableBefore.size()) failed("table length changed", tableAfter.size());
  for (size_t i = 0; i < tableAfter.size(); ++i) {
    if (tableAfter[i] == tableBefore[i]) continue;
    bool inside = false;
    for (const ByteRange& range : allowed)
      if (i >= range.first && i < range.end) inside = true;
    // The engine writes the enciphered marks back as it reads them: "D" as
    // deleted "*", "E" as " " (a tested rule of the record load).
    const bool markRule = (tableBefore[i] == 'D' && tableAfter[i] == '*') || (tableBefore[i] == 'E' && tableAfter[i] == ' ');
    if (markRule && rewrittenRecords.count(i)) inside = true;
    if (!inside) failed("byte changed outside a rewritten path field", i);
  }
  if (hasMemo) {
    const std::string memoBefore(reinterpret_cast<const char*>(tableBytes + tableSize), size - 4 - tableSize);
    for (const char* extension : kMemoExtensions)
      if (readFile(base + extension) != memoBefore) failed("memo file changed", 0);
  }
  return 0;
}
