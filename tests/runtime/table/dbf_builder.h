#pragma once
// Builds small dBASE tables byte by byte for the tests.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_dbf {

using Slot = std::array<uint8_t, 32>;

struct DbfBuilder {
  uint8_t version = 0x03;
  uint8_t tableFlags = 0;         // header byte 28
  uint32_t storedCount = 0x01020304;  // header bytes 4 to 7, never trusted
  std::optional<uint16_t> headerLength;  // default: 32 + 32 * slots + 1
  std::vector<Slot> slots;
  std::vector<std::string> records;  // whole records, deletion mark first
  std::string tail = "\x1A";         // bytes after the last record

  // A descriptor with the given type byte, length (byte 16), byte 17 and flags.
  DbfBuilder& field(const std::string& name, uint8_t type, uint8_t length, uint8_t high = 0, uint8_t flags = 0) {
    Slot slot{};
    for (size_t i = 0; i < name.size() && i < 11; ++i) slot[i] = static_cast<uint8_t>(name[i]);
    slot[11] = type;
    slot[16] = length;
    slot[17] = high;
    slot[18] = flags;
    slots.push_back(slot);
    return *this;
  }

  // A record of character values, each padded with blanks to its width.
  DbfBuilder& row(const std::vector<std::string>& values, char mark = ' ') {
    std::string record(1, mark);
    for (size_t i = 0; i < values.size(); ++i) {
      size_t width = slots[i][16] + 256u * slots[i][17];
      std::string value = values[i].substr(0, width);
      record += value + std::string(width - value.size(), ' ');
    }
    records.push_back(record);
    return *this;
  }

  uint16_t length() const { return headerLength.value_or(static_cast<uint16_t>(32 + 32 * slots.size() + 1)); }

  std::string header() const {
    std::string bytes(32, '\0');
    bytes[0] = static_cast<char>(version);
    bytes[1] = 124, bytes[2] = 5, bytes[3] = 17;  // last update
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>(storedCount >> (8 * i));
    bytes[8] = static_cast<char>(length() & 0xFF);
    bytes[9] = static_cast<char>(length() >> 8);
    bytes[28] = static_cast<char>(tableFlags);
    bytes[29] = 0x57;
    for (const Slot& slot : slots) bytes.append(reinterpret_cast<const char*>(slot.data()), slot.size());
    bytes += '\x0D';
    return bytes;
  }

  // The whole file. A header length shorter than the descriptors cuts them.
  std::string bytes() const {
    std::string file = header();
    file.resize(std::max<size_t>(length(), 32), '\0');
    for (const std::string& record : records) file += record;
    return file + tail;
  }
};

// An FPT memo header with the block size as big-endian number at offset 4.
inline std::string fptHeader(uint32_t blockSize, size_t size = 512) {
  std::string bytes(size, '\0');
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>(blockSize >> (8 * (3 - i)));
  return bytes;
}

}  // namespace testing_dbf
