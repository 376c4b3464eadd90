#include "runtime/files.h"

namespace runtime {

namespace {

constexpr FileCalls kSystemCalls = {systemReadAt, systemWriteAt, systemFlush};

// The calls in use: a table filled before the run starts, so that a test
// build may replace them from its own start-up.
FileCalls callsInUse = kSystemCalls;

}  // namespace

FileCalls& fileCalls() { return callsInUse; }

const FileCalls& systemFileCalls() { return kSystemCalls; }

IoResult readAt(FileHandle file, uint64_t offset, void* buffer, size_t count) {
  return callsInUse.readAt(file, offset, buffer, count);
}

IoResult writeAt(FileHandle file, uint64_t offset, const void* buffer, size_t count) {
  return callsInUse.writeAt(file, offset, buffer, count);
}

FileError flushFile(FileHandle file) { return callsInUse.flush(file); }

std::string driveRelativeFolder(std::string folder) {
  if (folder.size() > 263) folder.resize(263);
  if (folder.size() >= 2 && folder[1] == ':') folder.erase(0, 2);
  auto isSeparator = [](char c) { return c == '\\' || c == '/' || c == ':'; };
  if (!folder.empty() && isSeparator(folder.front())) folder.erase(0, 1);
  if (!folder.empty() && isSeparator(folder.back())) folder.pop_back();
  return folder;
}

std::string CURDIR() { return driveRelativeFolder(currentFolder()); }

}  // namespace runtime
