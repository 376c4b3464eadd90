// libFuzzer target for the table engine: the open of a table and the
// program's walk that re-points every stored path (rewritePaths, as MAIN
// runs it), on real files in a tmpfs folder.
//
// Input: 4 bytes little-endian table length n, n bytes of table, then the
// memo file (written under every memo name the engine may look for). When
// n is larger than what follows, everything after the prefix is the table
// and there is no memo file.
//
// The path field is reached as the tool reaches it: by a name that FIELDPOS
// finds, whose type text begins with "C" and that the field-name compiler
// takes as an identifier; the walk then reads and assigns by that name.
//
// Checks, each ending in abort():
//  - an open that succeeded lays every field (and the null flags) inside
//    the record length;
//  - after the walk, commit and close, the table file has its old length
//    and every changed byte is one that the rewrite of a record may change,
//    in a record whose stored path holds a file name: inside the field that
//    the name reaches, inside a field that the engine stamps on every write
//    ("=" modification time, "^" row version), the mark byte turned from
//    "D" into "*" or from "E" into " ", or the field's null bit in
//    "_NullFlags" cleared;
//  - in the header only the row-version counter (bytes 24 to 31 of the
//    first "^" field's descriptor) changes, and it has advanced by one for
//    every record written;
//  - the memo file is unchanged.
// Which records hold a file name is read from the stored bytes here, apart
// from the string routines of the walk, and the records written are counted
// at the file calls, which the target passes on to the system.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/call_stack.h"
#include "runtime/errors.h"
#include "runtime/field_macro.h"
#include "runtime/files.h"
#include "runtime/process.h"
#include "runtime/strings.h"
#include "runtime/table/table.h"
#include "table/open_table.h"
#include "table/work_areas.h"
#include "zeltrovan.h"

using namespace runtime;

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

// What the walk may change in the table file: a flag per byte, the file
// offsets of the records it may rewrite (their marks), the null-flags bytes
// with the bit that an assignment clears; and the number of records written.
std::vector<bool> mayChange;
std::set<uint64_t> rewrittenRecords;
std::map<uint64_t, uint8_t> clearedBits;
uint64_t recordsWritten = 0;

// The table file and where its records begin, while the walk runs.
FileHandle tableFile = kNoFile;
uint64_t recordsStart = 0;

// The file calls' write, counting the writes of records.
IoResult countingWrite(FileHandle file, uint64_t offset, const void* bytes, size_t count) {
  if (file == tableFile && offset >= recordsStart) ++recordsWritten;
  return systemFileCalls().writeAt(file, offset, bytes, count);
}

// The first field of that name, as the engine's by-name access finds it.
const TableField* fieldNamed(const OpenTable& table, const std::string& name) {
  for (const TableField& field : table.fields)
    if (field.name == name) return &field;
  return nullptr;
}

// The name that reaches a path field the way the tool's checks and walk do,
// tried with every stored field name in order; "" when none passes.
std::string pathFieldName(const OpenTable& table) {
  for (const TableField& field : table.fields) {
    const int position = FIELDPOS(field.name);
    if (position < 1 || doesNotBeginWith(FIELDTYPE(position), "C")) continue;
    CompiledFieldName compiled = compileFieldName(field.name);
    if (compiled.kind == CompiledFieldName::Kind::Identifier && fieldNamed(table, compiled.name))
      return compiled.name;
  }
  return "";
}

// The characters of a stored path field: its bytes, or the UTF-16 units of
// a Unicode field.
std::vector<uint16_t> storedCharacters(const std::string& file, uint64_t at, const TableField& field) {
  std::vector<uint16_t> characters;
  if (field.flags & kFieldUnicode) {
    for (uint64_t i = 0; i < field.length; ++i)
      characters.push_back(static_cast<uint16_t>(static_cast<uint8_t>(file[at + 2 * i]) |
                                                 static_cast<uint8_t>(file[at + 2 * i + 1]) << 8));
  } else {
    for (uint64_t i = 0; i < field.length; ++i) characters.push_back(static_cast<uint8_t>(file[at + i]));
  }
  return characters;
}

// Whether the walk assigns to a record whose path field holds these
// characters: when a character other than "/" and "\" is left once the
// blanks at the end and the blanks, TABs, LFs and CRs at the front are cut
// off. Every character of a Unicode field that is not ASCII becomes bytes
// that are none of those.
bool holdsFileName(const std::vector<uint16_t>& characters) {
  size_t end = characters.size();
  while (end > 0 && characters[end - 1] == ' ') --end;
  size_t begin = 0;
  auto isBlank = [](uint16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (begin < end && isBlank(characters[begin])) ++begin;
  for (size_t i = begin; i < end; ++i)
    if (characters[i] != '/' && characters[i] != '\\') return true;
  return false;
}

// Marks what the rewrite of each record that holds a file name may change,
// from the file as it was before the walk.
void allowRewrites(const std::string& file, const OpenTable& table, const TableField& pathField) {
  auto allow = [](uint64_t first, uint64_t size) {
    for (uint64_t i = first; i < first + size && i < mayChange.size(); ++i) mayChange[i] = true;
  };
  for (uint64_t record = table.headerLength; record + table.recordLength <= file.size();
       record += table.recordLength) {
    if (!holdsFileName(storedCharacters(file, record + pathField.offset, pathField))) continue;
    rewrittenRecords.insert(record);
    allow(record + pathField.offset, storageWidth(pathField));
    for (const TableField& field : table.fields)
      if (field.kind == FieldKind::ModificationTime || field.kind == FieldKind::RowVersion)
        allow(record + field.offset, storageWidth(field));
    if (pathField.flags & kFieldNullable) {
      uint8_t& bits = clearedBits[record + table.nullFlagsOffset + pathField.nullBit / 8u];
      bits = static_cast<uint8_t>(bits | 1u << (pathField.nullBit % 8u));
    }
  }
}

// The walk as MAIN runs it, in a frame of MAIN's; then the commit.
void walk(const std::string& name) {
  ProcFrame main("MAIN", 39);
  rewritePaths(main, compileFieldName(name), "D:\\Neu\\");
  DBCOMMITALL();
}

// File offset of the row-version counter in the file's own bytes: bytes 24
// to 31 of the first descriptor of type "^", at 32 times its place among all
// descriptors (hidden ones counted); 0 without such a descriptor.
uint64_t rowVersionCounterAt(const std::string& file, uint64_t headerLength) {
  for (uint64_t at = 32; at + 32 <= headerLength && at + 32 <= file.size() && file[at] != '\x0D'; at += 32)
    if (file[at + 11] == '^') return at + 24;
  return 0;
}

uint64_t littleEndian64(const std::string& bytes, uint64_t at) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<uint64_t>(i)]);
  return value;
}

}  // namespace

// The process end of the run, for this target: back to the entry instead.
// Defining the other routines of the process concern keeps the library's
// POSIX object out of the link.
namespace runtime {
void exitProcess(int) {
  restoreStderr();
  throw RunEnded{};
}
std::string programPath() { return "table_fuzz"; }
std::string environmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}
}  // namespace runtime

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = "/dev/shm/zeltrovan-fuzz-" + std::to_string(getpid());
  std::string command = "mkdir -p '" + folder + "'";
  if (std::system(command.c_str()) != 0) std::abort();
  char here[4096];
  if (!getcwd(here, sizeof here)) std::abort();
  startFolder = here;
  tableName = folder + "/PFADE.DBF";
  devNull = open("/dev/null", O_WRONLY);
  ERRORBLOCK(fuzzHandler);
  fileCalls().writeAt = countingWrite;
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

  mayChange.assign(tableSize, false);
  rewrittenRecords.clear();
  clearedBits.clear();
  recordsWritten = 0;
  uint64_t counterAt = 0;
  uint64_t headerLength = 0;
  // The log of an unrecoverable failure goes to the current folder: tmpfs.
  if (chdir(folder.c_str()) != 0) std::abort();
  try {
    DBUSEAREA(false, std::nullopt, tableName, std::nullopt, std::nullopt, false);
    if (OpenTable* table = currentTable()) {
      checkLayout(*table);
      headerLength = table->headerLength;
      const std::string name = pathFieldName(*table);
      if (!name.empty()) {
        counterAt = rowVersionCounterAt(tableBefore, headerLength);
        allowRewrites(tableBefore, *table, *fieldNamed(*table, name));
        tableFile = table->tableFile.get();
        recordsStart = headerLength;
        walk(name);  // the handler may close the table
      }
    }
  } catch (const RunEnded&) {
    restoreStderr();
  }
  DBCLOSEALL();
  tableFile = kNoFile;
  restoreStderr();
  if (chdir(startFolder.c_str()) != 0) std::abort();

  const std::string tableAfter = readFile(tableName);
  if (tableAfter.size() != tableBefore.size()) failed("table length changed", tableAfter.size());
  // The counter lies in the header, before the first record.
  const bool counterInHeader = counterAt != 0 && counterAt + 8 <= headerLength;
  if (counterInHeader &&
      littleEndian64(tableAfter, counterAt) != littleEndian64(tableBefore, counterAt) + recordsWritten)
    failed("row version not advanced once per written record", counterAt);
  for (size_t i = 0; i < tableAfter.size(); ++i) {
    if (tableAfter[i] == tableBefore[i]) continue;
    if (counterInHeader && i >= counterAt && i < counterAt + 8) continue;
    bool inside = mayChange[i];
    // The engine writes the enciphered marks back as it reads them: "D" as
    // deleted "*", "E" as " " (a tested rule of the record load).
    const bool markRule = (tableBefore[i] == 'D' && tableAfter[i] == '*') || (tableBefore[i] == 'E' && tableAfter[i] == ' ');
    if (markRule && rewrittenRecords.count(i)) inside = true;
    // Every assignment clears the field's null bit and no other.
    auto cleared = clearedBits.find(i);
    if (cleared != clearedBits.end()) {
      const uint8_t before = static_cast<uint8_t>(tableBefore[i]);
      if (static_cast<uint8_t>(tableAfter[i]) == (before & ~cleared->second)) inside = true;
    }
    if (!inside) failed("byte changed outside what a rewrite may change", i);
  }
  if (hasMemo) {
    const std::string memoBefore(reinterpret_cast<const char*>(tableBytes + tableSize), size - 4 - tableSize);
    for (const char* extension : kMemoExtensions)
      if (readFile(base + extension) != memoBefore) failed("memo file changed", 0);
  }
  return 0;
}
