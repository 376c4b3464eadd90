#pragma once
// The names that the open derives from the table's file name: the file name
// with its default extension, the alias and the memo file name.
#include <string>

#include "table/open_table.h"

namespace runtime {

// A file name split at its last "\", "/" or ":" (folder, kept with that
// byte) and at the last "." of the rest (extension), unless that "." is the
// first byte of the rest.
struct FileNameParts {
  std::string folder;
  std::string name;
  std::string extension;
};
FileNameParts splitFileName(const std::string& fileName);

// The file name with ".dbf" appended when it has no extension.
std::string tableFileNameFor(const std::string& fileName);

// The file name without its extension.
std::string withoutExtension(const std::string& fileName);

// The alias text of a name part: its first 63 bytes, trailing blanks
// removed, a to z upper-cased.
std::string aliasText(const std::string& namePart);

// A letter or "_" first, then letters, digits and "_" only.
bool isAliasName(const std::string& alias);

// A single letter A to K or M, which name work areas of their own.
bool isReservedAlias(const std::string& alias);

// The memo file of a table file; a name that still has an extension without
// the table's own one (a.b.dbf gives a.b) is taken as it is.
std::string memoFileNameFor(const std::string& tableFileName, MemoKind kind);

}  // namespace runtime
