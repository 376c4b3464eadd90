// Writes the seed corpus of table_fuzz into the given folder: one table per
// accepted version byte, without and with a memo file, plus a few tables
// with the rarer field kinds. Each file is the target's container: 4 bytes
// little-endian table length, the table, then the memo file.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "dbf_builder.h"

using testing_dbf::DbfBuilder;

namespace {

std::string container(const std::string& table, const std::string* memo) {
  // Without a memo the announced length exceeds what follows: no memo file.
  uint32_t length = memo ? static_cast<uint32_t>(table.size()) : 0xFFFFFFFFu;
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(length >> (8 * i));
  bytes += table;
  if (memo) bytes += *memo;
  return bytes;
}

void put(const std::string& folder, const std::string& name, const std::string& bytes) {
  std::ofstream file(folder + "/" + name, std::ios::binary | std::ios::trunc);
  file << bytes;
}

DbfBuilder pathTable(uint8_t version, bool memo) {
  DbfBuilder table;
  table.version = version;
  table.field("NR", 'N', 4).field("PFAD", 'C', 40).field("NOTIZ", 'C', 12);
  if (memo) table.field("TEXT", 'M', 10);
  const char* const paths[] = {"C:\\Alt\\Bilder\\urlaub.jpg", "/home/anna/brief.txt", "  nur_name.doc  ", "",
                               "\\\\server\\teil\\", "D:/a//b/c.pdf"};
  int n = 1;
  for (const char* path : paths) {
    std::string number = std::to_string(n++);
    std::vector<std::string> values{std::string(4 - number.size(), ' ') + number, path, "x"};
    if (memo) values.push_back("         1");
    table.row(values, n == 4 ? '*' : ' ');
  }
  return table;
}

std::string memoFor(uint8_t version) {
  switch (version) {
    case 0x83:
    case 0x87:
    case 0x86: {  // DBT: next free block, 512-byte blocks
      std::string bytes(1024, '\0');
      bytes[0] = 2;
      bytes.replace(512, 6, "Notiz\x1A");
      return bytes;
    }
    case 0xE5:
    case 0xE6: {  // SMT: block size little-endian at offset 4
      std::string bytes(1024, '\0');
      bytes[4] = 32;
      return bytes;
    }
    default:
      return testing_dbf::fptHeader(64, 1024);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const uint8_t versions[] = {0x03, 0x07, 0x06, 0x83, 0x87, 0x86, 0xE5, 0xE6, 0xF5, 0xF6, 0x30, 0x31, 0x32};
  for (uint8_t version : versions) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02x", version);
    const bool extended = version >= 0x30 && version <= 0x32;
    DbfBuilder plain = pathTable(version, false);
    put(folder, std::string("v") + hex + "-plain", container(plain.bytes(), nullptr));
    DbfBuilder withMemo = pathTable(version, true);
    if (extended) withMemo.tableFlags = 0x02;
    std::string memo = memoFor(version);
    put(folder, std::string("v") + hex + "-memo", container(withMemo.bytes(), &memo));
  }

  // Extended table: nullable path, null flags, stamps, a Unicode field, a
  // variable-length field.
  DbfBuilder rich;
  rich.version = 0x30;
  rich.field("PFAD", 'C', 30, 0, 0x02)
      .field("NAME", 0x1A, 20)
      .field("GEAENDERT", '=', 8)
      .field("VERSION", '^', 8)
      .field("KURZ", 'V', 10)
      .field("_NullFlags", '0', 1, 0, 0x01);
  rich.row({"C:\\x\\y.txt", std::string("a\0b\0", 4), "", "", "", std::string(1, '\0')});
  rich.row({"/a/b", "", "", "", "", std::string(1, '\x01')});
  put(folder, "extended-rich", container(rich.bytes(), nullptr));

  // Standard table with the stamped kinds next to a plain path field.
  DbfBuilder stamped;
  stamped.version = 0x30;
  stamped.field("PFAD", 'C', 20).field("ZEIT", '=', 8).field("ZAEHLER", '^', 8).field("NR", 'I', 4);
  stamped.row({"C:\\alt\\eins.txt", "", "", ""});
  stamped.row({"zwei.txt", "", "", ""});
  put(folder, "stamped", container(stamped.bytes(), nullptr));

  // Deleted and enciphered record marks.
  DbfBuilder marks = pathTable(0x03, false);
  marks.records[0][0] = 'D';
  marks.records[1][0] = 'E';
  put(folder, "marks", container(marks.bytes(), nullptr));
  return 0;
}
