/*
 * Derives the names an open needs from the table's file name: each helper splits the name with
 * splitFileName, then adds or drops an extension, builds the alias text, or picks the memo file
 * name from the memo kind.
 */
#include "table/table_names.h"

#include "runtime/ascii.h"
#include "runtime/strings.h"

namespace runtime {

FileNameParts splitFileName(const std::string& fileName) {
  FileNameParts parts;
  size_t separator = fileName.find_last_of("\\/:");
  size_t restStart = separator == std::string::npos ? 0 : separator + 1;
  parts.folder = fileName.substr(0, restStart);
  std::string rest = fileName.substr(restStart);
  size_t dot = rest.rfind('.');
  // A leading dot counts as part of the name, so "dir/.x" gives name ".x" and no extension.
  if (dot == std::string::npos || dot == 0) {
    parts.name = rest;
  } else {
    parts.name = rest.substr(0, dot);
    parts.extension = rest.substr(dot);
  }
  return parts;
}

std::string tableFileNameFor(const std::string& fileName) {
  // "sales" gives "sales.dbf"; "sales.txt" stays as it is.
  return splitFileName(fileName).extension.empty() ? fileName + ".dbf" : fileName;
}

std::string withoutExtension(const std::string& fileName) {
  FileNameParts parts = splitFileName(fileName);
  return parts.folder + parts.name;
}

std::string aliasText(const std::string& namePart) { return UPPER(RTRIM(namePart.substr(0, 63))); }

bool isAliasName(const std::string& alias) { return isIdentifier(alias); }

bool isReservedAlias(const std::string& alias) {
  return alias.size() == 1 && ((alias[0] >= 'A' && alias[0] <= 'K') || alias[0] == 'M');
}

std::string memoFileNameFor(const std::string& tableFileName, MemoKind kind) {
  std::string base = withoutExtension(tableFileName);
  // "a.b.dbf" gives base "a.b", which still splits off ".b", so "a.b" is returned with no memo
  // extension added.
  if (!splitFileName(base).extension.empty()) return base;
  switch (kind) {
    case MemoKind::Dbt: return base + ".dbt";
    case MemoKind::Fpt: return base + ".fpt";
    case MemoKind::Smt: return base + ".smt";
    case MemoKind::None: break;
  }
  return base;
}

}  // namespace runtime
