// The fields of the current table: found by name, their type text, and the
// reading and assigning of a field of the current record by its name.
#include <algorithm>
#include <cstring>

#include "runtime/ascii.h"
#include "runtime/strings.h"
#include "runtime/table/table.h"
#include "runtime/text_encoding.h"
#include "table/table_errors.h"
#include "table/table_records.h"
#include "table/table_structure.h"
#include "table/work_areas.h"

namespace runtime {
namespace {

// The field found by name last, when name is its name: a walk names the same
// field at every record, and looking here first saves about 126
// instructions per record of the walk against the search by name (see
// bench/README.md). Its position holds the first field of its name, so the
// same name finds it there again; the fields do not change while open.
const TableField* rememberedField(const OpenTable& table, const std::string& name) {
  const int last = table.lastNamedField;
  if (last <= 0) return nullptr;
  const TableField& field = table.fields[static_cast<size_t>(last - 1)];
  return field.name == name ? &field : nullptr;
}

// The named field of the current table, searched; raises "Variable does not
// exist" for as long as the handler asks to look again. Out of line, which
// keeps the path of the remembered field short: about 39 instructions
// per record of the walk fewer than inlined (see bench/README.md).
[[gnu::noinline]] const TableField* searchedField(const std::string& name, OpenTable*& table) {
  for (;;) {
    table = currentTable();
    const int position = table ? fieldPosition(*table, name) : 0;
    if (position > 0) {
      table->lastNamedField = position;
      return &table->fields[static_cast<size_t>(position - 1)];
    }
    if (raiseError(variableMissingError, name).outcome != ErrorOutcome::Retry) return nullptr;
  }
}

// The named field of the current table.
const TableField* fieldNamed(const std::string& name, OpenTable*& table) {
  table = currentTable();
  if (table) {
    if (const TableField* field = rememberedField(*table, name)) return field;
  }
  return searchedField(name, table);
}

// Beyond the field's width only blanks and NULs may be cut off.
bool fitsWidth(std::string_view value, size_t width) {
  for (size_t i = width; i < value.size(); ++i)
    if (value[i] != ' ' && value[i] != '\0') return false;
  return true;
}

bool fitsWidth(const std::u16string& units, size_t width) {
  for (size_t i = width; i < units.size(); ++i)
    if (units[i] != u' ' && units[i] != 0) return false;
  return true;
}

void clearNullBit(OpenTable& table, const TableField& field) {
  if (!(field.flags & kFieldNullable)) return;
  uint8_t& flags = table.recordBuffer[table.nullFlagsOffset + field.nullBit / 8];
  flags = static_cast<uint8_t>(flags & ~(1u << (field.nullBit % 8)));
}

}  // namespace

int FIELDPOS(const std::string& name) {
  OpenTable* table = currentTable();
  if (!table) return 0;
  std::string text(trimmedBy(name, isBlankByte));
  if (text.empty() || text.size() > 63) return 0;
  return fieldPosition(*table, UPPER(text));
}

std::string FIELDTYPE(int position) {
  OpenTable* table = currentTable();
  if (!table || position < 1 || static_cast<size_t>(position) > table->fields.size()) return "";
  return fieldTypeText(table->fields[static_cast<size_t>(position - 1)]);
}

void fieldGet(const std::string& name, MaybeString& value) {
  OpenTable* table = nullptr;
  const TableField* field = fieldNamed(name, table);
  if (!field || !loadRecord(*table) || field->kind != FieldKind::Character) {
    value.reset();
    return;
  }
  const uint8_t* bytes = table->recordBuffer.data() + field->offset;
  if (!(field->flags & kFieldUnicode)) {
    const char* text = reinterpret_cast<const char*>(bytes);
    if (!value) value.emplace();
    // Appended to the cleared value: about 26 instructions per record of
    // the walk fewer than assign, which guards against overlap (see
    // bench/README.md).
    value->clear();
    value->append(text, field->length);
    return;
  }
  std::u16string units(field->length, u' ');
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  value = utf16ToUtf8(units);
}

void fieldPut(const std::string& name, std::string_view value) {
  OpenTable* table = nullptr;
  const TableField* field = fieldNamed(name, table);
  if (!field || table->endOfTable || !loadRecord(*table)) return;

  if (field->kind != FieldKind::Character) {
    markChanged(*table);
    raiseError(fieldTypeError, *table, field->name);
    return;
  }

  const bool unicode = field->flags & kFieldUnicode;
  std::u16string units = unicode ? utf8ToUtf16(value) : std::u16string();
  if (unicode ? !fitsWidth(units, field->length) : !fitsWidth(value, field->length)) {
    raiseError(fieldWidthError, *table, field->name);
    return;
  }

  markChanged(*table);
  uint8_t* bytes = table->recordBuffer.data() + field->offset;
  if (unicode) {
    for (size_t i = 0; i < field->length; ++i) {
      char16_t unit = i < units.size() ? units[i] : u' ';
      bytes[2 * i] = static_cast<uint8_t>(unit);
      bytes[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
    }
  } else {
    size_t kept = std::min<size_t>(value.size(), field->length);
    std::memcpy(bytes, value.data(), kept);
    std::memset(bytes + kept, ' ', field->length - kept);
  }
  clearNullBit(*table, *field);
}

}  // namespace runtime
